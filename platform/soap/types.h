// Type descriptions of the SOAP runtime: what the registries record and what the serializer
// reads to write or read a contract. A generated client describes its enumerations, arrays and
// contract classes with these once, at registration; descriptions live as long as the process.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/exceptions.h"

namespace soap {

// Flags of properties and parameters.
constexpr int pfOptional = 1;
constexpr int pfUnbounded = 2;    // array written as repeated items without a wrapper element
constexpr int pfNillable = 4;
constexpr int pfUnqualified = 8;  // element in no namespace
constexpr int pfAttribute = 16;
constexpr int pfText = 32;
constexpr int pfReference = 128;

class ESOAPError : public Exception {
 public:
  using Exception::Exception;
};

enum class TypeKind { String, Integer, Int64, Boolean, Double, Variant, Decimal, DateTime, Enum, Array, Class, Bytes };

struct TClassInfo;

struct TTypeInfo {
  std::string Name;
  TypeKind Kind = TypeKind::String;
  std::vector<std::string> EnumNames;  // Enum: identifiers by ordinal
  const TTypeInfo* ElemType = nullptr;  // Array
  const TClassInfo* Class = nullptr;    // Class

  bool IsObject() const { return Kind == TypeKind::Class || Kind == TypeKind::Decimal || Kind == TypeKind::DateTime; }
  // Ordinal of an identifier, or -1.
  int EnumOrdinal(std::string_view ident) const;
};

// The built-in value types.
const TTypeInfo& TypeString();
const TTypeInfo& TypeInteger();
const TTypeInfo& TypeInt64();
const TTypeInfo& TypeBoolean();
const TTypeInfo& TypeDouble();
const TTypeInfo& TypeVariant();
const TTypeInfo& TypeDecimal();
const TTypeInfo& TypeDateTime();
// 16-bit signed and 8-bit unsigned integers: held as Integer, their range checked on assignment.
const TTypeInfo& TypeShort();
const TTypeInfo& TypeByte();
// A byte stream (file and image contents): held as bytes, base64 text on the wire.
const TTypeInfo& TypeBytes();
// Built-in type by its Pascal name ("string", "Integer", "Int64", "Boolean", "Double", "Variant",
// "TXSDecimal", "TXSDateTime", "SmallInt", "Byte", "TByteDynArray"), or nullptr.
const TTypeInfo* BuiltinType(std::string_view name);

struct TPropInfo {
  std::string Name;
  const TTypeInfo* Type = nullptr;
  int Flags = 0;
  // Optional properties carry a specified flag; the others are always written.
  bool HasSpecified() const { return (Flags & pfOptional) != 0; }
};

// A contract class. An element class derives from its complexType class and declares nothing:
// Parent is set and Props is empty.
struct TClassInfo {
  std::string Name;
  const TClassInfo* Parent = nullptr;
  std::vector<TPropInfo> Props;
  const TTypeInfo* Type = nullptr;  // the class as a property type

  const std::vector<TPropInfo>& Properties() const { return Parent && Props.empty() ? Parent->Properties() : Props; }
  int IndexOf(std::string_view prop) const;  // -1 when absent
  bool InheritsFrom(const TClassInfo& other) const;
};

}  // namespace soap
