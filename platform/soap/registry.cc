/*
 * Keeps what clients register in plain vectors and answers look-ups by scanning them in
 * registration order, so the earliest match wins. Interfaces, classes and types are recognised by
 * the address of their description, which therefore has to outlive its entry. Each registry has
 * one mutex that its public methods take, directly or through another public method, and entries
 * are handed out as copies. Per-operation and per-parameter settings travel as small option
 * strings, which are written and parsed here too.
 */
#include "platform/soap/registry.h"

#include <algorithm>
#include <cctype>

namespace soap {

namespace {
// The length test comes first because std::equal with three iterators reads as many characters
// from b as a has. The casts are needed since std::tolower is undefined for negative char values.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

// Values are written without escaping, so they must not contain a double quote, which OptionValue
// takes as the end of the value. No entries give "[]".
std::string MakeOptions(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out = "[";
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i) out += ", ";
    out += entries[i].first + "=\"" + entries[i].second + "\"";
  }
  return out + "]";
}

// In [A="1", B="2"] end is 13, the closing bracket. The first pass finds '=' at 2 and the closing
// quote at 5, then skips ", " to reach 8; the second ends with p at 13. An empty string counts as
// having no options, not as malformed.
std::string OptionValue(std::string_view options, std::string_view key) {
  if (options.empty()) return "";
  // bad() always throws, so the code after each check can rely on the positions it tested.
  auto bad = [&]() { throw ESOAPError("Malformed option string: " + std::string(options)); };
  if (options.front() != '[' || options.back() != ']') bad();
  size_t p = 1, end = options.size() - 1;
  std::string found;
  while (p < end) {
    size_t eq = options.find('=', p);
    if (eq == std::string_view::npos || eq + 1 >= end || options[eq + 1] != '"') bad();
    size_t close = options.find('"', eq + 2);
    if (close == std::string_view::npos || close >= end) bad();
    std::string_view k = options.substr(p, eq - p);
    // The scan goes on after a match, so the rest of the string is still checked. Of repeated keys
    // the first non-empty value is kept.
    if (k == key && found.empty()) found = options.substr(eq + 2, close - eq - 2);
    p = close + 1;
    if (p < end) {
      if (options.substr(p, 2) != ", ") bad();
      p += 2;
    }
  }
  return found;
}

const TMethodDecl* TInterfaceInfo::FindMethod(std::string_view name) const {
  for (const auto& m : Methods)
    if (SameText(m.Name, name)) return &m;
  return nullptr;
}

// Parameter names are compared exactly, unlike method names, which ignore case.
const TParamEntry* TMethodEntry::FindParam(std::string_view name) const {
  for (const auto& p : Params)
    if (p.Name == name) return &p;
  return nullptr;
}

std::string TMethodEntry::ReturnName() const {
  std::string r = OptionValue(Options, "ReturnName");
  return r.empty() ? "Result" : r;
}

bool TInterfaceEntry::Has(TIntfInvokeOption o) const {
  return std::find(Options.begin(), Options.end(), o) != Options.end();
}

// Operations without the option are left out: "GetResult", none and "PutResult" give
// "GetResult;PutResult". A malformed option string raises ESOAPError.
std::string TInterfaceEntry::ReturnNames() const {
  std::string out;
  for (const auto& m : Methods) {
    std::string r = OptionValue(m.Options, "ReturnName");
    if (r.empty()) continue;
    if (!out.empty()) out += ';';
    out += r;
  }
  return out.empty() ? "Result;Return" : out;
}

const TMethodEntry* TInterfaceEntry::FindMethod(std::string_view name) const {
  for (const auto& m : Methods)
    if (SameText(m.Name, name)) return &m;
  return nullptr;
}

// --- TInvokableClassRegistry ---

namespace {
void AddOption(TInterfaceEntry& e, TIntfInvokeOption o) {
  if (!e.Has(o)) e.Options.push_back(o);
}
// Creates the operation when it is missing, so a parameter may be registered before its method.
// The reference is valid only until another operation is added to the entry.
TMethodEntry& MethodOf(TInterfaceEntry& e, const std::string& name) {
  for (auto& m : e.Methods)
    if (SameText(m.Name, name)) return m;
  e.Methods.push_back(TMethodEntry{name, "", "", 0, {}});
  return e.Methods.back();
}
}  // namespace

// The caller must already hold mu_; locking here as well would deadlock, as std::mutex is not
// recursive. The pointer must not be used after the lock is released, since a new entry can move
// the vector.
TInterfaceEntry* TInvokableClassRegistry::Find(const TInterfaceInfo& intf) {
  for (auto& e : entries_)
    if (e.Info == &intf) return &e;
  return nullptr;
}

void TInvokableClassRegistry::RegisterInterface(const TInterfaceInfo& intf, const std::string& ns,
                                                const std::string& encoding, const std::string& doc,
                                                const std::string& extName) {
  std::lock_guard lock(mu_);
  if (Find(intf)) return;
  TInterfaceEntry e;
  e.Info = &intf;
  e.Namespace = ns;
  e.WSDLEncoding = encoding;
  e.Documentation = doc;
  e.ExternalName = extName;
  if (!ns.empty()) AddOption(e, TIntfInvokeOption::ioHasNamespace);
  entries_.push_back(std::move(e));
}

void TInvokableClassRegistry::RegisterDefaultSOAPAction(const TInterfaceInfo& intf, const std::string& action) {
  std::lock_guard lock(mu_);
  if (auto* e = Find(intf)) {
    e->DefaultSOAPAction = action;
    AddOption(*e, TIntfInvokeOption::ioHasDefaultSOAPAction);
  }
}

void TInvokableClassRegistry::RegisterInvokeOptions(const TInterfaceInfo& intf, TIntfInvokeOption option) {
  std::lock_guard lock(mu_);
  if (auto* e = Find(intf)) AddOption(*e, option);
}

// Replaces name, options and flags of a known operation but keeps the parameters already recorded.
// Nothing happens if the interface is not registered.
void TInvokableClassRegistry::RegisterMethodInfo(const TInterfaceInfo& intf, const std::string& name,
                                                 const std::string& extName, const std::string& options,
                                                 int flags) {
  std::lock_guard lock(mu_);
  auto* e = Find(intf);
  if (!e) return;
  TMethodEntry& m = MethodOf(*e, name);
  m.ExternalName = extName;
  m.Options = options;
  m.Flags = flags;
}

// Flags only accumulate: a parameter registered with pfNillable and then with 0 stays nillable.
// The option string is replaced whole, so options given earlier are lost unless repeated.
void TInvokableClassRegistry::RegisterParamInfo(const TInterfaceInfo& intf, const std::string& method,
                                                const std::string& param, const std::string& extParam,
                                                const std::string& options, int flags) {
  std::lock_guard lock(mu_);
  auto* e = Find(intf);
  if (!e) return;
  TMethodEntry& m = MethodOf(*e, method);
  for (auto& p : m.Params) {
    if (p.Name == param) {
      // A second registration adds its flags and replaces namespace and external name.
      p.Flags |= flags;
      p.ExternalName = extParam;
      p.Options = options;
      return;
    }
  }
  m.Params.push_back(TParamEntry{param, extParam, options, flags});
}

// The copy can be read without the lock, but its Info still points at the registered description.
std::optional<TInterfaceEntry> TInvokableClassRegistry::GetInterface(const TInterfaceInfo& intf) const {
  std::lock_guard lock(mu_);
  for (const auto& e : entries_)
    if (e.Info == &intf) return e;
  return std::nullopt;
}

std::optional<TInterfaceEntry> TInvokableClassRegistry::GetInterface(std::string_view name) const {
  std::lock_guard lock(mu_);
  for (const auto& e : entries_)
    if (SameText(e.Info->Name, name)) return e;
  return std::nullopt;
}

std::string TInvokableClassRegistry::GetActionURIOfMethod(const TInterfaceInfo& intf,
                                                          const std::string& method) const {
  // GetInterface takes the lock itself, so this method must not hold it. m points into the local
  // copy e.
  auto e = GetInterface(intf);
  if (!e) throw ESOAPError("Interface " + intf.Name + " is not registered");
  const TMethodEntry* m = e->FindMethod(method);
  // An operation that was never registered is no error; its name is used as given.
  std::string wire = m ? m->WireName() : method;
  if (!e->Has(TIntfInvokeOption::ioHasDefaultSOAPAction)) return e->Namespace + "#" + wire;
  std::string action = e->DefaultSOAPAction;
  static const std::string marker = "%operationName%";
  // A pattern ending in "/IStock/%operationName%" gives "/IStock/GetPrice" for GetPrice. Without
  // the marker, the action is the same for each operation.
  size_t at = action.find(marker);
  if (at != std::string::npos) action.replace(at, marker.size(), wire);
  return action;
}

size_t TInvokableClassRegistry::InterfaceCount() const {
  std::lock_guard lock(mu_);
  return entries_.size();
}

// --- TRemotableTypeRegistry ---

void TRemotableTypeRegistry::RegisterXSClass(const TClassInfo& cls, const std::string& uri,
                                             const std::string& name, const std::string& extName,
                                             bool isScalar, TObjectMultiRefOption multiRef) {
  std::lock_guard lock(mu_);
  const std::string reg = name.empty() ? cls.Name : name;
  // Class and name together form the key. The same class under a second name adds an entry, while
  // a repeat with another URI or external name changes nothing.
  for (const auto& c : classes_)
    if (c.Class == &cls && c.Name == reg) return;
  classes_.push_back(TClassEntry{&cls, uri, reg, extName, isScalar, multiRef});
}

void TRemotableTypeRegistry::RegisterXSInfo(const TTypeInfo& type, const std::string& uri,
                                            const std::string& name, const std::string& extName) {
  std::lock_guard lock(mu_);
  const std::string reg = name.empty() ? type.Name : name;
  for (const auto& t : types_)
    if (t.Type == &type && t.Name == reg) return;
  types_.push_back(TTypeEntry{&type, uri, reg, extName});
}

void TRemotableTypeRegistry::RegisterExternalPropName(const TClassInfo& cls, const std::string& prop,
                                                      const std::string& extName) {
  std::lock_guard lock(mu_);
  // The class must be registered first; otherwise the name is dropped without an error.
  bool known = std::any_of(classes_.begin(), classes_.end(), [&](const TClassEntry& c) { return c.Class == &cls; });
  if (!known) return;
  for (auto& p : props_) {
    if (p.Class == &cls && p.Prop == prop) {
      p.ExtName = extName;
      return;
    }
  }
  props_.push_back(TPropNameEntry{&cls, prop, extName});
}

// On false, uri and xmlName keep the values the caller had in them.
bool TRemotableTypeRegistry::ClassToURI(const TClassInfo& cls, std::string& uri, std::string& xmlName) const {
  std::lock_guard lock(mu_);
  for (const auto& c : classes_) {
    if (c.Class == &cls) {
      uri = c.URI;
      xmlName = c.XMLName();
      return true;
    }
  }
  return false;
}

bool TRemotableTypeRegistry::TypeToURI(const TTypeInfo& type, std::string& uri, std::string& xmlName) const {
  std::lock_guard lock(mu_);
  for (const auto& t : types_) {
    if (t.Type == &type) {
      uri = t.URI;
      xmlName = t.XMLName();
      return true;
    }
  }
  return false;
}

// Matches the external name when there is one: an entry with Name "Order2" and ExtName "Order" is
// found as "Order", not as "Order2".
const TClassInfo* TRemotableTypeRegistry::URIToClass(std::string_view uri, std::string_view xmlName) const {
  std::lock_guard lock(mu_);
  for (const auto& c : classes_)
    if (c.URI == uri && c.XMLName() == xmlName) return c.Class;
  return nullptr;
}

const TTypeInfo* TRemotableTypeRegistry::URIToType(std::string_view uri, std::string_view xmlName) const {
  std::lock_guard lock(mu_);
  for (const auto& t : types_)
    if (t.URI == uri && t.XMLName() == xmlName) return t.Type;
  return nullptr;
}

// Walks from the class up through its parents, so an entry on the derived class hides one on the
// base. This lets an element class use the item names registered for its type class.
std::string TRemotableTypeRegistry::GetExternalPropName(const TClassInfo& cls, std::string_view prop) const {
  std::lock_guard lock(mu_);
  for (const TClassInfo* c = &cls; c; c = c->Parent)
    for (const auto& p : props_)
      if (p.Class == c && p.Prop == prop) return p.ExtName;
  return "";
}

std::string BuiltinXMLName(TypeKind kind) {
  switch (kind) {
    case TypeKind::String: return "string";
    case TypeKind::Integer: return "int";
    case TypeKind::Int64: return "long";
    case TypeKind::Boolean: return "boolean";
    case TypeKind::Double: return "double";
    case TypeKind::Variant: return "anyType";
    case TypeKind::Decimal: return "decimal";
    case TypeKind::DateTime: return "dateTime";
    case TypeKind::Bytes: return "base64Binary";
    default: return "";
  }
}

// Takes no lock, because the two methods it calls do so. For kinds other than class, enumeration
// and array the registered entries are not consulted, so even a type added through RegisterXSInfo
// gets its XML Schema name here.
bool TRemotableTypeRegistry::InfoToURI(const TTypeInfo& type, std::string& uri, std::string& xmlName) const {
  if (type.Kind == TypeKind::Class) return ClassToURI(*type.Class, uri, xmlName);
  if (type.Kind == TypeKind::Enum || type.Kind == TypeKind::Array) return TypeToURI(type, uri, xmlName);
  uri = XMLSchemaNamespace;
  xmlName = BuiltinXMLName(type.Kind);
  return true;
}

std::vector<TClassEntry> TRemotableTypeRegistry::Classes() const {
  std::lock_guard lock(mu_);
  return classes_;
}
std::vector<TTypeEntry> TRemotableTypeRegistry::Types() const {
  std::lock_guard lock(mu_);
  return types_;
}
std::vector<TPropNameEntry> TRemotableTypeRegistry::PropNames() const {
  std::lock_guard lock(mu_);
  return props_;
}

// A local static is built on the first call, and C++ makes that thread-safe, so static
// initialisers in other files can register whatever order they run in.
TInvokableClassRegistry& InvRegistry() {
  static TInvokableClassRegistry r;
  return r;
}
TRemotableTypeRegistry& RemClassRegistry() {
  static TRemotableTypeRegistry r;
  return r;
}

}  // namespace soap
