/*
 * Builds the descriptions of the built-in types and answers name and ancestry questions about
 * enumerations, properties and classes. A built-in is a function-local static, constructed on the
 * first call and handed out by reference, so its address stays valid and can be kept in
 * TPropInfo::Type. Name searches are linear and case-sensitive, and a miss comes back as -1 or
 * nullptr for the caller to judge.
 */
#include "platform/soap/types.h"

namespace soap {

int TTypeInfo::EnumOrdinal(std::string_view ident) const {
  for (size_t i = 0; i < EnumNames.size(); ++i)
    if (EnumNames[i] == ident) return static_cast<int>(i);
  return -1;
}

const TTypeInfo& TypeString() {
  static const TTypeInfo t = [] { TTypeInfo i; i.Name = "string"; i.Kind = TypeKind::String; return i; }();
  return t;
}
const TTypeInfo& TypeInteger() {
  static const TTypeInfo t = [] { TTypeInfo i; i.Name = "Integer"; i.Kind = TypeKind::Integer; return i; }();
  return t;
}
const TTypeInfo& TypeInt64() {
  static const TTypeInfo t = [] { TTypeInfo i; i.Name = "Int64"; i.Kind = TypeKind::Int64; return i; }();
  return t;
}
const TTypeInfo& TypeBoolean() {
  static const TTypeInfo t = [] { TTypeInfo i; i.Name = "Boolean"; i.Kind = TypeKind::Boolean; return i; }();
  return t;
}
const TTypeInfo& TypeDouble() {
  static const TTypeInfo t = [] { TTypeInfo i; i.Name = "Double"; i.Kind = TypeKind::Double; return i; }();
  return t;
}
const TTypeInfo& TypeVariant() {
  static const TTypeInfo t = [] { TTypeInfo i; i.Name = "Variant"; i.Kind = TypeKind::Variant; return i; }();
  return t;
}
const TTypeInfo& TypeDecimal() {
  static const TTypeInfo t = [] { TTypeInfo i; i.Name = "TXSDecimal"; i.Kind = TypeKind::Decimal; return i; }();
  return t;
}
const TTypeInfo& TypeDateTime() {
  static const TTypeInfo t = [] { TTypeInfo i; i.Name = "TXSDateTime"; i.Kind = TypeKind::DateTime; return i; }();
  return t;
}

// SmallInt and Byte have the same Kind as Integer, so a switch on Kind treats the three alike and
// Name tells them apart.
const TTypeInfo& TypeShort() {
  static const TTypeInfo t = [] { TTypeInfo i; i.Name = "SmallInt"; i.Kind = TypeKind::Integer; return i; }();
  return t;
}
const TTypeInfo& TypeByte() {
  static const TTypeInfo t = [] { TTypeInfo i; i.Name = "Byte"; i.Kind = TypeKind::Integer; return i; }();
  return t;
}

const TTypeInfo& TypeBytes() {
  static const TTypeInfo t = [] { TTypeInfo i; i.Name = "TByteDynArray"; i.Kind = TypeKind::Bytes; return i; }();
  return t;
}

const TTypeInfo* BuiltinType(std::string_view name) {
  for (const TTypeInfo* t : {&TypeString(), &TypeInteger(), &TypeInt64(), &TypeBoolean(), &TypeDouble(),
                             &TypeVariant(), &TypeDecimal(), &TypeDateTime(), &TypeShort(), &TypeByte(), &TypeBytes()})
    if (t->Name == name) return t;
  return nullptr;
}

// The index counts in Properties(), not Props: for an element class with empty Props it refers to
// the list inherited from Parent.
int TClassInfo::IndexOf(std::string_view prop) const {
  const auto& props = Properties();
  for (size_t i = 0; i < props.size(); ++i)
    if (props[i].Name == prop) return static_cast<int>(i);
  return -1;
}

// Descriptions are compared by address, not by name, and a class counts as inheriting from itself.
bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  for (const TClassInfo* c = this; c; c = c->Parent)
    if (c == &other) return true;
  return false;
}

}  // namespace soap
