#include "integrations/misc/soap_tables.h"

#include <sstream>

namespace integrations {

using namespace soap;

TIntegrationNamespaces& IntegrationNamespaces() {
  static TIntegrationNamespaces n;
  return n;
}

TContractModel::TContractModel(const TClientTables& t) {
  for (const TArrayRow& a : t.Arrays) {
    TTypeInfo& ty = types_.emplace_back();
    ty.Name = a.Name;
    ty.Kind = TypeKind::Array;
    typeByName_[ty.Name] = &ty;
    nsXml_[&ty] = {a.NS, a.Xml};
    arrays_.push_back(&ty);
  }
  struct Pending {
    TClassInfo* Cls;
    std::string Base;
    std::vector<const TContractRow*> Props;
  };
  std::vector<Pending> pending;
  for (const TContractRow& r : t.Contracts) {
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
        TTypeInfo& ety = types_.emplace_back();
        ety.Name = r.D;
        ety.Kind = TypeKind::Class;
        ety.Class = el;
        el->Type = &ety;
        classByName_[el->Name] = el;
        typeByName_.emplace(el->Name, &ety);
        nsXml_[&ety] = {r.C, r.E};
      }
      pairs_.push_back({&c, el, r.C, r.B, r.E ? r.E : "", {}});
      pending.push_back({&c, r.G ? r.G : "", {}});
    } else if (r.Kind == 'P') {
      pending.back().Props.push_back(&r);
      if (r.G && *r.G) pairs_.back().Items.emplace_back(r.A, r.G);
    }
  }
  // Bases are declared before the contracts that extend them: their members come first.
  for (auto& p : pending) {
    if (!p.Base.empty()) {
      const TClassInfo& base = Class(p.Base);
      p.Cls->Parent = &base;
      p.Cls->Props = base.Properties();
    }
    for (const TContractRow* r : p.Props) p.Cls->Props.push_back(TPropInfo{r->A, &Resolve(r->B), r->F});
  }
  for (const TArrayRow& a : t.Arrays) const_cast<TTypeInfo*>(typeByName_.at(a.Name))->ElemType = &Resolve(a.Elem);
  intf_ = Declare(t.Interface, t.GUID, t.Operations);
}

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

const TTypeInfo& TContractModel::Resolve(const std::string& name) const {
  if (const TTypeInfo* b = BuiltinType(name)) return *b;
  auto it = typeByName_.find(name);
  if (it == typeByName_.end()) throw ESOAPError(intf_.Name + ": unknown type " + name);
  return *it->second;
}

const TClassInfo& TContractModel::Class(std::string_view name) const {
  auto it = classByName_.find(name);
  if (it == classByName_.end()) throw ESOAPError("Unknown class " + std::string(name));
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
  throw ESOAPError("Unknown class " + std::string(name));
}

void TContractModel::RegisterComplex(TRemotableTypeRegistry& reg, const TUriOf& uriOf, const Pair& p) const {
  reg.RegisterXSClass(*p.Complex, uriOf(p.NS), p.Complex->Name, p.Xml == p.Complex->Name ? "" : p.Xml);
  for (const auto& [prop, item] : p.Items)
    reg.RegisterExternalPropName(*p.Complex, prop, MakeOptions({{"ArrayItemName", item}}));
}

void TContractModel::RegisterElement(TRemotableTypeRegistry& reg, const TUriOf& uriOf, const Pair& p) const {
  reg.RegisterXSClass(*p.Element, uriOf(p.NS), p.Element->Name, p.ElemXml == p.Element->Name ? "" : p.ElemXml);
}

void TContractModel::RegisterArray(TRemotableTypeRegistry& reg, const TUriOf& uriOf, const TTypeInfo& t) const {
  const auto& [ns, xml] = nsXml_.at(&t);
  reg.RegisterXSInfo(t, uriOf(ns), t.Name, xml == t.Name ? "" : xml);
}

void TContractModel::RegisterTypes(TRemotableTypeRegistry& reg, const TUriOf& uriOf) const {
  for (const TTypeInfo* a : arrays_) RegisterArray(reg, uriOf, *a);
  for (const Pair& p : pairs_) {
    RegisterComplex(reg, uriOf, p);
    if (p.Element) RegisterElement(reg, uriOf, p);
  }
}

void TContractModel::RegisterTypes(TRemotableTypeRegistry& reg, const TUriOf& uriOf,
                                   std::span<const TOrderRow> order) const {
  for (const TOrderRow& r : order) {
    if (r.Kind == 'C') RegisterComplex(reg, uriOf, PairOf(r.Name, false));
    else if (r.Kind == 'E') RegisterElement(reg, uriOf, PairOf(r.Name, true));
    else RegisterArray(reg, uriOf, Resolve(r.Name));
  }
}

TInterfaceInfo StringInterface(std::string name, std::string guid, std::initializer_list<const char*> methods) {
  TInterfaceInfo intf;
  intf.Name = std::move(name);
  intf.GUID = std::move(guid);
  for (std::string m : methods) {
    bool noResult = !m.empty() && m.back() == '!';
    if (noResult) m.pop_back();
    size_t open = m.find('(');
    TMethodDecl d{m.substr(0, open), {}, noResult ? nullptr : &TypeString()};
    std::istringstream in(m.substr(open + 1, m.find(')') - open - 1));
    for (std::string p; in >> p;) d.Params.push_back(TParamDecl{p, &TypeString()});
    intf.Methods.push_back(std::move(d));
  }
  return intf;
}

}  // namespace integrations
