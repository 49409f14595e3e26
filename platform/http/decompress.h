// Unpacking of compressed HTTP answers. Recognises the body by its signature, not by headers:
// gzip (1F 8B 08), zlib (78 9C) or a zip archive (50 4B 03 04, its first entry). Anything else,
// and a body whose compressed data is damaged, raises EDecompressError.
#pragma once
#include <string>

#include "platform/core/exceptions.h"

class EDecompressError : public Exception {
 public:
  using Exception::Exception;
};

// True when the bytes start with one of the three signatures.
bool HasCompressedSignature(const std::string& bytes);
// The unpacked bytes, or the bytes unchanged when they carry no signature.
std::string DecompressBody(const std::string& bytes);
