// TRemotable, the base of every data contract, and the value objects TXSDecimal and TXSDateTime.
// A contract is a generic object described by its TClassInfo: each property has a value field
// and, when optional, a specified flag that only its setter raises and that decides whether the
// serializer writes it. A contract owns every object its properties and arrays hold (one holder
// per object); the destructor frees array elements first, then object properties.
// Not thread-safe: one object is used by one thread at a time.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/variant.h"
#include "platform/soap/types.h"

namespace soap {

class TRemotable;

// xs:decimal held as its text, so no digit is lost on the way through.
class TXSDecimal {
 public:
  TXSDecimal() = default;
  explicit TXSDecimal(std::string text) { SetDecimalString(std::move(text)); }
  const std::string& DecimalString() const { return text_; }
  // Raises ESOAPError on text that is not an xs:decimal.
  void SetDecimalString(std::string text);
  double AsDouble() const;

 private:
  std::string text_ = "0";
};

// xs:dateTime: date, time with milliseconds and an optional offset from UTC in minutes.
class TXSDateTime {
 public:
  TXSDateTime() = default;
  explicit TXSDateTime(TDateTime dt) { SetAsDateTime(dt); }
  TDateTime AsDateTime() const { return value_; }
  void SetAsDateTime(TDateTime dt) { value_ = dt; }
  bool HasOffset() const { return has_offset_; }
  int OffsetMinutes() const { return offset_; }
  void SetOffsetMinutes(int minutes) { has_offset_ = true; offset_ = minutes; }
  // "2024-03-05T14:30:00", ".zzz" when there are milliseconds, then "Z" or "+hh:mm" if set.
  std::string NativeToXS() const;
  // Raises ESOAPError on text that is not an xs:dateTime.
  void XSToNative(std::string_view text);

 private:
  TDateTime value_ = 0;
  bool has_offset_ = false;
  int offset_ = 0;
};

struct TEnumValue {
  uint8_t Ordinal = 0;
  bool operator==(const TEnumValue&) const = default;
};

struct TSOAPValue;
using TBytes = std::vector<uint8_t>;
using TSOAPArray = std::vector<TSOAPValue>;

// One value of a property, parameter or array slot. monostate is "no value" (a nil object).
struct TSOAPValue {
  using Storage = std::variant<std::monostate, std::string, int32_t, int64_t, bool, double, Variant,
                               std::unique_ptr<TXSDecimal>, std::unique_ptr<TXSDateTime>, TEnumValue,
                               TSOAPArray, std::unique_ptr<TRemotable>, TBytes>;
  Storage V;

  TSOAPValue();
  template <class T>
    requires(!std::is_same_v<std::decay_t<T>, TSOAPValue>)
  TSOAPValue(T&& v) : V(std::forward<T>(v)) {}
  TSOAPValue(const char* s) : V(std::string(s)) {}
  TSOAPValue(TSOAPValue&&) noexcept;
  TSOAPValue& operator=(TSOAPValue&&) noexcept;
  ~TSOAPValue();

  bool IsEmpty() const { return V.index() == 0; }
};

class TRemotable {
 public:
  explicit TRemotable(const TClassInfo& cls);
  TRemotable(const TRemotable&) = delete;
  TRemotable& operator=(const TRemotable&) = delete;
  virtual ~TRemotable();  // Destroy

  const TClassInfo& ClassInfo() const { return *cls_; }

  // Read: the value field. Raises ESOAPError for an unknown property.
  const TSOAPValue& Get(std::string_view prop) const;
  // Stored test: the specified flag; true always for a property without the optional flag.
  bool IsStored(std::string_view prop) const;
  bool IsStored(int index) const { return !cls_->Properties()[index].HasSpecified() || specified_[index]; }
  const TSOAPValue& Get(int index) const { return values_[index]; }

  // Write: stores the value and raises the specified flag (never lowered again). The value held
  // before is handed back, so an object assigned earlier goes back to the caller rather than
  // being freed. Raises ESOAPError when the value does not fit the property's type.
  TSOAPValue Set(std::string_view prop, TSOAPValue value);
  TSOAPValue Set(int index, TSOAPValue value);

  // Typed conveniences over Get. A nil string reads as "".
  const std::string& AsString(std::string_view prop) const;
  int32_t AsInteger(std::string_view prop) const;
  int64_t AsInt64(std::string_view prop) const;
  bool AsBoolean(std::string_view prop) const;
  double AsDouble(std::string_view prop) const;
  // Enumeration identifier of the value ("" when the property holds none).
  std::string AsEnum(std::string_view prop) const;
  TRemotable* Object(std::string_view prop) const;
  TXSDecimal* Decimal(std::string_view prop) const;
  TXSDateTime* DateTime(std::string_view prop) const;
  const TSOAPArray& Array(std::string_view prop) const;

  // Sets an enumeration property by identifier; raises ESOAPError for an unknown identifier.
  void SetEnum(std::string_view prop, std::string_view ident);

 private:
  int Index(std::string_view prop) const;

  const TClassInfo* cls_;
  std::vector<TSOAPValue> values_;
  std::vector<bool> specified_;
};

// Creates an empty contract of the class.
std::unique_ptr<TRemotable> NewRemotable(const TClassInfo& cls);

// Whether a value fits a type (nil fits strings and every object and array type).
bool ValueFits(const TTypeInfo& type, const TSOAPValue& value);

}  // namespace soap
