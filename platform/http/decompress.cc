/*
 * Unpacks a body held in memory, choosing the format by its leading bytes. Gzip, zlib and deflated
 * zip data share one zlib loop, Inflate, whose windowBits says which wrapper to expect; the zip
 * header is read here by hand. Inflate limits the size of its output and releases the zlib state
 * before each throw.
 */
#include "platform/http/decompress.h"

#include <zlib.h>

#include <cstdint>

#include "platform/http/http_send.h"

namespace {

// Never trust a size an answer announces: cap what one body may expand to, as a plain one is.
constexpr size_t kMaxExpanded = THTTPSend::kMaxBodyPadrao;

std::string Inflate(const unsigned char* data, size_t size, int windowBits) {
  z_stream zs{};
  if (inflateInit2(&zs, windowBits) != Z_OK) throw EDecompressError("Falha ao iniciar descompactação");
  zs.next_in = const_cast<unsigned char*>(data);
  zs.avail_in = static_cast<uInt>(size);
  std::string out;
  char buf[16384];
  int rc;
  do {
    zs.next_out = reinterpret_cast<unsigned char*>(buf);
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&zs);
      throw EDecompressError("Resposta compactada inválida");
    }
    out.append(buf, sizeof buf - zs.avail_out);
    // Checked after each buffer, so the output passes the cap by at most 16384 bytes before the
    // throw.
    if (out.size() > kMaxExpanded) {
      inflateEnd(&zs);
      throw EDecompressError("Resposta compactada grande demais");
    }
    // Input used up with room left in the buffer means the stream stopped before its end mark. A
    // full buffer may leave output pending inside zlib, so that case goes round again.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
      inflateEnd(&zs);
      throw EDecompressError("Resposta compactada truncada");
    }
  } while (rc != Z_STREAM_END);
  inflateEnd(&zs);
  return out;
}

// Reads n bytes (at most 4), lowest first: 34 12 gives 0x1234. The caller checks that they lie
// inside b.
uint32_t Le(const std::string& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}

}  // namespace

bool HasCompressedSignature(const std::string& b) {
  auto u = [&](size_t i) { return static_cast<uint8_t>(b[i]); };
  if (b.size() >= 3 && u(0) == 0x1F && u(1) == 0x8B && u(2) == 0x08) return true;
  if (b.size() >= 2 && u(0) == 0x78 && u(1) == 0x9C) return true;
  return b.size() >= 4 && u(0) == 0x50 && u(1) == 0x4B && u(2) == 0x03 && u(3) == 0x04;
}

std::string DecompressBody(const std::string& b) {
  if (!HasCompressedSignature(b)) return b;
  const auto* p = reinterpret_cast<const unsigned char*>(b.data());
  // Adding 16 makes zlib expect a gzip header; MAX_WBITS alone means a zlib one.
  if (static_cast<uint8_t>(b[0]) == 0x1F) return Inflate(p, b.size(), 16 + MAX_WBITS);
  if (static_cast<uint8_t>(b[0]) == 0x78) return Inflate(p, b.size(), MAX_WBITS);
  // Zip: the first local entry, stored or deflated.
  if (b.size() < 30) throw EDecompressError("Resposta compactada truncada");
  uint32_t method = Le(b, 8, 2), csize = Le(b, 18, 4), nameLen = Le(b, 26, 2), extraLen = Le(b, 28, 2);
  size_t start = 30 + nameLen + extraLen;
  // Testing start first keeps the subtraction from wrapping. In a body of 100 bytes with an 8-byte
  // name and no extra field, start is 38 and csize may be at most 62.
  if (start > b.size() || csize > b.size() - start) throw EDecompressError("Resposta compactada truncada");
  if (method == 0) return b.substr(start, csize);
  // Negative bits select raw deflate: zip entries carry no zlib header.
  if (method == 8) return Inflate(p + start, csize, -MAX_WBITS);
  throw EDecompressError("Método de compactação não suportado");
}
