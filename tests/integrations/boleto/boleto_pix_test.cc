/*
 * Issues and queries PIX charges through a boleto title against a fake bank behind a test TLS
 * server, then checks the QR bitmap and the layouts that show it. The title reads its settings
 * from EmissaoQrCode and leaves the answer in QRCodePix, so a test sets fields, makes a call and
 * then looks at the title and at the requests the server recorded. A stored TXID or location
 * changes what the next call does, which makes the order of calls within a test matter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <qrencode.h>

#include "integrations/boleto/boleto_layout.h"
#include "integrations/boleto/qr_drawing.h"
#include "integrations/pix/fake_bank.h"

namespace {

class TituloPix : public ::testing::Test {
 protected:
  // The handler captures this and forwards to bank, which is declared before server: it exists
  // when the server starts and outlives it at destruction.
  TituloPix() : server([this](const testtls::Request& r) { return bank(r); }) {
    auto& e = titulo.EmissaoQrCode;
    e.Gerar = 1;
    e.ChavePIX = "financeiro@frigo.com.br";
    e.RecebedorNome = "Frigorifico Teste";
    e.RecebedorCidade = "Goiania";
    e.CodigoBanco = 341;
    e.TimeOut = 10000;
    e.ClientID = "cliente-123";
    e.ClientSecret = "segredo-do-cliente";
    // The three hosts are the same server, so the tests do not depend on which one the environment
    // setting selects.
    e.HostAutorizacao = e.HostAPI = e.HostSandbox = server.BaseUrl();
    e.ArqCAConfiavel = testtls::SharedPKI().caFile;
    e.ValorOriginal = 99.9;
    e.Vencimento = EncodeDate(2025, 3, 10);
  }
  fakebank::Bank bank;
  testtls::Server server;
  TBolTitulo titulo;
};

TEST_F(TituloPix, DisabledTitleSendsNothing) {
  titulo.EmissaoQrCode.Gerar = 0;
  // Filled again before the generating calls below, because those empty it when the feature is
  // off. Without the refill, a later check would only see what an earlier call had cleared.
  titulo.QRCodePix = {"1", "loc", "QR", "TX"};
  EXPECT_EQ(titulo.ConsultarLocation().QrCode, "QR");  // left as it was
  EXPECT_EQ(titulo.GerarCobrancaImediataPix().QrCode, "");
  titulo.QRCodePix = {"1", "loc", "QR", "TX"};
  EXPECT_EQ(titulo.GerarLocationPix().IdTX, "");
  titulo.QRCodePix = {"1", "loc", "QR", "TX"};
  EXPECT_EQ(titulo.GerarCobrancaPix().Location, "");
  auto r = titulo.ConsultarCobrancaImediataTXId();
  EXPECT_EQ(r->QrCodePIX.QrCode, "");
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(TituloPix, ImmediateChargeEmptiesTheStoredTxIdSoTheNextCallCreatesAgain) {
  titulo.EmissaoQrCode.TXID = "ANTIGO";
  TQrCodePIX& r = titulo.GerarCobrancaImediataPix();
  // The method returns the title's own field by reference, not a copy.
  EXPECT_EQ(&r, &titulo.QRCodePix);
  EXPECT_EQ(r.QrCode, "COPIA-" + r.IdTX);
  EXPECT_EQ(titulo.EmissaoQrCode.TXID, "");
  // Copied out now, since r refers to the field that the next call overwrites.
  std::string first = r.IdTX;
  titulo.GerarCobrancaImediataPix();
  EXPECT_NE(titulo.QRCodePix.IdTX, first);
  EXPECT_EQ(bank.charges.size(), 2u);
}

TEST_F(TituloPix, DueDateChargeReplacesTheStoredOneEvenWhenItsCancellationFails) {
  titulo.EmissaoQrCode.TXID = "NAOEXISTE";  // the bank answers 404 to the revision
  titulo.GerarCobrancaPix();
  EXPECT_FALSE(titulo.QRCodePix.IdTX.empty());
  EXPECT_EQ(titulo.EmissaoQrCode.TXID, "");
  // PATCH counts the attempt to cancel the stored charge and PUT the creation of the new one. One
  // of each shows that the 404 neither stopped the new charge nor led to another attempt.
  int patches = 0, puts = 0;
  for (auto& q : server.Requests()) {
    patches += q.method == "PATCH";
    puts += q.method == "PUT";
  }
  EXPECT_EQ(patches, 1);
  EXPECT_EQ(puts, 1);
}

TEST_F(TituloPix, LocationQrIsBuiltLocallyForAStoredLocation) {
  // With a location already stored, bank code 0 is no obstacle: the QR is put together from the
  // title's fields and no request goes out.
  titulo.EmissaoQrCode.CodigoBanco = 0;
  titulo.EmissaoQrCode.idLocation = "55";
  titulo.EmissaoQrCode.Location = "pix.example.com/qr/v2/x";
  titulo.EmissaoQrCode.TXID = "TXGUARDADO";
  auto& r = titulo.GerarLocationPix();
  EXPECT_EQ(r.IdTX, "TXGUARDADO");
  EXPECT_EQ(r.idLocation, "55");
  // A dynamic BR Code's reference label is "***": the TxId is the location's, not the QR's.
  EXPECT_NE(r.QrCode.find("62070503***6304"), std::string::npos);
  EXPECT_EQ(r.QrCode.find("TXGUARDADO"), std::string::npos);
  EXPECT_TRUE(server.Requests().empty());

  titulo.EmissaoQrCode.CodigoBanco = 341;
  // Without a stored location the bank is asked for one. The fake answers with id 123, and the
  // TXID kept from before is emptied because it belonged to the old location.
  titulo.EmissaoQrCode.idLocation = "";
  titulo.GerarLocationPix();
  EXPECT_EQ(titulo.QRCodePix.idLocation, "123");
  EXPECT_EQ(titulo.EmissaoQrCode.TXID, "");
}

TEST_F(TituloPix, QueriesSwallowErrorsAndReportThePayment) {
  // None of these ids leads to a request, yet the old QR text is cleared each time, so a stale
  // code is not mistaken for an answer.
  for (const char* id : {"0", "", "abc"}) {
    titulo.EmissaoQrCode.idLocation = id;
    titulo.QRCodePix.QrCode = "velho";
    EXPECT_EQ(titulo.ConsultarLocation().QrCode, "") << id;
  }
  EXPECT_TRUE(server.Requests().empty());

  bank.charges["TX123"] = {{"txid", "TX123"}, {"status", "CONCLUIDA"},
                           {"pix", {{{"endToEndId", "E9"}, {"valor", "99.90"}, {"horario", "2025-03-01T10:00:00Z"}}}}};
  // Only the location is given here. The query finds charge TX123 through it and stores that id
  // back in the title, as the last check of this group shows.
  titulo.EmissaoQrCode.idLocation = "123";
  auto r = titulo.ConsultarCobrancaImediataTXId();
  EXPECT_EQ(r->QrCodePIX.IdTX, "TX123");
  // Despite its name this field holds the charge id; the bank's JSON is in RetornoJson.
  EXPECT_EQ(r->ConsultaJson, "TX123");
  EXPECT_EQ(r->DadosPagamento.endToEndId, "E9");
  EXPECT_DOUBLE_EQ(r->DadosPagamento.Valor, 99.9);
  EXPECT_EQ(nlohmann::json::parse(r->RetornoJson)["status"], "CONCLUIDA");
  EXPECT_EQ(titulo.EmissaoQrCode.TXID, "TX123");

  // The bank unreachable: the error is dropped and the answer keeps what it had.
  titulo.EmissaoQrCode.HostSandbox = "https://127.0.0.1:1";
  // Shorter than the fixture's 10 seconds, to limit how long an unanswered connection can hold the
  // test.
  titulo.EmissaoQrCode.TimeOut = 2000;
  titulo.QRCodePix.QrCode = "x";
  EXPECT_NO_THROW(titulo.ConsultarLocation());
  EXPECT_EQ(titulo.QRCodePix.QrCode, "");
}

TEST(QrDrawing, OnePixelPerModuleWithAOneModuleMargin) {
  const std::string text = "00020101021226500014br.gov.bcb.pix2528pix.example.com/qr/v2/loc123";
  TBitmap bmp;
  DesenharQrCode(text, bmp, TQRCodeEncoding::qrUTF8BOM);
  // The reference symbol comes straight from the QR library. Version 0 lets it pick the smallest
  // size that fits, at error correction level L, and the drawing must agree with both choices.
  QRcode* ref = QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                                  QR_ECLEVEL_L);
  ASSERT_NE(ref, nullptr);
  int n = ref->width;
  EXPECT_EQ(bmp.Width(), n + 2);
  EXPECT_EQ(bmp.Height(), n + 2);
  // Pixels of the 24-bit bottom-up bitmap against the reference modules.
  int stride = ((n + 2) * 3 + 3) & ~3;
  // Finds a pixel counted from the top left. The headers take 54 bytes, rows are padded to a
  // multiple of 4 and the bottom row is stored first. For n = 21 a row is 23 * 3 = 69 bytes padded
  // to 72, so the top row starts at 54 + 22 * 72 = 1638. One of the three colour bytes is enough
  // for black and white.
  auto pixel = [&](int row, int col) {
    size_t at = 54 + static_cast<size_t>((n + 2 - 1 - row) * stride + col * 3);
    return static_cast<unsigned char>(bmp.Data()[at]);
  };
  for (int i = 0; i < n + 2; ++i) {
    EXPECT_EQ(pixel(0, i), 255);
    EXPECT_EQ(pixel(i, n + 1), 255);
  }
  int mismatches = 0;
  // The lowest bit of a module byte says whether it is dark, which is 0 in the bitmap and 255
  // otherwise. The + 1 steps over the margin. Counting mismatches gives one failure instead of one
  // per pixel.
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) mismatches += ((ref->data[r * n + c] & 1) ? 0 : 255) != pixel(r + 1, c + 1);
  EXPECT_EQ(mismatches, 0);
  // The library allocated the symbol and leaves it to the caller to free.
  QRcode_free(ref);

  // Non-ASCII goes as UTF-8 bytes; the "NoBOM" setting is the one that adds the mark.
  TQRMatriz plain = CodificarQrCode("São Paulo", TQRCodeEncoding::qrUTF8BOM);
  // Here the three mark bytes are written into the text by hand, giving a matrix to hold the
  // "NoBOM" result against.
  TQRMatriz bom = CodificarQrCode("\xEF\xBB\xBFSão Paulo", TQRCodeEncoding::qrUTF8BOM);
  TQRMatriz nobom = CodificarQrCode("São Paulo", TQRCodeEncoding::qrUTF8NoBOM);
  EXPECT_EQ(nobom.Dark, bom.Dark);
  EXPECT_NE(plain.Dark, bom.Dark);
}

TEST(BoletoLayout, QrSlotsFollowThePixSettingsAndTheBank) {
  TBolTitulo t;
  struct {
    int gerar;
    std::string qr;
    bool shown;
  } cases[] = {{1, "000201", true}, {1, "", false}, {0, "000201", false}};
  for (const auto& c : cases) {
    t.EmissaoQrCode.Gerar = c.gerar;
    t.QRCodePix.QrCode = c.qr;
    TBoleto b;
    b.Preencher(t);
    for (auto* img : {&b.ImgQRCode, &b.ImgQRCode2, &b.ImgQRCode3}) {
      EXPECT_EQ(img->Visible, c.shown);
      EXPECT_EQ(img->Picture.Empty(), !c.shown);
      EXPECT_EQ(img->Left, 381);
    }
    for (auto* m : {&b.txtInstrucoes, &b.txtInstrucoes2, &b.txtInstrucoes3}) {
      // With a QR the instructions shrink from 502 to 368 and the font from 7 to 6, in the three
      // copies alike. The image's own position stays at 381 whether it is shown or not.
      EXPECT_EQ(m->Width, c.shown ? 368 : 502);
      EXPECT_EQ(m->FontSize, c.shown ? 6 : 7);
    }
  }
  struct {
    const char* banco;
    int registrada;
    const char* layout;
  } layouts[] = {{"341", 1, "TBoleto"}, {"104", 1, "TBoleto104"}, {"021", 1, "TBoleto021"},
                 {"399", 0, "TBoletoSemRegistro"}, {"399", 1, "TBoleto"}};
  // Bank 399 appears twice because its layout depends on registration as well. The title still has
  // Gerar at 0 from the last case above, so the detail band must agree to print without a QR.
  for (auto l : layouts) {
    t.Cedente.CodigoBanco = l.banco;
    t.Cedente.CobrancaRegistrada = l.registrada;
    auto layout = CriarLayoutBoleto(t);
    EXPECT_EQ(layout->ClassName(), l.layout);
    EXPECT_EQ(layout->TemQrCode(), std::string(l.layout) == "TBoleto");
    bool print = true;
    layout->bandDetalheBeforePrint(print);
    EXPECT_TRUE(print);
  }
}

}  // namespace
