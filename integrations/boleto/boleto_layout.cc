/*
 * Chooses a print layout from the title's bank code and fills it with the QR text. The layout is
 * handed out as TBoletoLayout, whose Preencher does nothing, so only TBoleto shows a QR.
 */
#include "integrations/boleto/boleto_layout.h"

#include "integrations/boleto/qr_drawing.h"

void TBoletoLayout::bandDetalheBeforePrint(bool&) { ++RepinturasCodigoBarras; }

TBoleto::TBoleto() {
  txtInstrucoes2.Left = 8;
  txtInstrucoes2.Top = 145;
  txtInstrucoes3.Left = 8;
  txtInstrucoes3.Top = 143;
}

void TBoleto::Preencher(const TBolTitulo& titulo) {
  // Gerar alone is not enough: an enabled title that has no QR text yet gets the wide boxes.
  bool comQr = titulo.EmissaoQrCode.Gerar == 1 && !titulo.QRCodePix.QrCode.empty();
  TQRImageSlot* imgs[] = {&ImgQRCode, &ImgQRCode2, &ImgQRCode3};
  TQRMemoSlot* memos[] = {&txtInstrucoes, &txtInstrucoes2, &txtInstrucoes3};
  for (int i = 0; i < 3; ++i) {
    if (comQr) {
      DesenharQrCode(titulo.QRCodePix.QrCode, imgs[i]->Picture, TQRCodeEncoding::qrUTF8BOM);
      imgs[i]->Visible = true;
      memos[i]->Width = 368;
      memos[i]->FontSize = 6;
    } else {
      imgs[i]->Visible = false;
      memos[i]->Width = 502;
      memos[i]->FontSize = 7;
    }
  }
}

std::unique_ptr<TBoletoLayout> CriarLayoutBoleto(const TBolTitulo& titulo) {
  const std::string& banco = titulo.Cedente.CodigoBanco;
  // Tested together with the registration flag, so bank 399 with CobrancaRegistrada 1 falls
  // through to TBoleto.
  if (banco == "399" && titulo.Cedente.CobrancaRegistrada == 0) return std::make_unique<TBoletoSemRegistro>();
  if (banco == "104") return std::make_unique<TBoleto104>();
  if (banco == "021") return std::make_unique<TBoleto021>();
  return std::make_unique<TBoleto>();
}
