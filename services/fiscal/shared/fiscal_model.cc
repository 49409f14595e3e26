#include "services/fiscal/shared/fiscal_model.h"

#include <algorithm>
#include <sstream>

namespace fiscal {

using namespace soap;

namespace {

constexpr const char* kArraysMarker = "@Arrays";
constexpr const char* kMessageMarker = "@Message";
constexpr const char* kResultNamespace = "VUV.WebService";

}  // namespace

std::string TFiscalNamespaces::URI(std::string_view tail) const {
  if (tail == kArraysMarker) return Arrays();
  if (tail == kMessageMarker) return Message();
  return DataContractRoot() + std::string(tail);
}

TFiscalNamespaces& FiscalNamespaces() {
  static TFiscalNamespaces n;
  return n;
}

const TTypeInfo& StreamBodyType() {
  // Carried as text until the runtime has a byte kind; registered under its own name.
  static const TTypeInfo t{"StreamBody", TypeKind::String, {}, nullptr, nullptr};
  return t;
}

TFiscalModel::TFiscalModel(const TFiscalTables& tables) {
  for (const auto& span : tables.Enums)
    for (const TEnumRow& e : span) {
      TTypeInfo& t = types_.emplace_back();
      t.Name = e.Name;
      t.Kind = TypeKind::Enum;
      std::istringstream in(e.Values);
      for (std::string v; in >> v;) t.EnumNames.push_back(v);
      typeByName_[t.Name] = &t;
      infos_.push_back({&t, e.NS, e.Xml});
      nsXml_[&t] = {e.NS, e.Xml};
    }
  std::vector<std::pair<TTypeInfo*, std::string>> arrayElems;
  for (const auto& span : tables.Arrays)
    for (const TArrayRow& a : span) {
      TTypeInfo& t = types_.emplace_back();
      t.Name = a.Name;
      t.Kind = TypeKind::Array;
      typeByName_[t.Name] = &t;
      infos_.push_back({&t, a.NS, a.Xml});
      nsXml_[&t] = {a.NS, a.Xml};
      arrayElems.push_back({&t, a.Elem});
    }
  const TTypeInfo& stream = StreamBodyType();
  typeByName_[stream.Name] = &stream;
  infos_.push_back({&stream, kMessageMarker, stream.Name});
  nsXml_[&stream] = {kMessageMarker, stream.Name};

  std::vector<std::pair<TClassInfo*, std::vector<const TContractRow*>>> pending;
  for (const auto& span : tables.Contracts)
    for (const TContractRow& r : span) {
      if (r.Kind == 'C') {
        TClassInfo& c = classes_.emplace_back();
        c.Name = r.A;
        TTypeInfo& t = types_.emplace_back();
        t.Name = r.A;
        t.Kind = TypeKind::Class;
        t.Class = &c;
        c.Type = &t;
        TClassInfo& el = classes_.emplace_back();
        el.Name = r.D;
        el.Parent = &c;
        el.Type = &t;
        typeByName_[c.Name] = &t;
        classByName_[c.Name] = &c;
        classByName_[el.Name] = &el;
        pairs_.push_back({&c, &el, r.C, r.B, r.E});
        nsXml_[&t] = {r.C, r.B};
        pending.push_back({&c, {}});
      } else if (r.Kind == 'P') {
        pending.back().second.push_back(&r);
      }
    }
  for (auto& [cls, rows] : pending)
    for (const TContractRow* r : rows) cls->Props.push_back(TPropInfo{r->A, &Resolve(r->B), r->F});
  for (auto& [t, elem] : arrayElems) t->ElemType = &Resolve(elem);

  intf_.Name = tables.Interface;
  intf_.GUID = tables.GUID;
  for (const TContractRow& r : tables.Operations) {
    if (r.Kind == 'O') {
      intf_.Methods.push_back(TMethodDecl{r.A, {}, &Resolve(r.B)});
    } else if (r.Kind == 'A') {
      intf_.Methods.back().Params.push_back(TParamDecl{r.A, &Resolve(r.B)});
      if (r.F != 0) nullable_.push_back({intf_.Methods.back().Name, r.A, r.F});
    }
  }
}

const TTypeInfo& TFiscalModel::Resolve(const std::string& name) const {
  if (const TTypeInfo* b = BuiltinType(name)) return *b;
  auto it = typeByName_.find(name);
  if (it == typeByName_.end()) throw ESOAPError(intf_.Name + ": unknown type " + name);
  return *it->second;
}

std::string TFiscalModel::XmlOf(const TTypeInfo& t) const {
  auto it = nsXml_.find(&t);
  return it != nsXml_.end() ? it->second.second : BuiltinXMLName(t.Kind);
}

std::string TFiscalModel::NSOf(const TTypeInfo& t) const {
  auto it = nsXml_.find(&t);
  return FiscalNamespaces().URI(it != nsXml_.end() ? it->second.first : kArraysMarker);
}

const TClassInfo& TFiscalModel::Class(std::string_view name) const {
  auto it = classByName_.find(name);
  if (it == classByName_.end()) throw ESOAPError(intf_.Name + ": unknown class " + std::string(name));
  return *it->second;
}

const TTypeInfo& TFiscalModel::Type(std::string_view name) const { return Resolve(std::string(name)); }

std::unique_ptr<TRemotable> TFiscalModel::New(std::string_view className) const {
  return NewRemotable(Class(className));
}

void TFiscalModel::RegisterInterface(TInvokableClassRegistry& inv) const {
  const TFiscalNamespaces& ns = FiscalNamespaces();
  inv.RegisterInterface(intf_, ns.Service(), "utf-8", "", "");
  inv.RegisterDefaultSOAPAction(intf_, ns.Service() + intf_.Name + "/%operationName%");
  inv.RegisterInvokeOptions(intf_, TIntfInvokeOption::ioDocument);
  const std::string resultNS = ns.URI(kResultNamespace);
  for (const TMethodDecl& md : intf_.Methods) {
    const std::string ret = md.Name + "Result";
    inv.RegisterMethodInfo(intf_, md.Name, "", MakeOptions({{"ReturnName", ret}}), pfOptional | pfNillable);
    for (const TParamDecl& p : md.Params) {
      const bool nullable = std::any_of(nullable_.begin(), nullable_.end(), [&](const ParamRule& r) {
        return r.Method == md.Name && r.Param == p.Name;
      });
      if (p.Type == &StreamBodyType()) {
        inv.RegisterParamInfo(intf_, md.Name, p.Name, "", MakeOptions({{"Namespace", ns.Message()}}), 0);
        continue;
      }
      switch (p.Type->Kind) {
        case TypeKind::String: inv.RegisterParamInfo(intf_, md.Name, p.Name, "", "", pfNillable); break;
        case TypeKind::Class:
          inv.RegisterParamInfo(intf_, md.Name, p.Name, "", MakeOptions({{"Namespace", NSOf(*p.Type)}}), pfNillable);
          break;
        case TypeKind::Array:
          inv.RegisterParamInfo(intf_, md.Name, p.Name, "",
                                MakeOptions({{"Namespace", NSOf(*p.Type)}, {"ArrayItemName", XmlOf(*p.Type->ElemType)}}),
                                pfNillable);
          break;
        case TypeKind::Enum:
          inv.RegisterParamInfo(intf_, md.Name, p.Name, "", MakeOptions({{"Namespace", NSOf(*p.Type)}}), 0);
          break;
        case TypeKind::Boolean:
        case TypeKind::Decimal:
        case TypeKind::DateTime:
          // Registered only where the service declares the value nullable.
          if (nullable) inv.RegisterParamInfo(intf_, md.Name, p.Name, "", "", pfNillable);
          break;
        default: break;
      }
    }
    inv.RegisterParamInfo(intf_, md.Name, ret, "", MakeOptions({{"Namespace", resultNS}}), pfNillable);
  }
}

void TFiscalModel::RegisterItemNames(TRemotableTypeRegistry& types, const Pair& p) const {
  for (const TPropInfo& prop : p.Complex->Props)
    if (prop.Type->Kind == TypeKind::Array)
      types.RegisterExternalPropName(*p.Complex, prop.Name, MakeOptions({{"ArrayItemName", XmlOf(*prop.Type->ElemType)}}));
}

void TFiscalModel::RegisterTypes(TRemotableTypeRegistry& types, TTypeOrder order) const {
  const TFiscalNamespaces& ns = FiscalNamespaces();
  for (const Named& t : infos_)
    types.RegisterXSInfo(*t.Type, ns.URI(t.NS), t.Type->Name, t.Xml == t.Type->Name ? "" : t.Xml);
  for (const Pair& p : pairs_) {
    const std::string uri = ns.URI(p.NS);
    types.RegisterXSClass(*p.Complex, uri, p.Complex->Name, p.Xml);
    if (order == TTypeOrder::ContractByContract) RegisterItemNames(types, p);
    types.RegisterXSClass(*p.Element, uri, p.Element->Name, p.ElemXml == p.Element->Name ? "" : p.ElemXml);
  }
  if (order == TTypeOrder::InBlocks)
    for (const Pair& p : pairs_) RegisterItemNames(types, p);
}

void TFiscalModel::Register(TInvokableClassRegistry& inv, TRemotableTypeRegistry& types, TTypeOrder order) const {
  RegisterInterface(inv);
  RegisterTypes(types, order);
}

}  // namespace fiscal
