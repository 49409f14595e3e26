/*
 * Converts and compares the tagged value by switching on type_, which tells the alternative value_
 * holds: Integer and Int64 share int64_t, Double and DateTime share double, String and Blob share
 * std::string. The two must change together, or std::get throws. Empty converts to zero, false or
 * empty text, while Null and Blob raise EConvertError for numbers, booleans and dates. Text is
 * trimmed before it is parsed.
 */
#include "platform/core/variant.h"

#include <cmath>

#include "platform/core/exceptions.h"
#include "platform/core/text.h"

namespace {

const char* TypeName(Variant::Type t) {
  switch (t) {
    case Variant::Type::Empty: return "Empty";
    case Variant::Type::Null: return "Null";
    case Variant::Type::Boolean: return "Boolean";
    case Variant::Type::Integer: return "Integer";
    case Variant::Type::Int64: return "Int64";
    case Variant::Type::Double: return "Double";
    case Variant::Type::String: return "String";
    case Variant::Type::DateTime: return "Date";
    case Variant::Type::Blob: return "Array of Byte";
  }
  return "Unknown";
}

// Never returns, so the cases that call it need no break; if it did return, Null would fall into
// the Boolean case and std::get<bool> would throw.
[[noreturn]] void CannotConvert(Variant::Type from, const char* to) {
  throw EConvertError(std::string("Could not convert variant of type (") + TypeName(from) +
                      ") into type (" + to + ")");
}

// Round half to even, as the original's Round.
int64_t BankersRound(double v) {
  // The bound lies just under 2^63 (about 9.223e18), beyond which the cast to int64_t is
  // undefined. In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  if (!std::isfinite(v) || std::fabs(v) >= 9.2e18)
    throw EConvertError("Invalid floating point operation");
  return static_cast<int64_t>(std::nearbyint(v));
}

}  // namespace

std::string Variant::AsString(const TFormatSettings& fs) const {
  switch (type_) {
    case Type::Empty:
    case Type::Null: return {};
    case Type::Boolean: return std::get<bool>(value_) ? "True" : "False";
    case Type::Integer:
    case Type::Int64: return IntToStr(std::get<int64_t>(value_));
    case Type::Double: return FloatToStr(std::get<double>(value_), fs);
    case Type::DateTime: {
      const double dt = std::get<double>(value_);
      // The fraction is the time of day: 45000.5 prints date and time, 45000.0 the date alone, so
      // an exact midnight shows no time.
      return dt == std::trunc(dt) ? DateToStr(dt, fs) : DateTimeToStr(dt, fs);
    }
    case Type::String:
    case Type::Blob: return std::get<std::string>(value_);
  }
  return {};
}

double Variant::AsFloat(const TFormatSettings& fs) const {
  switch (type_) {
    case Type::Empty: return 0;
    case Type::Null: CannotConvert(type_, "Double");
    case Type::Boolean: return std::get<bool>(value_) ? -1 : 0;  // True is -1 in the original
    case Type::Integer:
    case Type::Int64: return static_cast<double>(std::get<int64_t>(value_));
    case Type::Double:
    case Type::DateTime: return std::get<double>(value_);
    case Type::String: return StrToFloat(Trim(std::get<std::string>(value_)), fs);
    case Type::Blob: CannotConvert(type_, "Double");
  }
  return 0;
}

int64_t Variant::AsInteger(const TFormatSettings& fs) const {
  switch (type_) {
    case Type::Empty: return 0;
    case Type::Null: CannotConvert(type_, "Integer");
    case Type::Boolean: return std::get<bool>(value_) ? -1 : 0;
    case Type::Integer:
    case Type::Int64: return std::get<int64_t>(value_);
    case Type::Double:
    case Type::DateTime: return BankersRound(std::get<double>(value_));
    case Type::String: {
      const std::string s = Trim(std::get<std::string>(value_));
      int64_t i;
      // Integers are tried first because a double holds them exactly only up to 2^53; other
      // numeric text rounds as a held double does.
      if (TryStrToInt(s, i)) return i;
      double d;
      if (TryStrToFloat(s, d, fs)) return BankersRound(d);
      throw EConvertError("'" + s + "' is not a valid integer value");
    }
    case Type::Blob: CannotConvert(type_, "Integer");
  }
  return 0;
}

bool Variant::AsBoolean() const {
  switch (type_) {
    case Type::Empty: return false;
    case Type::Null: CannotConvert(type_, "Boolean");
    case Type::Boolean: return std::get<bool>(value_);
    case Type::Integer:
    case Type::Int64: return std::get<int64_t>(value_) != 0;
    case Type::Double:
    case Type::DateTime: return std::get<double>(value_) != 0;
    case Type::String: {
      const std::string s = Trim(std::get<std::string>(value_));
      if (SameText(s, "True")) return true;
      if (SameText(s, "False")) return false;
      double d;
      // Numeric text is true unless zero: "2" gives true, "0" false. With no settings parameter
      // here, FormatSettings() decides how it is read.
      if (TryStrToFloat(s, d, FormatSettings())) return d != 0;
      throw EConvertError("'" + s + "' is not a valid boolean value");
    }
    case Type::Blob: CannotConvert(type_, "Boolean");
  }
  return false;
}

TDateTime Variant::AsDateTime(const TFormatSettings& fs) const {
  switch (type_) {
    case Type::Empty: return 0;
    case Type::Null: CannotConvert(type_, "Date");
    case Type::Boolean: return std::get<bool>(value_) ? -1 : 0;
    case Type::Integer:
    case Type::Int64: return static_cast<double>(std::get<int64_t>(value_));
    case Type::Double:
    case Type::DateTime: return std::get<double>(value_);
    case Type::String: {
      const std::string s = Trim(std::get<std::string>(value_));
      TDateTime dt;
      // Text read back from the database is ISO; text typed by users follows the settings.
      if (TryStrToDateTime(s, dt, fs) || TryIsoToDateTime(s, dt)) return dt;
      throw EConvertError("'" + s + "' is not a valid date and time");
    }
    case Type::Blob: CannotConvert(type_, "Date");
  }
  return 0;
}

// The reference points into this variant and holds only while its value stays unchanged; Null and
// Empty give a static empty string instead of raising.
const std::string& Variant::AsBlob() const {
  static const std::string kEmpty;
  if (type_ == Type::String || type_ == Type::Blob) return std::get<std::string>(value_);
  if (IsNull()) return kEmpty;
  CannotConvert(type_, "Array of Byte");
}

bool Variant::operator==(const Variant& o) const {
  if (IsNumeric() && o.IsNumeric()) {
    // Two integers compare as int64_t, since as doubles 2^53 and 2^53 + 1 would be equal. With a
    // Double on either side both convert, so Integer 3 equals Double 3.0.
    const bool intA = type_ != Type::Double, intB = o.type_ != Type::Double;
    if (intA && intB) return std::get<int64_t>(value_) == std::get<int64_t>(o.value_);
    return AsFloat() == o.AsFloat();
  }
  // Here the tag must match as well: Null differs from Empty, and a DateTime from a Double of the
  // same number.
  return type_ == o.type_ && value_ == o.value_;
}
