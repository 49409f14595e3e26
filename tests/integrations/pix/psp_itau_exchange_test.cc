/*
 * Runs the PSP client against the fake bank over loopback TLS and checks both ends: what the
 * caller gets back and which requests the server recorded. A call on epLoc first fetches a token
 * when none is valid, then sends the API request, and the server hands both to the bank object.
 * Tests steer the answers by changing the bank's fields between calls. The log file is read back
 * to show that secrets are masked. The production fixtures run the same wiring with a server that
 * demands a client certificate.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

#include "integrations/pix/endpoint_loc.h"
#include "integrations/pix/fake_bank.h"
#include "integrations/pix/psp_itau.h"
#include "platform/core/datetime.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string ReadFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Gzip(const std::string& in) {
  z_stream zs{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own
  // wrapper.
  deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the largest possible result, so a single deflate call with Z_FINISH can
  // complete.
  std::string out(deflateBound(&zs, in.size()) + 32, '\0');
  // next_in may be declared without const, hence the cast; deflate only reads the input.
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  // Cuts the buffer to the bytes produced. Trailing zeros would otherwise be sent as part of the
  // body.
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

class ItauExchange : public ::testing::Test {
 protected:
  explicit ItauExchange(bool requireClientCert = false)
      : server([this](const testtls::Request& r) { return bank(r); }, requireClientCert) {
    // All three hosts lead to the same server, so only the path tells token, sandbox and
    // production requests apart.
    psp.HostSandbox = psp.HostAPI = psp.HostAutorizacao = server.BaseUrl();
    // The server's certificate comes from the test PKI, and the client must be told to accept that
    // authority.
    psp.Http().SSL.CAFile = testtls::SharedPKI().caFile;
    psp.SetClientID("cliente-123");
    // Must equal the bank's clientSecret, or every token request is answered 401.
    psp.SetClientSecret("segredo-do-cliente");
    pix.Recebedor().SetNome("Frigorifico Teste");
    pix.Recebedor().SetCidade("Goiania");
    pix.SetTimeOut(10000);
    // The fixture's address goes into the name so that fixtures alive at once do not share a log.
    // An address can be reused, so a leftover file is removed first.
    logPath = ::testing::TempDir() + "/pix-exchange-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".log";
    std::remove(logPath.c_str());
    pix.SetArqLOG(logPath);
    // A detailed level brings headers and bodies into the log, which gives the masking checks
    // something to find.
    pix.SetNivelLog(4);
    pix.SetPSP(&psp);
  }
  ~ItauExchange() override {
    // The pinned clock outlives the test that set it. Releasing it here works even when a failed
    // ASSERT leaves the test early.
    Clock::Unpin();
    std::remove(logPath.c_str());
  }
  // The recorded requests in order, without those to the sandbox or production token path.
  // Certificate requests are kept.
  std::vector<testtls::Request> ApiRequests() {
    std::vector<testtls::Request> out;
    for (auto& r : server.Requests())
      if (r.target.find("/api/jwt") == std::string::npos && r.target.find("token.oauth2") == std::string::npos)
        out.push_back(r);
    return out;
  }

  // Order matters, as members are destroyed in reverse: the server goes before the bank its
  // handler calls, and pix goes before psp, clearing the link between them while both still exist.
  fakebank::Bank bank;
  testtls::Server server;
  TPixCDPSPItau psp;
  TPixCDLoc pix;
  std::string logPath;
};

TEST_F(ItauExchange, CreatesAndReadsALocationWithOneTokenAndTheBankHeaders) {
  // The argument appears in the log line checked below but not in the request body.
  ASSERT_TRUE(psp.epLoc().CriarLocation("TX-LOG"));
  EXPECT_EQ(psp.epLoc().LocCompleta().id, 123);
  EXPECT_EQ(psp.epLoc().LocCompleta().location, "pix.example.com/qr/v2/loc123");
  // The bank's answer to a location request has no payload text, so the client builds it from the
  // returned location. The later read of a location leaves it empty.
  EXPECT_EQ(psp.epLoc().CopiaECola(), pix.GerarQRCodeDinamico("pix.example.com/qr/v2/loc123"));
  EXPECT_TRUE(psp.Autenticado());

  ASSERT_TRUE(psp.epLoc().ConsultarLocation("123"));
  EXPECT_EQ(psp.epLoc().LocCompleta().txId, "TX123");
  EXPECT_EQ(psp.epLoc().CopiaECola(), "");
  EXPECT_EQ(bank.tokensIssued, 1);

  auto all = server.Requests();
  // One token request, one creation and one read: the second call reused the token.
  ASSERT_EQ(all.size(), 3u);
  const auto& token = all[0];
  EXPECT_EQ(token.target, "/api/jwt");
  EXPECT_EQ(token.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(token.body, "grant_type=client_credentials&client_id=cliente-123&client_secret=segredo-do-cliente");
  // No token exists yet, so there is none to put in this header. A renewal does carry the old one.
  EXPECT_FALSE(token.HasHeader("x-sandbox-token"));
  EXPECT_FALSE(token.HasHeader("Authorization"));

  const auto& create = all[1];
  EXPECT_EQ(create.method, "POST");
  EXPECT_EQ(create.target, std::string(fakebank::kSandboxApi) + "/loc");
  // The comparison is with the exact text, blanks around the colon included. Setting tipoCob
  // explicitly, as in the next test, gives a body without them.
  EXPECT_EQ(create.body, R"({"tipoCob" : "cob"})");
  EXPECT_EQ(create.Header("Content-Type"), "application/json");
  EXPECT_EQ(create.Header("Authorization"), "Bearer tok-1");
  EXPECT_EQ(create.Header("x-sandbox-token"), "tok-1");
  EXPECT_EQ(create.Header("Accept-Encoding"), "gzip, compress, deflate");
  std::string corr = create.Header("x-correlationID");
  EXPECT_EQ(corr.size(), 38u);
  EXPECT_NE(corr, all[2].Header("x-correlationID"));  // a new one per request
  EXPECT_EQ(all[2].target, std::string(fakebank::kSandboxApi) + "/loc/123");

  // Secrets never reach the log, whatever the level.
  std::string log = ReadFile(logPath);
  EXPECT_THAT(log, HasSubstr("TransmitirHttp( POST, " + server.BaseUrl() + "/api/jwt )"));
  EXPECT_THAT(log, HasSubstr("CriarLocation( TX-LOG )"));
  EXPECT_THAT(log, Not(HasSubstr("segredo-do-cliente")));
  // The token is looked for as well as the secret, since it appears in the bank's answer and in
  // two headers.
  EXPECT_THAT(log, Not(HasSubstr("tok-1")));
  EXPECT_THAT(log, HasSubstr("client_secret=********"));
  EXPECT_THAT(log, HasSubstr("Authorization:********"));
}

TEST_F(ItauExchange, SettingsOfTheRequest) {
  // Blanks around the id are trimmed, and a given id is sent on every request, the token request
  // included, in place of a generated one.
  psp.xCorrelationID = "  corr-1 ";
  // Becomes the status_code query parameter of API calls. The fake bank ignores queries, so its
  // answers stay the same.
  psp.SandboxStatusCode = "201";
  psp.epLoc().LocSolicitada().tipoCob = TPagPIXTipoCobranca::tcoCobV;
  ASSERT_TRUE(psp.epLoc().CriarLocation());
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("123"));
  auto api = ApiRequests();
  ASSERT_EQ(api.size(), 2u);
  EXPECT_EQ(api[0].body, R"({"tipoCob":"cobv"})");
  EXPECT_EQ(api[0].target, std::string(fakebank::kSandboxApi) + "/loc?status_code=201");
  EXPECT_EQ(api[1].target, std::string(fakebank::kSandboxApi) + "/loc/123?status_code=201");
  for (auto& r : server.Requests()) EXPECT_EQ(r.Header("x-correlationID"), "corr-1");
  EXPECT_FALSE(psp.epLoc().ConsultarLocation(""));  // nothing sent
  // One token request and two API calls; the empty id added nothing.
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(ItauExchange, RenewsAnExpiredTokenAndAuthenticatesAgainAfter401) {
  // With the clock pinned, expiry does not depend on how fast the test runs: 300 seconds from
  // 18:00:00 end at 18:05:00, and the second pin is past that.
  Clock::Pin(EncodeDate(2024, 12, 14) + EncodeTime(18, 0, 0, 0));
  int depois = 0;
  psp.OnDepoisAutenticar = [&](const std::string& token, TDateTime) {
    ++depois;
    EXPECT_EQ(token, bank.currentToken);
  };
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("123"));
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("123"));
  EXPECT_EQ(bank.tokensIssued, 1);
  Clock::Pin(EncodeDate(2024, 12, 14) + EncodeTime(18, 5, 1, 0));  // 300 s later and one more
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("123"));
  EXPECT_EQ(bank.tokensIssued, 2);
  // The event fires once per token obtained, not once per call.
  EXPECT_EQ(depois, 2);
  // The renewed token request already carries the sandbox header of the old token.
  EXPECT_EQ(server.Requests()[3].Header("x-sandbox-token"), "tok-1");

  // The bank stops accepting the token while the client still believes it valid.
  bank.currentToken = "revogado";
  EXPECT_FALSE(psp.epLoc().ConsultarLocation("123"));
  EXPECT_EQ(psp.epLoc().Problema().status, 401);
  // The 401 has an empty body, so the title is taken from the HTTP reason.
  EXPECT_EQ(psp.epLoc().Problema().title, "Unauthorized");
  // A 401 discards the token, but the failed call is not repeated. The caller gets False, and the
  // next call fetches token number 3.
  EXPECT_FALSE(psp.Autenticado());
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("123"));
  EXPECT_EQ(bank.tokensIssued, 3);
}

TEST_F(ItauExchange, ManualAuthenticationSuppliesTheToken) {
  // The bank has to know the token in advance, as no token request will be made.
  bank.currentToken = "manual-token";
  psp.OnAntesAutenticar = [](std::string& token, TDateTime& validade) {
    token = "manual-token";
    // TDateTime counts days, so 1.0 / 24 is one hour.
    validade = Now() + 1.0 / 24;
  };
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("123"));
  EXPECT_EQ(bank.tokensIssued, 0);
  EXPECT_THAT(ReadFile(logPath), HasSubstr("Efetuada autentica\xE7\xE3o manual\r\n - Token: ********\r\n"));
  EXPECT_THAT(ReadFile(logPath), Not(HasSubstr("manual-token")));
}

TEST_F(ItauExchange, ErrorAnswersFillTheProblemRecord) {
  bank.Bank::currentToken.clear();
  // Done while the bank still answers normally, so the cases below start with a valid token and
  // meet the forced answers.
  psp.epLoc().ConsultarLocation("123");  // authenticates
  // A JSON problem body supplies title and detail itself. Any other body goes into detail as it
  // is, with the HTTP reason as title, and an empty body leaves detail empty.
  struct Case {
    int status;
    std::string body;
    int wantStatus;
    std::string wantTitle, wantDetail;
  } cases[] = {
      {400, R"({"type":"t","title":"Cobrança inválida","status":400,"detail":"campo x","violacoes":[{"razao":"r","propriedade":"p"}]})",
       400, "Cobrança inválida", "campo x"},
      {503, "<html>down</html>", 503, "Forced", "<html>down</html>"},
      {500, "", 500, "Forced", ""},
  };
  for (const auto& c : cases) {
    bank.forceStatus = c.status;
    bank.forceStatusBody = c.body;
    EXPECT_FALSE(psp.epLoc().ConsultarLocation("123"));
    const auto& p = psp.epLoc().Problema();
    EXPECT_EQ(p.status, c.wantStatus) << c.body;
    EXPECT_EQ(p.title, c.wantTitle) << c.body;
    EXPECT_EQ(p.detail, c.wantDetail) << c.body;
  }
  // The first case had one violation. None is left after the later cases, so the record is cleared
  // between calls.
  EXPECT_EQ(psp.epLoc().Problema().violacoes.size(), 0u);
  // A success status over a body that is not JSON is a clear error, not a crash.
  bank.forceStatus = 200;
  bank.forceStatusBody = "{truncated";
  // Here the caller gets an exception, where an error status gives False and a filled problem
  // record.
  EXPECT_THROW(psp.epLoc().ConsultarLocation("123"), EPagPixException);
}

TEST_F(ItauExchange, UnpacksGzipAnswers) {
  psp.epLoc().ConsultarLocation("123");
  bank.forceStatus = 200;
  // Stays set for the rest of the test, so all three bodies below are announced as gzip.
  bank.forceHeaders = {"Content-Encoding: gzip"};
  bank.forceStatusBody = Gzip(R"({"id": 9, "location": "pix.example.com/qr/v2/gz"})");
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("123"));
  EXPECT_EQ(psp.epLoc().LocCompleta().id, 9);
  // The same header over a plain body: taken as it came.
  bank.forceStatusBody = R"({"id": 10})";
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("123"));
  EXPECT_EQ(psp.epLoc().LocCompleta().id, 10);
  // Damaged compressed data is no answer.
  bank.forceStatusBody = Gzip(R"({"id": 11})").substr(0, 12);
  // A gzip header takes 10 bytes, so cutting at 12 leaves only two bytes of data. The result is
  // False with status 500 although the bank sent 200.
  EXPECT_FALSE(psp.epLoc().ConsultarLocation("123"));
  EXPECT_EQ(psp.epLoc().Problema().status, 500);
}

TEST_F(ItauExchange, RefusedTokenIsLoggedAndRaised) {
  psp.SetClientSecret("errado");
  std::vector<std::string> seen;
  pix.QuandoGravarLog = [&](const std::string& l, bool&) { seen.push_back(l); };
  try {
    psp.epLoc().CriarLocation();
    FAIL();
  } catch (const EPagPixHttpException& e) {
    // A refused token raises, whereas an API call refused with an error status returns False.
    EXPECT_EQ(e.Message(), "Erro HTTP: 401, Metodo: POST, URL: " + server.BaseUrl() + "/api/jwt");
  }
  EXPECT_THAT(seen, ::testing::Contains("EPagPixHttpException: Erro HTTP: 401, Metodo: POST, URL: " +
                                        server.BaseUrl() + "/api/jwt"));
  // The form body with the wrong secret is logged too, so every line is searched for it.
  EXPECT_THAT(seen, ::testing::Each(Not(HasSubstr("errado"))));
}

TEST_F(ItauExchange, RequestsACertificateWithACsrOfTheReceiver) {
  // The request for a certificate is signed with this key, so it must be set before
  // GerarCertificadoCSR.
  psp.SetChavePrivada(testtls::Pem(testtls::SharedPKI().client.key));
  pix.Recebedor().SetUF("GO");
  try {
    psp.GerarCertificadoCSR();
    FAIL();
  } catch (const EPagPSPException& e) {
    // The application name is still missing at this point, and the call must name the property
    // before anything is sent.
    EXPECT_EQ(e.Message(), "Propriedade PagPixCD.DadosAutomacao.NomeAplicacao não atribuida");
  }
  pix.DadosAutomacao().NomeAplicacao = "ERP Frigorifico";
  std::string cert = psp.SolicitarCertificado("temporario");
  EXPECT_THAT(cert, HasSubstr("EMITIDO"));
  auto reqs = server.Requests();
  const auto& sol = reqs.back();
  EXPECT_EQ(sol.target, "/sandboxapi/seguranca/v1/certificado/solicitacao");
  // The temporary token passed in is used as the bearer, in place of one from the token endpoint.
  EXPECT_EQ(sol.Header("Authorization"), "Bearer temporario");
  EXPECT_EQ(sol.Header("Content-Type"), "text/plain");
  EXPECT_EQ(sol.body.rfind("-----BEGIN CERTIFICATE REQUEST-----", 0), 0u);
}

// The token goes only to the bank's own address, over TLS: a redirect to another address is
// followed without it, and refused when the request itself carries the client secret; a
// redirect to plain http is refused. A refused redirect is the answer the caller gets.
TEST_F(ItauExchange, CredentialsStayWithTheBankThroughRedirects) {
  // A second server on its own port counts as another address. It answers 201 to anything, so a
  // redirect that is followed succeeds and leaves a recorded request.
  testtls::Server outro([](const testtls::Request&) {
    testtls::Response r;
    r.status = 201;
    r.reason = "Created";
    r.body = R"({"id": 9, "location": "outro.example.com/loc9"})";
    return r;
  });
  const std::string api = fakebank::kSandboxApi;

  // The same address: followed with the token, which the bank wants for the target.
  bank.redirects[api + "/loc/1"] = {302, server.BaseUrl() + api + "/loc/123"};
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("1"));
  // The last recorded request is the one to the redirect's target; the bank would have answered
  // 401 had the token been missing.
  const testtls::Request alvo = ApiRequests().back();
  EXPECT_EQ(alvo.target, api + "/loc/123");
  EXPECT_EQ(alvo.Header("Authorization"), "Bearer tok-1");
  EXPECT_EQ(alvo.Header("x-sandbox-token"), "tok-1");

  // Another address: followed with the method and the body, without the token.
  bank.redirects[api + "/loc"] = {307, outro.BaseUrl() + "/loc"};
  ASSERT_TRUE(psp.epLoc().CriarLocation());
  ASSERT_EQ(outro.Requests().size(), 1u);
  const testtls::Request fora = outro.Requests()[0];
  EXPECT_EQ(fora.method, "POST");
  EXPECT_EQ(fora.body, R"({"tipoCob" : "cob"})");
  EXPECT_FALSE(fora.HasHeader("Authorization"));
  EXPECT_FALSE(fora.HasHeader("x-sandbox-token"));

  // Plain http: not followed.
  testtls::SilentListener semTls;
  bank.redirects[api + "/loc/2"] = {302, "http://127.0.0.1:" + std::to_string(semTls.Port()) + api + "/loc/2"};
  EXPECT_FALSE(psp.epLoc().ConsultarLocation("2"));
  EXPECT_EQ(psp.epLoc().Problema().status, 302);
  // Not even a connection may be opened: the refusal comes before the client contacts the plain
  // address.
  EXPECT_FALSE(semTls.Connected());

  // The token request carries the client secret in its body: it goes nowhere else.
  bank.redirects["/api/jwt"] = {307, outro.BaseUrl() + "/api/jwt"};
  psp.SetClientSecret("outro-segredo");  // the next request authenticates again
  try {
    psp.epLoc().ConsultarLocation("123");
    ADD_FAILURE() << "the token request went on";
  } catch (const EPagPixHttpException& e) {
    EXPECT_EQ(e.Message(), "Erro HTTP: 307, Metodo: POST, URL: " + server.BaseUrl() + "/api/jwt");
  }
  // Still only the location request from before, so the token request did not arrive there.
  EXPECT_EQ(outro.Requests().size(), 1u);
  // The refused target is written to the log, which is how a maintainer can tell this case from an
  // ordinary error status.
  EXPECT_THAT(ReadFile(logPath), HasSubstr("  Redirect recusado: " + outro.BaseUrl() + "/api/jwt"));
}

class ItauProduction : public ItauExchange {
 protected:
  // The server refuses clients without a certificate, and production changes both the token path
  // and the API prefix.
  ItauProduction() : ItauExchange(/*requireClientCert=*/true) { pix.SetAmbiente(TPagPixCDAmbienteLoc::ambProducao); }
};

TEST_F(ItauProduction, SendsTheClientCertificateOnlyInProduction) {
  // Without material the handshake fails: no answer, status 500, and the token request raises.
  EXPECT_THROW(psp.epLoc().ConsultarLocation("123"), EPagPixHttpException);

  auto& pki = testtls::SharedPKI();
  psp.SetArquivoCertificado(pki.clientCertFile);
  psp.SetArquivoChavePrivada(pki.clientKeyFile);
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("123"));
  auto reqs = server.Requests();
  // The failed handshake above left no recorded request, so only the token request and the read
  // are counted.
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].target, "/as/token.oauth2");
  EXPECT_EQ(reqs[1].target, std::string(fakebank::kProdApi) + "/loc/123");
  // The extra token header belongs to the sandbox alone.
  EXPECT_FALSE(reqs[1].HasHeader("x-sandbox-token"));
  EXPECT_TRUE(reqs[1].clientCert);
  EXPECT_THAT(ReadFile(logPath), HasSubstr("Http.Sock.SSL.CertificateFile: " + pki.clientCertFile));

  // A certificate request never carries the client certificate.
  pix.Recebedor().SetUF("GO");
  pix.DadosAutomacao().NomeAplicacao = "ERP";
  psp.SetChavePrivada(testtls::Pem(pki.client.key));
  psp.SetCertificado(testtls::Pem(pki.client.cert));
  // The decision depends on the URL: a first request is made before a certificate exists, while a
  // renewal is made with the one in use.
  EXPECT_FALSE(psp.DeveIncluirCertificado("POST", server.BaseUrl() + "/seguranca/v1/certificado/solicitacao"));
  EXPECT_TRUE(psp.DeveIncluirCertificado("POST", server.BaseUrl() + "/seguranca/v1/certificado/renovacao"));
  EXPECT_THAT(psp.RenovarCertificado(), HasSubstr("EMITIDO"));
  EXPECT_TRUE(server.Requests().back().clientCert);
}

}  // namespace

namespace {

class ItauProductionMaterial : public ItauExchange {
 protected:
  // The same conditions as ItauProduction; here the tests supply certificate material as content,
  // not as file names.
  ItauProductionMaterial() : ItauExchange(/*requireClientCert=*/true) {
    pix.SetAmbiente(TPagPixCDAmbienteLoc::ambProducao);
  }
};

TEST_F(ItauProductionMaterial, PfxWinsOverCertificateAndContentIsConverted) {
  auto& pki = testtls::SharedPKI();
  // PFX with its password; the (unusable) certificate beside it is never handed over.
  psp.SetPFX(pki.clientPfx);
  psp.SetSenhaPFX(pki.kPfxPassword);
  // Were this text used, the handshake would fail, so the successful read shows that the PFX was
  // chosen.
  psp.SetCertificado("not a certificate");
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("123"));
  std::string log = ReadFile(logPath);
  EXPECT_THAT(log, HasSubstr("Http.Sock.SSL.PFX: ********"));
  // The trailing colon matters: it limits the check to the certificate content property and does
  // not match CertificateFile.
  EXPECT_THAT(log, Not(HasSubstr("Http.Sock.SSL.Certificate:")));
  EXPECT_THAT(log, Not(HasSubstr(pki.kPfxPassword)));
}

TEST_F(ItauProductionMaterial, DerCertificateAndPemKeyContent) {
  auto& pki = testtls::SharedPKI();
  // Binary DER is given for the certificate and PEM text for the key, so the two forms may be
  // mixed.
  psp.SetCertificado(testtls::Der(pki.client.cert));
  psp.SetChavePrivada(testtls::Pem(pki.client.key));
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("123"));
  EXPECT_TRUE(server.Requests().back().clientCert);
  std::string log = ReadFile(logPath);
  // Expects the key's line directly before the certificate's, both masked.
  EXPECT_THAT(log, HasSubstr("Http.Sock.SSL.PrivateKey: ********\r\nHttp.Sock.SSL.Certificate: ********"));
  // The PEM marker would appear if the key's content were written anywhere in the log.
  EXPECT_THAT(log, Not(HasSubstr("PRIVATE KEY")));
}

}  // namespace
