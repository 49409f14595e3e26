// What the cargo contracts put on the wire and how answers come back, through a client of
// ICargas whose transport answers from a fixed text.
#include "services/cargo/WSCargas.h"

using namespace soap;
using namespace cargas;

namespace {

// Drives the cargo contracts through the serializer and the SOAP client without a network. Objects
// are created by class name, filled by member name, and then either written to XML and read back
// or passed as arguments to an operation. Where an answer is needed, a lambda stands in for the
// transport and returns an envelope built by Answer; tests that only inspect a request stop at
// BuildRequest. The suite setup must register the service first, since creating objects, building
// requests and decoding answers depend on the registered contracts.
class CargasWireTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterCargasService(); }

  static std::string DC(const std::string& dotted) { return CargasNamespaces().DataContract(dotted); }
  // Writes the object into a root element named x, with xsi bound beforehand so that nil marks get
  // a fixed prefix. The text before the root is cut off; an XML declaration begins with "<?" and
  // so does not match "<x".
  static std::string Contents(const std::unique_ptr<TRemotable>& obj) {
    XmlNode root;
    root.Name = "x";
    TSOAPSerializer().WriteObject(root, *obj);
    std::string xml = WriteXml(root, {{XSINamespace, "xsi"}});
    return xml.substr(xml.find("<x"));
  }
  // The result is pasted in as it stands, so it must be well-formed XML. Prefix a stands for
  // VUV.WebService and i for the schema instance; a fragment that needs another namespace declares
  // it itself, as the answers with b and c do.
  static std::string Answer(const std::string& op, const std::string& result) {
    return "<s:Envelope xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'><s:Body><" + op + "Response xmlns='" +
           CargasNamespaces().Service() + "'><" + op + "Result xmlns:a='" + DC("VUV.WebService") +
           "' xmlns:i='http://www.w3.org/2001/XMLSchema-instance'>" + result + "</" + op + "Result></" + op +
           "Response></s:Body></s:Envelope>";
  }
};

template <class T>
T& As(const TSOAPValue& v) {
  // Throws std::bad_variant_access if the value holds another alternative, and does not test for a
  // null pointer. The value keeps ownership, so the reference is valid only while the value stays
  // alive and is not reassigned.
  return *std::get<std::unique_ptr<T>>(v.V);
}

}  // namespace

TEST_F(CargasWireTest, NothingAssignedWritesNothingExceptBookingMembers) {
  EXPECT_EQ(Contents(NewCargasObject("CargaIntegracao2")), "<x xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>");
  auto booking = NewCargasObject("Booking2");
  std::string xml = Contents(booking);
  // Booking members carry no specified flag: all eight go out, in their own order.
  const char* order[] = {"ProtocolReferenceIntegration", "ClientReference", "Reference", "ModeOfTransport",
                         "TypeOfTransport", "Status", "Portage", "Container"};
  size_t at = 0;
  for (const char* m : order) {
    // The colon ties the search to the start of a local name. Without it, "Reference" would be
    // found inside ProtocolReferenceIntegration, ahead of its own element, and the order check
    // would fail.
    size_t p = xml.find(std::string(":") + m);
    ASSERT_NE(p, std::string::npos) << m;
    EXPECT_GT(p, at) << m;
    at = p;
  }
  // Unassigned members differ by type: the number goes out as 0, while Status is marked nil.
  EXPECT_NE(xml.find(":ModeOfTransport>0<"), std::string::npos);
  EXPECT_NE(xml.find("Status xsi:nil=\"true\"/>"), std::string::npos);
}

TEST_F(CargasWireTest, CargaIntegracaoRoundTrip) {
  auto c = NewCargasObject("CargaIntegracao2");
  c->Set("Adicional1", "");
  // 3000000000 is above 2147483647, the largest signed 32-bit value, so a narrowing anywhere on
  // the way out or back would change it.
  c->Set("ProtocoloCotacao", int64_t{3000000000});
  TSOAPArray dias;
  // The ordinal is looked up by identifier, which keeps the test independent of the order of the
  // weekdays. The cast matches the 8-bit ordinal that TEnumValue is given.
  dias.push_back(TEnumValue{static_cast<uint8_t>(CargasType("DiaSemana").EnumOrdinal("Segunda"))});
  dias.push_back(TEnumValue{static_cast<uint8_t>(CargasType("DiaSemana").EnumOrdinal("Sexta"))});
  // The array is moved in and belongs to the object from here on; the local variable must not be
  // read again.
  c->Set("DiasRestricaoEntrega", std::move(dias));
  TSOAPArray cnpjs;
  cnpjs.push_back("12345678000199");
  c->Set("CNPJsDestinatariosNaoAutorizados", std::move(cnpjs));
  c->Set("PesoBruto", std::make_unique<TXSDecimal>("1500.125"));
  c->SetEnum("AcondicionamentoCarga", "Paletizado");
  auto valor = NewCargasObject("FreteValor2");
  c->Set("ValorFrete", std::move(valor));

  // Members were assigned in a different order from the one expected here: AcondicionamentoCarga
  // comes first in the text though it was set after PesoBruto. The prefixes q1 to q3 are numbered
  // as their namespaces first come up.
  std::string xml = Contents(c);
  // Members in the contract's namespace, string items in the arrays namespace, weekdays in the
  // enumerations' namespace; an empty string and an empty object still go out.
  EXPECT_EQ(xml, "<x xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:q1=\"" +
                     DC("Dominio.ObjetosDeValor.WebService.Carga") + "\" xmlns:q2=\"" + CargasNamespaces().Arrays() +
                     "\" xmlns:q3=\"" + DC("Dominio.ObjetosDeValor.Embarcador.Enumeradores") +
                     "\"><q1:AcondicionamentoCarga>Paletizado</q1:AcondicionamentoCarga><q1:Adicional1/>"
                     "<q1:CNPJsDestinatariosNaoAutorizados><q2:string>12345678000199</q2:string></q1:CNPJsDestinatariosNaoAutorizados>"
                     "<q1:DiasRestricaoEntrega><q3:DiaSemana>Segunda</q3:DiaSemana><q3:DiaSemana>Sexta</q3:DiaSemana>"
                     "</q1:DiasRestricaoEntrega><q1:PesoBruto>1500.125</q1:PesoBruto>"
                     "<q1:ProtocoloCotacao>3000000000</q1:ProtocoloCotacao><q1:ValorFrete/></x>");

  auto back = TSOAPSerializer().ReadObject(*ParseXml(xml), CargasClass("CargaIntegracao2"));
  // Writing the object again must give the same text. This shows that the empty Adicional1 and the
  // empty ValorFrete were read as assigned members, because unassigned ones would be left out.
  EXPECT_EQ(Contents(back), xml);
  EXPECT_EQ(back->AsInt64("ProtocoloCotacao"), 3000000000);
  EXPECT_EQ(back->Decimal("PesoBruto")->DecimalString(), "1500.125");
  EXPECT_EQ(back->Object("ValorFrete")->ClassInfo().Name, "FreteValor2");
}

TEST_F(CargasWireTest, RequestsOfOperations) {
  // No transport is supplied because this test only builds requests and never invokes an
  // operation.
  TSOAPClient client(ICargas());
  // An array parameter: items named by the element type's XML name, in the array's namespace.
  TSOAPArray postagens;
  auto p = NewCargasObject("PostagemCorreios2");
  p->Set("PLP", "77");
  postagens.push_back(std::move(p));
  std::vector<TSOAPValue> args;
  // Arguments are matched to parameters by position, so the array as a whole is the single
  // argument of this operation.
  args.push_back(std::move(postagens));
  TSOAPRequest r = client.BuildRequest("AtualizarPLPeObejtoPostalCorreios", args);
  EXPECT_EQ(r.SOAPAction, CargasNamespaces().Service() + "ICargas/AtualizarPLPeObejtoPostalCorreios");
  EXPECT_NE(r.Envelope.find("xmlns:q2=\"" + DC("Dominio.ObjetosDeValor.WebService.Carga") + "\""), std::string::npos);
  EXPECT_NE(r.Envelope.find("<q1:postagensCorreios><q2:PostagemCorreios><q2:PLP>77</q2:PLP></q2:PostagemCorreios>"),
            std::string::npos)
      << r.Envelope;

  // An enumeration by its identifier; an unregistered decimal written plainly.
  std::vector<TSOAPValue> av;
  // Seven arguments in the operation's own order. The sixth, ordinal 1, must appear as Provisoria,
  // and the seventh is novoValorMercadoria, which has no parameter entry in the registry but is
  // still written.
  av.push_back(1);
  av.push_back(2);
  av.push_back("B1");
  av.push_back(3);
  av.push_back("OS");
  av.push_back(TEnumValue{1});
  av.push_back(std::make_unique<TXSDecimal>("10.5"));
  r = client.BuildRequest("AverbarCarga", av);
  EXPECT_NE(r.Envelope.find("<q1:forma>Provisoria</q1:forma><q1:novoValorMercadoria>10.5</q1:novoValorMercadoria>"),
            std::string::npos)
      << r.Envelope;

  // No parameters: the operation element alone.
  r = client.BuildRequest("BuscarCargasPorTransportador", {});
  // With an empty argument list the operation element closes itself, without even a nil child.
  EXPECT_NE(r.Envelope.find("<soap:Body><q1:BuscarCargasPorTransportador/></soap:Body>"), std::string::npos);
}

TEST_F(CargasWireTest, AnswersBuildTheDeclaredClasses) {
  const std::string docs = DC("Dominio.ObjetosDeValor.Embarcador.Documentos");
  std::string answer = Answer("BuscarDocumentacoesPendentesIntegracao",
                              "<a:CodigoMensagem>200</a:CodigoMensagem><a:DataRetorno>17/12/2026 10:00</a:DataRetorno>"
                              "<a:Mensagem i:nil='true'/><a:Objeto><a:Itens xmlns:b='" + docs +
                                  "'><b:Protocolos><b:Protocolo>4000000000</b:Protocolo></b:Protocolos>"
                                  "<b:Protocolos><b:Protocolo>5</b:Protocolo></b:Protocolos></a:Itens>"
                                  "<a:NumeroTotalDeRegistro>2</a:NumeroTotalDeRegistro></a:Objeto><a:Status>true</a:Status>");
  // The lambda captures answer by reference, so assigning a new text further down changes what the
  // same client receives on its next call.
  TSOAPClient client(ICargas(), [&](const std::string&, const std::string&) { return answer; });
  std::vector<TSOAPValue> args;
  args.push_back(0);
  args.push_back(50);
  TSOAPValue v = client.Invoke("BuscarDocumentacoesPendentesIntegracao", args);
  TRemotable& ret = As<TRemotable>(v);
  EXPECT_EQ(ret.ClassInfo().Name, "RetornoOfPaginacaoOfProtocolosoGuvdyq551p1vPsU2");
  EXPECT_EQ(ret.AsInteger("CodigoMensagem"), 200);
  EXPECT_EQ(ret.AsString("DataRetorno"), "17/12/2026 10:00");
  EXPECT_TRUE(ret.AsBoolean("Status"));
  // The pointer is checked before use, since everything below reads through it.
  TRemotable* page = ret.Object("Objeto");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->AsInteger("NumeroTotalDeRegistro"), 2);
  const auto& items = page->Array("Itens");
  ASSERT_EQ(items.size(), 2u);
  // Items named Protocolos are Protocolos3 here, by the page's declared type.
  EXPECT_EQ(As<TRemotable>(items[0]).ClassInfo().Name, "Protocolos3");
  // 4000000000 does not fit in 32 bits, hence the 64-bit accessor, whereas the page total is read
  // as a plain integer.
  EXPECT_EQ(As<TRemotable>(items[0]).AsInt64("Protocolo"), 4000000000);

  answer = Answer("GerarEncaixeRetira",
                  "<a:Objeto xmlns:c='" + DC("Dominio.ObjetosDeValor.WebService.Carga") +
                      "'><c:Protocolos><c:protocoloIntegracaoCarga>7</c:protocoloIntegracaoCarga></c:Protocolos></a:Objeto>");
  std::vector<TSOAPValue> one;
  one.push_back(NewCargasObject("Carregamento4"));
  // Reassigning v releases the first answer, so ret, page and items must not be used from here on.
  // This answer again has items named Protocolos, but the declared type of this wrapper makes them
  // Protocolos4 instead of Protocolos3.
  v = client.Invoke("GerarEncaixeRetira", one);
  const auto& arr = As<TRemotable>(v).Array("Objeto");
  ASSERT_EQ(arr.size(), 1u);
  EXPECT_EQ(As<TRemotable>(arr[0]).ClassInfo().Name, "Protocolos4");
  EXPECT_EQ(As<TRemotable>(arr[0]).AsInteger("protocoloIntegracaoCarga"), 7);

  answer = Answer("SolicitarCancelamentoDaCarga", "<a:Objeto>EmCancelamento</a:Objeto>");
  std::vector<TSOAPValue> three;
  three.push_back(1);
  three.push_back("motivo");
  three.push_back("usuario");
  v = client.Invoke("SolicitarCancelamentoDaCarga", three);
  // An enumeration in an answer is read back by its identifier. The answer leaves out the other
  // wrapper members, which does not stop it from being decoded.
  EXPECT_EQ(As<TRemotable>(v).AsEnum("Objeto"), "EmCancelamento");
}

TEST_F(CargasWireTest, WrapperMembersAndFlags) {
  struct Case {
    const char* wrapper;
    int objetoFlags;
  } cases[] = {{"RetornoOfboolean2", 1}, {"RetornoOfint2", 1}, {"RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2", 1},
               {"RetornoOfstring2", 5}, {"RetornoOfCargaVQbIXuKl2", 5}, {"RetornoOfArrayOfstringuHEDJ7Dj2", 5}};
  for (const auto& c : cases) {
    const TClassInfo& cls = CargasClass(c.wrapper);
    std::vector<std::string> names;
    for (const auto& p : cls.Props) names.push_back(p.Name);
    // The exact order matters as well as the names: Objeto is the fourth member, and the checks
    // below reach it as Props[3].
    EXPECT_EQ(names, (std::vector<std::string>{"CodigoMensagem", "DataRetorno", "Mensagem", "Objeto", "Status"})) << c.wrapper;
    // The flags of Objeto depend on what the wrapper carries: 1 for the boolean and int wrappers,
    // 5 for the text, Carga and string array ones.
    EXPECT_EQ(cls.Props[cls.IndexOf("Objeto")].Flags, c.objetoFlags) << c.wrapper;
  }
  // Two wrappers for a Carga exist side by side, and each must point to its own contract: Carga3
  // here and Carga4 in the next.
  EXPECT_EQ(CargasClass("RetornoOfCargapqvO6z3K2").Props[3].Type->Name, "Carga3");
  EXPECT_EQ(CargasClass("RetornoOfCargaVQbIXuKl2").Props[3].Type->Name, "Carga4");

  // A wrapper carrying a page with items frees all of it (the leak checker watches).
  auto ret = NewCargasObject("RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2");
  auto page = NewCargasObject("PaginacaoOfProtocolosVQbIXuKl2");
  TSOAPArray items;
  items.push_back(NewCargasObject("Protocolos4"));
  items.push_back(NewCargasObject("Protocolos4"));
  // Ownership passes from the items to the page and then to the wrapper. The page has to be filled
  // before it is moved, because the local pointer is empty afterwards.
  page->Set("Itens", std::move(items));
  ret->Set("Objeto", std::move(page));
  ret->Set("Status", true);
  EXPECT_NE(Contents(ret).find(":Itens><q2:Protocolos"), std::string::npos) << Contents(ret);
}

// A string parameter goes out nil-marked when it has no value; a decimal the service does not
// declare nullable must have one, and is refused before anything is sent.
TEST_F(CargasWireTest, NilParametersFollowTheirElements) {
  // Counts the calls that reach the transport, which lets the test tell a refusal before sending
  // from a failure afterwards.
  int sent = 0;
  TSOAPClient client(ICargas(), [&](const std::string&, const std::string&) {
    ++sent;
    return Answer("CriarFaixaTemperatura", "<a:Status>true</a:Status>");
  });
  std::vector<TSOAPValue> encerrar;
  encerrar.push_back(15);
  // Adds a value that holds nothing. The position still counts, so ObservacaoEncerramento is
  // written as nil rather than dropped from the request.
  encerrar.emplace_back();
  TSOAPRequest r = client.BuildRequest("EncerrarCarga", encerrar);
  EXPECT_NE(r.Envelope.find("<q1:protocoloIntegracaoCarga>15</q1:protocoloIntegracaoCarga>"
                            "<q1:ObservacaoEncerramento xsi:nil=\"true\"/></q1:EncerrarCarga>"),
            std::string::npos)
      << r.Envelope;

  // Builds the four arguments shared by the create and update operations: two texts and the two
  // ends of the range. With false the third is left without a value but keeps its place, so that 4
  // is still taken as faixaFinal.
  auto faixa = [](bool inicial) {
    std::vector<TSOAPValue> a;
    a.push_back("FX1");
    a.push_back("Resfriado");
    if (inicial) a.push_back(std::make_unique<TXSDecimal>("-2.5")); else a.emplace_back();
    a.push_back(std::make_unique<TXSDecimal>("4"));
    return a;
  };
  // The failure line is reached only if Invoke returns normally. The message is compared in full,
  // so it must name both the operation and the missing argument.
  try {
    client.Invoke("CriarFaixaTemperatura", faixa(false));
    ADD_FAILURE() << "a nil faixaInicial was sent";
  } catch (const ESOAPError& e) {
    EXPECT_EQ(e.Message(), "CriarFaixaTemperatura: argument faixaInicial is required and has no value");
  }
  EXPECT_EQ(sent, 0);
  // The same operation accepts the arguments once faixaInicial has a value, which shows that only
  // the missing value caused the refusal.
  EXPECT_NE(client.BuildRequest("CriarFaixaTemperatura", faixa(true))
                .Envelope.find("<q1:faixaInicial>-2.5</q1:faixaInicial><q1:faixaFinal>4</q1:faixaFinal>"),
            std::string::npos);
  // Only the update may send the range's ends as nil.
  EXPECT_NE(client.BuildRequest("AtualizarFaixaTemperatura", faixa(false))
                .Envelope.find("<q1:faixaInicial xsi:nil=\"true\"/>"),
            std::string::npos);
}
