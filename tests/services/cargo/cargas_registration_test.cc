// The cargo service as registered at load: the counts of the registrations, the operation and
// parameter entries, and what its contracts put on the wire.
#include <set>

#include "services/cargo/WSCargas.h"

using namespace soap;
using namespace cargas;

namespace {

// Pins down what the cargo service registers: contract classes, enumerations, arrays, item names,
// operations and parameters. The suite setup fills the shared registries once, and most tests only
// read them, through lookups by class name, type name or namespace. Contract classes come in
// pairs, a complexType class without a parent and an element class derived from it, and much of
// the counting rests on that. The slice test works on a registry of its own, so it can watch the
// totals grow from zero.
class CargasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Registration comes first because the tests read the shared registries. It runs twice on
    // purpose: if the second call added entries again, the exact totals below would no longer
    // hold.
    RegisterCargasService();
    RegisterCargasService();  // a second entry returns at once
  }
  // Turns the short names of the tables into full URIs. "@Arrays" is a marker for the separate
  // arrays namespace, which is not built from a dotted contract name.
  static std::string NS(const std::string& dotted) {
    return dotted == "@Arrays" ? CargasNamespaces().Arrays() : CargasNamespaces().DataContract(dotted);
  }
  // Dereferences the lookup result without a check, so the service must already be registered. The
  // entry is returned by value, and callers work on their own copy.
  static TInterfaceEntry Entry() { return *InvRegistry().GetInterface(ICargas()); }
};

struct NamespaceCount {
  const char* ns;
  int pairs, enums, arrays;
};
// Contract pairs, enumerations and arrays per namespace.
const NamespaceCount kNamespaces[] = {
    {"Dominio.Enumeradores", 0, 20, 0},
    {"Dominio.ObjetosDeValor", 5, 0, 1},
    {"Dominio.ObjetosDeValor.CTe", 1, 0, 1},
    {"Dominio.ObjetosDeValor.Embarcador.CTe", 30, 0, 17},
    {"Dominio.ObjetosDeValor.Embarcador.Carga", 33, 0, 16},
    {"Dominio.ObjetosDeValor.Embarcador.Carga.MontagemCarga", 1, 0, 1},
    {"Dominio.ObjetosDeValor.Embarcador.ConfiguracaoContabil", 2, 0, 1},
    {"Dominio.ObjetosDeValor.Embarcador.Documentos", 2, 0, 2},
    {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", 0, 70, 1},
    {"Dominio.ObjetosDeValor.Embarcador.Filial", 1, 0, 0},
    {"Dominio.ObjetosDeValor.Embarcador.Financeiro", 3, 0, 0},
    {"Dominio.ObjetosDeValor.Embarcador.Frete", 4, 0, 1},
    {"Dominio.ObjetosDeValor.Embarcador.Frota", 8, 0, 2},
    {"Dominio.ObjetosDeValor.Embarcador.ICMS", 1, 0, 0},
    {"Dominio.ObjetosDeValor.Embarcador.ISS", 1, 0, 0},
    {"Dominio.ObjetosDeValor.Embarcador.Localidade", 4, 0, 0},
    {"Dominio.ObjetosDeValor.Embarcador.Logistica", 2, 0, 1},
    {"Dominio.ObjetosDeValor.Embarcador.NFe", 5, 0, 3},
    {"Dominio.ObjetosDeValor.Embarcador.Pedido", 12, 0, 5},
    {"Dominio.ObjetosDeValor.Embarcador.Pessoas", 6, 0, 1},
    {"Dominio.ObjetosDeValor.Embarcador.Produtos", 1, 0, 0},
    {"Dominio.ObjetosDeValor.Embarcador.Usuarios", 1, 0, 0},
    {"Dominio.ObjetosDeValor.Enumerador", 0, 1, 0},
    {"Dominio.ObjetosDeValor.WebService", 5, 0, 0},
    {"Dominio.ObjetosDeValor.WebService.CTe", 4, 0, 4},
    {"Dominio.ObjetosDeValor.WebService.Carga", 40, 0, 12},
    {"Dominio.ObjetosDeValor.WebService.Carga.Agrupamento", 3, 0, 2},
    {"Dominio.ObjetosDeValor.WebService.Carga.Resumo", 3, 0, 2},
    {"Dominio.ObjetosDeValor.WebService.CargaCancelamento", 5, 0, 3},
    {"Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira", 3, 0, 2},
    {"Dominio.ObjetosDeValor.WebService.GestaoPatio", 1, 0, 1},
    {"Dominio.ObjetosDeValor.WebService.Pedido", 4, 0, 3},
    {"Dominio.ObjetosDeValor.WebService.Rest", 3, 0, 2},
    {"Dominio.ObjetosDeValor.WebService.Rest.$shipper", 2, 0, 2},
    {"VUV.WebService", 38, 0, 0},
    {"@Arrays", 0, 0, 3},
};

}  // namespace

TEST_F(CargasTest, TypeRegistrationCounts) {
  auto classes = RemClassRegistry().Classes();
  auto types = RemClassRegistry().Types();
  auto props = RemClassRegistry().PropNames();
  // 468 classes are 234 pairs, and 180 types are 91 enumerations plus 89 arrays. The columns of
  // kNamespaces add up to the same figures, so a contract change has to be carried into both
  // places.
  EXPECT_EQ(classes.size(), 468u);
  EXPECT_EQ(types.size(), 180u);
  EXPECT_EQ(props.size(), 117u);
  EXPECT_EQ(std::count_if(types.begin(), types.end(), [](auto& t) { return t.Type->Kind == TypeKind::Enum; }), 91);
  for (const auto& c : classes) {
    EXPECT_FALSE(c.IsScalar);
    EXPECT_EQ(c.MultiRef, TObjectMultiRefOption::ocDefault);
  }
  // Searching with rfind from position 0 can match only at the start, which makes this a prefix
  // test. The item name after the prefix is left open.
  for (const auto& p : props) EXPECT_EQ(p.ExtName.rfind("[ArrayItemName=\"", 0), 0u) << p.Prop;

  // Collects the distinct URIs of classes and types. The table has 36 rows, so an entry registered
  // under an unlisted namespace shows up here even though the loop below would never look at it.
  std::set<std::string> seen;
  for (const auto& c : classes) seen.insert(c.URI);
  for (const auto& t : types) seen.insert(t.URI);
  EXPECT_EQ(seen.size(), 36u);
  for (const auto& n : kNamespaces) {
    const std::string uri = NS(n.ns);
    int pairs = 0, enums = 0, arrays = 0;
    // The comparison yields 0 or 1, which is added to the counter. Only the parentless class of
    // each pair is counted here.
    for (const auto& c : classes) pairs += c.URI == uri && c.Class->Parent == nullptr;
    for (const auto& t : types) {
      enums += t.URI == uri && t.Type->Kind == TypeKind::Enum;
      arrays += t.URI == uri && t.Type->Kind == TypeKind::Array;
    }
    EXPECT_EQ(pairs, n.pairs) << n.ns;
    EXPECT_EQ(enums, n.enums) << n.ns;
    EXPECT_EQ(arrays, n.arrays) << n.ns;
    // Both classes of a pair must share the namespace, hence twice the pair count: Frota has 8
    // pairs and therefore 16 classes.
    EXPECT_EQ(std::count_if(classes.begin(), classes.end(), [&](auto& c) { return c.URI == uri; }), 2 * n.pairs) << n.ns;
  }
}

TEST_F(CargasTest, ContractShapes) {
  // Counts the service's description gives for its classes.
  int complexTypes = 0, owning = 0, alwaysWritten = 0;
  for (const auto& c : RemClassRegistry().Classes()) {
    // Element classes declare no properties of their own, so skipping them leaves one class per
    // contract.
    if (c.Class->Parent) continue;
    ++complexTypes;
    bool owns = false;
    for (const auto& p : c.Class->Props) {
      // A contract is owning when at least one property is an object or an array whose elements
      // are classes. An array of texts or enumerations does not make it so.
      owns |= p.Type->IsObject() || (p.Type->Kind == TypeKind::Array && p.Type->ElemType->Kind == TypeKind::Class);
      // This counts properties, not contracts: it adds one for each property without a specified
      // flag. Such members are written even when nothing was assigned, as the Booking2 test on the
      // wire shows.
      alwaysWritten += !p.HasSpecified();
    }
    owning += owns;
  }
  EXPECT_EQ(complexTypes, 234);
  EXPECT_EQ(owning, 147);
  EXPECT_EQ(alwaysWritten, 56);

  struct Group {
    std::vector<const char*> classes;
    size_t props;
  } groups[] = {
      {{"CargaIntegracao2"}, 269},
      {{"Pedido7"}, 88},
      {{"DadosTransporteMaritimo2"}, 32},
      {{"CTe4", "CTeAnterior2", "CTeAnteriorNota2", "DocumentosCTe2", "Observacao4"}, 158},
      {{"EnvioCancelamentoCarga2", "EnvioCancelamentoCTe2", "EnvioCancelamentoAverbacaoCTe2", "JustificativaCancelamento2",
        "CargaCancelamento3", "FreteValor2", "ComponenteAdicional2", "Componente2", "FreteRota2"},
       72},
  };
  for (const auto& g : groups) {
    size_t n = 0;
    // Property counts are summed over the group, so a failure tells only that one of its classes
    // changed; the message names the first.
    for (const char* c : g.classes) n += CargasClass(c).Props.size();
    EXPECT_EQ(n, g.props) << g.classes[0];
  }

  // CargaIntegracao2 by kind: 106 texts, 29 Booleans, 21 Integers, one Int64, 24 decimals,
  // 16 enumerations, 61 contract objects and 11 arrays.
  std::map<TypeKind, int> kinds;
  for (const auto& p : CargasClass("CargaIntegracao2").Props) ++kinds[p.Type->Kind];
  // The kinds add up to the 269 properties expected of CargaIntegracao2 above. Comparing whole
  // maps also fails when a kind outside this list turns up.
  EXPECT_EQ(kinds, (std::map<TypeKind, int>{{TypeKind::String, 106}, {TypeKind::Boolean, 29}, {TypeKind::Integer, 21},
                                            {TypeKind::Int64, 1}, {TypeKind::Decimal, 24}, {TypeKind::Enum, 16},
                                            {TypeKind::Class, 61}, {TypeKind::Array, 11}}));

  // Element classes derive from their complexType class and declare nothing.
  const TClassInfo& el = CargasClass("Veiculo2");
  // The addresses are compared, so CargasClass has to hand out the same class object on every
  // lookup rather than a copy.
  EXPECT_EQ(el.Parent, &CargasClass("Veiculo4"));
  EXPECT_TRUE(el.Props.empty());
  EXPECT_EQ(CargasType("UnidadeMedida2").EnumNames.size(), 7u);
  EXPECT_EQ(CargasType("TipoIntegracao").EnumNames.size(), 117u);
  EXPECT_EQ(CargasType("TipoComercial").EnumNames.size(), 9u);
  // An unknown class name is reported by an exception, so callers can use the returned reference
  // without testing it.
  EXPECT_THROW(CargasClass("Nada"), ESOAPError);
}

TEST_F(CargasTest, LookupsByXmlNameYieldTheComplexTypeClass) {
  const auto& reg = RemClassRegistry();
  // An XML name is unique only within its namespace: Veiculo gives Veiculo4 under Frota but
  // Veiculo3 under Rest. Under Frota the result is the parent, not the derived element class
  // Veiculo2.
  EXPECT_EQ(reg.URIToClass(NS("Dominio.ObjetosDeValor.WebService.Carga"), "CargaIntegracao"), &CargasClass("CargaIntegracao2"));
  EXPECT_EQ(reg.URIToClass(NS("Dominio.ObjetosDeValor.Embarcador.Frota"), "Veiculo"), &CargasClass("Veiculo4"));
  EXPECT_EQ(reg.URIToClass(NS("Dominio.ObjetosDeValor.WebService.Rest"), "Veiculo"), &CargasClass("Veiculo3"));
  EXPECT_EQ(reg.URIToClass(NS("VUV.WebService"), "RetornoOfboolean"), &CargasClass("RetornoOfboolean2"));
  // Four arrays are called ArrayOfPedido, one per namespace.
  struct {
    const char* ns;
    const char* type;
  } pedidos[] = {{"Dominio.ObjetosDeValor.WebService.Carga", "ArrayOfPedido"},
                 {"Dominio.ObjetosDeValor.WebService.Rest.$shipper", "ArrayOfPedido2"},
                 {"Dominio.ObjetosDeValor.WebService.Carga.Resumo", "ArrayOfPedido3"},
                 {"Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira", "ArrayOfPedido4"}};
  for (const auto& p : pedidos) EXPECT_EQ(reg.URIToType(NS(p.ns), "ArrayOfPedido"), &CargasType(p.type)) << p.ns;
  std::string uri, xml;
  // The reverse direction gives back the name used on the wire, without the digit that tells the
  // registered types apart.
  ASSERT_TRUE(reg.InfoToURI(CargasType("UnidadeMedida2"), uri, xml));
  EXPECT_EQ(xml, "UnidadeMedida");
  // This option names the items inside the array, which is why the round trip on the wire writes
  // DiaSemana elements within DiasRestricaoEntrega.
  EXPECT_EQ(reg.GetExternalPropName(CargasClass("CargaIntegracao2"), "DiasRestricaoEntrega"), "[ArrayItemName=\"DiaSemana\"]");
  // The $shipper part is a placeholder that DataContract replaces with ShipperSegment, so tables
  // can name the namespace without spelling out the segment.
  EXPECT_EQ(NS("Dominio.ObjetosDeValor.WebService.Rest.$shipper"),
            "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Rest." + CargasNamespaces().ShipperSegment);
}

TEST_F(CargasTest, InterfaceOperationAndParameterEntries) {
  TInterfaceEntry e = Entry();
  EXPECT_EQ(ICargas().GUID, "{84AE44A1-D31A-3469-0250-07F89224BC94}");
  EXPECT_EQ(e.Namespace, CargasNamespaces().Service());
  EXPECT_EQ(e.WSDLEncoding, "utf-8");
  EXPECT_TRUE(e.Has(TIntfInvokeOption::ioDocument));
  EXPECT_FALSE(e.Has(TIntfInvokeOption::ioSOAP12));
  // A wrong size ends the test here, since index 100 is read further down.
  ASSERT_EQ(e.Methods.size(), 101u);
  size_t params = 0;
  for (const auto& m : e.Methods) {
    // The total includes the result entry that closes each parameter list. Of 187 entries, 101 are
    // results and 86 describe inputs.
    params += m.Params.size();
    EXPECT_EQ(m.Options, "[ReturnName=\"" + m.Name + "Result\"]");
    EXPECT_EQ(m.Flags, 5);
    ASSERT_FALSE(m.Params.empty()) << m.Name;
    EXPECT_EQ(m.Params.back().Name, m.Name + "Result");
    EXPECT_EQ(m.Params.back().Flags, 4);
    EXPECT_EQ(m.Params.back().Options, "[Namespace=\"" + NS("VUV.WebService") + "\"]");
  }
  EXPECT_EQ(params, 187u);
  EXPECT_EQ(e.Methods[0].Name, "GerarEncaixeRetira");
  EXPECT_EQ(e.Methods[100].Name, ICargas().Methods[100].Name);
  // A single entry means that only the result is registered, which fits an operation without
  // inputs.
  EXPECT_EQ(e.FindMethod("BuscarCargasPorTransportador")->Params.size(), 1u);

  // Separates two cases that are easy to confuse: a parameter with no entry at all, marked by null
  // options, and one whose entry has empty options. For instance, faixaInicial has an entry in
  // AtualizarFaixaTemperatura and none in CriarFaixaTemperatura.
  struct ParamCase {
    const char* method;
    const char* param;
    const char* options;  // nullptr: not registered
    int flags;
  } cases[] = {
      {"AverbarCarga", "forma", "[Namespace=\"http://schemas.datacontract.org/2004/07/Dominio.Enumeradores\"]", 0},
      {"AverbarCarga", "novoValorMercadoria", nullptr, 0},
      {"AverbarCarga", "numeroOrgemServico", "", 4},
      {"AverbarCarga", "protocoloIntegracaoCarga", nullptr, 0},
      {"AtualizarPLPeObejtoPostalCorreios", "postagensCorreios",
       "[Namespace=\"http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga\", "
       "ArrayItemName=\"PostagemCorreios\"]",
       4},
      {"AgruparCargas", "ProtocoloCargas",
       "[Namespace=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\", ArrayItemName=\"int\"]", 4},
      {"BuscarCargasPorTransportadorV2", "naoRetornarCargasComplementares", "", 4},
      {"AtualizarFaixaTemperatura", "faixaInicial", "", 4},
      {"CriarFaixaTemperatura", "faixaInicial", nullptr, 0},
      {"InformarSeparacaoMercadoria", "separacaoMercadoriaConfirmada", nullptr, 0},
      {"AdicionarPedido", "protocolo", "[Namespace=\"http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga\"]", 4},
  };
  for (const auto& c : cases) {
    // The method lookup is not checked before use, so each row must name a registered operation.
    // Only the parameter may be absent.
    const TParamEntry* p = e.FindMethod(c.method)->FindParam(c.param);
    if (!c.options) {
      EXPECT_EQ(p, nullptr) << c.method << "." << c.param;
      continue;
    }
    ASSERT_NE(p, nullptr) << c.method << "." << c.param;
    EXPECT_EQ(p->Options, c.options) << c.param;
    EXPECT_EQ(p->Flags, c.flags) << c.param;
  }
  // The action is the service namespace, then "ICargas/", then the operation name exactly as
  // registered.
  EXPECT_EQ(InvRegistry().GetActionURIOfMethod(ICargas(), "AdicionarCarga"), CargasNamespaces().Service() + "ICargas/AdicionarCarga");
  EXPECT_EQ(InvRegistry().GetActionURIOfMethod(ICargas(), "InformarSinitroAvariaCarga"),
            CargasNamespaces().Service() + "ICargas/InformarSinitroAvariaCarga");
}

TEST_F(CargasTest, SevenSlicesOfTypeRegistrations) {
  struct Expect {
    // Each row holds what one slice adds, not running totals. The columns sum to the 468 classes,
    // 180 types and 117 item names of the full registration; the first six slices hold 100 classes
    // and types together and the last holds 48.
    size_t classes, infos, props;
  } slices[] = {{10, 90, 0}, {97, 3, 16}, {100, 0, 22}, {56, 44, 9}, {74, 26, 30}, {88, 12, 33}, {43, 5, 7}};
  // A fresh registry starts empty, whereas the shared one was already filled by the suite setup
  // and would show no growth.
  TRemotableTypeRegistry reg;
  size_t c = 0, i = 0, p = 0;
  // Slices are numbered from 1, so the expected row is at s - 1. The totals saved at the end of a
  // pass are the baseline for the next one.
  for (int s = 1; s <= 7; ++s) {
    RegisterCargasTypes(s, reg);
    EXPECT_EQ(reg.Classes().size() - c, slices[s - 1].classes) << s;
    EXPECT_EQ(reg.Types().size() - i, slices[s - 1].infos) << s;
    EXPECT_EQ(reg.PropNames().size() - p, slices[s - 1].props) << s;
    c = reg.Classes().size();
    i = reg.Types().size();
    p = reg.PropNames().size();
  }
  // Every complexType class is registered before its element class.
  auto classes = reg.Classes();
  for (size_t k = 0; k < classes.size(); ++k) {
    if (!classes[k].Class->Parent) continue;
    auto first = std::find_if(classes.begin(), classes.end(), [&](auto& e) { return e.Class == classes[k].Class->Parent; });
    // A parent missing from the registry fails as well: the search then returns the end, whose
    // position 468 is not below any k.
    EXPECT_LT(first - classes.begin(), static_cast<long>(k)) << classes[k].Name;
  }
  // Registering the same slice again adds nothing.
  RegisterCargasTypes(3, reg);
  // Slice 3 holds 100 classes, so registering it again without the duplicate check would give 568.
  EXPECT_EQ(reg.Classes().size(), 468u);
}
