/*
 * Expands the contract tables into a single model and registers its interface, the wire details of
 * its one operation and its types. The target namespace comes from the integration settings at
 * registration time, so those must be set beforehand. The model itself is built on first use and
 * also answers the class and type lookups. The service pair counts loads under a mutex and
 * registers when the count leaves zero.
 */
#include "integrations/misc/WS_PamCard.h"

#include <mutex>

#include "integrations/misc/soap_tables.h"

namespace integrations {

using namespace soap;

namespace {

#include "platform/soap/contract_table_macros.h"
constexpr TContractRow kContracts[] = {
#include "integrations/misc/contracts/pamcard.def"
};
constexpr TContractRow kOperations[] = {
#include "integrations/misc/contracts/pamcard_operations.def"
};
constexpr TArrayRow kArrays[] = {
#include "integrations/misc/contracts/pamcard_arrays.def"
};
constexpr TOrderRow kOrder[] = {
#include "integrations/misc/contracts/pamcard_order.def"
};
#include "platform/soap/contract_table_macros_end.h"

// Holds no configured namespace, so a lookup may build it before the settings are final.
const TContractModel& Model() {
  static const TContractModel m(
      TClientTables{"WSTransacional", "{A6A849BF-5D18-B19D-674A-39B261FB9539}", kArrays, kContracts, kOperations});
  return m;
}

std::mutex g_load_mu;
int g_load_count = 0;

}  // namespace

void RegisterPamCard(TInvokableClassRegistry& inv, TRemotableTypeRegistry& types) {
  const TInterfaceInfo& intf = Model().Interface();
  // Read once into a local copy, so the interface and its types get the same namespace.
  const std::string ns = IntegrationNamespaces().TransactionNamespace;
  inv.RegisterInterface(intf, ns, "", "", "");
  inv.RegisterDefaultSOAPAction(intf, "");
  inv.RegisterInvokeOptions(intf, TIntfInvokeOption::ioDocument);
  // The result element is named "return" here, and the parameter entry for "return" below uses the
  // same name; the two must stay equal.
  inv.RegisterMethodInfo(intf, "execute", "", MakeOptions({{"ReturnName", "return"}}), pfOptional | pfUnqualified);
  inv.RegisterParamInfo(intf, "execute", "arg0", "", "", pfUnqualified);
  inv.RegisterParamInfo(intf, "execute", "return", "", MakeOptions({{"ArrayItemName", "fields"}}), pfUnqualified);
  // The mapping ignores the namespace written in the table rows and gives every type the
  // configured one.
  Model().RegisterTypes(types, [&ns](const std::string&) { return ns; }, kOrder);
}

void RegisterPamCardService() {
  std::lock_guard lock(g_load_mu);
  if (g_load_count++ > 0) return;
  RegisterPamCard(InvRegistry(), RemClassRegistry());
}

void FinalizePamCardService() {
  std::lock_guard lock(g_load_mu);
  if (g_load_count > 0) --g_load_count;
}

const TInterfaceInfo& WSTransacional() { return Model().Interface(); }
const TClassInfo& PamCardClass(std::string_view name) { return Model().Class(name); }
const TTypeInfo& PamCardType(std::string_view name) { return Model().Type(name); }
std::unique_ptr<TRemotable> NewPamCardObject(std::string_view className) { return Model().New(className); }

}  // namespace integrations
