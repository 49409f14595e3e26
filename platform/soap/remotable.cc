/*
 * Holds a contract's values in a vector that runs parallel to its class's property list, and
 * checks each value passed to Set against the property's type. Names become indexes in Index; Set
 * then runs ValueFits, Normalise and the swap in that order, so the typed readers can count on one
 * storage alternative, or no value, for each type kind. The decimal and date-time objects check
 * text before changing themselves, so input that raises ESOAPError leaves the old value in place.
 * String, array and object reads give references or raw pointers while the contract keeps
 * ownership.
 */
#include "platform/soap/remotable.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace soap {

// These are defaulted here because the variant can hold a unique_ptr to TRemotable, which is still
// an incomplete type where the header defines the struct; destroying or moving the variant needs
// the full class.
TSOAPValue::TSOAPValue() = default;
TSOAPValue::TSOAPValue(TSOAPValue&&) noexcept = default;
TSOAPValue& TSOAPValue::operator=(TSOAPValue&&) noexcept = default;
TSOAPValue::~TSOAPValue() = default;

// --- TXSDecimal ---

void TXSDecimal::SetDecimalString(std::string text) {
  // Scans an optional sign, then digits with at most one point. ".5" and "5." pass; a second
  // point, an exponent or a space stops the scan early.
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') ++digits;
    else if (text[i] == '.' && !point) point = true;
    else break;
  }
  // Without a digit, "", "+" and "." are refused; a scan that stopped before the end refuses
  // "1e5". The text is stored as written, so "+007.50" keeps its sign and zeros.
  if (digits == 0 || i != text.size()) throw ESOAPError("'" + text + "' is not a valid decimal");
  text_ = std::move(text);
}

double TXSDecimal::AsDouble() const { return std::strtod(text_.c_str(), nullptr); }

// --- TXSDateTime ---

std::string TXSDateTime::NativeToXS() const {
  uint16_t y, mo, d, h, mi, s, ms;
  DecodeDate(value_, y, mo, d);
  DecodeTime(value_, h, mi, s, ms);
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "%04u-%02u-%02uT%02u:%02u:%02u", y, mo, d, h, mi, s);
  std::string out(buf, n);
  // The fraction is padded to three digits: 50 ms must go out as ".050", because ".50" would be
  // read back as 500 ms.
  if (ms) {
    std::snprintf(buf, sizeof buf, ".%03u", ms);
    out += buf;
  }
  // No offset and an offset of zero are different states: the first writes no suffix, the second
  // writes "Z".
  if (has_offset_) {
    if (offset_ == 0) {
      out += 'Z';
    } else {
      // The sign is taken off first, because the remainder of a negative number is negative in
      // C++. -330 gives 330, then 5 and 30, written as "-05:30".
      int a = std::abs(offset_);
      std::snprintf(buf, sizeof buf, "%c%02d:%02d", offset_ < 0 ? '-' : '+', a / 60, a % 60);
      out += buf;
    }
  }
  return out;
}

void TXSDateTime::XSToNative(std::string_view text) {
  auto fail = [&]() { throw ESOAPError("'" + std::string(text) + "' is not a valid dateTime"); };
  // Reads exactly len digits at pos. Signs and spaces fail, so a field such as "+5" cannot slip
  // through as a number.
  auto num = [&](size_t pos, size_t len) {
    if (pos + len > text.size()) fail();
    int v = 0;
    for (size_t i = pos; i < pos + len; ++i) {
      if (text[i] < '0' || text[i] > '9') fail();
      v = v * 10 + (text[i] - '0');
    }
    return v;
  };
  // The length test comes first, so the fixed separator positions can be indexed without going
  // past the end.
  if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
    fail();
  int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2), s = num(17, 2), ms = 0;
  size_t p = 19;
  bool fraction = false;  // a non-zero digit anywhere in the fraction, kept or not
  if (p < text.size() && text[p] == '.') {
    size_t start = ++p;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') fraction |= text[p++] != '0';
    if (p == start) fail();
    // Milliseconds are the first three fraction digits, filled with zeros on the right and cut
    // rather than rounded: ".5" gives 500 and ".1239" gives 123.
    std::string frac(text.substr(start, std::min<size_t>(p - start, 3)));
    while (frac.size() < 3) frac += '0';
    ms = std::atoi(frac.c_str());
  }
  bool has_offset = false;
  int offset = 0;
  if (p < text.size()) {
    has_offset = true;
    // A zone must end the text: "Z" has to be the last character and a numeric offset must be
    // exactly six characters, which also keeps text[p + 3] in range.
    if (text[p] == 'Z' && p + 1 == text.size()) {
      offset = 0;
    } else if ((text[p] == '+' || text[p] == '-') && p + 6 == text.size() && text[p + 3] == ':') {
      const int oh = num(p + 1, 2), om = num(p + 4, 2);
      // Zones run from -14:00 to +14:00.
      if (om > 59 || oh * 60 + om > 14 * 60) fail();
      // The offset becomes signed minutes: "-05:30" gives 5 * 60 + 30 = 330, then -330.
      offset = oh * 60 + om;
      if (text[p] == '-') offset = -offset;
    } else {
      fail();
    }
  }
  TDateTime date, time;
  // 24:00:00 is the first instant of the next day, not of the day written.
  const bool endOfDay = h == 24 && mi == 0 && s == 0 && !fraction;
  // The written date is checked before the day is moved on, so an impossible date at 24:00:00
  // fails too. With "24:00:00.0004" ms is 0, but the fraction flag stops it from counting as the
  // end of the day.
  if (!TryEncodeDate(y, mo, d, date) || !TryEncodeTime(endOfDay ? 0 : h, mi, s, ms, time)) fail();
  if (endOfDay) {
    uint16_t ny, nm, nd;
    DecodeDate(date + 1, ny, nm, nd);
    if (!TryEncodeDate(ny, nm, nd, date)) fail();  // past the last day a date can hold
  }
  // Before day zero the time is subtracted, so that the whole part still names the day: -2 with a
  // time of 0.25 becomes -2.25, where adding would give -1.75. The members are assigned only here,
  // after the last check that can fail.
  value_ = date + (date < 0 ? -time : time);
  has_offset_ = has_offset;
  offset_ = offset;
}

// --- value checks ---

bool ValueFits(const TTypeInfo& type, const TSOAPValue& value) {
  // Judges the alternative held, and for some kinds its range or contents. Kinds that do not test
  // IsEmpty, such as numbers, booleans, enumerations and bytes, refuse a value of monostate.
  const auto& v = value.V;
  switch (type.Kind) {
    // A string may be nil (no value); whether nil may go out is the element's flags' matter.
    case TypeKind::String: return value.IsEmpty() || std::holds_alternative<std::string>(v);
    case TypeKind::Integer: {
      if (!std::holds_alternative<int32_t>(v)) return false;
      int32_t i = std::get<int32_t>(v);
      // Short and byte share the Integer kind and are told apart by the address of their type
      // info, so a copy of that info would be checked only as a plain 32-bit integer.
      if (&type == &TypeShort()) return i >= -32768 && i <= 32767;
      if (&type == &TypeByte()) return i >= 0 && i <= 255;
      return true;
    }
    // An int32_t is accepted here and for Double because it widens without loss; Normalise then
    // converts it to the alternative the readers expect.
    case TypeKind::Int64: return std::holds_alternative<int64_t>(v) || std::holds_alternative<int32_t>(v);
    case TypeKind::Boolean: return std::holds_alternative<bool>(v);
    case TypeKind::Double: return std::holds_alternative<double>(v) || std::holds_alternative<int32_t>(v);
    case TypeKind::Variant: return std::holds_alternative<Variant>(v);
    case TypeKind::Decimal: return value.IsEmpty() || std::holds_alternative<std::unique_ptr<TXSDecimal>>(v);
    case TypeKind::DateTime: return value.IsEmpty() || std::holds_alternative<std::unique_ptr<TXSDateTime>>(v);
    case TypeKind::Enum:
      return std::holds_alternative<TEnumValue>(v) && std::get<TEnumValue>(v).Ordinal < type.EnumNames.size();
    case TypeKind::Array: {
      if (value.IsEmpty()) return true;
      if (!std::holds_alternative<TSOAPArray>(v)) return false;
      // One item that does not fit refuses the whole array. Nested arrays are checked by the same
      // recursion.
      for (const auto& item : std::get<TSOAPArray>(v))
        if (!ValueFits(*type.ElemType, item)) return false;
      return true;
    }
    case TypeKind::Bytes: return std::holds_alternative<TBytes>(v);
    case TypeKind::Class: {
      if (value.IsEmpty()) return true;
      if (!std::holds_alternative<std::unique_ptr<TRemotable>>(v)) return false;
      const auto& obj = std::get<std::unique_ptr<TRemotable>>(v);
      // An object of a derived class fits a property of its base class, and a null pointer counts
      // as nil.
      return !obj || obj->ClassInfo().InheritsFrom(*type.Class);
    }
  }
  return false;
}

namespace {
// The value field of a new object: zero, empty text, first ordinal, or no object.
TSOAPValue DefaultValue(const TTypeInfo& t) {
  switch (t.Kind) {
    case TypeKind::String: return std::string();
    case TypeKind::Integer: return int32_t{0};
    case TypeKind::Int64: return int64_t{0};
    case TypeKind::Boolean: return false;
    case TypeKind::Double: return 0.0;
    case TypeKind::Variant: return Variant();
    case TypeKind::Enum: return TEnumValue{};
    case TypeKind::Bytes: return TBytes();
    // Arrays, objects, decimals and date-times start with no value, so an array that was never set
    // differs from one set to zero items.
    default: return TSOAPValue();
  }
}

// Normalises widened numbers so a property always holds its own alternative.
void Normalise(const TTypeInfo& t, TSOAPValue& v) {
  // Without this, AsInt64 on a property set from an int32_t would raise an error, since the
  // readers demand the exact alternative. Run it only after ValueFits has accepted the value.
  if (t.Kind == TypeKind::Int64 && std::holds_alternative<int32_t>(v.V)) v.V = int64_t{std::get<int32_t>(v.V)};
  if (t.Kind == TypeKind::Double && std::holds_alternative<int32_t>(v.V)) v.V = double(std::get<int32_t>(v.V));
  if (t.Kind == TypeKind::Array && std::holds_alternative<TSOAPArray>(v.V))
    for (auto& item : std::get<TSOAPArray>(v.V)) Normalise(*t.ElemType, item);
}
}  // namespace

// --- TRemotable ---

TRemotable::TRemotable(const TClassInfo& cls) : cls_(&cls) {
  // Both vectors follow the order and length of Properties(), so one index serves the property,
  // its value and its flag. The class info is kept by pointer and must outlive the object.
  const auto& props = cls.Properties();
  values_.reserve(props.size());
  for (const auto& p : props) values_.push_back(DefaultValue(*p.Type));
  specified_.assign(props.size(), false);
}

TRemotable::~TRemotable() {
  // Arrays of objects first, element by element with the slot cleared before the element goes;
  // then object properties, the field cleared first.
  for (auto& v : values_) {
    if (auto* arr = std::get_if<TSOAPArray>(&v.V)) {
      for (auto& item : *arr) {
        // Moving out leaves the slot holding a null pointer of the same alternative, so it is then
        // reset to no value. The element itself is destroyed at the end of this pass, after the
        // reset.
        TSOAPValue doomed = std::move(item);
        item = TSOAPValue();
      }
      arr->clear();
    }
  }
  for (auto& v : values_) {
    if (std::holds_alternative<std::unique_ptr<TRemotable>>(v.V) ||
        std::holds_alternative<std::unique_ptr<TXSDecimal>>(v.V) ||
        std::holds_alternative<std::unique_ptr<TXSDateTime>>(v.V)) {
      TSOAPValue doomed = std::move(v);
      v = TSOAPValue();
    }
  }
}

int TRemotable::Index(std::string_view prop) const {
  // Turns the negative result for an unknown name into an error, so callers can index the vectors
  // directly. The overloads that take an index do no such check.
  int i = cls_->IndexOf(prop);
  if (i < 0) throw ESOAPError(cls_->Name + " has no property " + std::string(prop));
  return i;
}

const TSOAPValue& TRemotable::Get(std::string_view prop) const { return values_[Index(prop)]; }
bool TRemotable::IsStored(std::string_view prop) const { return IsStored(Index(prop)); }

TSOAPValue TRemotable::Set(std::string_view prop, TSOAPValue value) { return Set(Index(prop), std::move(value)); }

TSOAPValue TRemotable::Set(int index, TSOAPValue value) {
  const TPropInfo& p = cls_->Properties()[index];
  // The check comes before any change, so a refused value leaves both the property and its flag as
  // they were.
  if (!ValueFits(*p.Type, value))
    throw ESOAPError("Value does not fit " + cls_->Name + "." + p.Name + " (" + p.Type->Name + ")");
  Normalise(*p.Type, value);
  TSOAPValue old = std::move(values_[index]);
  values_[index] = std::move(value);
  // Setting nil raises the flag as well, so an optional property can be marked as specified while
  // holding no value.
  if (p.HasSpecified()) specified_[index] = true;
  return old;
}

namespace {
// Reads one exact alternative with no conversion: asking for an int64_t from a property that holds
// an int32_t raises ESOAPError.
template <class T>
const T& Need(const TSOAPValue& v, const TClassInfo& cls, std::string_view prop) {
  if (auto* p = std::get_if<T>(&v.V)) return *p;
  throw ESOAPError(cls.Name + "." + std::string(prop) + " holds another type");
}
// Gives a borrowed pointer, null when the property has no value. Callers must not delete it.
template <class T>
T* Ptr(const TSOAPValue& v, const TClassInfo& cls, std::string_view prop) {
  if (v.IsEmpty()) return nullptr;
  return Need<std::unique_ptr<T>>(v, cls, prop).get();
}
}  // namespace

const std::string& TRemotable::AsString(std::string_view prop) const {
  // The result is a reference, so nil needs an empty string that outlives the call.
  static const std::string nil;
  const TSOAPValue& v = Get(prop);
  return v.IsEmpty() ? nil : Need<std::string>(v, *cls_, prop);
}
int32_t TRemotable::AsInteger(std::string_view prop) const { return Need<int32_t>(Get(prop), *cls_, prop); }
int64_t TRemotable::AsInt64(std::string_view prop) const { return Need<int64_t>(Get(prop), *cls_, prop); }
bool TRemotable::AsBoolean(std::string_view prop) const { return Need<bool>(Get(prop), *cls_, prop); }
double TRemotable::AsDouble(std::string_view prop) const { return Need<double>(Get(prop), *cls_, prop); }
std::string TRemotable::AsEnum(std::string_view prop) const {
  // The index is looked up once because both the value and the property's list of names are
  // needed.
  int i = Index(prop);
  const auto& e = Need<TEnumValue>(values_[i], *cls_, prop);
  return cls_->Properties()[i].Type->EnumNames.at(e.Ordinal);
}
TRemotable* TRemotable::Object(std::string_view prop) const { return Ptr<TRemotable>(Get(prop), *cls_, prop); }
TXSDecimal* TRemotable::Decimal(std::string_view prop) const { return Ptr<TXSDecimal>(Get(prop), *cls_, prop); }
TXSDateTime* TRemotable::DateTime(std::string_view prop) const { return Ptr<TXSDateTime>(Get(prop), *cls_, prop); }
const TSOAPArray& TRemotable::Array(std::string_view prop) const {
  static const TSOAPArray empty;
  const auto& v = Get(prop);
  if (v.IsEmpty()) return empty;
  return Need<TSOAPArray>(v, *cls_, prop);
}

void TRemotable::SetEnum(std::string_view prop, std::string_view ident) {
  int i = Index(prop);
  const TTypeInfo& t = *cls_->Properties()[i].Type;
  // A property that is not an enumeration takes the same error path as an unknown identifier.
  int ord = t.Kind == TypeKind::Enum ? t.EnumOrdinal(ident) : -1;
  if (ord < 0) throw ESOAPError("'" + std::string(ident) + "' is not a value of " + t.Name);
  Set(i, TEnumValue{static_cast<uint8_t>(ord)});
}

// One C++ type serves each contract class; the class info passed in is what sets its properties
// apart.
std::unique_ptr<TRemotable> NewRemotable(const TClassInfo& cls) { return std::make_unique<TRemotable>(cls); }

}  // namespace soap
