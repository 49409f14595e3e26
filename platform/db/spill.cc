/*
 * Turns blocks of rows into compact bytes, appends them to a temporary file and rebuilds them on
 * request. A block is its row count, then for each row a value count and the tagged values. Write
 * encodes into the shared buffer and returns the offset and length; Read needs exactly that place
 * to load the bytes and decode them through Reader.
 */
#include "platform/db/spill.h"

#include <cstring>

#include "platform/core/exceptions.h"

namespace db {
namespace {

// One tag byte precedes each value. Booleans, Null and Empty are complete with the tag alone. Put
// and Reader::Value must agree on what follows each tag.
enum Tag : unsigned char { kEmpty, kNull, kFalse, kTrue, kInteger, kInt64, kDouble, kString, kDateTime, kBlob };

// Seven bits per byte, lowest first, with the high bit set while more follow: 300 becomes AC 02.
void PutVarint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// Interleaves the signs so that small negative numbers stay short too: 0, -1, 1, -2 become 0, 1,
// 2, 3.
uint64_t Zigzag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t Unzigzag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

void PutDouble(std::string& out, double d) {
  char b[8];
  std::memcpy(b, &d, 8);
  out.append(b, 8);
}

void Put(std::string& out, const Variant& v) {
  switch (v.VarType()) {
    case Variant::Type::Empty: out.push_back(kEmpty); break;
    case Variant::Type::Null: out.push_back(kNull); break;
    case Variant::Type::Boolean: out.push_back(v.AsBoolean() ? kTrue : kFalse); break;
    case Variant::Type::Integer: out.push_back(kInteger); PutVarint(out, Zigzag(v.AsInteger())); break;
    case Variant::Type::Int64: out.push_back(kInt64); PutVarint(out, Zigzag(v.AsInteger())); break;
    case Variant::Type::Double: out.push_back(kDouble); PutDouble(out, v.AsFloat()); break;
    case Variant::Type::DateTime: out.push_back(kDateTime); PutDouble(out, v.AsDateTime()); break;
    case Variant::Type::String:
    case Variant::Type::Blob: {
      const std::string& s = v.AsBlob();
      out.push_back(v.VarType() == Variant::Type::String ? kString : kBlob);
      // The length goes first, so zero bytes inside the value and empty values read back intact.
      PutVarint(out, s.size());
      out.append(s);
      break;
    }
  }
}

class Reader {
 public:
  explicit Reader(const std::string& b) : p_(b.data()), end_(b.data() + b.size()) {}
  uint64_t Varint() {
    uint64_t v = 0;
    // Ten bytes hold 64 bits; if the tenth still announces another, the block is treated as
    // damaged.
    for (int shift = 0; shift < 64; shift += 7) {
      unsigned char c = Byte();
      v |= static_cast<uint64_t>(c & 0x7f) << shift;
      if (!(c & 0x80)) return v;
    }
    Corrupt();
  }
  unsigned char Byte() {
    if (p_ >= end_) Corrupt();
    return static_cast<unsigned char>(*p_++);
  }
  double Double() {
    if (end_ - p_ < 8) Corrupt();
    double d;
    std::memcpy(&d, p_, 8);
    p_ += 8;
    return d;
  }
  std::string Bytes(uint64_t n) {
    // Checked before the string is built, so a damaged length cannot cause a huge allocation or a
    // read past the buffer.
    if (static_cast<uint64_t>(end_ - p_) < n) Corrupt();
    std::string s(p_, static_cast<size_t>(n));
    p_ += n;
    return s;
  }
  Variant Value() {
    switch (Byte()) {
      case kEmpty: return Variant();
      case kNull: return Variant::Null();
      case kFalse: return Variant(false);
      case kTrue: return Variant(true);
      case kInteger: return Variant(static_cast<int>(Unzigzag(Varint())));
      case kInt64: return Variant(Unzigzag(Varint()));
      case kDouble: return Variant(Double());
      case kDateTime: return Variant::FromDateTime(Double());
      case kString: return Variant(Bytes(Varint()));
      case kBlob: return Variant::FromBlob(Bytes(Varint()));
      default: Corrupt();
    }
  }

 private:
  [[noreturn]] static void Corrupt() { throw EDatabaseError("The dataset's row cache file is damaged"); }
  const char* p_;
  const char* end_;
};

}  // namespace

SpillFile::~SpillFile() {
  if (file_) std::fclose(file_);
}

SpillFile::Place SpillFile::Write(size_t count, const std::function<const std::vector<Variant>&(size_t)>& row) {
  if (!file_) {
    file_ = std::tmpfile();
    if (!file_) throw EDatabaseError("Cannot create the dataset's row cache file");
    end_ = 0;
  }
  buffer_.clear();
  PutVarint(buffer_, count);
  for (size_t i = 0; i < count; ++i) {
    const std::vector<Variant>& r = row(i);
    PutVarint(buffer_, r.size());
    for (const Variant& v : r) Put(buffer_, v);
  }
  // Read moves the file position, so each write seeks to end_ first. As end_ advances only after a
  // complete write, the next block overwrites whatever a failed one left behind.
  if (std::fseek(file_, static_cast<long>(end_), SEEK_SET) != 0 ||
      std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
    throw EDatabaseError("Cannot write the dataset's row cache file");
  Place p{end_, static_cast<uint32_t>(buffer_.size())};
  end_ += static_cast<int64_t>(buffer_.size());
  return p;
}

void SpillFile::Read(const Place& place, std::vector<std::vector<Variant>>& rows) {
  buffer_.resize(place.bytes);
  // C requires a flush or a seek between writing and reading the same stream.
  if (!file_ || std::fflush(file_) != 0 || std::fseek(file_, static_cast<long>(place.offset), SEEK_SET) != 0 ||
      std::fread(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
    throw EDatabaseError("Cannot read the dataset's row cache file");
  Reader r(buffer_);
  rows.resize(static_cast<size_t>(r.Varint()));
  for (auto& row : rows) {
    row.resize(static_cast<size_t>(r.Varint()));
    for (Variant& v : row) v = r.Value();
  }
}

// Offsets start again from 0 in the file that the next Write creates, so places returned earlier
// must be dropped along with the rows.
void SpillFile::Clear() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  end_ = 0;
  buffer_.clear();
  buffer_.shrink_to_fit();
}

}  // namespace db
