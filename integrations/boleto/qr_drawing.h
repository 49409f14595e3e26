// The QR symbol of a text as a bitmap: one pixel per module, one module of white margin,
// error correction L, byte mode. qrUTF8BOM writes the UTF-8 bytes without a byte-order mark;
// qrUTF8NoBOM puts EF BB BF in front (the encoder's naming, kept). A text the symbol cannot
// hold raises EConvertError; the target is then left as it was.
#pragma once
#include <string>
#include <vector>

#include "platform/core/bitmap.h"

enum class TQRCodeEncoding { qrAuto, qrNumeric, qrAlphanumeric, qrISO88591, qrUTF8NoBOM, qrUTF8BOM };

// Modules of a symbol with its quiet zone: Rows x Columns, true = dark.
struct TQRMatriz {
  int Rows = 0, Columns = 0;
  std::vector<bool> Dark;
  bool GetIsBlack(int row, int col) const { return Dark[static_cast<size_t>(row * Columns + col)]; }
};

TQRMatriz CodificarQrCode(const std::string& text, TQRCodeEncoding encoding, int quietZone = 1);
void DesenharQrCode(const std::string& text, TBitmap& target, TQRCodeEncoding encoding);
