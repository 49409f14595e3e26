// What each integration client leaves in the SOAP registries: interface values, actions, return
// names, and the counts and first-registration rules of its types.
#include <algorithm>

#include <gtest/gtest.h>

#include "integrations/misc/ATMWebSvr.h"
#include "integrations/misc/LeitorCarnes.h"
#include "integrations/misc/U_SDM.h"
#include "integrations/misc/WS_PamCard.h"
#include "integrations/misc/soap_tables.h"
#include "integrations/routes/Ravex.h"
#include "integrations/routes/VisiLogRotas.h"
#include "integrations/trips/ApisulLog.h"

using namespace soap;
using namespace integrations;
using IO = TIntfInvokeOption;

namespace {

// Runs the clients' registration functions and compares what the registries then hold with values
// written out here. Registries fills one pair of registries, and R() shares it read-only between
// tests; a test that counts entries builds its own pair and registers a single client, since the
// shared pair mixes the classes of several. Operations and parameter lists are mostly read from
// the TInterfaceInfo declarations, while namespaces, options and return names come from a registry
// entry. The last test alone goes to the process-wide registries.
struct Registries {
  TInvokableClassRegistry inv;
  TRemotableTypeRegistry types;
  // ATMWebSvr, LeitorCarnes and VisiLogRotas are given no type registry, so `types` holds nothing
  // from those three calls.
  Registries() {
    RegisterSMP(inv, types);
    RegisterPamCard(inv, types);
    RegisterRavex(inv, types);
    RegisterATMWebSvr(inv);
    RegisterSDMCep(inv, types);
    RegisterSDM(inv, types);
    RegisterLeitorCarnes(inv);
    RegisterVisiLogRotas(inv);
  }
  // Dereferences the look-up without testing it, so it may be called only for an interface
  // registered in the constructor.
  TInterfaceEntry Entry(const TInterfaceInfo& i) const { return *inv.GetInterface(i); }
  template <class F>
  size_t CountClasses(F f) const {
    auto c = types.Classes();
    return std::count_if(c.begin(), c.end(), f);
  }
};

const Registries& R() {
  static const Registries r;
  return r;
}

// Works on its own copy, so the caller's list keeps its order. {a, b} and {b, a} then compare
// equal, while a missing or doubled option still shows.
std::vector<IO> Sorted(std::vector<IO> v) {
  std::sort(v.begin(), v.end());
  return v;
}

const std::string kWcf = "http://tempuri.org/";
const std::string kRoute = "http://localhost/sivirafull/Service.asmx";

}  // namespace

TEST(IntegrationSoapRegistration, InterfaceValues) {
  struct Case {
    const TInterfaceInfo& intf;
    std::string ns, encoding, action;  // action: the SOAP action of `op`
    std::string op;
    std::vector<IO> options;
    // Counts the operations of the declaration, not of the registry entry: the route SOAP binding
    // declares 27 while its entry has no methods at all.
    size_t operations;
    std::string returnNames;
  };
  // One name for each of the 12 operations, formed as operation plus "Result". The joined string
  // is compared whole, so a change of order fails as well as a change of name.
  const std::string smpReturns = "InsereSMPResult;BuscaSMPResult;BuscaListaSMPResult;CancelaSMPResult;"
                                 "InserePontoSMPResult;FinalizaSMPResult;BuscaTiposCargaResult;BuscaTipoCargaResult;"
                                 "BuscaSMPPlanoViagemResult;AtualizaPreSMPCarregamentoResult;ReprogramaSMPResult;"
                                 "InserePreSMPResult";
  const std::vector<IO> doc = {IO::ioDocument, IO::ioHasDefaultSOAPAction, IO::ioHasNamespace};
  const std::vector<IO> rpc = {IO::ioHasDefaultSOAPAction, IO::ioHasNamespace};
  // Text is matched exactly, down to "UTF-8" against "utf-8". Actions take several forms:
  // namespace, interface and operation (ISMP), namespace#operation (the urn services), or empty,
  // as for WSTransacional, LeitorCarnesWS and the two HTTP bindings.
  const Case cases[] = {
      {ISMP(), kWcf, "utf-8", kWcf + "ISMP/InserePreSMP", "InserePreSMP", doc, 12, smpReturns},
      {WSTransacional(), "http://localhost/WSTransacional", "", "", "execute", doc, 1, "return"},
      {SiviraFullWebServiceSoap(), kRoute, "utf-8", kRoute + "/Autenticar", "Autenticar", doc, 27, "Result;Return"},
      {SiviraFullWebServiceHttpGet(), kRoute, "utf-8", "", "Autenticar", rpc, 11, "Result;Return"},
      {SiviraFullWebServiceHttpPost(), kRoute, "utf-8", "", "GravarLog", rpc, 11, "Result;Return"},
      {ATMWebSvrPortType(), "urn:ATMWebSvr", "ISO-8859-1", "urn:ATMWebSvr#AddBackMail", "AddBackMail", rpc, 7,
       "Result;Return"},
      {ISDMCep(), "urn:U_SDM-ISDMCep", "utf-8", "urn:U_SDM-ISDMCep#AS_GetRecords", "AS_GetRecords", rpc, 9,
       "Result;Return"},
      {ISDM(), "urn:U_SDM-ISDM", "utf-8", "urn:U_SDM-ISDM#AS_GetRecords", "AS_GetRecords", rpc, 9, "Result;Return"},
      {LeitorCarnesWS(), "http://localhost/leitorcarnes/", "UTF-8", "", "xml", doc, 1, "Result;Return"},
      {VisiLog_Rotas_PRO_WSSoap(), kWcf, "utf-8", kWcf + "getRotasPer", "getRotasPer", doc, 3, "Result;Return"},
  };
  for (const Case& c : cases) {
    // Every row fails on the same source lines, so the trace is what tells which interface was
    // wrong.
    SCOPED_TRACE(c.intf.Name);
    TInterfaceEntry e = R().Entry(c.intf);
    EXPECT_EQ(e.Namespace, c.ns);
    EXPECT_EQ(e.WSDLEncoding, c.encoding);
    EXPECT_EQ(Sorted(e.Options), Sorted(c.options));
    EXPECT_EQ(R().inv.GetActionURIOfMethod(c.intf, c.op), c.action);
    EXPECT_EQ(c.intf.Methods.size(), c.operations);
    EXPECT_EQ(e.ReturnNames(), c.returnNames);
  }
}

TEST(IntegrationSoapRegistration, TripServiceMakes174Registrations) {
  TInvokableClassRegistry inv;
  TRemotableTypeRegistry types;
  RegisterSMP(inv, types);
  TInterfaceEntry e = *inv.GetInterface(ISMP());
  // A result counts as a parameter of its operation, so BuscaListaSMP, which has no other
  // registered one, adds 1.
  size_t params = 0;
  for (const auto& m : e.Methods) params += m.Params.size();
  EXPECT_EQ(e.Methods.size(), 12u);
  EXPECT_EQ(params, 23u);  // eleven contract or array parameters and twelve results
  EXPECT_EQ(types.Classes().size(), 88u);
  EXPECT_EQ(types.Types().size(), 19u);
  EXPECT_EQ(types.PropNames().size(), 29u);
  // Adds up as 3 + 12 + 23 + 88 + 19 + 29 = 174. A class added to the client changes its own count
  // and this total, so both expectations move together.
  EXPECT_EQ(3 + e.Methods.size() + params + types.Classes().size() + types.Types().size() + types.PropNames().size(),
            174u);
}

TEST(IntegrationSoapRegistration, TripOperationParameters) {
  TInterfaceEntry e = R().Entry(ISMP());
  const std::string dc = "http://schemas.datacontract.org/2004/07/";
  const TMethodEntry* m = e.FindMethod("InserePreSMP");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->ReturnName(), "InserePreSMPResult");
  EXPECT_EQ(m->Flags, pfOptional | pfNillable);
  EXPECT_EQ(m->FindParam("preSMP")->Options,
            "[Namespace=\"" + dc + "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP\"]");
  EXPECT_EQ(m->FindParam("InserePreSMPResult")->Options,
            "[Namespace=\"" + dc + "ApisulLog.Negocio.Integracao.Modelo.Retorno\"]");
  // token is sent with the request but has no registered entry, so the look-up gives null; idSMP
  // below behaves the same.
  EXPECT_EQ(m->FindParam("token"), nullptr);

  const TMethodEntry* p = e.FindMethod("InserePontoSMP");
  EXPECT_EQ(p->FindParam("listPontoSMP")->Options, "[Namespace=\"" + dc +
                                                       "ApisulLog.Integracao.Modelo\", ArrayItemName=\""
                                                       "SMPPontoModeloIntegracao\"]");
  EXPECT_EQ(p->FindParam("listPontoSMP")->Flags, pfNillable);
  EXPECT_EQ(p->FindParam("idSMP"), nullptr);
  EXPECT_EQ(e.FindMethod("BuscaListaSMP")->Params.size(), 1u);  // the result only
}

TEST(IntegrationSoapRegistration, RouteTypesCountsAndFirstRegistrationWins) {
  TInvokableClassRegistry inv;
  TRemotableTypeRegistry types;
  RegisterRavex(inv, types);
  EXPECT_EQ(types.Classes().size(), 35u);
  EXPECT_EQ(types.Types().size(), 16u);
  auto props = types.PropNames();
  ASSERT_EQ(props.size(), 6u);
  EXPECT_EQ(props[0].Class->Name, "sgrRetornaReservasCliente");
  EXPECT_EQ(props[0].ExtName, "[ArrayItemName=\"Table1\"]");
  EXPECT_EQ(props[5].Class->Name, "RetornoDevolucao");
  EXPECT_EQ(props[5].ExtName, "[ArrayItemName=\"ItemDevolucao\"]");
  // No method or parameter information on any of the three bindings.
  for (const TInterfaceInfo* i : {&SiviraFullWebServiceSoap(), &SiviraFullWebServiceHttpGet(),
                                  &SiviraFullWebServiceHttpPost()})
    EXPECT_TRUE(inv.GetInterface(*i)->Methods.empty()) << i->Name;

  // Two classes can share one XML name, and a look-up by that name can give only one of them, the
  // first registered. The suffix does not tell which: here Retorno2 wins, on the next line the
  // plain ReturnDataset.
  EXPECT_EQ(types.URIToClass(kRoute, "Retorno"), &RavexClass("Retorno2"));
  EXPECT_EQ(types.URIToClass(kRoute, "ReturnDataset"), &RavexClass("ReturnDataset"));
  EXPECT_EQ(types.URIToType(kRoute, "ArrayOfAnomalia"), &RavexType("ArrayOfAnomalia2"));
  std::string uri, xml;
  // The other direction loses nothing: a type that lost the look-up by name still maps to its XML
  // name.
  ASSERT_TRUE(types.TypeToURI(RavexType("ArrayOfAnomalia"), uri, xml));
  EXPECT_EQ(xml, "ArrayOfAnomalia");
  ASSERT_TRUE(types.ClassToURI(RavexClass("ReturnDataset2"), uri, xml));
  EXPECT_EQ(xml, "ReturnDataset");
  auto classes = types.Classes();
  EXPECT_EQ(classes.front().Name, "sgrRetornaReservasClienteResult2");
  EXPECT_EQ(classes.front().ExtName, "sgrRetornaReservasClienteResult");
  EXPECT_EQ(classes.back().Name, "Produto");
}

TEST(IntegrationSoapRegistration, RouteBindingsDeclarations) {
  const TInterfaceInfo& soapIntf = SiviraFullWebServiceSoap();
  const TInterfaceInfo& get = SiviraFullWebServiceHttpGet();
  // Types are compared by address. The two bindings declare the same operation with different type
  // objects, ArrayOfAnomalia2 for SOAP and ArrayOfAnomalia for GET.
  EXPECT_EQ(soapIntf.FindMethod("RetornarAnomalias")->Result, &RavexType("ArrayOfAnomalia2"));
  EXPECT_EQ(get.FindMethod("RetornarAnomalias")->Result, &RavexType("ArrayOfAnomalia"));
  EXPECT_EQ(soapIntf.FindMethod("Autenticar")->Result->Class, &RavexClass("Retorno2"));
  EXPECT_EQ(get.FindMethod("Autenticar")->Result->Class, &RavexClass("Retorno"));
  // This operation declares no result, so Result is null and must not be followed to ->Class as
  // above.
  EXPECT_EQ(soapIntf.FindMethod("GravarLog")->Result, nullptr);
  EXPECT_EQ(get.FindMethod("GravarLog")->Result, nullptr);
  EXPECT_EQ(soapIntf.FindMethod("sgrImportarProgramacao")->Params.size(), 5u);
  // The HTTP bindings take every parameter as a string, Login and Senha first.
  for (const TMethodDecl& m : get.Methods) {
    ASSERT_GE(m.Params.size(), 2u) << m.Name;
    EXPECT_EQ(m.Params[0].Name, "Login");
    EXPECT_EQ(m.Params[1].Name, "Senha");
    for (const TParamDecl& p : m.Params) EXPECT_EQ(p.Type, &TypeString()) << m.Name << "." << p.Name;
  }
  // The SOAP binding keeps typed parameters: the fourth one here is a boolean.
  EXPECT_EQ(soapIntf.FindMethod("RetornarNFsEntregues")->Params[3].Type, &TypeBoolean());
}

TEST(IntegrationSoapRegistration, StringAndRecordClients) {
  const TMethodDecl* atm = ATMWebSvrPortType().FindMethod("averbaATM");
  // Guards the indexes up to 48 read below. Positions 3, 33 and 48 are samples: a parameter lost
  // or added before one of them shifts the name found there.
  ASSERT_EQ(atm->Params.size(), 49u);
  EXPECT_EQ(atm->Params[3].Name, "Serie");
  EXPECT_EQ(atm->Params[33].Name, "ValorContainner");
  EXPECT_EQ(atm->Params[48].Name, "TipoDeViagem");
  EXPECT_TRUE(R().Entry(ATMWebSvrPortType()).Methods.empty());

  EXPECT_EQ(ISDM().FindMethod("AS_Execute")->Result, nullptr);
  EXPECT_TRUE(ISDM().FindMethod("AS_GetProviderNames")->Params.empty());
  EXPECT_EQ(ISDM().FindMethod("XmlArmazenado")->Result, &TypeByte());
  std::string uri, xml;
  // uri and xml are overwritten by each call, so they are checked before the next one.
  ASSERT_TRUE(R().types.ClassToURI(SDMClass("CepStruct"), uri, xml));
  EXPECT_EQ(uri, "urn:ActionWebService");
  ASSERT_TRUE(R().types.ClassToURI(SDMClass("NFeStruct"), uri, xml));
  EXPECT_EQ(uri, "urn:U_SDM");
  ASSERT_TRUE(R().types.TypeToURI(SDMType("CepStructArray"), uri, xml));
  EXPECT_EQ(uri + " " + xml, "urn:ActionWebService CepStructArray");

  const TMethodDecl* rotas = VisiLog_Rotas_PRO_WSSoap().FindMethod("getRotas");
  const TMethodDecl* per = VisiLog_Rotas_PRO_WSSoap().FindMethod("getRotasPer");
  EXPECT_EQ(rotas->Params.back().Name, "date");
  EXPECT_EQ(per->Params[4].Name + "," + per->Params[5].Name, "dateI,dateF");
  EXPECT_EQ(LeitorCarnesWS().Methods[0].Params[0].Name, "xml");
}

TEST(IntegrationSoapRegistration, StartUpRoutinesRegisterOncePerLoad) {
  // The second call must add nothing, which the count of 1 below shows. The entries go into
  // process-wide registries and stay there for whatever runs later in the same process.
  RegisterApisulLogService();
  RegisterApisulLogService();
  RegisterRavexService();
  RegisterPamCardService();
  RegisterATMWebSvrService();
  RegisterSDMServices();
  RegisterLeitorCarnesService();
  RegisterVisiLogRotasService();
  auto classes = RemClassRegistry().Classes();
  // Matches by the address of the class description, so another class with the same XML name would
  // not be counted.
  EXPECT_EQ(std::count_if(classes.begin(), classes.end(),
                          [](const TClassEntry& c) { return c.Class == &SMPClass("SMPModeloIntegracao2"); }),
            1);
  EXPECT_TRUE(InvRegistry().GetInterface(ISMP()).has_value());
  FinalizeApisulLogService();
  FinalizeApisulLogService();
  EXPECT_TRUE(InvRegistry().GetInterface(ISMP()).has_value());  // unloading removes nothing
}
