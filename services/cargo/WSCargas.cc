/*
 * Builds the service's type model from declarative tables and registers it with the SOAP runtime.
 * The tables become constant arrays, TheModel wraps them once, and the accessors and registration
 * routines all work on that single model. Namespace names stay symbolic in the tables until URIOf
 * resolves them against CargasNamespaces, so hosts must be set before registration.
 * RegisterCargasService does the whole sequence under a lock and a load counter.
 */
#include "services/cargo/WSCargas.h"

#include <mutex>

#include "platform/soap/contract_tables.h"

namespace cargas {

using namespace soap;

namespace {

// The declarative tables under contracts/ (format in services/README.md).
#include "platform/soap/contract_table_macros.h"
constexpr TContractRow kContracts[] = {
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
constexpr TContractRow kOperations[] = {
#include "services/cargo/contracts/operations.def"
};
constexpr TEnumRow kEnums[] = {
#include "services/cargo/contracts/enums.def"
};
constexpr TArrayRow kArrays[] = {
#include "services/cargo/contracts/arrays.def"
};
// The module's registration order in seven slices: each complexType class is followed by the
// external names of its array properties; its element class comes later.
constexpr TOrderRow kOrder[] = {
#include "services/cargo/contracts/order.def"
};
#include "platform/soap/contract_table_macros_end.h"

constexpr const char* kServiceGUID = "{84AE44A1-D31A-3469-0250-07F89224BC94}";
constexpr const char* kWrapperNamespace = "VUV.WebService";
// Takes the place of a dotted name in the tables and selects the arrays namespace, which does not
// lie below the data-contract root.
constexpr const char* kArraysMarker = "@Arrays";
constexpr const char* kShipperMarker = "$shipper";

// The module's types, built once from the tables; they live as long as the process.
const TContractModel& TheModel() {
  // Built on first use, and the language makes this initialisation run once even with concurrent
  // callers. References handed out by the accessors point into it.
  static const TContractModel m(TContractTables{"ICargas", kServiceGUID, {kEnums}, {kArrays}, {kContracts}, kOperations, {}});
  return m;
}

std::string URIOf(const std::string& ns) {
  const TCargasNamespaces& n = CargasNamespaces();
  if (ns == kArraysMarker) return n.Arrays();
  return n.DataContract(ns);
}

// Guards g_load_count and is held during the whole registration, so a second caller waits until
// the types are in place.
std::mutex g_load_mu;
int g_load_count = 0;

}  // namespace

// Replaces the first marker only: "A.$shipper" becomes "A.Embarcador" below the root with the
// default segment.
std::string TCargasNamespaces::DataContract(std::string_view dotted) const {
  std::string d(dotted);
  size_t at = d.find(kShipperMarker);
  if (at != std::string::npos) d.replace(at, std::string_view(kShipperMarker).size(), ShipperSegment);
  return DataContractRoot() + d;
}

// Returns the shared, changeable instance without taking a lock, so set it before other threads
// read it.
TCargasNamespaces& CargasNamespaces() {
  static TCargasNamespaces n;
  return n;
}

const TInterfaceInfo& ICargas() { return TheModel().Interface(); }

const TClassInfo& CargasClass(std::string_view name) { return TheModel().Class(name); }

const TTypeInfo& CargasType(std::string_view name) { return TheModel().Type(name); }

std::unique_ptr<TRemotable> NewCargasObject(std::string_view className) { return TheModel().New(className); }

// URIOf is passed as a function, so names are resolved with the namespace values of the moment.
void RegisterCargasTypes(int slice, TRemotableTypeRegistry& reg) { TheModel().RegisterTypes(reg, URIOf, kOrder, slice); }

void RegisterCargasTypes1() { RegisterCargasTypes(1, RemClassRegistry()); }
void RegisterCargasTypes2() { RegisterCargasTypes(2, RemClassRegistry()); }
void RegisterCargasTypes3() { RegisterCargasTypes(3, RemClassRegistry()); }
void RegisterCargasTypes4() { RegisterCargasTypes(4, RemClassRegistry()); }
void RegisterCargasTypes5() { RegisterCargasTypes(5, RemClassRegistry()); }
void RegisterCargasTypes6() { RegisterCargasTypes(6, RemClassRegistry()); }
void RegisterCargasTypes7() { RegisterCargasTypes(7, RemClassRegistry()); }

void RegisterCargasService() {
  std::lock_guard lock(g_load_mu);
  // Later loads just raise the counter. The interface goes in first, then the slices in ascending
  // order.
  if (g_load_count++ > 0) return;
  const TCargasNamespaces& ns = CargasNamespaces();
  TheModel().RegisterInterface(InvRegistry(), ns.Service(), URIOf, ns.DataContract(kWrapperNamespace));
  RegisterCargasTypes1();
  RegisterCargasTypes2();
  RegisterCargasTypes3();
  RegisterCargasTypes4();
  RegisterCargasTypes5();
  RegisterCargasTypes6();
  RegisterCargasTypes7();
}

// Nothing is unregistered. After two loads and one call here the counter is 1, so another load
// still skips registration; once it is back at 0, the next load registers again. The test keeps an
// extra call from going below zero.
void FinalizeCargasService() {
  std::lock_guard lock(g_load_mu);
  if (g_load_count > 0) --g_load_count;
}

}  // namespace cargas
