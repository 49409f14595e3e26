// Registration of the four fiscal clients: counts, parameter rules, names and the start-up
// routines. Each client registers into fresh registries so its own counts can be read back.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/soap/client.h"
#include "services/fiscal/cte/CTeService.h"
#include "services/fiscal/listing/InvoiceCareService.h"
#include "services/fiscal/mdfe/MDFeService.h"
#include "services/fiscal/nfe/NFeService.h"

using namespace soap;
using fiscal::TFiscalModel;
using fiscal::TTypeOrder;

namespace {

// Ends in a slash, so action URIs are built by plain appending: kService + "INFe/" + method for a
// fiscal client, kService + method for the listing client.
const std::string kService = "http://tempuri.org/";
// A prefix rather than a whole namespace: each use appends the contract's own dotted part, for
// example kRoot + "VUV.WebService", with no separator in between.
const std::string kRoot = "http://schemas.datacontract.org/2004/07/";
const std::string kArrays = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";
// Namespace expected on the file and image parameters ("arquivo", "imagem"), which are registered
// with flags 0 instead of pfNillable.
const std::string kMessage = "http://schemas.microsoft.com/Message";

// Holds one client's registration on its own. The constructor body fills the two registries and
// then copies the interface entry out, so entry shows the state at that moment and does not follow
// later changes in inv.
struct Registered {
  TInvokableClassRegistry inv;
  TRemotableTypeRegistry types;
  TInterfaceEntry entry;
  Registered(const TFiscalModel& m, TTypeOrder order) {
    m.Register(inv, types, order);
    // The lookup result is dereferenced at once, so this has to come after Register has put the
    // model's interface into inv.
    entry = *inv.GetInterface(m.Interface());
  }
  // Sums the parameter entries over all methods. The result of an operation is itself a parameter
  // entry, so a method without registered inputs still adds one.
  size_t ParamCount() const {
    size_t n = 0;
    for (const auto& me : entry.Methods) n += me.Params.size();
    return n;
  }
  // Finds the entry for the data-driven checks. A non-void function cannot use ASSERT, so a
  // missing method is first recorded by EXPECT_NE and the throw below then ends the test, because
  // there is no entry to return a reference to.
  const TParamEntry& Param(const std::string& method, const std::string& param) const {
    const TMethodEntry* me = entry.FindMethod(method);
    EXPECT_NE(me, nullptr) << method;
    const TParamEntry* p = me ? me->FindParam(param) : nullptr;
    if (!p) throw std::runtime_error(method + "." + param + " not registered");
    return *p;
  }
  // Answers whether an input was registered at all. The method itself must exist, since its entry
  // is dereferenced without a test; only the parameter may be absent.
  bool HasParam(const std::string& method, const std::string& param) const {
    return entry.FindMethod(method)->FindParam(param) != nullptr;
  }
};

// Expected figures for one client. Model is stored as a function and called inside the tests, so
// building the static table does not build the models.
struct ClientCase {
  const char* Name;
  std::function<const TFiscalModel&()> Model;
  TTypeOrder Order;
  // ParamEntries includes the result entries. SimpleTypes includes Enums: for NFe, 80 simple types
  // with 50 enumerations leave 30 arrays and stream entries. A 0 in ParamEntries or ItemNames
  // switches that check off.
  size_t Operations, ParamEntries, Enums, SimpleTypes, ClassEntries, ItemNames;
};

// Counts the services state; 0 where the service gives no total.
const ClientCase kClients[] = {
    {"NFe", fiscal::NFeModel, TTypeOrder::ContractByContract, 34, 82, 50, 80, 174, 0},
    {"CTe", fiscal::CTeModel, TTypeOrder::InBlocks, 42, 0, 62, 111, 238, 53},
    {"MDFe", fiscal::MDFeModel, TTypeOrder::ContractByContract, 11, 28, 32, 49, 94, 21},
};

// Carries no state of its own; each TEST_P below runs once per row of kClients and reads its row
// through GetParam.
class ClientRegistration : public testing::TestWithParam<ClientCase> {};

TEST_P(ClientRegistration, CountsAndInterfaceValues) {
  const ClientCase& c = GetParam();
  Registered r(c.Model(), c.Order);
  // The declared interface and the registered entry are counted separately, so an operation that
  // is declared but not registered, or the reverse, shows up as a mismatch in one of the two
  // lines.
  EXPECT_EQ(c.Model().Interface().Methods.size(), c.Operations);
  EXPECT_EQ(r.entry.Methods.size(), c.Operations);
  if (c.ParamEntries) {
    EXPECT_EQ(r.ParamCount(), c.ParamEntries);
  }
  size_t enums = 0;
  // The comparison yields a bool that adds 0 or 1, which makes the loop a count of enumerations.
  for (const auto& t : r.types.Types()) enums += t.Type->Kind == TypeKind::Enum;
  EXPECT_EQ(enums, c.Enums);
  // Position and kind must agree at each index. With 50 enumerations in NFe, entry 49 must be one
  // and entry 50 must not, so a single type registered out of its block fails here under its own
  // name.
  for (size_t i = 0; i < r.types.Types().size(); ++i)  // enumerations first, then arrays and the stream
    EXPECT_EQ(r.types.Types()[i].Type->Kind == TypeKind::Enum, i < c.Enums) << r.types.Types()[i].Name;
  EXPECT_EQ(r.types.Types().size(), c.SimpleTypes);
  EXPECT_EQ(r.types.Classes().size(), c.ClassEntries);
  if (c.ItemNames) {
    EXPECT_EQ(r.types.PropNames().size(), c.ItemNames);
  }
  if (std::string(c.Name) == "MDFe") {  // the client's own total
    // The 3 is a fixed part of that total and the rest is counted: 3 + 11 operations + 28
    // parameters + 49 simple types + 94 classes + 21 item names = 206.
    EXPECT_EQ(3 + c.Operations + r.ParamCount() + r.types.Types().size() + r.types.Classes().size() +
                  r.types.PropNames().size(),
              206u);
  }

  EXPECT_EQ(r.entry.Namespace, kService);
  EXPECT_EQ(r.entry.WSDLEncoding, "utf-8");
  EXPECT_TRUE(r.entry.Has(TIntfInvokeOption::ioDocument));
  EXPECT_FALSE(r.entry.Has(TIntfInvokeOption::ioSOAP12));
  for (const TMethodEntry& me : r.entry.Methods) {
    SCOPED_TRACE(me.Name);
    // No operation is renamed on the wire, and the return element is the operation name with
    // "Result" added.
    EXPECT_EQ(me.WireName(), me.Name);
    EXPECT_EQ(me.ReturnName(), me.Name + "Result");
    EXPECT_EQ(me.Flags, pfOptional | pfNillable);
    // The action is looked up through the registry rather than read from the entry, so this also
    // checks that the interface and method name lead to the right URI.
    EXPECT_EQ(r.inv.GetActionURIOfMethod(c.Model().Interface(), me.Name),
              kService + c.Model().Interface().Name + "/" + me.Name);
    // An assertion that stops the test is needed here, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(me.Params.empty());
    const TParamEntry& ret = me.Params.back();  // the result is registered last
    EXPECT_EQ(ret.Name, me.Name + "Result");
    EXPECT_EQ(OptionValue(ret.Options, "Namespace"), kRoot + "VUV.WebService");
    EXPECT_EQ(ret.Flags, pfNillable);
  }
}

// Every type an operation or contract of the client reaches is registered by that client.
TEST_P(ClientRegistration, RegistersEveryTypeItReaches) {
  // Walks the type graph from the operations' signatures downwards and looks each enumeration,
  // array and class up in the client's own registry. A type used by a contract but left out of the
  // registration is reported by name.
  const ClientCase& c = GetParam();
  Registered r(c.Model(), c.Order);
  std::set<const TTypeInfo*> seen;
  // The walk calls itself, so it is held in a std::function that the lambda captures by reference;
  // a plain auto lambda could not name itself in its body.
  std::function<void(const TTypeInfo&)> visit = [&](const TTypeInfo& t) {
    // The type is marked before its members are visited. Contracts can refer back to themselves,
    // as a vehicle whose Reboques are vehicles does, and without this early return the recursion
    // would not end.
    if (!seen.insert(&t).second) return;
    std::string uri, xml;
    switch (t.Kind) {
      case TypeKind::Enum:
      case TypeKind::Array:
        EXPECT_TRUE(r.types.TypeToURI(t, uri, xml)) << t.Name;
        // An array may be the sole route to its element type, so the element is followed as well
        // as the array looked up.
        if (t.Kind == TypeKind::Array) visit(*t.ElemType);
        break;
      case TypeKind::Class:
        EXPECT_TRUE(r.types.ClassToURI(*t.Class, uri, xml)) << t.Name;
        for (const TPropInfo& p : t.Class->Properties()) visit(*p.Type);
        break;
      // Other kinds stay in the seen set but are not looked up, and they have no members to
      // follow.
      default: break;
    }
  };
  // Results and inputs are both starting points; a type found in neither, directly or through a
  // contract, is not covered by this test.
  for (const TMethodDecl& md : c.Model().Interface().Methods) {
    visit(*md.Result);
    for (const TParamDecl& p : md.Params) visit(*p.Type);
  }
  // Guards against an empty pass: if the interface had no methods or the walk stopped early, the
  // lookups above would all succeed by never running.
  EXPECT_GT(seen.size(), 40u);
}

// The lambda makes the client name the test suffix in place of an index. Test names may hold only
// letters, digits and underscores, which the three names meet.
INSTANTIATE_TEST_SUITE_P(Fiscal, ClientRegistration, testing::ValuesIn(kClients),
                         [](const auto& info) { return std::string(info.param.Name); });

// Parameter registrations by kind: (client, operation, parameter, namespace option, item, flags).
struct ParamCase {
  const char* Client;
  const char* Method;
  const char* Param;
  // An empty NS or Item means that OptionValue must return an empty string for that option, so
  // such a row also fails when an unexpected namespace or item name is registered.
  std::string NS;
  const char* Item;
  int Flags;
};

// The rows follow a pattern: contract parameters carry a namespace and pfNillable, lists add an
// item name, enumerations such as statusMDFe carry a namespace with flags 0, and text such as
// chaveCTe has pfNillable alone.
TEST(FiscalParameters, RegisteredByKind) {
  const std::vector<ParamCase> cases = {
      {"NFe", "BuscarNotasFiscaisVinculadas", "chaveCTe", "", "", pfNillable},
      {"NFe", "EnviarImagemCanhoto", "dataEntregaNotaCliente", "", "", pfNillable},
      {"NFe", "EnviarStreamImagemCanhoto", "imagem", kMessage, "", 0},
      {"NFe", "EnviarXMLNotaFiscal", "arquivo", kMessage, "", 0},
      {"NFe", "IntegrarNotaFiscalPorPedido", "Pedido", kRoot + "Dominio.ObjetosDeValor.WebService.Carga", "", pfNillable},
      {"NFe", "RemoverNotaFiscal", "notaFiscal", kRoot + "Dominio.ObjetosDeValor.WebService.Carga", "", pfNillable},
      {"NFe", "IntegrarNotasFiscaisComAverbacaoeValePedagio", "Averbacao", kRoot + "Dominio.ObjetosDeValor.Embarcador.Carga", "", pfNillable},
      {"NFe", "IntegrarNotasFiscaisComAverbacaoeValePedagio", "ValePedagio", kRoot + "Dominio.ObjetosDeValor.MDFe", "", pfNillable},
      {"NFe", "IntegrarNotaFiscal", "tokenXML", kRoot + "Dominio.ObjetosDeValor.Embarcador.NFe", "", pfNillable},
      {"NFe", "IntegrarDadosNotasFiscais", "notasFiscais", kRoot + "Dominio.ObjetosDeValor.Embarcador.NFe", "NotaFiscal", pfNillable},
      {"NFe", "VincularNotaFiscal", "listaNotasFiscaisChaves", kRoot + "Dominio.ObjetosDeValor.Embarcador.NFe", "NotaFiscalChave", pfNillable},
      {"NFe", "EnvioNFeColeta", "listaLacres", kArrays, "string", pfNillable},
      {"NFe", "BuscarNotasPorNumeroCarga", "numerosCarga", kArrays, "string", pfNillable},
      {"CTe", "BuscarCTes", "protocolo", kRoot + "Dominio.ObjetosDeValor.WebService.Carga", "", pfNillable},
      {"CTe", "BuscarCTes", "tipoDocumentoRetorno", kRoot + "Dominio.ObjetosDeValor.Embarcador.Enumeradores", "", 0},
      {"CTe", "GerarCCe", "camposCCe", kRoot + "Dominio.ObjetosDeValor.WebService.CTe", "", pfNillable},
      {"CTe", "EnviarCTe", "cte", kRoot + "Dominio.ObjetosDeValor.Embarcador.CTe", "", pfNillable},
      {"CTe", "RetornarIntegracaoPagamento", "retornoIntegracaoPagamento", kRoot + "Dominio.ObjetosDeValor.Embarcador.Escrituracao", "", pfNillable},
      {"CTe", "VerificarSituacaoCTe", "chavesCTe", kArrays, "string", pfNillable},
      {"CTe", "IntegrarDadosCTesAnteriores", "Ctes", kRoot + "Dominio.ObjetosDeValor.Embarcador.CTe", "CTe", pfNillable},
      {"CTe", "IntegrarCTesAnteriores", "TokensXMLCtes", kRoot + "Dominio.ObjetosDeValor.Embarcador.CTe", "TokenCte", pfNillable},
      {"CTe", "EnviarArquivoXMLCTe", "arquivo", kMessage, "", 0},
      {"MDFe", "BuscarMDFesPorPeriodo", "dataInicial", "", "", pfNillable},
      {"MDFe", "AtualizarSituacaoMDFeAquaviario", "statusMDFe", kRoot + "Dominio.Enumeradores", "", 0},
      {"MDFe", "SolicitarEmissaoMDFe", "mdfeManual", kRoot + "Dominio.ObjetosDeValor.WebService.MDFe", "", pfNillable},
      {"MDFe", "EnviarArquivoXMLMDFe", "arquivo", kMessage, "", 0},
  };
  // Each client is registered once for all rows, with the same type order that kClients gives it.
  Registered nfe(fiscal::NFeModel(), TTypeOrder::ContractByContract);
  Registered cte(fiscal::CTeModel(), TTypeOrder::InBlocks);
  Registered mdfe(fiscal::MDFeModel(), TTypeOrder::ContractByContract);
  for (const ParamCase& c : cases) {
    SCOPED_TRACE(std::string(c.Method) + "." + c.Param);
    // Wrapping one side in std::string compares the text; two const char pointers would compare
    // addresses. A client name other than NFe or CTe falls through to mdfe, so a misspelt row
    // would be looked up there.
    const Registered& r = c.Client == std::string("NFe") ? nfe : c.Client == std::string("CTe") ? cte : mdfe;
    const TParamEntry& p = r.Param(c.Method, c.Param);
    EXPECT_EQ(OptionValue(p.Options, "Namespace"), c.NS);
    EXPECT_EQ(OptionValue(p.Options, "ArrayItemName"), c.Item);
    EXPECT_EQ(p.Flags, c.Flags);
  }
  // Plain value parameters keep the runtime's defaults: no registration.
  EXPECT_FALSE(nfe.HasParam("EnvioNFeColeta", "taraContainer"));
  EXPECT_FALSE(nfe.HasParam("BuscarNotasFiscaisVinculadas", "inicio"));
  EXPECT_FALSE(cte.HasParam("QuitarTituloCTe", "valorDesconto"));
  EXPECT_FALSE(mdfe.HasParam("AtualizarSituacaoMDFeAquaviario", "dataEvento"));
  // MDF-e parameter order: inputs as declared, the result last.
  const TMethodEntry* upd = mdfe.entry.FindMethod("AtualizarSituacaoMDFeAquaviario");
  // Comparing the whole list of names catches a missing, extra or moved entry at once. The
  // unregistered dataEvento leaves no gap: five inputs are followed directly by the result.
  std::vector<std::string> names;
  for (const auto& p : upd->Params) names.push_back(p.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"chaveMDFe", "statusMDFe", "protocolo", "mensagemRetornoSefaz", "motivo",
                                             "AtualizarSituacaoMDFeAquaviarioResult"}));
}

// Names under which classes and arrays are registered where an XML name occurs twice.
TEST(FiscalNames, TwinTypesKeepTheirNamespaces) {
  Registered nfe(fiscal::NFeModel(), TTypeOrder::ContractByContract);
  Registered cte(fiscal::CTeModel(), TTypeOrder::InBlocks);
  Registered mdfe(fiscal::MDFeModel(), TTypeOrder::ContractByContract);
  // Returns the first entry with that registered name, as a copy. A missing name throws, so the
  // checks below cannot compare against an empty entry by accident.
  auto classEntry = [](const Registered& r, const std::string& name) {
    for (const auto& e : r.types.Classes())
      if (e.Name == name) return e;
    throw std::runtime_error("no class " + name);
  };
  auto typeEntry = [](const Registered& r, const std::string& name) {
    for (const auto& e : r.types.Types())
      if (e.Name == name) return e;
    throw std::runtime_error("no type " + name);
  };
  // Name is the key within the client, ExtName the XML name and URI its namespace. NotaFiscal2
  // therefore appears as NotaFiscal in XML, and the property counts of 90 and 15 below prove that
  // the twins are different contracts.
  EXPECT_EQ(classEntry(nfe, "NotaFiscal2").ExtName, "NotaFiscal");
  EXPECT_EQ(classEntry(nfe, "NotaFiscal2").URI, kRoot + "Dominio.ObjetosDeValor.Embarcador.NFe");
  EXPECT_EQ(fiscal::NFeModel().Class("NotaFiscal2").Properties().size(), 90u);
  EXPECT_EQ(fiscal::NFeModel().Class("NotaFiscal").Properties().size(), 15u);
  // The number on an array does not follow the number on a class: ArrayOfNotaFiscal2 belongs to
  // the WebService.Carga namespace, while the class NotaFiscal2 belongs to Embarcador.NFe.
  EXPECT_EQ(typeEntry(nfe, "ArrayOfNotaFiscal2").ExtName, "ArrayOfNotaFiscal");
  EXPECT_EQ(typeEntry(nfe, "ArrayOfNotaFiscal2").URI, kRoot + "Dominio.ObjetosDeValor.WebService.Carga");
  EXPECT_EQ(classEntry(mdfe, "Empresa3").ExtName, "Empresa");
  EXPECT_EQ(classEntry(mdfe, "Empresa3").URI, kRoot + "Dominio.ObjetosDeValor");
  // Empresa is registered without an external name, whereas Empresa2 and Empresa3 both give
  // "Empresa" as theirs and rely on the namespace to stay apart.
  EXPECT_EQ(classEntry(mdfe, "Empresa").ExtName, "");
  EXPECT_EQ(classEntry(mdfe, "Empresa4").URI, kRoot + "Dominio.ObjetosDeValor.Embarcador.Pessoas");
  EXPECT_EQ(classEntry(mdfe, "Empresa2").ExtName, "Empresa");
  EXPECT_EQ(classEntry(mdfe, "MDFe2").ExtName, "MDFe");
  // CT-e: the query view and the issued document are both "CTe", told apart by namespace.
  const TClassInfo* view = cte.types.URIToClass(kRoot + "Dominio.ObjetosDeValor.WebService.CTe", "CTe");
  const TClassInfo* doc = cte.types.URIToClass(kRoot + "Dominio.ObjetosDeValor.Embarcador.CTe", "CTe");
  // Both pointers are dereferenced below, so a failed lookup has to stop the test here.
  ASSERT_TRUE(view && doc);
  EXPECT_EQ(view->Properties().size(), 127u);
  EXPECT_EQ(doc->Properties().size(), 67u);
  // The lookup by URI may return a class derived from the one the envelope declares. Comparing
  // with the parent when there is one, and with the class itself otherwise, accepts both
  // arrangements. The index 3 ties the check to the envelope's property order.
  EXPECT_EQ(fiscal::CTeModel().Interface().FindMethod("BuscarCTePorChave")->Result->Class->Properties()[3].Type->Class,
            doc->Parent ? doc->Parent : doc);
  const TClassInfo* unidade = cte.types.URIToClass(kRoot + "Dominio.ObjetosDeValor.Embarcador.CTe", "UnidadeMedida");
  ASSERT_TRUE(unidade);
  // The same XML name stands for a class in one namespace and an enumeration in another, so
  // neither lookup may be done by name alone.
  EXPECT_EQ(cte.types.URIToType(kRoot + "Dominio.Enumeradores", "UnidadeMedida")->Kind, TypeKind::Enum);
}

// Item names of array properties, as the external names registered against the complex-type class.
TEST(FiscalNames, ArrayItemNames) {
  Registered nfe(fiscal::NFeModel(), TTypeOrder::ContractByContract);
  Registered cte(fiscal::CTeModel(), TTypeOrder::InBlocks);
  Registered mdfe(fiscal::MDFeModel(), TTypeOrder::ContractByContract);
  // R and M are references, so the registries above must outlive the table. R supplies the
  // registered names and M the class to ask about.
  const struct {
    const Registered& R;
    const TFiscalModel& M;
    const char* Class;
    const char* Prop;
    const char* Item;
  } cases[] = {
      {nfe, fiscal::NFeModel(), "PaginacaoOfNotaFiscal6G1AQy_Sx2", "Itens", "NotaFiscal"},
      {nfe, fiscal::NFeModel(), "Produto2", "ProdutoDivisoesCapacidade", "ProdutoDivisaoCapacidade"},
      {nfe, fiscal::NFeModel(), "Produto2", "ProdutoLotes", "Lote"},
      {nfe, fiscal::NFeModel(), "Pedido2", "NotasFiscais", "NotaFiscal"},
      {nfe, fiscal::NFeModel(), "TipoCargaEmbarcador2", "CNPJsDoTipoCargaNoEmbarcador", "string"},
      {nfe, fiscal::NFeModel(), "GrupoPessoa2", "TiposOperacaoes", "TipoOperacao"},
      {cte, fiscal::CTeModel(), "PaginacaoOfint2", "Itens", "int"},
      {cte, fiscal::CTeModel(), "CTe3", "ProtocolosDePedidos", "int"},
      {cte, fiscal::CTeModel(), "CTe3", "ObservacoesContribuinte", "Observacao"},
      {cte, fiscal::CTeModel(), "CCe2", "CampoCCe", "CampoCCe"},
      {cte, fiscal::CTeModel(), "FaturasCTe2", "Faturas", "Faturas"},
      {cte, fiscal::CTeModel(), "RetornoOfArrayOfSituacaoCTepIzbOyUQ2", "Objeto", "SituacaoCTe"},
      {mdfe, fiscal::MDFeModel(), "MDFeManual2", "ProtocolosDasCargas", "int"},
      {mdfe, fiscal::MDFeModel(), "MDFeAquaviario2", "TerminaisOrigem", "TerminalPorto"},
      {mdfe, fiscal::MDFeModel(), "Veiculo2", "Reboques", "Veiculo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Class) + "." + c.Prop);
    // The external name of an array property is an option string from which ArrayItemName is
    // picked. The item name need not resemble the property: Itens of the NF-e page gives
    // "NotaFiscal", and ProdutoLotes gives "Lote".
    EXPECT_EQ(OptionValue(c.R.types.GetExternalPropName(c.M.Class(c.Class), c.Prop), "ArrayItemName"), c.Item);
  }
  // The view and the document envelopes of a CT-e carry different payloads.
  auto objeto = [](const char* method) {
    // Goes from the operation's declared result to the class of its Objeto property and returns
    // that class's property count, which is enough to tell the two payloads apart.
    const TClassInfo* env = fiscal::CTeModel().Interface().FindMethod(method)->Result->Class;
    return env->Properties()[env->IndexOf("Objeto")].Type->Class->Properties().size();
  };
  EXPECT_EQ(objeto("BuscarCTePorProtocolo"), 127u);
  EXPECT_EQ(objeto("BuscarCTePorChave"), 67u);
}

// Property counts and the value properties that the services declare nullable.
TEST(FiscalContracts, PropertyCountsAndNillableValues) {
  const struct {
    const TFiscalModel& M;
    const char* Class;
    size_t Props;
  } counts[] = {
      {fiscal::NFeModel(), "Pessoa2", 43},   {fiscal::NFeModel(), "Motorista2", 30},
      {fiscal::NFeModel(), "Veiculo2", 54},  {fiscal::NFeModel(), "Produto2", 63},
      {fiscal::NFeModel(), "Pedido2", 88},   {fiscal::NFeModel(), "Empresa3", 37},
      {fiscal::NFeModel(), "Empresa4", 19},  {fiscal::CTeModel(), "DadosAverbacao2", 23},
      {fiscal::CTeModel(), "InformacaoModal2", 25}, {fiscal::MDFeModel(), "MDFe2", 16},
      {fiscal::MDFeModel(), "MDFeAquaviario2", 12},
  };
  // The class name is added to the message because all rows share this one line.
  for (const auto& c : counts) EXPECT_EQ(c.M.Class(c.Class).Properties().size(), c.Props) << c.Class;

  // Collects value properties flagged pfNillable. Strings, classes and arrays are left out so that
  // the result shows just the numbers, flags, dates and enumerations that were declared nullable.
  auto nillableValues = [](const TFiscalModel& m, const char* cls) {
    std::set<std::string> out;
    for (const TPropInfo& p : m.Class(cls).Properties())
      if (p.Type->Kind != TypeKind::String && p.Type->Kind != TypeKind::Class && p.Type->Kind != TypeKind::Array &&
          (p.Flags & pfNillable))
        out.insert(p.Name);
    return out;
  };
  using S = std::set<std::string>;
  // The sets are compared whole, so a value property that becomes nullable by mistake fails just
  // as a lost flag does. Declaration order plays no part, since a std::set is sorted.
  EXPECT_EQ(nillableValues(fiscal::MDFeModel(), "Motorista2"), (S{"Ativo", "Escolaridade", "EstadoCivil", "OrgaoEmissorRG"}));
  EXPECT_EQ(nillableValues(fiscal::MDFeModel(), "Veiculo2"), (S{"PossuiTagValePedagio", "TipoTagValePedagio"}));
  EXPECT_EQ(nillableValues(fiscal::NFeModel(), "Pedido2"), (S{"ExecaoCap", "TipoServicoCarga"}));
  EXPECT_EQ(nillableValues(fiscal::NFeModel(), "NotaFiscal4"), (S{"ClassificacaoNFe"}));
  EXPECT_EQ(nillableValues(fiscal::NFeModel(), "Produto2"), (S{"Imuno"}));
  EXPECT_EQ(nillableValues(fiscal::CTeModel(), "ModalAereo2"), (S{"NumeroMinuta", "NumeroOperacionalConhecimentoAereo", "ValorTarifa"}));
  EXPECT_EQ(nillableValues(fiscal::CTeModel(), "Porto2"), (S{"DiasAntesDoPodParaEnvioDaDocumentacao"}));
  // For this class just two members are pinned, one on each side: the cancellation date may be
  // nil, the issue date may not.
  EXPECT_EQ(nillableValues(fiscal::CTeModel(), "CTe4").count("DataCancelamento"), 1u);
  EXPECT_EQ(nillableValues(fiscal::CTeModel(), "CTe4").count("DataEmissao"), 0u);
  // The toll voucher's purchase kind is a nullable member in both clients that register it.
  EXPECT_EQ(nillableValues(fiscal::NFeModel(), "ValePedagio2"), (S{"TipoCompra"}));
  EXPECT_EQ(nillableValues(fiscal::MDFeModel(), "ValePedagio2"), (S{"TipoCompra"}));
}

// The start-up routines fill the process registries once; the listing client registers only
// its interface and two result types.
TEST(FiscalStartup, ProcessRegistriesAndListingService) {
  fiscal::RegisterNFeService();
  fiscal::RegisterCTeService();
  fiscal::RegisterMDFeService();
  fiscal::RegisterInvoiceCareService();
  // The sizes are taken after the first load and compared with themselves after the second. Fixed
  // numbers would not suit registries that the whole process shares.
  const size_t classes = RemClassRegistry().Classes().size();
  const size_t interfaces = InvRegistry().InterfaceCount();
  fiscal::RegisterNFeService();  // a second load does nothing
  fiscal::RegisterInvoiceCareService();
  EXPECT_EQ(RemClassRegistry().Classes().size(), classes);
  EXPECT_EQ(InvRegistry().InterfaceCount(), interfaces);
  EXPECT_EQ(InvRegistry().GetActionURIOfMethod(fiscal::INFe(), "VincularNotaFiscal"),
            kService + "INFe/VincularNotaFiscal");
  EXPECT_EQ(InvRegistry().GetActionURIOfMethod(fiscal::ICTe(), "BuscarCTes"), kService + "ICTe/BuscarCTes");

  auto listing = InvRegistry().GetInterface(fiscal::InvoiceCareServicesSoap());
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->Namespace, kService);
  EXPECT_EQ(listing->WSDLEncoding, "utf-8");
  // Together with the three Has checks below, a size of 3 means that no further option is set.
  EXPECT_EQ(listing->Options.size(), 3u);
  EXPECT_TRUE(listing->Has(TIntfInvokeOption::ioDocument));
  EXPECT_TRUE(listing->Has(TIntfInvokeOption::ioHasDefaultSOAPAction));
  EXPECT_TRUE(listing->Has(TIntfInvokeOption::ioHasNamespace));
  EXPECT_TRUE(listing->Methods.empty());
  // The default action here is the namespace followed by the operation name, without the interface
  // name that the other clients put between them. It is found although no method is registered.
  EXPECT_EQ(InvRegistry().GetActionURIOfMethod(fiscal::InvoiceCareServicesSoap(), "ObterListagemNFe"),
            kService + "ObterListagemNFe");
  std::string uri, xml;
  ASSERT_TRUE(RemClassRegistry().TypeToURI(fiscal::ObterDadosNFeResult(), uri, xml));
  EXPECT_EQ(uri, kService);
  EXPECT_EQ(xml, "ObterDadosNFeResult");

  // Without method information the request names the operation and its parameters as declared.
  TSOAPClient client(fiscal::InvoiceCareServicesSoap());
  // Arguments are matched by position, so they must follow the declared parameter order. The
  // integer is given as int32_t to fix its type inside the value.
  std::vector<TSOAPValue> args;
  args.emplace_back("u");
  args.emplace_back("p");
  args.emplace_back(int32_t{55});
  args.emplace_back("03/2024");
  TSOAPRequest req = client.BuildRequest("ObterListagemNFe", args);
  EXPECT_EQ(req.SOAPAction, kService + "ObterListagemNFe");
  // The angle brackets make this match a complete element text, not a 55 inside some longer value.
  EXPECT_NE(req.Envelope.find(">55<"), std::string::npos);
  EXPECT_NE(req.Envelope.find("PeriodoMesAno"), std::string::npos);
}

}  // namespace
