// What the integration clients put on the wire and read back, through the runtime's client
// and serializer over registries filled by the clients' own registration.
#include <gtest/gtest.h>

#include "integrations/misc/U_SDM.h"
#include "integrations/misc/WS_PamCard.h"
#include "integrations/routes/Ravex.h"
#include "integrations/trips/ApisulLog.h"
#include "platform/soap/client.h"

using namespace soap;
using namespace integrations;

namespace {

// Turns objects into request envelopes and canned answers back into objects, all in memory. Wire
// fills its registries once and W() shares them; Client and Ser make a client or serializer over
// them for each use. Requests go from a new object and its Set calls through BuildRequest into
// text, which is parsed again and examined as nodes; answers go through ParseResponse into a
// TSOAPValue whose variant V is unpacked. The clients differ in what they write for members never
// assigned: trip and PamCard objects leave them out, a route object writes many of them, and the
// SDM record writes all six.
struct Wire {
  TInvokableClassRegistry inv;
  TRemotableTypeRegistry types;
  Wire() {
    RegisterSMP(inv, types);
    RegisterPamCard(inv, types);
    RegisterRavex(inv, types);
    RegisterSDMCep(inv, types);
  }
  // The second argument stays null because the tests only build requests and parse answers, and
  // send nothing.
  TSOAPClient Client(const TInterfaceInfo& i) const { return TSOAPClient(i, nullptr, inv, types); }
  TSOAPSerializer Ser() const { return TSOAPSerializer(types); }
};

const Wire& W() {
  static const Wire w;
  return w;
}

// An array of contracts (values move in; an initializer list would copy).
template <class... T>
TSOAPArray Arr(T&&... items) {
  // The fold over the comma keeps the items in argument order, and forwarding moves each object
  // in, leaving the caller's pointer empty.
  TSOAPArray a;
  (a.emplace_back(std::forward<T>(items)), ...);
  return a;
}

// The body's operation element of a request envelope.
std::unique_ptr<XmlNode> Body(const std::string& envelope) { return ParseXml(envelope); }
// Gives a reference into env, so the tree returned by Body must be kept in a variable for as long
// as the node is used.
const XmlNode& Op(const XmlNode& env) { return *env.Child("Body")->Children.at(0); }

// Keeps document order and repeats, so one comparison finds missing, extra and misplaced elements.
std::vector<std::string> Names(const XmlNode& n) {
  std::vector<std::string> out;
  for (const auto& c : n.Children) out.push_back(c->Name);
  return out;
}

// Only the prefix s is declared here; inner must bring the other namespace declarations it uses.
std::string Envelope(const std::string& inner) {
  return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>" + inner +
         "</s:Body></s:Envelope>";
}

const std::string kDC = "http://schemas.datacontract.org/2004/07/";

}  // namespace

TEST(IntegrationSoapWire, TripRequestsWriteAssignedMembersOnly) {
  auto smp = NewSMPObject("SMPModeloIntegracao2");
  // Zero and the empty string count as assigned, so both are written: the call to Set decides, not
  // the value.
  smp->Set("AnoSMP", int32_t{0});
  smp->Set("CNPJEmbarcador", std::string());
  smp->Set("IdRota", int32_t{7});
  auto stop = NewSMPObject("PreSMPPontoModeloIntegracao2");  // wrong kind of stop for a trip
  EXPECT_THROW(smp->Set("Pontos", Arr(std::move(stop))), ESOAPError);
  auto coord = NewSMPObject("Coordenada2");
  coord->Set("Latitude", -23.5);
  auto ponto = NewSMPObject("SMPPontoModeloIntegracao2");
  ponto->Set("Coordenadas", Arr(std::move(coord)));
  smp->Set("Pontos", Arr(std::move(ponto)));
  // Arguments go by position; the element names token and smp come from the operation's
  // declaration.
  TSOAPArray args;
  args.emplace_back(int32_t{99});
  args.emplace_back(std::move(smp));

  TSOAPRequest r = W().Client(ISMP()).BuildRequest("InsereSMP", args);
  EXPECT_EQ(r.SOAPAction, "http://tempuri.org/ISMP/InsereSMP");
  auto env = Body(r.Envelope);
  const XmlNode& op = Op(*env);
  EXPECT_EQ(op.NS, "http://tempuri.org/");
  EXPECT_EQ(Names(op), (std::vector<std::string>{"token", "smp"}));
  EXPECT_EQ(op.Child("token")->Text, "99");
  const XmlNode& s = *op.Child("smp");
  EXPECT_EQ(Names(s), (std::vector<std::string>{"AnoSMP", "CNPJEmbarcador", "IdRota", "Pontos"}));
  EXPECT_EQ(s.Child("AnoSMP")->Text, "0");
  EXPECT_EQ(s.Child("AnoSMP")->NS, kDC + "ApisulLog.Integracao.Modelo");
  // The class names end in 2 but the elements do not: an SMPPontoModeloIntegracao2 is written as
  // SMPPontoModeloIntegracao inside Pontos.
  const XmlNode& item = *s.Child("Pontos")->Child("SMPPontoModeloIntegracao");
  EXPECT_EQ(item.Child("Coordenadas")->Child("Coordenada")->Child("Latitude")->Text, "-23.5");
}

TEST(IntegrationSoapWire, TripParametersNilAndAlone) {
  const TSOAPClient c = W().Client(ISMP());
  TSOAPArray one;
  one.emplace_back(int32_t{5});
  auto lista = Body(c.BuildRequest("BuscaListaSMP", one).Envelope);
  EXPECT_EQ(Names(Op(*lista)), (std::vector<std::string>{"token"}));

  TSOAPArray unset;
  unset.emplace_back(int32_t{5});
  // An empty value does not drop the parameter: its element is written with xsi:nil="true".
  unset.emplace_back(TSOAPValue());
  auto cancela = Body(c.BuildRequest("CancelaSMP", unset).Envelope);
  const XmlAttr* nil = Op(*cancela).Child("cancelaSMPModeloIntegracao")->Attr(XSINamespace, "nil");
  ASSERT_NE(nil, nullptr);
  EXPECT_EQ(nil->Value, "true");

  TSOAPArray pontos;
  pontos.emplace_back(int32_t{5});
  // An array without items still writes its listPontoSMP element, unlike the empty fields array of
  // the PamCard request further down.
  pontos.emplace_back(TSOAPArray{});
  // Beyond 32 bits (the largest int32 is 2147483647), so the digits in the envelope show that
  // idSMP is not narrowed.
  pontos.emplace_back(int64_t{1234567890123});
  auto insere = Body(c.BuildRequest("InserePontoSMP", pontos).Envelope);
  EXPECT_EQ(Names(Op(*insere)), (std::vector<std::string>{"token", "listPontoSMP", "idSMP"}));
  EXPECT_EQ(Op(*insere).Child("idSMP")->Text, "1234567890123");
}

TEST(IntegrationSoapWire, TripResultsReadBackWithInheritedMembers) {
  const TSOAPClient c = W().Client(ISMP());
  const std::string R = kDC + "ApisulLog.Modelo.Retorno";
  TSOAPValue v = c.ParseResponse(
      "InserePontoSMP",
      Envelope("<InserePontoSMPResponse xmlns=\"http://tempuri.org/\"><InserePontoSMPResult xmlns:a=\"" + R +
               "\"><a:MensagensErro><a:RetornoMensagem><a:Codigo>12</a:Codigo><a:Mensagem>Placa inválida"
               "</a:Mensagem></a:RetornoMensagem></a:MensagensErro><a:MensagensAviso/></InserePontoSMPResult>"
               "</InserePontoSMPResponse>"));
  // std::get throws if the answer was read as another kind, such as an array; the ASSERT then
  // rejects a null object.
  auto& res = std::get<std::unique_ptr<TRemotable>>(v.V);
  ASSERT_TRUE(res);
  EXPECT_FALSE(res->IsStored("TransacaoOk"));  // left out by the service: not the same as false
  EXPECT_FALSE(res->IsStored("MensagensSucesso"));
  ASSERT_EQ(res->Array("MensagensErro").size(), 1u);
  auto& msg = std::get<std::unique_ptr<TRemotable>>(res->Array("MensagensErro")[0].V);
  EXPECT_EQ(msg->AsInteger("Codigo"), 12);
  EXPECT_EQ(msg->AsString("Mensagem"), "Placa inválida");

  // Written again, the inherited members go first and in the base's namespace.
  res->Set("TransacaoOk", false);
  XmlNode root;
  W().Ser().WriteObject(root, *res);
  // TransacaoOk was set last yet comes second: the class decides the order, not the sequence of
  // assignments. MensagensAviso arrived as an empty element and is written again, while the absent
  // MensagensSucesso stays out.
  EXPECT_EQ(Names(root), (std::vector<std::string>{"MensagensErro", "TransacaoOk", "MensagensAviso"}));
  EXPECT_EQ(root.Child("TransacaoOk")->NS, R);

  TSOAPValue none = c.ParseResponse(
      "BuscaSMP", Envelope("<BuscaSMPResponse xmlns=\"http://tempuri.org/\"><BuscaSMPResult "
                           "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" i:nil=\"true\"/></BuscaSMPResponse>"));
  EXPECT_TRUE(none.IsEmpty());
}

TEST(IntegrationSoapWire, TripContractRoundTripAndRanges) {
  auto veiculo = NewSMPObject("PreSMPVeiculoModeloIntegracao2");
  veiculo->Set("Autonomo", true);
  // 255 is the largest unsigned byte. The refused 256 below leaves it in place, as the value read
  // back at the end shows.
  veiculo->Set("IdTipoFaturamento", int32_t{255});
  veiculo->Set("AnoModelo", int32_t{2024});
  veiculo->Set("Placa", std::string("ABC1D23"));
  EXPECT_THROW(veiculo->Set("IdTipoFaturamento", int32_t{256}), ESOAPError);  // unsigned byte
  EXPECT_THROW(veiculo->Set("AnoModelo", int32_t{40000}), ESOAPError);        // short
  auto pre = NewSMPObject("PreSMPModeloIntegracao2");
  // 45000.5 means 45000 and a half days after 1899-12-30, hence noon on 2023-03-15 below.
  pre->Set("DataInicioViagem", std::make_unique<TXSDateTime>(TDateTime(45000.5)));
  pre->Set("Veiculos", Arr(std::move(veiculo)));

  XmlNode root;
  root.Name = "preSMP";
  W().Ser().WriteObject(root, *pre);
  auto text = WriteXml(root, {});
  // The caller gives the class, since the element name preSMP does not name it.
  auto back = W().Ser().ReadObject(*ParseXml(text), SMPClass("PreSMPModeloIntegracao2"));
  EXPECT_EQ(back->DateTime("DataInicioViagem")->NativeToXS(), "2023-03-15T12:00:00");
  EXPECT_FALSE(back->IsStored("Motoristas"));
  auto& v = std::get<std::unique_ptr<TRemotable>>(back->Array("Veiculos").at(0).V);
  EXPECT_TRUE(v->AsBoolean("Autonomo"));
  EXPECT_EQ(v->AsInteger("IdTipoFaturamento"), 255);
  EXPECT_EQ(v->AsString("Placa"), "ABC1D23");
  EXPECT_FALSE(v->IsStored("Chassi"));

  // A byte out of range in an answer is refused, not wrapped.
  auto bad = ParseXml("<v><IdTipoFaturamento>300</IdTipoFaturamento></v>");
  // Cut to eight bits, 300 would read as 44.
  EXPECT_THROW(W().Ser().ReadObject(*bad, SMPClass("PreSMPVeiculoModeloIntegracao2")), ESOAPError);
}

TEST(IntegrationSoapWire, KeyValueRequestHasNoWrapperAndNoNamespaces) {
  auto req = NewPamCardObject("requestTO");
  req->Set("context", std::string("viagem.consultar"));
  // A null v leaves value unassigned, while "" assigns an empty one; the envelope keeps them apart
  // as no element and an empty element.
  auto field = [](const char* k, const char* v) {
    auto f = NewPamCardObject("fieldTO");
    f->Set("key", std::string(k));
    if (v) f->Set("value", std::string(v));
    return TSOAPValue(std::move(f));
  };
  TSOAPArray fields;
  fields.push_back(field("viagem.id", "7"));
  fields.push_back(field("viagem.id", ""));
  fields.push_back(field("viagem.cartao", nullptr));
  req->Set("fields", std::move(fields));
  TSOAPArray args;
  args.emplace_back(std::move(req));
  TSOAPRequest r = W().Client(WSTransacional()).BuildRequest("execute", args);
  EXPECT_EQ(r.SOAPAction, "");
  auto env = Body(r.Envelope);
  const XmlNode& op = Op(*env);
  EXPECT_EQ(op.NS, "http://localhost/WSTransacional");
  const XmlNode& arg0 = *op.Child("arg0");
  EXPECT_EQ(arg0.NS, "");
  // Each item stands directly under arg0 as its own fields element, without the enclosing element
  // that Pontos has in a trip.
  EXPECT_EQ(Names(arg0), (std::vector<std::string>{"context", "fields", "fields", "fields"}));
  for (const auto& c : arg0.Children) EXPECT_EQ(c->NS, "") << c->Name;
  // Child 0 is context, so children 2 and 3 are the second and third fields.
  EXPECT_EQ(Names(*arg0.Children[2]), (std::vector<std::string>{"key", "value"}));
  EXPECT_EQ(arg0.Children[2]->Child("value")->Text, "");
  EXPECT_EQ(Names(*arg0.Children[3]), (std::vector<std::string>{"key"}));

  auto empty = NewPamCardObject("requestTO");
  empty->Set("context", std::string("c"));
  // With no wrapper element to write, an empty array leaves nothing behind in the request.
  empty->Set("fields", TSOAPArray{});
  TSOAPArray args2;
  args2.emplace_back(std::move(empty));
  auto env2 = Body(W().Client(WSTransacional()).BuildRequest("execute", args2).Envelope);
  EXPECT_EQ(Names(*Op(*env2).Child("arg0")), (std::vector<std::string>{"context"}));
}

TEST(IntegrationSoapWire, KeyValueAnswerReadInOrder) {
  const TSOAPClient c = W().Client(WSTransacional());
  TSOAPValue v = c.ParseResponse(
      "execute", Envelope("<ns2:executeResponse xmlns:ns2=\"http://localhost/WSTransacional\"><return>"
                          "<fields><key>a</key><value>1</value></fields><fields><key>a</key><value>2</value></fields>"
                          "</return></ns2:executeResponse>"));
  // The repeated fields make the result itself an array. Both entries with key a stay, in order,
  // so arr[1] holds "2".
  const auto& arr = std::get<TSOAPArray>(v.V);
  ASSERT_EQ(arr.size(), 2u);
  EXPECT_EQ(std::get<std::unique_ptr<TRemotable>>(arr[1].V)->AsString("value"), "2");
  TSOAPValue none = c.ParseResponse(
      "execute", Envelope("<ns2:executeResponse xmlns:ns2=\"http://localhost/WSTransacional\"><return/>"
                          "</ns2:executeResponse>"));
  // An empty return gives an array without items, not an empty value, on which std::get would
  // throw.
  EXPECT_TRUE(std::get<TSOAPArray>(none.V).empty());

  // A request read back gathers its repeated fields.
  auto req = W().Ser().ReadObject(*ParseXml("<arg0><context>x</context><fields><key>k</key></fields>"
                                            "<fields><key>j</key></fields></arg0>"),
                                  PamCardClass("requestTO"));
  ASSERT_EQ(req->Array("fields").size(), 2u);
  EXPECT_EQ(std::get<std::unique_ptr<TRemotable>>(req->Array("fields")[1].V)->AsString("key"), "j");
}

TEST(IntegrationSoapWire, RouteValuesAlwaysStreamed) {
  auto viagem = NewRavexObject("Viagem");
  viagem->Set("Identificador", std::string("V-1"));
  XmlNode root;
  W().Ser().WriteObject(root, *viagem);
  // Only Identificador was assigned; the other sixteen are written all the same, while the unset
  // Entregas is not.
  EXPECT_EQ(Names(root), (std::vector<std::string>{"Identificador", "IdCliente", "IdEmbarcador", "IdUnidade",
                                                   "IdCooperativa", "IdTransportadora", "TemperaturaMinima",
                                                   "TemperaturaMaxima", "Peso", "Valor", "Cubagem",
                                                   "ViagemPrioritaria", "QtdCaixas", "PossuiOrdemEspecial",
                                                   "InicioCarregamento", "FimCarregamento", "InicioPreFrio"}));
  EXPECT_EQ(root.Child("PossuiOrdemEspecial")->Text, "false");
  EXPECT_NE(root.Child("Peso")->Attr(XSINamespace, "nil"), nullptr);  // nillable decimal never assigned

  auto item = NewRavexObject("Item");
  // The same member name has two ranges: an unsigned byte in Item (up to 255) and a signed 16-bit
  // number in Entrega (-32768 to 32767).
  EXPECT_NO_THROW(item->Set("Sequencia", int32_t{255}));
  EXPECT_THROW(item->Set("Sequencia", int32_t{256}), ESOAPError);
  auto entrega = NewRavexObject("Entrega");
  EXPECT_NO_THROW(entrega->Set("Sequencia", int32_t{-32768}));
  EXPECT_THROW(entrega->Set("Sequencia", int32_t{32768}), ESOAPError);

  auto item2 = NewRavexObject("ItemDevolucao");
  // The decimal keeps its text, so the trailing zero survives; a double would hold just 1.25.
  item2->Set("CubagemDevolida", std::make_unique<TXSDecimal>("1.250"));
  XmlNode r2;
  W().Ser().WriteObject(r2, *item2);
  EXPECT_EQ(r2.Child("CubagemDevolida")->Text, "1.250");
  auto t = NewRavexObject("Table1");
  // IndexOf gives -1 for a name the class lacks: the numbering of these members has no 5 but does
  // have a 6.
  EXPECT_EQ(t->ClassInfo().IndexOf("NRCONTROLEPROGRAMACAO5"), -1);
  EXPECT_GE(t->ClassInfo().IndexOf("NRCONTROLEPROGRAMACAO6"), 0);

  // A delivery with its invoice and item goes with the trip (LeakSanitizer watches).
  auto nota = NewRavexObject("NotaFiscal");
  // Each Set takes over what is moved in: item to invoice, invoice to delivery, delivery to trip.
  // Destroying viagem then frees the whole chain.
  nota->Set("Itens", Arr(NewRavexObject("Item")));
  auto ent = NewRavexObject("Entrega");
  ent->Set("NotasFiscais", Arr(std::move(nota)));
  viagem->Set("Entregas", Arr(std::move(ent)));
}

TEST(IntegrationSoapWire, PlainRecordWritesEveryProperty) {
  auto cep = NewSDMObject("CepStruct");
  XmlNode root;
  W().Ser().WriteObject(root, *cep);
  EXPECT_EQ(Names(root),
            (std::vector<std::string>{"cod_munic", "cep", "endereco", "uf", "nome_munic", "bairro"}));
  // This is the URI the class is registered under.
  EXPECT_EQ(root.Child("cep")->NS, "urn:ActionWebService");
}
