/*
 * Expands contract tables into two separate models, one per interface, and enters each in the
 * invokable and remotable registries under its own URN. RegisterOne holds the steps both share;
 * the public functions supply the model, the URN and the type order. The models are built on first
 * use and then shared by registration, the interface accessors and the lookups by class name. A
 * mutex and a load count keep nested loads from registering again.
 */
#include "integrations/misc/U_SDM.h"

#include <mutex>

#include "integrations/misc/soap_tables.h"

namespace integrations {

using namespace soap;

namespace {

#include "platform/soap/contract_table_macros.h"
constexpr TContractRow kCepContracts[] = {
#include "integrations/misc/contracts/sdmcep.def"
};
// The provider operations are included in both operation tables, ahead of the service's own, so an
// edit to that .def changes both interfaces.
constexpr TContractRow kCepOperations[] = {
#include "integrations/misc/contracts/sdm_provider_operations.def"
#include "integrations/misc/contracts/sdmcep_operations.def"
};
constexpr TArrayRow kCepArrays[] = {SOAP_ARRAY(CepStructArray, CepStructArray, "urn:ActionWebService", CepStruct)};
constexpr TOrderRow kCepOrder[] = {SOAP_REG_CLASS(CepStruct) SOAP_REG_INFO(CepStructArray)};
constexpr TContractRow kNFeContracts[] = {
#include "integrations/misc/contracts/sdm.def"
};
constexpr TContractRow kNFeOperations[] = {
#include "integrations/misc/contracts/sdm_provider_operations.def"
#include "integrations/misc/contracts/sdm_operations.def"
};
constexpr TArrayRow kNFeArrays[] = {SOAP_ARRAY(NFeStructArray, NFeStructArray, "urn:U_SDM", NFeStruct)};
constexpr TOrderRow kNFeOrder[] = {SOAP_REG_CLASS(NFeStruct) SOAP_REG_INFO(NFeStructArray)};
#include "platform/soap/contract_table_macros_end.h"

// A function-local static: the first caller builds the model, concurrent callers wait for it, and
// references into it stay valid until the program ends.
const TContractModel& CepModel() {
  static const TContractModel m(
      TClientTables{"ISDMCep", "{FBC15975-7967-BAC4-3087-4AD43087F34B}", kCepArrays, kCepContracts, kCepOperations});
  return m;
}
const TContractModel& NFeModel() {
  static const TContractModel m(
      TClientTables{"ISDM", "{6607CE3B-B9F4-6F4A-23F9-A2B5F01AC181}", kNFeArrays, kNFeContracts, kNFeOperations});
  return m;
}

// The record namespaces are URNs written whole in the tables.
std::string AsIs(const std::string& ns) { return ns; }

// The URN serves as namespace and as action prefix: "urn:U_SDM-ISDM" gives the default action
// "urn:U_SDM-ISDM#%operationName%". AsIs hands the types their table namespaces unchanged, so they
// do not take this URN.
void RegisterOne(TInvokableClassRegistry& inv, TRemotableTypeRegistry& types, const TContractModel& m,
                 const std::string& urn, std::span<const TOrderRow> order) {
  inv.RegisterInterface(m.Interface(), urn, "utf-8", "", "");
  inv.RegisterDefaultSOAPAction(m.Interface(), urn + "#%operationName%");
  m.RegisterTypes(types, AsIs, order);
}

// Held through both registrations, so a second thread returns from RegisterSDMServices only once
// the first has finished them.
std::mutex g_load_mu;
int g_load_count = 0;

}  // namespace

void RegisterSDMCep(TInvokableClassRegistry& inv, TRemotableTypeRegistry& types) {
  RegisterOne(inv, types, CepModel(), "urn:U_SDM-ISDMCep", kCepOrder);
}

void RegisterSDM(TInvokableClassRegistry& inv, TRemotableTypeRegistry& types) {
  RegisterOne(inv, types, NFeModel(), "urn:U_SDM-ISDM", kNFeOrder);
}

void RegisterSDMServices() {
  std::lock_guard lock(g_load_mu);
  if (g_load_count++ > 0) return;
  RegisterSDMCep(InvRegistry(), RemClassRegistry());
  RegisterSDM(InvRegistry(), RemClassRegistry());
}

void FinalizeSDMServices() {
  std::lock_guard lock(g_load_mu);
  if (g_load_count > 0) --g_load_count;
}

const TInterfaceInfo& ISDMCep() { return CepModel().Interface(); }
const TInterfaceInfo& ISDM() { return NFeModel().Interface(); }

// The prefix alone picks the model: "CepStructArray" goes to CepModel, and any other name, unknown
// ones included, is looked up in NFeModel.
const TClassInfo& SDMClass(std::string_view name) {
  return name.starts_with("Cep") ? CepModel().Class(name) : NFeModel().Class(name);
}
const TTypeInfo& SDMType(std::string_view name) {
  return name.starts_with("Cep") ? CepModel().Type(name) : NFeModel().Type(name);
}
std::unique_ptr<TRemotable> NewSDMObject(std::string_view className) { return NewRemotable(SDMClass(className)); }

}  // namespace integrations
