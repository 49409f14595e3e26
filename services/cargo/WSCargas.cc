#include "services/cargo/WSCargas.h"

#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

namespace cargas {

using namespace soap;

namespace {

// One row of the declarative tables under contracts/ (format in services/README.md).
struct Row {
  char Kind;  // C class, P property, O operation, A parameter, E end
  const char* A;
  const char* B;
  const char* C;
  const char* D;
  const char* E;
  int F;
};

#define SOAP_CLASS(cls, xml, ns, elem, exml) {'C', #cls, #xml, ns, #elem, #exml, 0},
#define SOAP_PROP(name, type, flags) {'P', #name, #type, nullptr, nullptr, nullptr, flags},
#define SOAP_OP(name, result) {'O', #name, #result, nullptr, nullptr, nullptr, 0},
#define SOAP_PARAM(name, type, nullable) {'A', #name, #type, nullptr, nullptr, nullptr, nullable},
#define SOAP_END() {'E', nullptr, nullptr, nullptr, nullptr, nullptr, 0},
constexpr Row kContracts[] = {
#include "services/cargo/contracts/wrappers.def"
#include "services/cargo/contracts/carga_integracao.def"
#include "services/cargo/contracts/carga.def"
#include "services/cargo/contracts/embarcador_carga.def"
#include "services/cargo/contracts/cte.def"
#include "services/cargo/contracts/cte_webservice.def"
#include "services/cargo/contracts/nota_pedido_produto.def"
#include "services/cargo/contracts/cancelamento_frete.def"
#include "services/cargo/contracts/frota_pessoas_locais.def"
#include "services/cargo/contracts/raiz.def"
#include "services/cargo/contracts/referencia.def"
};
constexpr Row kOperations[] = {
#include "services/cargo/contracts/operations.def"
};
#undef SOAP_CLASS
#undef SOAP_PROP
#undef SOAP_OP
#undef SOAP_PARAM
#undef SOAP_END

struct EnumDef {
  const char* Name;
  const char* Xml;
  const char* NS;
  const char* Values;
};
#define SOAP_ENUM(name, xml, ns, values) {#name, #xml, ns, values},
constexpr EnumDef kEnums[] = {
#include "services/cargo/contracts/enums.def"
};
#undef SOAP_ENUM

struct ArrayDef {
  const char* Name;
  const char* Xml;
  const char* NS;
  const char* Elem;
};
#define SOAP_ARRAY(name, xml, ns, elem) {#name, #xml, ns, #elem},
constexpr ArrayDef kArrays[] = {
#include "services/cargo/contracts/arrays.def"
};
#undef SOAP_ARRAY

constexpr const char* kServiceGUID = "{84AE44A1-D31A-3469-0250-07F89224BC94}";
constexpr const char* kWrapperNamespace = "VUV.WebService";
constexpr const char* kArraysMarker = "@Arrays";
constexpr const char* kShipperMarker = "$shipper";

struct Pair {
  TClassInfo* Complex;
  TClassInfo* Element;
  std::string NS, Xml, ElemXml;
};

// The module's types, built once from the tables; they live as long as the process.
struct Model {
  std::deque<TTypeInfo> types;
  std::deque<TClassInfo> classes;
  std::map<std::string, const TTypeInfo*, std::less<>> typeByName;
  std::map<std::string, const TClassInfo*, std::less<>> classByName;
  std::vector<Pair> pairs;
  TInterfaceInfo intf;
  std::map<const TTypeInfo*, std::pair<std::string, std::string>> nsXml;  // dotted namespace, XML name

  // Dotted namespace and XML type name of a type, read from the tables (the registry may not
  // hold it yet while the registration runs).
  std::pair<std::string, std::string> NamespaceAndXml(const TTypeInfo& t) const {
    auto it = nsXml.find(&t);
    if (it != nsXml.end()) return it->second;
    return {kArraysMarker, BuiltinXMLName(t.Kind)};
  }

  const TTypeInfo& Resolve(const std::string& name) const {
    if (const TTypeInfo* b = BuiltinType(name)) return *b;
    auto it = typeByName.find(name);
    if (it == typeByName.end()) throw ESOAPError("WSCargas: unknown type " + name);
    return *it->second;
  }

  Model() {
    for (const auto& e : kEnums) {
      TTypeInfo& t = types.emplace_back();
      t.Name = e.Name;
      t.Kind = TypeKind::Enum;
      std::istringstream in(e.Values);
      for (std::string v; in >> v;) t.EnumNames.push_back(v);
      typeByName[t.Name] = &t;
      nsXml[&t] = {e.NS, e.Xml};
    }
    for (const auto& a : kArrays) {
      TTypeInfo& t = types.emplace_back();
      t.Name = a.Name;
      t.Kind = TypeKind::Array;
      typeByName[t.Name] = &t;
      nsXml[&t] = {a.NS, a.Xml};
    }
    std::vector<std::pair<TClassInfo*, std::vector<const Row*>>> pending;
    for (const Row& r : kContracts) {
      if (r.Kind == 'C') {
        TClassInfo& c = classes.emplace_back();
        c.Name = r.A;
        TTypeInfo& t = types.emplace_back();
        t.Name = r.A;
        t.Kind = TypeKind::Class;
        t.Class = &c;
        c.Type = &t;
        TClassInfo& el = classes.emplace_back();
        el.Name = r.D;
        el.Parent = &c;
        el.Type = &t;
        typeByName[c.Name] = &t;
        classByName[c.Name] = &c;
        classByName[el.Name] = &el;
        pairs.push_back({&c, &el, r.C, r.B, r.E});
        nsXml[&t] = {r.C, r.B};
        pending.push_back({&c, {}});
      } else if (r.Kind == 'P') {
        pending.back().second.push_back(&r);
      }
    }
    for (auto& [cls, rows] : pending)
      for (const Row* r : rows) cls->Props.push_back(TPropInfo{r->A, &Resolve(r->B), r->F});
    for (size_t i = 0; i < std::size(kArrays); ++i)
      const_cast<TTypeInfo*>(typeByName.at(kArrays[i].Name))->ElemType = &Resolve(kArrays[i].Elem);
    intf.Name = "ICargas";
    intf.GUID = kServiceGUID;
    for (const Row& r : kOperations) {
      if (r.Kind == 'O') intf.Methods.push_back(TMethodDecl{r.A, {}, &Resolve(r.B)});
      else if (r.Kind == 'A') intf.Methods.back().Params.push_back(TParamDecl{r.A, &Resolve(r.B)});
    }
  }

  // Whether the service declares a Boolean or decimal parameter nullable.
  static bool NullableParam(const std::string& method, const std::string& param) {
    for (size_t i = 0; i < std::size(kOperations); ++i) {
      if (kOperations[i].Kind != 'O' || method != kOperations[i].A) continue;
      for (size_t j = i + 1; j < std::size(kOperations) && kOperations[j].Kind == 'A'; ++j)
        if (param == kOperations[j].A) return kOperations[j].F != 0;
    }
    return false;
  }
};

const Model& TheModel() {
  static const Model m;
  return m;
}

// --- registration ---

std::string URIOf(const std::string& ns) {
  const TCargasNamespaces& n = CargasNamespaces();
  if (ns == kArraysMarker) return n.Arrays();
  return n.DataContract(ns);
}

// The module's registration order (contracts/order.def): each complexType class is followed by
// the external names of its array properties; its element class comes later.
struct OrderRow {
  char Kind;  // S slice start, C complexType class, E element class, I enumeration or array
  const char* Name;
};
#define SOAP_SLICE(n) {'S', #n},
#define SOAP_REG_CLASS(name) {'C', #name},
#define SOAP_REG_ELEMENT(name) {'E', #name},
#define SOAP_REG_INFO(name) {'I', #name},
constexpr OrderRow kOrder[] = {
#include "services/cargo/contracts/order.def"
};
#undef SOAP_SLICE
#undef SOAP_REG_CLASS
#undef SOAP_REG_ELEMENT
#undef SOAP_REG_INFO

const Pair& PairOf(const char* name, bool element) {
  for (const Pair& p : TheModel().pairs)
    if ((element ? p.Element : p.Complex)->Name == name) return p;
  throw ESOAPError(std::string("WSCargas: unknown class ") + name);
}

std::mutex g_load_mu;
int g_load_count = 0;

}  // namespace

std::string TCargasNamespaces::DataContract(std::string_view dotted) const {
  std::string d(dotted);
  size_t at = d.find(kShipperMarker);
  if (at != std::string::npos) d.replace(at, std::string_view(kShipperMarker).size(), ShipperSegment);
  return DataContractRoot() + d;
}

TCargasNamespaces& CargasNamespaces() {
  static TCargasNamespaces n;
  return n;
}

const TInterfaceInfo& ICargas() { return TheModel().intf; }

const TClassInfo& CargasClass(std::string_view name) {
  const Model& m = TheModel();
  auto it = m.classByName.find(name);
  if (it == m.classByName.end()) throw ESOAPError("WSCargas: unknown class " + std::string(name));
  return *it->second;
}

const TTypeInfo& CargasType(std::string_view name) { return TheModel().Resolve(std::string(name)); }

std::unique_ptr<TRemotable> NewCargasObject(std::string_view className) { return NewRemotable(CargasClass(className)); }

void RegisterCargasTypes(int slice, TRemotableTypeRegistry& reg) {
  const Model& m = TheModel();
  int current = 0;
  for (const OrderRow& r : kOrder) {
    if (r.Kind == 'S') {
      current = std::atoi(r.Name);
      continue;
    }
    if (current != slice) continue;
    if (r.Kind == 'C') {
      const Pair& p = PairOf(r.Name, false);
      reg.RegisterXSClass(*p.Complex, URIOf(p.NS), p.Complex->Name, p.Xml, false, TObjectMultiRefOption::ocDefault);
      for (const TPropInfo& prop : p.Complex->Props)
        if (prop.Type->Kind == TypeKind::Array)
          reg.RegisterExternalPropName(*p.Complex, prop.Name,
                                       MakeOptions({{"ArrayItemName", m.NamespaceAndXml(*prop.Type->ElemType).second}}));
    } else if (r.Kind == 'E') {
      const Pair& p = PairOf(r.Name, true);
      reg.RegisterXSClass(*p.Element, URIOf(p.NS), p.Element->Name, p.ElemXml == p.Element->Name ? "" : p.ElemXml,
                          false, TObjectMultiRefOption::ocDefault);
    } else {
      const TTypeInfo& t = m.Resolve(r.Name);
      const auto& [ns, xml] = m.NamespaceAndXml(t);
      reg.RegisterXSInfo(t, URIOf(ns), t.Name, xml == t.Name ? "" : xml);
    }
  }
}

void RegisterCargasTypes1() { RegisterCargasTypes(1, RemClassRegistry()); }
void RegisterCargasTypes2() { RegisterCargasTypes(2, RemClassRegistry()); }
void RegisterCargasTypes3() { RegisterCargasTypes(3, RemClassRegistry()); }
void RegisterCargasTypes4() { RegisterCargasTypes(4, RemClassRegistry()); }
void RegisterCargasTypes5() { RegisterCargasTypes(5, RemClassRegistry()); }
void RegisterCargasTypes6() { RegisterCargasTypes(6, RemClassRegistry()); }
void RegisterCargasTypes7() { RegisterCargasTypes(7, RemClassRegistry()); }

void RegisterCargasService() {
  std::lock_guard lock(g_load_mu);
  if (g_load_count++ > 0) return;
  const Model& m = TheModel();
  const TCargasNamespaces& ns = CargasNamespaces();
  TInvokableClassRegistry& inv = InvRegistry();
  const TInterfaceInfo& intf = m.intf;
  inv.RegisterInterface(intf, ns.Service(), "utf-8", "", "");
  inv.RegisterDefaultSOAPAction(intf, ns.Service() + "ICargas/%operationName%");
  inv.RegisterInvokeOptions(intf, TIntfInvokeOption::ioDocument);
  const std::string wrapperNS = ns.DataContract(kWrapperNamespace);
  for (const TMethodDecl& md : intf.Methods) {
    const std::string ret = md.Name + "Result";
    inv.RegisterMethodInfo(intf, md.Name, "", MakeOptions({{"ReturnName", ret}}), pfOptional | pfNillable);
    for (const TParamDecl& p : md.Params) {
      const auto [dotted, xml] = m.NamespaceAndXml(*p.Type);
      const std::string uri = URIOf(dotted);
      switch (p.Type->Kind) {
        case TypeKind::String: inv.RegisterParamInfo(intf, md.Name, p.Name, "", "", pfNillable); break;
        case TypeKind::Class:
          inv.RegisterParamInfo(intf, md.Name, p.Name, "", MakeOptions({{"Namespace", uri}}), pfNillable);
          break;
        case TypeKind::Array: {
          const std::string item = m.NamespaceAndXml(*p.Type->ElemType).second;
          inv.RegisterParamInfo(intf, md.Name, p.Name, "", MakeOptions({{"Namespace", uri}, {"ArrayItemName", item}}),
                                pfNillable);
          break;
        }
        case TypeKind::Enum:
          inv.RegisterParamInfo(intf, md.Name, p.Name, "", MakeOptions({{"Namespace", uri}}), 0);
          break;
        case TypeKind::Boolean:
        case TypeKind::Decimal:
          if (Model::NullableParam(md.Name, p.Name)) inv.RegisterParamInfo(intf, md.Name, p.Name, "", "", pfNillable);
          break;
        default: break;  // Integer and non-nullable values: element neither optional nor nillable
      }
    }
    inv.RegisterParamInfo(intf, md.Name, ret, "", MakeOptions({{"Namespace", wrapperNS}}), pfNillable);
  }
  RegisterCargasTypes1();
  RegisterCargasTypes2();
  RegisterCargasTypes3();
  RegisterCargasTypes4();
  RegisterCargasTypes5();
  RegisterCargasTypes6();
  RegisterCargasTypes7();
}

void FinalizeCargasService() {
  std::lock_guard lock(g_load_mu);
  if (g_load_count > 0) --g_load_count;
}

}  // namespace cargas
