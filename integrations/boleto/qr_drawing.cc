/*
 * Encodes a text with libqrencode into a matrix of dark and light modules, then writes that matrix
 * as an in-memory BMP for TBitmap to load. The bitmap is handed over last, so a failed encoding
 * never touches the target.
 */
#include "integrations/boleto/qr_drawing.h"

#include <qrencode.h>

#include <memory>

#include "platform/core/text.h"

TQRMatriz CodificarQrCode(const std::string& text, TQRCodeEncoding encoding, int quietZone) {
  std::string bytes;
  // qrUTF8BOM and the auto, numeric and alphanumeric choices take the default branch, which passes
  // the bytes unchanged.
  switch (encoding) {
    case TQRCodeEncoding::qrUTF8NoBOM: bytes = "\xEF\xBB\xBF" + text; break;
    case TQRCodeEncoding::qrISO88591: bytes = Utf8ToCp1252(text); break;
    default: bytes = text; break;
  }
  std::unique_ptr<QRcode, decltype(&QRcode_free)> qr(
      QRcode_encodeData(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.data()), 0,
                        QR_ECLEVEL_L),
      &QRcode_free);
  if (!qr) throw EConvertError("Texto não cabe em um QR Code");
  TQRMatriz m;
  // A symbol 21 modules wide with a quiet zone of 1 gives 23 by 23; the margin stays false, that
  // is white.
  m.Rows = m.Columns = qr->width + 2 * quietZone;
  m.Dark.assign(static_cast<size_t>(m.Rows * m.Columns), false);
  for (int r = 0; r < qr->width; ++r)
    for (int c = 0; c < qr->width; ++c)
      if (qr->data[r * qr->width + c] & 1)
        m.Dark[static_cast<size_t>((r + quietZone) * m.Columns + c + quietZone)] = true;
  return m;
}

namespace {
void Le(std::string& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}
}  // namespace

void DesenharQrCode(const std::string& text, TBitmap& target, TQRCodeEncoding encoding) {
  TQRMatriz m = CodificarQrCode(text, encoding, 1);
  // 24-bit bottom-up BMP, rows padded to four bytes.
  int w = m.Columns, h = m.Rows;
  // For 23 pixels, 69 bytes round up to 72.
  int stride = (w * 3 + 3) & ~3;
  std::string bmp = "BM";
  // File size including headers of 14 and 40 bytes: for that symbol, 54 + 72 * 23 = 1710.
  Le(bmp, static_cast<uint32_t>(54 + stride * h), 4);
  Le(bmp, 0, 4);
  Le(bmp, 54, 4);
  Le(bmp, 40, 4);
  Le(bmp, static_cast<uint32_t>(w), 4);
  Le(bmp, static_cast<uint32_t>(h), 4);
  Le(bmp, 1, 2);
  Le(bmp, 24, 2);
  Le(bmp, 0, 4);
  Le(bmp, static_cast<uint32_t>(stride * h), 4);
  Le(bmp, 2835, 4);
  Le(bmp, 2835, 4);
  Le(bmp, 0, 4);
  Le(bmp, 0, 4);
  for (int row = h - 1; row >= 0; --row) {
    std::string line;
    for (int col = 0; col < w; ++col) line.append(3, m.GetIsBlack(row, col) ? '\0' : '\xFF');
    line.resize(static_cast<size_t>(stride), '\0');
    bmp += line;
  }
  target.LoadFromBytes(bmp);
}
