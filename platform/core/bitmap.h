// TBitmap: the bytes of a Windows bitmap (BMP) with its size. Loading anything that is not a
// BMP raises EConvertError, as the original's bitmap class refuses other formats.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/exceptions.h"

class TBitmap {
 public:
  TBitmap() = default;

  bool Empty() const { return data_.empty(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& Data() const { return data_; }

  void LoadFromBytes(const std::string& bytes) {
    // BITMAPFILEHEADER (14 bytes) + at least the width/height of the info header.
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') throw EConvertError("Bitmap image is not valid");
    auto le32 = [&](size_t at) {
      return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
                                  static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
                                  static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
                                  static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24);
    };
    int32_t w = le32(18), h = le32(22);
    if (w <= 0 || h == 0) throw EConvertError("Bitmap image is not valid");
    data_ = bytes;
    width_ = w;
    height_ = h < 0 ? -h : h;
  }

 private:
  std::string data_;
  int width_ = 0;
  int height_ = 0;
};
