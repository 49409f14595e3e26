#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "integrations/pix/pix_cd_psp.h"
#include "integrations/pix/psp_itau.h"
#include "platform/core/text.h"
#include "platform/http/tls_test_server.h"

namespace {

TEST(PspKey, KindDetectionAndTheKeySetter) {
  struct {
    const char* key;
    TPagPIXTipoChave kind;
  } cases[] = {
      {"529.982.247-25", TPagPIXTipoChave::tchNenhuma},  // punctuation is no CPF key
      {"52998224725", TPagPIXTipoChave::tchCPF},
      {" 52998224725 ", TPagPIXTipoChave::tchCPF},
      {"52998224724", TPagPIXTipoChave::tchNenhuma},
      {"11111111111", TPagPIXTipoChave::tchNenhuma},
      {"11222333000181", TPagPIXTipoChave::tchCNPJ},
      {"11222333000180", TPagPIXTipoChave::tchNenhuma},
      {"+5562999887766", TPagPIXTipoChave::tchCelular},
      {"+556299988776", TPagPIXTipoChave::tchNenhuma},
      {"financeiro@frigo.com.br", TPagPIXTipoChave::tchEmail},
      {"financeiro@@frigo", TPagPIXTipoChave::tchNenhuma},
      {"123e4567-e12b-12d1-a456-426655440000", TPagPIXTipoChave::tchAleatoria},
      {"zzzz4567-e12b-12d1-a456-42665544ZZZZ", TPagPIXTipoChave::tchAleatoria},
      {"123e4567-e12b-12d1-a456_426655440000", TPagPIXTipoChave::tchNenhuma},
      {"123e4567_e12b-12d1-a456-426655440000", TPagPIXTipoChave::tchNenhuma},
  };
  for (const auto& c : cases) {
    TPixCDPSP psp;
    if (c.kind == TPagPIXTipoChave::tchNenhuma) {
      try {
        psp.SetChavePIX(c.key);
        ADD_FAILURE() << c.key;
      } catch (const EPagPixException& e) {
        EXPECT_EQ(e.Message(), std::string("Chave Inválida: ") + c.key);
      }
      EXPECT_EQ(psp.ChavePIX(), "");
    } else {
      psp.SetChavePIX(c.key);
      EXPECT_EQ(psp.TipoChave(), c.kind) << c.key;
      EXPECT_EQ(psp.ChavePIX(), Trim(c.key));
    }
  }
  TPixCDPSP psp;
  psp.SetTipoChave(TPagPIXTipoChave::tchEmail);
  EXPECT_EQ(psp.TipoChave(), TPagPIXTipoChave::tchNenhuma);
}

TEST(PspBase, DefaultsAndScopes) {
  TPixCDPSP psp;
  EXPECT_EQ(psp.Scopes(), (TPagPSPScopes{scCobWrite, scCobRead, scPixWrite, scPixRead}));
  EXPECT_TRUE(psp.IsBacen());
  EXPECT_FALSE(psp.Autenticado());
  EXPECT_EQ(psp.ValidadeToken(), 0);
  EXPECT_EQ(psp.TextoDoEscopo(scPayloadLocationRead), "payloadlocation.read");
  EXPECT_EQ(psp.TextoDoEscopo(scLoteCobVWrite), "lotecobv.write");
  try {
    psp.ObterURLAmbiente(TPagPixCDAmbienteLoc::ambTeste);
    FAIL();
  } catch (const EPagPixHttpException& e) {
    EXPECT_EQ(e.Message(), "Método ObterURLAmbiente não implementado na Classe TPixCDPSP");
  }
}

TEST(PspExchange, TextRoutines) {
  TPagQueryParams q;
  q.Items = {"a=1", "b=x y", "=skip", "a=2", "c=é/&"};
  EXPECT_EQ(q.AsURL(), "a=1&b=x%20y&a=1&c=%E9%2F%26");
  q.SetAsURL(" ?status_code=201&n=a%20b+c");
  EXPECT_EQ(q.Items, (std::vector<std::string>{"status_code=201", "n=a b+c"}));
  EXPECT_EQ(TPagQueryParams().AsURL(), "");

  struct {
    const char* target;
    bool abs;
  } targets[] = {{"//h/x", true}, {"/loc/2", false}, {"HTTPS://h/x", true}, {"ftp://h", true},
                 {"www.h.com", true}, {"WWW.h.com", false}, {"loc/2", false}};
  for (auto t : targets) EXPECT_EQ(TPixCDPSP::EnderecoAbsoluto(t.target), t.abs) << t.target;
  EXPECT_EQ(TPixCDPSP::PastaDaUrl("https://h/api/cob/1"), "https://h/api/cob/");
  EXPECT_EQ(TPixCDPSP::UrlSemBarrasFinais(" https://h/api// "), "https://h/api");
  EXPECT_EQ(TPixCDPSP::UrlComBarraFinal("https://h/api/"), "https://h/api/");
  EXPECT_EQ(TPixCDPSP::ValorDoCabecalho("location:", {"Content-Type: x", "Location:   ", "LOCATION: /a;b"}), "/a;b");
  EXPECT_TRUE(TPixCDPSP::RespostaCompactada({"Content-Encoding: gzip"}));
  EXPECT_FALSE(TPixCDPSP::RespostaCompactada({"Content-Encoding: GZIP"}));
  EXPECT_FALSE(TPixCDPSP::CodigoDeRedirecionamento(308));
}

TEST(PspCertificate, CredentialsAreKeptScrambledAndEndTheAuthentication) {
  struct Psp : TPagPSPCertificate {
    using TPagPSPCertificate::fClientSecret;
    void Auth() { fpAutenticado = true; }
  } psp;
  psp.SetClientSecret("segredo-do-cliente");
  EXPECT_EQ(psp.ClientSecret(), "segredo-do-cliente");
  EXPECT_EQ(psp.fClientSecret.find("segredo"), std::string::npos);
  psp.Auth();
  psp.SetClientSecret("segredo-do-cliente");
  EXPECT_TRUE(psp.Autenticado());
  psp.SetClientID("outro");
  EXPECT_FALSE(psp.Autenticado());
  EXPECT_EQ(psp.ClientID(), "outro");

  psp.SetCertificado("PEM");
  psp.SetArquivoCertificado("  /etc/cert.pem ");
  EXPECT_EQ(psp.ArquivoCertificado(), "/etc/cert.pem");
  EXPECT_EQ(psp.Certificado(), "");
  psp.SetCertificado("PEM");
  EXPECT_EQ(psp.ArquivoCertificado(), "");
}

TEST(PspCertificate, PemBlocksBecomeTheirDer) {
  auto& pki = testtls::SharedPKI();
  std::string pem = testtls::Pem(pki.client.cert);
  std::string crlf;
  for (char c : pem) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(TPagPSPCertificate::ConverterPEMParaDER(pem), testtls::Der(pki.client.cert));
  EXPECT_EQ(TPagPSPCertificate::ConverterPEMParaDER(crlf + pem), testtls::Der(pki.client.cert));  // first block only
  std::string encrypted =
      "-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\nDEK-Info: AES-128-CBC,00FF\n\nQUJD\nREVG\n"
      "-----END RSA PRIVATE KEY-----\n";
  EXPECT_EQ(TPagPSPCertificate::ConverterPEMParaDER(encrypted), "ABCDEF");
  EXPECT_EQ(TPagPSPCertificate::ConverterPEMParaDER("-----BEGIN EC PRIVATE KEY-----\nQUJD\n-----END EC PRIVATE KEY-----"),
            "");
  EXPECT_FALSE(TPagPSPCertificate::IsPEM(testtls::Der(pki.client.cert)));
}

}  // namespace
