// The boleto print layouts' PIX part: the generic layout TBoleto shows the title's QR text in
// three image slots and narrows the instruction boxes beside them; the other layouts print no
// QR. The report engine and the other fields belong to the boleto printing.
#pragma once
#include <memory>
#include <string>

#include "integrations/boleto/bol_titulo.h"
#include "platform/core/bitmap.h"

struct TQRImageSlot {
  int Left = 381, Top = 140, Width = 123, Height = 97;
  bool Visible = false;
  bool Stretch = true;
  TBitmap Picture;
};

struct TQRMemoSlot {
  int Left = 7, Top = 141, Width = 502, Height = 105;
  std::string FontName = "Arial";
  int FontSize = 7;
};

class TBoletoLayout {
 public:
  virtual ~TBoletoLayout() = default;
  virtual std::string ClassName() const = 0;
  virtual bool TemQrCode() const { return false; }
  virtual void Preencher(const TBolTitulo&) {}
  // Before-print of band bandDetalhe: repaints the barcode; PrintBand stays as it came.
  void bandDetalheBeforePrint(bool& PrintBand);
  int RepinturasCodigoBarras = 0;
};

class TBoleto : public TBoletoLayout {
 public:
  TBoleto();
  std::string ClassName() const override { return "TBoleto"; }
  bool TemQrCode() const override { return true; }
  void Preencher(const TBolTitulo& titulo) override;
  TQRImageSlot ImgQRCode, ImgQRCode2, ImgQRCode3;
  TQRMemoSlot txtInstrucoes, txtInstrucoes2, txtInstrucoes3;
};

class TBoleto104 : public TBoletoLayout {
 public:
  std::string ClassName() const override { return "TBoleto104"; }
};
class TBoleto021 : public TBoletoLayout {
 public:
  std::string ClassName() const override { return "TBoleto021"; }
};
class TBoletoSemRegistro : public TBoletoLayout {
 public:
  std::string ClassName() const override { return "TBoletoSemRegistro"; }
};

// The layout for the title's assignor bank.
std::unique_ptr<TBoletoLayout> CriarLayoutBoleto(const TBolTitulo& titulo);
