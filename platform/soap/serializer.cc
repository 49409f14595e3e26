/*
 * Turns contracts into XML nodes and back by walking the property lists of their classes. Writing
 * alternates between WriteObject, which picks the members and their namespaces, and WriteValue,
 * which emits one element and calls WriteObject again for nested contracts. Reading mirrors this
 * with ReadObject and ReadValue, and stores results through Set, so the type checks and specified
 * flags of TRemotable apply to incoming data too. Both directions ask the registry for the same
 * array item name, which lets unwrapped arrays be found again. Malformed values raise ESOAPError.
 */
#include "platform/soap/serializer.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <cmath>
#include <cstring>

namespace soap {

namespace {

std::string DoubleText(double d) {
  // The schema spellings "NaN", "INF" and "-INF" are produced by hand because to_chars writes
  // "nan" and "inf".
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "INF" : "-INF";
  char buf[64];
  // to_chars without a precision gives the shortest text that reads back as the same double,
  // whatever the locale: 0.1 stays "0.1".
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

bool IsNil(const XmlNode& n) {
  const XmlAttr* a = n.Attr(XSINamespace, "nil");
  // Both boolean spellings count as true. An absent attribute, or one set to "false", means the
  // element has a value.
  return a && (a->Value == "true" || a->Value == "1");
}

// Marked noreturn so that parsers such as ParseBool can end with this call and need no return
// value after it.
[[noreturn]] void Bad(const XmlNode& n, const std::string& what) {
  throw ESOAPError("Element " + n.Name + ": '" + n.Text + "' is not a valid " + what);
}

template <class T>
T ParseInt(const XmlNode& n, const char* what) {
  std::string t = n.Text;
  // Surrounding whitespace is trimmed by hand because from_chars does not skip it. Text of nothing
  // but whitespace is an error, not zero.
  size_t b = t.find_first_not_of(" \t\r\n"), e = t.find_last_not_of(" \t\r\n");
  if (b == std::string::npos) Bad(n, what);
  t = t.substr(b, e - b + 1);
  // from_chars does not accept a leading plus, so it is removed: " +7 " becomes "7".
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  T v{};
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // Two separate failures are caught: an error code for no digits or a number out of range, such
  // as 3000000000 for int32_t, and leftover text, such as the "x" in "12x".
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) Bad(n, what);
  return v;
}

double ParseDouble(const XmlNode& n) {
  const std::string& t = n.Text;
  if (t == "INF") return INFINITY;
  if (t == "-INF") return -INFINITY;
  if (t == "NaN") return NAN;
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // A number that stops short of the end, such as "1.5x", is refused, and so is one beyond the
  // range of a double, such as "1e999".
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) Bad(n, "double");
  return v;
}

bool ParseBool(const XmlNode& n) {
  if (n.Text == "true" || n.Text == "1") return true;
  if (n.Text == "false" || n.Text == "0") return false;
  Bad(n, "boolean");
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(const TBytes& b) {
  std::string out;
  // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((b.size() + 2) / 3 * 4);
  for (size_t i = 0; i < b.size(); i += 3) {
    // Packs up to three bytes into 24 bits, with missing ones left as zero, and cuts them into
    // four 6-bit indexes. The bytes 4D 61 give 19, 22 and 4, then padding: "TWE=".
    uint32_t n = uint32_t(b[i]) << 16;
    if (i + 1 < b.size()) n |= uint32_t(b[i + 1]) << 8;
    if (i + 2 < b.size()) n |= b[i + 2];
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += i + 1 < b.size() ? kBase64[(n >> 6) & 63] : '=';
    out += i + 2 < b.size() ? kBase64[n & 63] : '=';
  }
  return out;
}

// Whitespace is allowed anywhere (line-wrapped base64); padding only at the end.
TBytes Base64Decode(const XmlNode& n) {
  TBytes out;
  // acc holds the bits not yet written out and bits counts them. For "TWE=", T and W make 12 bits,
  // so 4D is written and 4 remain; E makes 10, so 61 is written and 2 remain, which calls for the
  // single "=".
  uint32_t acc = 0;
  int bits = 0, pad = 0;
  for (char ch : n.Text) {
    if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') continue;
    if (ch == '=') {
      if (++pad > 2) Bad(n, "base64Binary");
      continue;
    }
    // strchr also finds the terminating zero of the alphabet, so a zero character in the text must
    // be kept away from it.
    const char* at = ch ? std::strchr(kBase64, ch) : nullptr;
    // Once padding has been seen, a further alphabet character is an error, which keeps "=" at the
    // end.
    if (!at || pad) Bad(n, "base64Binary");
    acc = (acc << 6) | uint32_t(at - kBase64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(uint8_t(acc >> bits));
      // Drops the bits just written, so that acc stays small however long the text is.
      acc &= (1u << bits) - 1;
    }
  }
  // Whole quads only: a quad cut after two or three characters is padded with two or one "=".
  if ((bits == 0 && pad != 0) || (bits == 4 && pad != 2) || (bits == 2 && pad != 1) || bits == 6) Bad(n, "base64Binary");
  return out;
}

}  // namespace

std::string TSOAPSerializer::URIOf(const TTypeInfo& type) const {
  std::string uri, name;
  // An unregistered type raises an error here, so that its items are not written without a
  // namespace.
  if (!reg_.InfoToURI(type, uri, name)) throw ESOAPError("Type " + type.Name + " is not registered");
  return uri;
}

std::string TSOAPSerializer::ItemName(const TTypeInfo& arrayType, const std::string& given) const {
  // A name given by the caller wins; otherwise items take the registered name of the element type.
  if (!given.empty()) return given;
  std::string uri, name;
  if (!reg_.InfoToURI(*arrayType.ElemType, uri, name)) throw ESOAPError("Type " + arrayType.ElemType->Name + " is not registered");
  return name;
}

void TSOAPSerializer::WriteObject(XmlNode& node, const TRemotable& obj) const {
  const TClassInfo& cls = obj.ClassInfo();
  std::string uri, xml;
  if (!reg_.ClassToURI(cls, uri, xml)) throw ESOAPError("Class " + cls.Name + " is not registered");
  const auto& props = cls.Properties();
  for (size_t i = 0; i < props.size(); ++i) {
    // An optional property that was never set leaves no trace in the output. Other properties
    // always go on to WriteValue, which decides how a missing value is shown.
    if (!obj.IsStored(static_cast<int>(i))) continue;
    const TPropInfo& p = props[i];
    std::string item;
    if (p.Type->Kind == TypeKind::Array) item = OptionValue(reg_.GetExternalPropName(cls, p.Name), "ArrayItemName");
    // A derived contract holds its base's members first; each is written in the namespace of
    // the class that declares it.
    const TClassInfo* decl = &cls;
    while (decl->Parent && i < decl->Parent->Properties().size()) decl = decl->Parent;
    // If the base has two properties and the derived class adds one, indexes 0 and 1 resolve to
    // the base and index 2 to the derived class. A base that is not registered falls back to the
    // namespace of the object's own class.
    std::string declUri = uri, declXml;
    if (decl != &cls && !reg_.ClassToURI(*decl, declUri, declXml)) declUri = uri;
    // An unqualified property is written with an empty namespace, whichever class declares it.
    WriteValue(node, (p.Flags & pfUnqualified) ? std::string() : declUri, p.Name, *p.Type, obj.Get(static_cast<int>(i)),
               p.Flags, item);
  }
}

void TSOAPSerializer::WriteValue(XmlNode& parent, const std::string& ns, const std::string& name,
                                 const TTypeInfo& type, const TSOAPValue& value, int flags,
                                 const std::string& itemName) const {
  const auto& v = value.V;
  // Nil takes several forms: no alternative at all, a typed pointer that is null, or a null
  // Variant. They are gathered here, before an element is added, so the later cases can
  // dereference freely.
  bool missing = value.IsEmpty() ||
                 (std::holds_alternative<std::unique_ptr<TRemotable>>(v) && !std::get<std::unique_ptr<TRemotable>>(v)) ||
                 (std::holds_alternative<std::unique_ptr<TXSDecimal>>(v) && !std::get<std::unique_ptr<TXSDecimal>>(v)) ||
                 (std::holds_alternative<std::unique_ptr<TXSDateTime>>(v) && !std::get<std::unique_ptr<TXSDateTime>>(v)) ||
                 (std::holds_alternative<Variant>(v) && std::get<Variant>(v).IsNull());
  if (missing) {
    // Without the nillable flag a missing value is left out. A missing unbounded array is left out
    // as well, because a nil element under its name would read back as one item.
    if ((flags & pfNillable) && !(flags & pfUnbounded)) parent.Add(ns, name)->SetAttr(XSINamespace, "nil", "true");
    return;
  }
  if (type.Kind == TypeKind::Array && (flags & pfUnbounded)) {
    // No wrapper: each item sits directly in the parent, in the property's own namespace.
    std::string item = itemName.empty() ? name : itemName;
    // Only pfNillable is passed down: a nil item still gets an element, so the positions of the
    // others hold, and an array inside the array gets a wrapper of its own. An array of zero items
    // writes nothing.
    for (const auto& it : std::get<TSOAPArray>(v)) WriteValue(parent, ns, item, *type.ElemType, it, pfNillable);
    return;
  }
  XmlNode* e = parent.Add(ns, name);
  // Each case takes the exact alternative. Values stored through Set have been normalised; one
  // passed in directly must match too, since an int32_t under an Int64 type would raise
  // std::bad_variant_access.
  switch (type.Kind) {
    case TypeKind::String: e->Text = std::get<std::string>(v); break;
    case TypeKind::Integer: e->Text = std::to_string(std::get<int32_t>(v)); break;
    case TypeKind::Int64: e->Text = std::to_string(std::get<int64_t>(v)); break;
    case TypeKind::Boolean: e->Text = std::get<bool>(v) ? "true" : "false"; break;
    case TypeKind::Double: e->Text = DoubleText(std::get<double>(v)); break;
    case TypeKind::Decimal: e->Text = std::get<std::unique_ptr<TXSDecimal>>(v)->DecimalString(); break;
    case TypeKind::DateTime: e->Text = std::get<std::unique_ptr<TXSDateTime>>(v)->NativeToXS(); break;
    case TypeKind::Enum: e->Text = type.EnumNames.at(std::get<TEnumValue>(v).Ordinal); break;
    case TypeKind::Variant: {
      const Variant& var = std::get<Variant>(v);
      const char* xsd = "string";
      switch (var.VarType()) {
        case Variant::Type::Boolean: xsd = "boolean"; e->Text = var.AsBoolean() ? "true" : "false"; break;
        case Variant::Type::Integer: xsd = "int"; e->Text = std::to_string(var.AsInteger()); break;
        case Variant::Type::Int64: xsd = "long"; e->Text = std::to_string(var.AsInteger()); break;
        case Variant::Type::Double: xsd = "double"; e->Text = DoubleText(var.AsFloat()); break;
        case Variant::Type::DateTime: xsd = "dateTime"; e->Text = TXSDateTime(var.AsDateTime()).NativeToXS(); break;
        default: e->Text = var.AsBlob(); break;
      }
      // A Variant has no declared schema type, so the element carries it for ReadValue to choose a
      // parser by. The prefix is plain text here, and the surrounding document must declare it.
      e->SetAttr(XSINamespace, "type", std::string("xsd:") + xsd);
      break;
    }
    case TypeKind::Array: {
      // Wrapped items go into the namespace of the array type, not that of the property that holds
      // the array.
      std::string uri = URIOf(type), item = ItemName(type, itemName);
      // Items are never nil-marked unless they are objects the service may send as nil.
      for (const auto& it : std::get<TSOAPArray>(v)) WriteValue(*e, uri, item, *type.ElemType, it, pfNillable);
      break;
    }
    // The members come from the object's own class, so a derived object held in a base property
    // writes its added members too.
    case TypeKind::Class: WriteObject(*e, *std::get<std::unique_ptr<TRemotable>>(v)); break;
    case TypeKind::Bytes: e->Text = Base64Encode(std::get<TBytes>(v)); break;
  }
}

TSOAPValue TSOAPSerializer::ReadValue(const XmlNode& n, const TTypeInfo& type) const {
  if (IsNil(n)) {
    // Kinds that can be empty are settled here. A nil string becomes empty text, so it can no
    // longer be told apart from an empty element afterwards.
    switch (type.Kind) {
      case TypeKind::String: return std::string();
      case TypeKind::Variant: return Variant::Null();
      case TypeKind::Class:
      case TypeKind::Array:
      case TypeKind::Decimal:
      case TypeKind::DateTime: return TSOAPValue();
      default: break;  // a nil value type keeps the field's zero
    }
  }
  switch (type.Kind) {
    case TypeKind::String: return n.Text;
    case TypeKind::Integer: return IsNil(n) ? 0 : ParseInt<int32_t>(n, "int");
    case TypeKind::Int64: return IsNil(n) ? int64_t{0} : ParseInt<int64_t>(n, "long");
    case TypeKind::Boolean: return IsNil(n) ? false : ParseBool(n);
    case TypeKind::Double: return IsNil(n) ? 0.0 : ParseDouble(n);
    case TypeKind::Decimal:
      // The error is caught and raised again through Bad so that the message names the element.
      try {
        return std::make_unique<TXSDecimal>(n.Text);
      } catch (const ESOAPError&) {
        Bad(n, "decimal");
      }
    case TypeKind::DateTime: {
      auto dt = std::make_unique<TXSDateTime>();
      dt->XSToNative(n.Text);
      return dt;
    }
    case TypeKind::Enum: {
      // A nil enumeration becomes ordinal 0, the same value a new object starts with.
      if (IsNil(n)) return TEnumValue{};
      int ord = type.EnumOrdinal(n.Text);
      if (ord < 0) Bad(n, type.Name + " value");
      return TEnumValue{static_cast<uint8_t>(ord)};
    }
    case TypeKind::Variant: {
      const XmlAttr* t = n.Attr(XSINamespace, "type");
      // Drops the namespace prefix: "xsd:int" has its colon at 3, so the text from 4 is "int".
      // With no colon, find returns npos, and adding 1 wraps to 0, which keeps the whole name.
      // Without the attribute the value is read as a string.
      std::string xsd = t ? t->Value.substr(t->Value.find(':') + 1) : "string";
      if (xsd == "int" || xsd == "short" || xsd == "byte") return Variant(static_cast<int>(ParseInt<int32_t>(n, "int")));
      if (xsd == "long") return Variant(ParseInt<int64_t>(n, "long"));
      if (xsd == "double" || xsd == "float" || xsd == "decimal") return Variant(ParseDouble(n));
      if (xsd == "boolean") return Variant(ParseBool(n));
      if (xsd == "dateTime") {
        TXSDateTime dt;
        dt.XSToNative(n.Text);
        return Variant::FromDateTime(dt.AsDateTime());
      }
      // A type name not handled above keeps its text rather than failing.
      return Variant(n.Text);
    }
    case TypeKind::Array: {
      TSOAPArray arr;
      // Each child becomes an item whatever its name. An element with no children gives an array
      // of zero items, which differs from nil.
      for (const auto& c : n.Children) arr.push_back(ReadValue(*c, *type.ElemType));
      return arr;
    }
    case TypeKind::Class: return ReadObject(n, *type.Class);
    case TypeKind::Bytes: return IsNil(n) ? TBytes() : Base64Decode(n);
  }
  return TSOAPValue();
}

std::unique_ptr<TRemotable> TSOAPSerializer::ReadObject(const XmlNode& node, const TClassInfo& cls) const {
  auto obj = NewRemotable(cls);
  const auto& props = cls.Properties();
  // Unbounded arrays gather their items, which sit among the other children under the item name.
  std::vector<std::pair<std::string, int>> unbounded;
  for (size_t i = 0; i < props.size(); ++i) {
    if (props[i].Type->Kind != TypeKind::Array || !(props[i].Flags & pfUnbounded)) continue;
    // This must follow the same naming rule as WriteObject and WriteValue, with the property name
    // as the fallback, or unwrapped items would not be recognised.
    std::string item = OptionValue(reg_.GetExternalPropName(cls, props[i].Name), "ArrayItemName");
    unbounded.emplace_back(item.empty() ? props[i].Name : item, static_cast<int>(i));
  }
  // Items are gathered by property index and set once after the loop, because Set replaces the
  // whole array. They may therefore be mixed with other elements and still keep their order.
  std::map<int, TSOAPArray> gathered;
  for (const auto& c : node.Children) {
    // Matching is by element name alone, without the namespace. Item names are tried before
    // properties, so an item name equal to a property name goes to the array.
    auto u = std::find_if(unbounded.begin(), unbounded.end(), [&](const auto& e) { return e.first == c->Name; });
    if (u != unbounded.end()) {
      gathered[u->second].push_back(ReadValue(*c, *props[u->second].Type->ElemType));
      continue;
    }
    int i = cls.IndexOf(c->Name);
    // Elements the class does not know are skipped, so extra members in a message do no harm to
    // the rest.
    if (i < 0) continue;
    // Set applies the range checks that parsing leaves out: 40000 parses as an int32_t but is
    // refused for a short. When an element is repeated, the last one stays.
    obj->Set(i, ReadValue(*c, *props[i].Type));
  }
  // An unbounded array that had no items in the message is never set, so it keeps no value and its
  // specified flag stays down.
  for (auto& [i, arr] : gathered) obj->Set(i, std::move(arr));
  return obj;
}

}  // namespace soap
