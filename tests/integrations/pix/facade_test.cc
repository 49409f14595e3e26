/*
 * Runs the PIX functions from configuration to bank answer against a fake bank behind a test TLS
 * server. A configuration and a charge go in; the tests compare the records that come out with the
 * requests the server received, including the cases where no request may be sent. What one call
 * returns is copied into the charge's QR_ fields to steer the next, which then reuses, cancels or
 * queries the stored charge. Payment times depend on the process time zone, so the tests that
 * check them fix it first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "integrations/pix/endpoint_loc.h"
#include "integrations/pix/fake_bank.h"
#include "integrations/pix/pix_cd_loc.h"
#include "integrations/pix/pix_facade.h"
#include "integrations/pix/psp_itau.h"
#include "platform/core/format.h"
#include "platform/http/http_send.h"

namespace {

using nlohmann::json;

// Pins the local time zone to Brasília's (UTC-3, no summer time) for one test.
class FusoDeBrasilia {
 public:
  FusoDeBrasilia() {
    // Copied into a string at once, because the pointer from getenv may no longer be valid after
    // setenv.
    if (const char* tz = getenv("TZ")) anterior_ = tz;
    // POSIX counts zones westward, so the 3 after the name means three hours behind UTC.
    setenv("TZ", "<-03>3", 1);
    tzset();
  }
  // Puts back what was there before. A TZ that was not set is removed again and not left as an
  // empty string, which the C library treats differently.
  ~FusoDeBrasilia() {
    if (anterior_) {
      setenv("TZ", anterior_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Empty when TZ was not set.
  std::optional<std::string> anterior_;
};

class Facade : public ::testing::Test {
 protected:
  // The bank is declared before the server that calls it through this lambda, so it is built first
  // and destroyed last.
  Facade() : server([this](const testtls::Request& r) { return bank(r); }) {
    cfg.ChavePIX = "financeiro@frigo.com.br";
    cfg.RecebedorNome = "Frigorifico Teste";
    cfg.RecebedorCidade = "Goiania";
    cfg.RecebedorCEP = "74000-100";
    cfg.RecebedorUF = "GO";
    cfg.CodigoBanco = 341;
    cfg.TimeOut = 10000;
    cfg.ClientID = "cliente-123";
    cfg.ClientSecret = "segredo-do-cliente";
    cfg.HostAutorizacao = cfg.HostAPI = cfg.HostSandbox = server.BaseUrl();
    cfg.ArqCAConfiavel = testtls::SharedPKI().caFile;
    // Has a third decimal on purpose: the bank must receive two, and the first charge test expects
    // "1500.26".
    cob.ValorOriginal = 1500.255;
    cob.TempoExpiracao = 3600;
  }
  // Returns the recorded requests of one method, oldest first, without those to /api/jwt. Tests
  // can then count charge and location calls however often a token was fetched.
  std::vector<testtls::Request> Api(const std::string& method) {
    std::vector<testtls::Request> out;
    for (auto& r : server.Requests())
      if (r.method == method && r.target.find("/api/jwt") == std::string::npos) out.push_back(r);
    return out;
  }

  fakebank::Bank bank;
  testtls::Server server;
  TConfiguracaoPix cfg;
  TCobranca cob;
};

TEST_F(Facade, ConfigurationEnablesThePspOnlyForBank341) {
  // The bank code is a double and is compared as it stands: 341.5 is not cut down to 341.
  for (double banco : {341.0, 341.5, 0.0, 237.0}) {
    TPixCDLoc pix;
    TPixCDPSPItau psp;
    cfg.CodigoBanco = banco;
    cfg.Ambiente = 2;
    EXPECT_EQ(ConfigurarPixLoc(cfg, pix, psp), banco == 341.0);
    EXPECT_EQ(pix.PSP() != nullptr, banco == 341.0);
    // The remaining settings are applied even when the bank is refused; the postal code loses its
    // hyphen on the way.
    EXPECT_EQ(pix.Recebedor().CEP(), "74000100");
    EXPECT_EQ(pix.Ambiente(), TPagPixCDAmbienteLoc::ambPreProducao);
    EXPECT_EQ(pix.TimeOut(), 10000);
  }
  cfg.CodigoBanco = 237;
  // For another bank the caller gets an empty record and no exception.
  EXPECT_TRUE(CriarCobrancaImediataPix(cfg, cob).Vazio());
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(Facade, ImmediateChargeIsCreatedOrReusedWhileActive) {
  cob.CompradorNome = " Maria Souza ";
  cob.CompradorDocumento = "529.982.247-25";
  TDadosQrCode r = CriarCobrancaImediataPix(cfg, cob);
  auto puts = Api("PUT");
  ASSERT_EQ(puts.size(), 1u);
  // The client chooses the charge id and sends it as the last part of the address, so the test
  // reads it from there. It must be 32 upper-case hexadecimal digits.
  std::string txid = puts[0].target.substr(puts[0].target.rfind('/') + 1);
  EXPECT_EQ(txid.size(), 32u);
  EXPECT_EQ(txid.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  json sent = json::parse(puts[0].body);
  EXPECT_EQ(sent["chave"], "financeiro@frigo.com.br");
  EXPECT_EQ(sent["calendario"]["expiracao"], 3600);
  EXPECT_EQ(sent["valor"]["original"], "1500.26");
  // The debtor goes out tidied: blanks around the name are trimmed and the document is cut to its
  // digits. Eleven digits are sent as "cpf".
  EXPECT_EQ(sent["devedor"], (json{{"cpf", "52998224725"}, {"nome", "Maria Souza"}}));
  EXPECT_EQ(r.IdTX, txid);
  EXPECT_EQ(r.QrCode, "COPIA-" + txid);
  EXPECT_EQ(r.idLocation, "77");
  EXPECT_EQ(r.Location, "pix.example.com/qr/v2/cob" + txid);

  // Stored and active: reused, with a QR built locally; nothing is created.
  cob.QR_TXID = r.IdTX;
  cob.QR_IDLOCATION = r.idLocation;
  cob.QR_LOCATION = r.Location;
  TDadosQrCode again = CriarCobrancaImediataPix(cfg, cob);
  EXPECT_EQ(Api("PUT").size(), 1u);
  EXPECT_EQ(again.IdTX, txid);
  EXPECT_EQ(again.Location, r.Location);
  // A separate component with the same receiver data works out the QR expected from the local
  // build.
  TPixCDLoc pix;
  pix.Recebedor().SetNome(cfg.RecebedorNome);
  pix.Recebedor().SetCidade(cfg.RecebedorCidade);
  pix.Recebedor().SetCEP(cfg.RecebedorCEP);
  EXPECT_EQ(again.QrCode, pix.GerarQRCodeDinamico(r.Location, txid));

  // Concluded: a new charge, built locally when the bank sends no payload text.
  bank.charges[txid]["status"] = "CONCLUIDA";
  bank.copiaECola = false;
  TDadosQrCode fresh = CriarCobrancaImediataPix(cfg, cob);
  EXPECT_EQ(Api("PUT").size(), 2u);
  // A concluded charge cannot be paid again, so its stored id must not come back.
  EXPECT_NE(fresh.IdTX, txid);
  EXPECT_EQ(fresh.QrCode, pix.GerarQRCodeDinamico("pix.example.com/qr/v2/cob" + fresh.IdTX));
}

TEST_F(Facade, DebtorRuleFailsBeforeAnyRequest) {
  // The number of digits decides which rule applies. 52998224724 has 11 and is checked as a CPF,
  // where it fails because the last check digit should be 5; 112223330001 has 12 and is reported
  // as a CNPJ.
  struct {
    const char* nome;
    const char* doc;
    const char* error;
  } cases[] = {
      {"Maria", "", "Caso o Nome do Devedor seja Informado, é necessário informar CPF ou CNPJ"},
      {"Maria", "529.982.247-24", "CPF inválido: 52998224724"},
      {"Maria", "112223330001", "CNPJ inválido: 112223330001"},
  };
  for (auto c : cases) {
    cob.CompradorNome = c.nome;
    cob.CompradorDocumento = c.doc;
    try {
      CriarCobrancaImediataPix(cfg, cob);
      ADD_FAILURE() << c.doc;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.error);
    }
  }
  EXPECT_TRUE(server.Requests().empty());
  // A name of blanks counts as no name, so even a valid document does not put a debtor in the
  // request.
  cob.CompradorNome = " ";
  cob.CompradorDocumento = "11.222.333/0001-81";
  CriarCobrancaImediataPix(cfg, cob);
  EXPECT_FALSE(json::parse(Api("PUT").at(0).body).contains("devedor"));
}

TEST_F(Facade, DueDateChargeCarriesFineInterestAndDiscount) {
  cob.Vencimento = EncodeDate(2025, 1, 31);
  cob.DiasPagarAposVenc = 30;
  cob.MultaModaliade = 2;
  cob.MultaValorPerc = 2;
  cob.JurosModaliade = 3;
  cob.JurosValorPerc = 1.5;
  cob.CompradorNome = "Frigo Cliente";
  cob.CompradorDocumento = "11.222.333/0001-81";
  // The same 10 per cent is sent in two shapes: modality 1 becomes a list with the due date as the
  // discount's date, while modality 0 puts the percentage directly in the object.
  for (int modalidade : {1, 0}) {
    cob.DescontoModaliade = modalidade;
    cob.DescontoValorPerc = 10;
    TDadosQrCode r = CriarCobrancaVencimentoPix(cfg, cob);
    EXPECT_FALSE(r.Vazio());
    // No id is stored during the loop, so each pass creates a charge and the newest PUT is the one
    // to read.
    json sent = json::parse(Api("PUT").back().body);
    EXPECT_EQ(sent["calendario"], (json{{"dataDeVencimento", "2025-01-31"}, {"validadeAposVencimento", 30}}));
    EXPECT_EQ(sent["devedor"]["cnpj"], "11222333000181");
    EXPECT_EQ(sent["valor"]["multa"], (json{{"modalidade", 2}, {"valorPerc", "2.00"}}));
    EXPECT_EQ(sent["valor"]["juros"], (json{{"modalidade", 3}, {"valorPerc", "1.50"}}));
    if (modalidade == 1)
      EXPECT_EQ(sent["valor"]["desconto"],
                (json{{"modalidade", 1}, {"descontoDataFixa", {{{"data", "2025-01-31"}, {"valorPerc", "10.00"}}}}}));
    else
      EXPECT_EQ(sent["valor"]["desconto"], (json{{"modalidade", 0}, {"valorPerc", "10.00"}}));
  }
  // Charges with a due date go to the bank's "cobv" address.
  EXPECT_NE(Api("PUT")[0].target.find("/cobv/"), std::string::npos);

  // Cancelling: nothing stored answers true without a request; a stored one is revised.
  EXPECT_TRUE(CancelarCobrancaVencimentoPix(cfg, TCobranca{}));
  std::string t = Api("PUT")[0].target;
  // Stores the id of the first charge created above, so that the bank knows the one being
  // cancelled.
  cob.QR_TXID = t.substr(t.rfind('/') + 1);
  EXPECT_TRUE(CancelarCobrancaVencimentoPix(cfg, cob));
  auto patch = Api("PATCH");
  ASSERT_EQ(patch.size(), 1u);
  EXPECT_EQ(json::parse(patch[0].body), (json{{"status", "REMOVIDA_PELO_USUARIO_RECEBEDOR"}}));
}

TEST_F(Facade, PaymentQueryReportsTheFirstPaymentOfAConcludedCharge) {
  FusoDeBrasilia fuso;
  bank.charges["TXPAGO"] = json{{"txid", "TXPAGO"}, {"status", "CONCLUIDA"},
                                {"pix", {{{"endToEndId", "E1"}, {"valor", "150.10"}, {"horario", "2024-12-14T21:05:07.04Z"}},
                                         {{"endToEndId", "E2"}, {"valor", "1.00"}, {"horario", "2024-12-15T10:00:00Z"}}}}};
  bank.charges["TXATIVA"] = json{{"txid", "TXATIVA"}, {"status", "ATIVA"}};
  TDadosPagamento pg;
  TPagPIXCobCompleta completa;
  // True says that the query did not fail, not that something was paid: with no id stored there is
  // nothing to ask.
  EXPECT_TRUE(ConsultarPagamentoPix(cfg, TCobranca{}, pg, completa));
  EXPECT_TRUE(server.Requests().empty());

  cob.QR_TXID = "TXPAGO";
  EXPECT_TRUE(ConsultarPagamentoPix(cfg, cob, pg, completa));
  EXPECT_EQ(pg.Status, TPagPIXStatusCobranca::stcCONCLUIDA);
  EXPECT_EQ(pg.endToEndId, "E1");
  EXPECT_DOUBLE_EQ(pg.Valor, 150.10);
  // The bank's time is UTC ("Z"); the record holds the local time of the payment.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", pg.DataHora), "2024-12-14 18:05:07.040");
  EXPECT_EQ(json::parse(pg.Retorno)["txid"], "TXPAGO");

  // The record still holds the payment just read. The zeros and the empty id below show that it is
  // reset for an active charge and carries nothing over.
  cob.QR_TXID = "TXATIVA";
  EXPECT_TRUE(ConsultarPagamentoPix(cfg, cob, pg, completa));
  EXPECT_EQ(pg.Status, TPagPIXStatusCobranca::stcATIVA);
  EXPECT_EQ(pg.Valor, 0);
  EXPECT_EQ(pg.DataHora, 0);
  EXPECT_EQ(pg.endToEndId, "");

  // The bank does not know this id. The call answers false without throwing, and both output
  // records are emptied.
  cob.QR_TXID = "DESCONHECIDO";
  EXPECT_FALSE(ConsultarPagamentoPix(cfg, cob, pg, completa));
  EXPECT_EQ(pg.Status, TPagPIXStatusCobranca::stcNENHUM);
  EXPECT_EQ(completa.AsJSON(), "{}");
}

// Payment times as the PIX API writes them (RFC 3339) become the local time of the payment.
TEST_F(Facade, PaymentTimesWithAnOffsetBecomeLocalTime) {
  // The expected texts are fixed local times, so the zone must be pinned for as long as the
  // conversions run.
  FusoDeBrasilia fuso;
  // For 2024-12-15T00:30:00+01:00 the hour is taken off to give 23:30 UTC on the 14th, and three
  // more hours give 20:30 local time, still the 14th. A fraction of ".5" is half a second, 500
  // milliseconds, and not 5.
  struct Caso {
    const char* horario;
    const char* local;
  } casos[] = {
      {"2024-12-14T21:05:07.042Z", "2024-12-14 18:05:07.042"},
      {"2024-12-14T21:05:07z", "2024-12-14 18:05:07.000"},
      {"2024-12-14T18:05:07-03:00", "2024-12-14 18:05:07.000"},
      {"2024-12-15T00:30:00+01:00", "2024-12-14 20:30:00.000"},
      {"2025-01-01T01:00:00.5Z", "2024-12-31 22:00:00.500"},
      {"2024-12-14T18:05:07", "2024-12-14 18:05:07.000"},  // no offset: taken as local
  };
  for (const Caso& c : casos) {
    bank.charges["TXPAGO"] = json{{"txid", "TXPAGO"}, {"status", "CONCLUIDA"},
                                  {"pix", {{{"endToEndId", "E1"}, {"valor", "1.00"}, {"horario", c.horario}}}}};
    cob.QR_TXID = "TXPAGO";
    // Declared inside the loop, so a time left from the previous case cannot satisfy the check.
    TDadosPagamento pg;
    TPagPIXCobCompleta completa;
    ASSERT_TRUE(ConsultarPagamentoPix(cfg, cob, pg, completa)) << c.horario;
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", pg.DataHora), c.local) << c.horario;
  }
}

// TimeOut 0, the records' default, leaves the HTTP client's own time-out in force, which is
// finite: a bank that takes the connection and never answers does not hold the caller for ever.
TEST_F(Facade, ATimeOutOfZeroKeepsTheHttpClientsFiniteTimeOut) {
  EXPECT_EQ(TConfiguracaoPix{}.TimeOut, 0);
  cfg.TimeOut = 0;
  TPixCDLoc pix;
  TPixCDPSPItau psp;
  ASSERT_TRUE(ConfigurarPixLoc(cfg, pix, psp));
  // A real request is made before the time-out is read, so the check sees the value left in the
  // client after use.
  ASSERT_TRUE(psp.epLoc().CriarLocation());
  EXPECT_EQ(psp.Http().Timeout, THTTPSend::kTimeoutPadrao);
  // The default itself is checked too: were it 0, the equality alone would not show that any limit
  // was set.
  EXPECT_GT(psp.Http().Timeout, 0);
}

TEST_F(Facade, LocationsAreCreatedQueriedAndBuiltLocally) {
  TDadosQrCode r = CriarLocationPix(cfg, cob);
  EXPECT_EQ(r.idLocation, "123");
  EXPECT_EQ(r.Location, "pix.example.com/qr/v2/loc123");
  // A new location has no charge attached yet, so there is no charge id to report.
  EXPECT_EQ(r.IdTX, "");
  EXPECT_FALSE(r.QrCode.empty());

  cob.QR_IDLOCATION = "123";
  TDadosQrCode q = ConsultarLocationPix(cfg, cob);
  EXPECT_EQ(q.IdTX, "TX123");
  // The location now has charge TX123 linked to it, yet the QR is the same: the code follows the
  // location and not the charge.
  EXPECT_EQ(q.QrCode, r.QrCode);
  cob.QR_IDLOCATION = "999";
  // An id the bank does not know gives an empty record, not an exception.
  EXPECT_TRUE(ConsultarLocationPix(cfg, cob).Vazio());

  // Earlier calls have already left requests on the server, so the local build is checked against
  // this count and not against zero.
  size_t before = server.Requests().size();
  cfg.CodigoBanco = 0;  // no gate on the local build
  cob.QR_IDLOCATION = "123";
  cob.QR_LOCATION = "pix.example.com/qr/v2/loc123";
  TDadosQrCode local = MontarQrCodeLocationPix(cfg, cob);
  EXPECT_EQ(local.idLocation, "123");
  // Searching backwards from position 0 can only match at the start, which makes this a prefix
  // test.
  EXPECT_EQ(local.QrCode.rfind("000201010212", 0), 0u);
  EXPECT_EQ(server.Requests().size(), before);
  cob.QR_LOCATION.clear();
  // Without a location there is nothing to encode, and the result is empty even though the id is
  // still set.
  EXPECT_TRUE(MontarQrCodeLocationPix(cfg, cob).Vazio());
}

}  // namespace
