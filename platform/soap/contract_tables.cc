/*
 * Turns a client's static table rows into linked type, class and interface descriptions, then
 * feeds them to the two registries. The constructor does the whole build: it first declares the
 * named types, then links bases, properties, array elements and operations by name, so a property
 * may use a type from further down. The deques own the descriptions, while the maps and lists hold
 * pointers. Afterwards the const Register methods walk the model, and the caller's uriOf turns
 * table namespaces into registered ones.
 */
#include "platform/soap/contract_tables.h"

#include <algorithm>
#include <sstream>

namespace soap {

TContractModel::TContractModel(const TContractTables& t) : name_(t.Interface), markedItemsOnly_(t.MarkedItemsOnly) {
  for (const auto& span : t.Enums)
    for (const TEnumRow& e : span) {
      // A deque keeps references to its elements valid while more are appended, so the addresses
      // stored in the maps stay good. A vector would break them.
      TTypeInfo& ty = types_.emplace_back();
      ty.Name = e.Name;
      ty.Kind = TypeKind::Enum;
      // Names are split at white space in order: "Low Mid High" gives entries 0, 1 and 2.
      std::istringstream in(e.Values);
      for (std::string v; in >> v;) ty.EnumNames.push_back(v);
      typeByName_[ty.Name] = &ty;
      nsXml_[&ty] = {e.NS, e.Xml};
      infos_.push_back(&ty);
    }
  // Element names wait here until the classes exist, because an array may hold a class.
  std::vector<std::pair<TTypeInfo*, std::string>> arrayElems;
  for (const auto& span : t.Arrays)
    for (const TArrayRow& a : span) {
      TTypeInfo& ty = types_.emplace_back();
      ty.Name = a.Name;
      ty.Kind = TypeKind::Array;
      typeByName_[ty.Name] = &ty;
      nsXml_[&ty] = {a.NS, a.Xml};
      infos_.push_back(&ty);
      arrayElems.push_back({&ty, a.Elem});
    }
  // Only the addresses of extras are kept, so their type descriptions must outlive the model.
  for (const TExtraType& x : t.Extras) {
    typeByName_[x.Type->Name] = x.Type;
    nsXml_[x.Type] = {x.NS, x.Type->Name};
    infos_.push_back(x.Type);
    extras_.push_back(x.Type);
  }

  struct Pending {
    TClassInfo* Cls;
    std::string Base;
    std::vector<const TContractRow*> Props;
  };
  std::vector<Pending> pending;
  for (const auto& span : t.Contracts)
    for (const TContractRow& r : span) {
      if (r.Kind == 'C') {
        TClassInfo& c = classes_.emplace_back();
        c.Name = r.A;
        TTypeInfo& ty = types_.emplace_back();
        ty.Name = r.A;
        ty.Kind = TypeKind::Class;
        ty.Class = &c;
        c.Type = &ty;
        typeByName_[c.Name] = &ty;
        classByName_[c.Name] = &c;
        nsXml_[&ty] = {r.C, r.B};
        TClassInfo* el = nullptr;
        if (r.D && *r.D) {
          el = &classes_.emplace_back();
          el->Name = r.D;
          el->Parent = &c;
          if (t.ElementOwnType) {
            TTypeInfo& ety = types_.emplace_back();
            ety.Name = r.D;
            ety.Kind = TypeKind::Class;
            ety.Class = el;
            el->Type = &ety;
            // emplace leaves an existing entry alone, so an element class does not displace a type
            // already declared under that name.
            typeByName_.emplace(el->Name, &ety);
            nsXml_[&ety] = {r.C, r.E};
          } else {
            // The shared description still points at the type class, so going from el through Type
            // to Class gives c, not el.
            el->Type = &ty;
          }
          classByName_[el->Name] = el;
        }
        pairs_.push_back({&c, el, r.C, r.B, r.E ? r.E : "", {}});
        pending.push_back({&c, r.G ? r.G : "", {}});
      } else if (r.Kind == 'P') {
        // A property row belongs to the nearest class row before it, even across spans, so the
        // first contract row must be a class.
        pending.back().Props.push_back(&r);
        if (r.G && *r.G) pairs_.back().Marked.emplace_back(r.A, r.G);
      }
    }
  // Bases are declared before the contracts that extend them: their members come first.
  for (auto& p : pending) {
    if (!p.Base.empty()) {
      // The inherited list is copied at this moment; a base listed later would still have its own
      // rows waiting in pending. Two inherited properties and one own row give three, the own one
      // last.
      const TClassInfo& base = Class(p.Base);
      p.Cls->Parent = &base;
      p.Cls->Props = base.Properties();
    }
    for (const TContractRow* r : p.Props) p.Cls->Props.push_back(TPropInfo{r->A, &Resolve(r->B), r->F});
  }
  for (auto& [ty, elem] : arrayElems) ty->ElemType = &Resolve(elem);

  intf_ = Declare(t.Interface, t.GUID, t.Operations);
  // name_ serves as the current operation in this loop: after O "Save", a row A "When" with
  // nonzero F stores {"Save", "When"}. Declare runs before it, so its error texts still carry the
  // interface name, which is put back afterwards.
  for (const TContractRow& r : t.Operations) {
    if (r.Kind == 'O') name_ = r.A;
    else if (r.Kind == 'A' && r.F != 0) nullable_.push_back({name_, r.A});
  }
  name_ = t.Interface;
}

// Parameters attach to the last operation row, so an A row needs an O row before it. The
// registries tell interfaces apart by address, so the caller must keep the returned object in one
// place once it is registered.
TInterfaceInfo TContractModel::Declare(std::string name, std::string guid,
                                       std::span<const TContractRow> operations) const {
  TInterfaceInfo intf;
  intf.Name = std::move(name);
  intf.GUID = std::move(guid);
  for (const TContractRow& r : operations) {
    if (r.Kind == 'O') intf.Methods.push_back(TMethodDecl{r.A, {}, (r.B && *r.B) ? &Resolve(r.B) : nullptr});
    else if (r.Kind == 'A') intf.Methods.back().Params.push_back(TParamDecl{r.A, &Resolve(r.B)});
  }
  return intf;
}

// Built-in names are tried first, so a table type with the same name as a built-in one cannot be
// reached here.
const TTypeInfo& TContractModel::Resolve(const std::string& name) const {
  if (const TTypeInfo* b = BuiltinType(name)) return *b;
  auto it = typeByName_.find(name);
  if (it == typeByName_.end()) throw ESOAPError(name_ + ": unknown type " + name);
  return *it->second;
}

const TClassInfo& TContractModel::Class(std::string_view name) const {
  auto it = classByName_.find(name);
  if (it == classByName_.end()) throw ESOAPError(name_ + ": unknown class " + std::string(name));
  return *it->second;
}

const TTypeInfo& TContractModel::Type(std::string_view name) const { return Resolve(std::string(name)); }

std::unique_ptr<TRemotable> TContractModel::New(std::string_view className) const {
  return NewRemotable(Class(className));
}

std::string TContractModel::NamespaceOf(const TTypeInfo& t) const {
  auto it = nsXml_.find(&t);
  return it == nsXml_.end() ? std::string() : it->second.first;
}

std::string TContractModel::XmlOf(const TTypeInfo& t) const {
  auto it = nsXml_.find(&t);
  return it == nsXml_.end() ? BuiltinXMLName(t.Kind) : it->second.second;
}

const TContractModel::Pair& TContractModel::PairOf(std::string_view name, bool element) const {
  for (const Pair& p : pairs_) {
    const TClassInfo* c = element ? p.Element : p.Complex;
    if (c && c->Name == name) return p;
  }
  throw ESOAPError(name_ + ": unknown class " + std::string(name));
}

bool TContractModel::Nullable(const std::string& method, const std::string& param) const {
  return std::any_of(nullable_.begin(), nullable_.end(),
                     [&](const ParamRule& r) { return r.Method == method && r.Param == param; });
}

bool TContractModel::IsExtra(const TTypeInfo& t) const {
  return std::find(extras_.begin(), extras_.end(), &t) != extras_.end();
}

// The external name stays empty when it equals the internal one, as the registry then falls back
// to Name: "Color2" with XML name "Color" registers "Color", but "Color" with "Color" registers
// "". A type without a table entry makes at() throw std::out_of_range.
void TContractModel::RegisterInfo(TRemotableTypeRegistry& reg, const TUriOf& uriOf, const TTypeInfo& t) const {
  const auto& [ns, xml] = nsXml_.at(&t);
  reg.RegisterXSInfo(t, uriOf(ns), t.Name, xml == t.Name ? "" : xml);
}

void TContractModel::RegisterInfos(TRemotableTypeRegistry& reg, const TUriOf& uriOf) const {
  for (const TTypeInfo* t : infos_) RegisterInfo(reg, uriOf, *t);
}

void TContractModel::RegisterComplex(TRemotableTypeRegistry& reg, const TUriOf& uriOf, const Pair& p) const {
  reg.RegisterXSClass(*p.Complex, uriOf(p.NS), p.Complex->Name, p.Xml == p.Complex->Name ? "" : p.Xml);
}

// Must run after RegisterComplex for the same pair, because the registry drops property names of a
// class it does not know.
void TContractModel::RegisterItemNames(TRemotableTypeRegistry& reg, const Pair& p) const {
  if (markedItemsOnly_) {
    for (const auto& [prop, item] : p.Marked)
      reg.RegisterExternalPropName(*p.Complex, prop, MakeOptions({{"ArrayItemName", item}}));
    return;
  }
  for (const TPropInfo& prop : p.Complex->Props)
    if (prop.Type->Kind == TypeKind::Array)
      reg.RegisterExternalPropName(*p.Complex, prop.Name, MakeOptions({{"ArrayItemName", XmlOf(*prop.Type->ElemType)}}));
}

void TContractModel::RegisterElement(TRemotableTypeRegistry& reg, const TUriOf& uriOf, const Pair& p) const {
  reg.RegisterXSClass(*p.Element, uriOf(p.NS), p.Element->Name, p.ElemXml == p.Element->Name ? "" : p.ElemXml);
}

void TContractModel::RegisterTypes(TRemotableTypeRegistry& reg, const TUriOf& uriOf) const {
  RegisterInfos(reg, uriOf);
  // The type class goes in before the element class: URIToClass returns the first match, so if
  // both carry the same XML name, the type class is found.
  for (const Pair& p : pairs_) {
    RegisterComplex(reg, uriOf, p);
    RegisterItemNames(reg, p);
    if (p.Element) RegisterElement(reg, uriOf, p);
  }
}

void TContractModel::RegisterTypesInBlocks(TRemotableTypeRegistry& reg, const TUriOf& uriOf) const {
  RegisterInfos(reg, uriOf);
  for (const Pair& p : pairs_) {
    RegisterComplex(reg, uriOf, p);
    if (p.Element) RegisterElement(reg, uriOf, p);
  }
  for (const Pair& p : pairs_) RegisterItemNames(reg, p);
}

// Rows before the first S row are registered only when slice is negative. With S "0", C "A", S
// "1", C "B" and slice 1, only B is registered. An S name that is not a number makes std::stoi
// throw.
void TContractModel::RegisterTypes(TRemotableTypeRegistry& reg, const TUriOf& uriOf, std::span<const TOrderRow> order,
                                   int slice) const {
  int current = -1;
  for (const TOrderRow& r : order) {
    if (r.Kind == 'S') {
      current = std::stoi(r.Name);
      continue;
    }
    if (slice >= 0 && current != slice) continue;
    if (r.Kind == 'C') {
      const Pair& p = PairOf(r.Name, false);
      RegisterComplex(reg, uriOf, p);
      RegisterItemNames(reg, p);
    } else if (r.Kind == 'E') {
      RegisterElement(reg, uriOf, PairOf(r.Name, true));
    } else {
      RegisterInfo(reg, uriOf, Resolve(r.Name));
    }
  }
}

// The interface has to be registered first, because the later calls are ignored for one the
// registry does not hold. The registry keeps the address of intf_, so the model must live as long
// as that entry is used.
void TContractModel::RegisterInterface(TInvokableClassRegistry& inv, const std::string& serviceNS, const TUriOf& uriOf,
                                       const std::string& resultNS) const {
  inv.RegisterInterface(intf_, serviceNS, "utf-8", "", "");
  inv.RegisterDefaultSOAPAction(intf_, serviceNS + intf_.Name + "/%operationName%");
  inv.RegisterInvokeOptions(intf_, TIntfInvokeOption::ioDocument);
  for (const TMethodDecl& md : intf_.Methods) {
    // "GetPrice" yields "GetPriceResult", used both as the ReturnName option and as the name of
    // the parameter entry that carries the result namespace.
    const std::string ret = md.Name + "Result";
    inv.RegisterMethodInfo(intf_, md.Name, "", MakeOptions({{"ReturnName", ret}}), pfOptional | pfNillable);
    for (const TParamDecl& p : md.Params) {
      const std::string uri = HasNamespace(*p.Type) ? uriOf(NamespaceOf(*p.Type)) : std::string();
      // Tested before the switch, because an extra may have a kind handled there and would then
      // get other options or flags.
      if (IsExtra(*p.Type)) {
        inv.RegisterParamInfo(intf_, md.Name, p.Name, "", MakeOptions({{"Namespace", uri}}), 0);
        continue;
      }
      switch (p.Type->Kind) {
        case TypeKind::String: inv.RegisterParamInfo(intf_, md.Name, p.Name, "", "", pfNillable); break;
        case TypeKind::Class:
          inv.RegisterParamInfo(intf_, md.Name, p.Name, "", MakeOptions({{"Namespace", uri}}), pfNillable);
          break;
        case TypeKind::Array:
          inv.RegisterParamInfo(intf_, md.Name, p.Name, "",
                                MakeOptions({{"Namespace", uri}, {"ArrayItemName", XmlOf(*p.Type->ElemType)}}),
                                pfNillable);
          break;
        case TypeKind::Enum:
          inv.RegisterParamInfo(intf_, md.Name, p.Name, "", MakeOptions({{"Namespace", uri}}), 0);
          break;
        case TypeKind::Boolean:
        case TypeKind::Decimal:
        case TypeKind::DateTime:
          // Registered only where the service declares the value nullable.
          if (Nullable(md.Name, p.Name)) inv.RegisterParamInfo(intf_, md.Name, p.Name, "", "", pfNillable);
          break;
        default: break;  // Integer and non-nullable values: element neither optional nor nillable
      }
    }
    inv.RegisterParamInfo(intf_, md.Name, ret, "", MakeOptions({{"Namespace", resultNS}}), pfNillable);
  }
}

}  // namespace soap
