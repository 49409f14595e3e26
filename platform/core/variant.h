// Variant: the original platform's tagged value (Null, Boolean, integers, double, string,
// date-time, blob). Conversions follow the original run-time library and raise
// EConvertError on bad input; converting Null to a number or date raises too, to text gives "".
#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/format.h"

class Variant {
 public:
  // Integer is the 32-bit integer of the original; Int64 its 64-bit one (callers such as the
  // key-list insert tell them apart). Empty is "unassigned", treated like Null by IsNull.
  enum class Type { Empty, Null, Boolean, Integer, Int64, Double, String, DateTime, Blob };

  Variant() = default;
  Variant(bool v) : type_(Type::Boolean), value_(v) {}
  Variant(int v) : type_(Type::Integer), value_(static_cast<int64_t>(v)) {}
  Variant(int64_t v) : type_(Type::Int64), value_(v) {}
  Variant(double v) : type_(Type::Double), value_(v) {}
  Variant(const char* v) : type_(Type::String), value_(std::string(v)) {}
  Variant(std::string v) : type_(Type::String), value_(std::move(v)) {}

  static Variant Null() { Variant v; v.type_ = Type::Null; return v; }
  static Variant FromDateTime(TDateTime dt) { Variant v; v.type_ = Type::DateTime; v.value_ = dt; return v; }
  static Variant FromBlob(std::string bytes) { Variant v; v.type_ = Type::Blob; v.value_ = std::move(bytes); return v; }

  // Set in place: a text or blob held before keeps its storage, so a row buffer filled again
  // and again does not allocate.
  void SetNull() {
    type_ = Type::Null;
    value_ = std::monostate{};
  }
  void SetInteger(int64_t v) {
    type_ = v >= INT32_MIN && v <= INT32_MAX ? Type::Integer : Type::Int64;
    value_ = v;
  }
  void SetDouble(double v) { type_ = Type::Double; value_ = v; }
  void SetBoolean(bool v) { type_ = Type::Boolean; value_ = v; }
  // `p` is never inside the held text: it is emptied first, and the append into its storage
  // takes none of assign's care for overlap.
  void SetText(const char* p, size_t n, bool blob = false) {
    if (auto* s = std::get_if<std::string>(&value_)) {
      s->clear();
      s->append(p, n);
    } else {
      value_.emplace<std::string>(p, n);
    }
    type_ = blob ? Type::Blob : Type::String;
  }

  // The storage a text or blob holds (0 for other values).
  size_t TextCapacity() const {
    const auto* s = std::get_if<std::string>(&value_);
    return s ? s->capacity() : 0;
  }

  Type VarType() const { return type_; }
  bool IsNull() const { return type_ == Type::Null || type_ == Type::Empty; }
  bool IsEmpty() const { return type_ == Type::Empty; }
  bool IsNumeric() const { return type_ == Type::Integer || type_ == Type::Int64 || type_ == Type::Double; }
  bool IsString() const { return type_ == Type::String; }

  // Text: numbers as FloatToStr/IntToStr, dates as DateToStr when there is no time of day,
  // else DateTimeToStr; Boolean as "True"/"False"; Null as "".
  std::string AsString(const TFormatSettings& fs = FormatSettings()) const;
  double AsFloat(const TFormatSettings& fs = FormatSettings()) const;
  int64_t AsInteger(const TFormatSettings& fs = FormatSettings()) const;  // rounds doubles (banker's), as the original
  bool AsBoolean() const;
  TDateTime AsDateTime(const TFormatSettings& fs = FormatSettings()) const;
  const std::string& AsBlob() const;  // raw bytes of a Blob or String

  // The value held, read as it is by a caller that has checked VarType(): an integer (Integer,
  // Int64), a double (Double, DateTime), the bytes of a String or Blob.
  int64_t HeldInteger() const { return *std::get_if<int64_t>(&value_); }
  double HeldDouble() const { return *std::get_if<double>(&value_); }
  const std::string& HeldBytes() const { return *std::get_if<std::string>(&value_); }

  // Holds `text` as a String, in the storage of the text held already when there is one (a
  // parameter set row after row).
  void AssignString(const std::string& text) {
    if (auto* held = std::get_if<std::string>(&value_)) held->assign(text);
    else value_.emplace<std::string>(text);
    type_ = Type::String;
  }

  // Same type and value (Null == Null). Numeric types compare by value.
  bool operator==(const Variant& o) const;
  bool operator!=(const Variant& o) const { return !(*this == o); }

 private:
  Type type_ = Type::Empty;
  std::variant<std::monostate, bool, int64_t, double, std::string> value_;
};

// VarToStr: Null gives "".
inline std::string VarToStr(const Variant& v) { return v.AsString(); }
inline bool VarIsNull(const Variant& v) { return v.IsNull(); }
