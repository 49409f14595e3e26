// What the fiscal contracts put on the wire and read back: specified flags, nil, arrays with
// their item names, enumerations by their value names, decimals, date-times and requests.
#include <gtest/gtest.h>

#include "platform/soap/client.h"
#include "platform/soap/serializer.h"
#include "services/fiscal/cte/CTeService.h"
#include "services/fiscal/mdfe/MDFeService.h"
#include "services/fiscal/nfe/NFeService.h"

using namespace soap;
using fiscal::TFiscalModel;
using fiscal::TTypeOrder;

namespace {

const std::string kRoot = "http://schemas.datacontract.org/2004/07/";
const std::string kArrays = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";

// One client's types in a registry of its own, and the serializer over it.
struct Wire {
  // The model is held by reference and must outlive the Wire.
  const TFiscalModel& M;
  TInvokableClassRegistry inv;
  TRemotableTypeRegistry reg;
  // Declared after reg because members are initialised in declaration order and the serializer is
  // built from that registry.
  TSOAPSerializer ser{reg};
  explicit Wire(const TFiscalModel& m, TTypeOrder order = TTypeOrder::ContractByContract) : M(m) {
    m.Register(inv, reg, order);
  }
  // Writes the object under a neutral element named root, so the output does not tell which class
  // it came from. The xsi prefix is declared for the nil marks.
  std::string Write(const TRemotable& obj) const {
    XmlNode root;
    root.Name = "root";
    ser.WriteObject(root, obj);
    return WriteXml(root, {{XSINamespace, "xsi"}});
  }
  // The caller names the class to read into, since the root element does not identify it. This
  // lets a test write "Produto" and read the same XML as "Produto2".
  std::unique_ptr<TRemotable> Read(const std::string& xml, std::string_view cls) const {
    auto doc = ParseXml(xml);
    return ser.ReadObject(*doc, M.Class(cls));
  }
  // Lists direct children in document order, which lets the tests check presence and sequence in
  // one comparison.
  std::vector<std::string> ChildNames(const std::string& xml) const {
    std::vector<std::string> out;
    auto doc = ParseXml(xml);
    for (const auto& c : doc->Children) out.push_back(c->Name);
    return out;
  }
};

// Builds the decimal from its text, so 0.1 never passes through a binary float that could not hold
// it exactly.
TSOAPValue Dec(const char* text) { return std::make_unique<TXSDecimal>(text); }

TEST(FiscalWire, OnlyAssignedPropertiesInDeclarationOrder) {
  // Quantidade is set first but must be written second, which shows that the order comes from the
  // declaration and not from the assignments.
  Wire w(fiscal::NFeModel());
  auto produto = w.M.New("Produto");
  produto->Set("Quantidade", Dec("0.1"));
  produto->Set("CodigoProduto", std::string("P-7"));
  const std::string xml = w.Write(*produto);
  EXPECT_EQ(w.ChildNames(xml), (std::vector<std::string>{"CodigoProduto", "Quantidade"}));
  EXPECT_NE(xml.find(">0.1<"), std::string::npos);  // the decimal's own text, not a float's

  auto back = w.Read(xml, "Produto2");
  EXPECT_TRUE(back->IsStored("Quantidade"));
  EXPECT_EQ(back->Decimal("Quantidade")->DecimalString(), "0.1");
  // A property that was absent from the XML differs from a zero: it is not stored, and its decimal
  // reads as a null pointer.
  EXPECT_FALSE(back->IsStored("QtdPalet"));
  EXPECT_EQ(back->Decimal("QtdPalet"), nullptr);

  // A value assigned false or zero is still written; one never assigned is not.
  auto canhoto = w.M.New("Canhoto");
  canhoto->SetEnum("TipoCanhoto", "Todos");
  canhoto->Set("Protocolo", int32_t{0});
  EXPECT_EQ(w.ChildNames(w.Write(*canhoto)), (std::vector<std::string>{"Protocolo", "TipoCanhoto"}));
}

TEST(FiscalWire, ResultEnvelopeObjetoSpecifiedFlag) {
  Wire w(fiscal::NFeModel());
  auto env = w.M.New("RetornoOfboolean");
  env->Set("Status", true);
  // Objeto has not been assigned yet, so no element is written for it; after the assignment of
  // false below it appears, ahead of Status.
  EXPECT_EQ(w.ChildNames(w.Write(*env)), (std::vector<std::string>{"Status"}));
  env->Set("Objeto", false);
  const std::string xml = w.Write(*env);
  EXPECT_EQ(w.ChildNames(xml), (std::vector<std::string>{"Objeto", "Status"}));
  auto back = w.Read(xml, "RetornoOfboolean2");
  EXPECT_TRUE(back->IsStored("Objeto"));
  EXPECT_FALSE(back->AsBoolean("Objeto"));
  // Hand-written input with a prefix of its own shows that elements are matched by namespace,
  // whatever prefix the sender chose. Neither absent property may count as stored afterwards.
  auto without = w.Read("<r xmlns:q=\"" + kRoot + "VUV.WebService\"><q:Status>true</q:Status></r>", "RetornoOfboolean2");
  EXPECT_FALSE(without->IsStored("Objeto"));
  EXPECT_FALSE(without->IsStored("CodigoMensagem"));
}

TEST(FiscalWire, EnumerationsTravelByTheirValueNames) {
  Wire w(fiscal::CTeModel(), TTypeOrder::InBlocks);
  const struct {
    const char* Class;
    const char* Prop;
    const char* Value;
  } cases[] = {
      {"DadosBancarios2", "TipoContaBanco", "Poupança"},
      {"Pessoa2", "ParametroRateioFormulaExclusivo", "todos"},
      {"Componente2", "TipoComponenteFrete", "TODOS"},
      {"TipoOperacao2", "TipoPropostaMultimodal", "TAkePayCabotagem"},
      {"Navio2", "TipoEmbarcacao", "LançamentoDeLinhas"},
      {"Titulo2", "StatusPagamento", "Atrazada"},
      {"ModalAereoManuseio2", "InformacaoManuseio", "Im99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    auto obj = w.M.New(c.Class);
    obj->SetEnum(c.Prop, c.Value);
    const std::string xml = w.Write(*obj);
    EXPECT_NE(xml.find(std::string(">") + c.Value + "<"), std::string::npos);
    EXPECT_EQ(w.Read(xml, c.Class)->AsEnum(c.Prop), c.Value);
  }
  auto seguro = w.M.New("ApoliceSeguro2");
  // The property name is the same in both classes but its enumeration is not, so SetEnum has to
  // check the value against the property's own type: refused here, accepted for DadosAverbacao2.
  EXPECT_THROW(seguro->SetEnum("SeguradoraAverbacao", "Quorum"), ESOAPError);  // a value of the other enumeration
  auto dados = w.M.New("DadosAverbacao2");
  EXPECT_NO_THROW(dados->SetEnum("SeguradoraAverbacao", "Quorum"));
  // A name the enumeration lacks is refused when read.
  auto titulo = w.M.New("Titulo2");
  titulo->SetEnum("StatusPagamento", "Quitada");
  std::string xml = w.Write(*titulo);
  // The 7 is the length of "Quitada"; replacing the text in finished XML is needed because SetEnum
  // is not the path under test here, reading is.
  xml.replace(xml.find("Quitada"), 7, "Paga");
  EXPECT_THROW(w.Read(xml, "Titulo2"), ESOAPError);
}

TEST(FiscalWire, ArraysUseTheirItemNamesAndNamespaces) {
  Wire w(fiscal::MDFeModel());
  auto mdfe = w.M.New("MDFe");
  TSOAPArray chaves;
  chaves.emplace_back(std::string("3524"));
  chaves.emplace_back(std::string("3525"));
  mdfe->Set("ChavesDeCTe", std::move(chaves));
  TSOAPArray protocolos;
  protocolos.emplace_back(int32_t{7});
  mdfe->Set("ProtocolosDeCTe", std::move(protocolos));
  auto xml = w.Write(*mdfe);
  auto doc = ParseXml(xml);
  const XmlNode* ch = doc->Child("ChavesDeCTe");
  ASSERT_TRUE(ch);
  // Stops the test before the second item is indexed below.
  ASSERT_EQ(ch->Children.size(), 2u);
  EXPECT_EQ(ch->Children[1]->Name, "string");
  EXPECT_EQ(ch->Children[1]->NS, kArrays);
  EXPECT_EQ(ch->Children[1]->Text, "3525");
  EXPECT_EQ(doc->Child("ProtocolosDeCTe")->Children[0]->Name, "int");
  auto back = w.Read(xml, "MDFe2");
  ASSERT_EQ(back->Array("ChavesDeCTe").size(), 2u);
  EXPECT_EQ(std::get<std::string>(back->Array("ChavesDeCTe")[0].V), "3524");

  // Trailers are vehicles holding their own trailers; each is owned once by its holder.
  auto tractor = w.M.New("Veiculo");
  // Built from the inside out: a vehicle is moved into its holder's array, so its own properties
  // have to be set before that move.
  auto trailer = w.M.New("Veiculo2");
  auto second = w.M.New("Veiculo2");
  second->Set("Placa", std::string("BBB0002"));
  TSOAPArray inner;
  inner.emplace_back(std::unique_ptr<TRemotable>(std::move(second)));
  trailer->Set("Reboques", std::move(inner));
  trailer->Set("Placa", std::string("AAA0001"));
  TSOAPArray reboques;
  reboques.emplace_back(std::unique_ptr<TRemotable>(std::move(trailer)));
  tractor->Set("Reboques", std::move(reboques));
  xml = w.Write(*tractor);
  // The parsed document is kept in a variable because r points into it.
  auto tractorDoc = ParseXml(xml);
  const XmlNode* r = tractorDoc->Child("Reboques");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Children[0]->Name, "Veiculo");
  EXPECT_EQ(r->Children[0]->NS, kRoot + "Dominio.ObjetosDeValor.Embarcador.Frota");
  auto tractorBack = w.Read(xml, "Veiculo2");
  // Both pointers are borrowed from tractorBack and stay valid while it lives. The first is the
  // trailer AAA0001, the second the one nested inside it, BBB0002.
  const TRemotable* t1 = std::get<std::unique_ptr<TRemotable>>(tractorBack->Array("Reboques")[0].V).get();
  const TRemotable* t2 = std::get<std::unique_ptr<TRemotable>>(t1->Array("Reboques")[0].V).get();
  EXPECT_EQ(t2->AsString("Placa"), "BBB0002");

  // The page envelope of the MDF-e listings names its items after the payload.
  auto page = w.M.New("PaginacaoOfMDFeUBGeyIFJ");
  TSOAPArray itens;
  itens.emplace_back(std::unique_ptr<TRemotable>(w.M.New("MDFe2")));
  page->Set("Itens", std::move(itens));
  page->Set("NumeroTotalDeRegistro", int32_t{250});
  EXPECT_EQ(ParseXml(w.Write(*page))->Child("Itens")->Children[0]->Name, "MDFe");
}

TEST(FiscalWire, NilDecimalsDateTimesAndWideIntegers) {
  Wire w(fiscal::CTeModel(), TTypeOrder::InBlocks);
  auto pessoa = w.M.New("Pessoa");
  // An empty value counts as assigned and is written as an element marked nil, unlike a property
  // never set, which leaves no element. Reading it back gives no object.
  pessoa->Set("Endereco", TSOAPValue());  // assigned nil: a nil element
  auto xml = w.Write(*pessoa);
  auto pessoaDoc = ParseXml(xml);
  const XmlNode* e = pessoaDoc->Child("Endereco");
  ASSERT_TRUE(e);
  ASSERT_TRUE(e->Attr(XSINamespace, "nil"));
  EXPECT_FALSE(w.Read(xml, "Pessoa2")->Object("Endereco"));

  auto aereo = w.M.New("ModalAereo");
  // Larger than a 32-bit integer can hold, so a narrowing anywhere on the way out or back would
  // change the number.
  aereo->Set("NumeroMinuta", int64_t{5000000000});
  aereo->Set("DataPrevistaEntrega", std::make_unique<TXSDateTime>(TDateTime(45356.5)));  // 2024-03-05 12:00
  aereo->Set("ValorTarifa", Dec("1234.5678"));
  xml = w.Write(*aereo);
  EXPECT_NE(xml.find(">5000000000<"), std::string::npos);
  // The closing bracket directly after the seconds also rules out a fraction or a time zone
  // suffix.
  EXPECT_NE(xml.find(">2024-03-05T12:00:00<"), std::string::npos);
  auto back = w.Read(xml, "ModalAereo2");
  EXPECT_EQ(back->AsInt64("NumeroMinuta"), 5000000000);
  // Date-times are counted in days, so the tolerance of 1e-9 is less than a tenth of a
  // millisecond.
  EXPECT_NEAR(back->DateTime("DataPrevistaEntrega")->AsDateTime(), 45356.5, 1e-9);
  EXPECT_EQ(back->Decimal("ValorTarifa")->DecimalString(), "1234.5678");

  // Wire names kept exactly as the platform spells them.
  auto dados = w.M.New("DadosAverbacao");
  dados->Set("NummeroBooking", std::string("B1"));
  dados->Set("tentativasIntegracao", int32_t{2});
  EXPECT_EQ(w.ChildNames(w.Write(*dados)), (std::vector<std::string>{"NummeroBooking", "tentativasIntegracao"}));
}

TEST(FiscalWire, RequestsCarryActionParametersAndTypedAnswers) {
  Wire w(fiscal::CTeModel(), TTypeOrder::InBlocks);
  // The client is given this test's own registries, so it does not depend on the start-up routines
  // having run. Requests are built and answers parsed directly, without sending anything.
  TSOAPClient client(fiscal::ICTe(), nullptr, w.inv, w.reg);
  std::vector<TSOAPValue> args;
  TSOAPArray chaves;
  chaves.emplace_back(std::string("K1"));
  // The whole list is one argument, because the operation declares one array parameter; its single
  // key becomes the one child checked below.
  args.emplace_back(std::move(chaves));
  TSOAPRequest req = client.BuildRequest("VerificarSituacaoCTe", args);
  EXPECT_EQ(req.SOAPAction, "http://tempuri.org/ICTe/VerificarSituacaoCTe");
  auto env = ParseXml(req.Envelope);
  const XmlNode* op = env->Child("Body")->Child("VerificarSituacaoCTe");
  ASSERT_TRUE(op);
  const XmlNode* item = op->Child("chavesCTe")->Children.at(0).get();
  EXPECT_EQ(item->Name, "string");
  EXPECT_EQ(item->NS, kArrays);

  // tipoDocumentoRetorno is written also at its first value; a nil contract parameter is nil-marked.
  std::vector<TSOAPValue> buscar;
  // The values go in by position: protocolo as nil, tipoDocumentoRetorno as ordinal 0, which is
  // written by its name "Nenhum", then two integers.
  buscar.emplace_back(TSOAPValue());
  buscar.emplace_back(TEnumValue{0});
  buscar.emplace_back(int32_t{0});
  buscar.emplace_back(int32_t{50});
  auto body = ParseXml(client.BuildRequest("BuscarCTes", buscar).Envelope);
  const XmlNode* b = body->Child("Body")->Child("BuscarCTes");
  EXPECT_EQ(b->Child("tipoDocumentoRetorno")->Text, "Nenhum");
  EXPECT_TRUE(b->Child("protocolo")->Attr(XSINamespace, "nil"));

  // The answer is read into the envelope type the operation declares.
  const std::string answer =
      "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
      "<BuscarCTePorChaveResponse xmlns=\"http://tempuri.org/\"><BuscarCTePorChaveResult xmlns:a=\"" +
      kRoot + "VUV.WebService\" xmlns:c=\"" + kRoot +
      "Dominio.ObjetosDeValor.Embarcador.CTe\"><a:Objeto><c:Chave>3524</c:Chave><c:TipoCTE>Normal</c:TipoCTE>"
      "</a:Objeto><a:Status>true</a:Status></BuscarCTePorChaveResult></BuscarCTePorChaveResponse></s:Body></s:Envelope>";
  // The operation name selects the declared result class, so the answer does not need to carry a
  // type attribute.
  TSOAPValue v = client.ParseResponse("BuscarCTePorChave", answer);
  // Refers into v, which must stay alive while result and cte are used. std::get throws if the
  // answer was not read as an object.
  const auto& result = std::get<std::unique_ptr<TRemotable>>(v.V);
  EXPECT_EQ(result->ClassInfo().Name, "RetornoOfCTe_S2VakUsz2");
  const TRemotable* cte = result->Object("Objeto");
  ASSERT_TRUE(cte);
  // With 67 properties this is the issued document; the query view of the same XML name has 127.
  EXPECT_EQ(cte->ClassInfo().Properties().size(), 67u);
  EXPECT_EQ(cte->AsEnum("TipoCTE"), "Normal");
  EXPECT_FALSE(cte->IsStored("Numero"));
}

}  // namespace
