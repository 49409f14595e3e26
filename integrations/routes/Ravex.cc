#include "integrations/routes/Ravex.h"

#include <mutex>

#include "integrations/misc/soap_tables.h"

namespace integrations {

using namespace soap;

namespace {

#include "platform/soap/contract_table_macros.h"
constexpr TContractRow kContracts[] = {
#include "integrations/routes/contracts/contracts.def"
};
constexpr TContractRow kOperations[] = {
#include "integrations/routes/contracts/operations.def"
};
constexpr TContractRow kHttpOperations[] = {
#include "integrations/routes/contracts/operations_http.def"
};
constexpr TArrayRow kArrays[] = {
#include "integrations/routes/contracts/arrays.def"
};
constexpr TOrderRow kOrder[] = {
#include "integrations/routes/contracts/order.def"
};
#include "platform/soap/contract_table_macros_end.h"

struct Bindings {
  TContractModel Model{TClientTables{"SiviraFullWebServiceSoap", "{E24CA0A5-92F0-51BF-1AA6-0E95E3A55D99}", kArrays,
                                     kContracts, kOperations}};
  TInterfaceInfo Get = Model.Declare("SiviraFullWebServiceHttpGet", "{B967EE7D-5068-8102-A688-E873E4CF59D9}",
                                     kHttpOperations);
  TInterfaceInfo Post = Model.Declare("SiviraFullWebServiceHttpPost", "{6C49A10C-1583-6431-6EDC-3E776CC236E0}",
                                      kHttpOperations);
};

const Bindings& TheBindings() {
  static const Bindings b;
  return b;
}

std::mutex g_load_mu;
int g_load_count = 0;

}  // namespace

void RegisterRavex(TInvokableClassRegistry& inv, TRemotableTypeRegistry& types) {
  const Bindings& b = TheBindings();
  const std::string ns = IntegrationNamespaces().RouteService();
  inv.RegisterInterface(b.Model.Interface(), ns, "utf-8", "", "");
  inv.RegisterDefaultSOAPAction(b.Model.Interface(), ns + "/%operationName%");
  inv.RegisterInvokeOptions(b.Model.Interface(), TIntfInvokeOption::ioDocument);
  for (const TInterfaceInfo* http : {&b.Get, &b.Post}) {
    inv.RegisterInterface(*http, ns, "utf-8", "", "");
    inv.RegisterDefaultSOAPAction(*http, "");
  }
  b.Model.RegisterTypes(types, [&ns](const std::string&) { return ns; }, kOrder);
}

void RegisterRavexService() {
  std::lock_guard lock(g_load_mu);
  if (g_load_count++ > 0) return;
  RegisterRavex(InvRegistry(), RemClassRegistry());
}

void FinalizeRavexService() {
  std::lock_guard lock(g_load_mu);
  if (g_load_count > 0) --g_load_count;
}

const TInterfaceInfo& SiviraFullWebServiceSoap() { return TheBindings().Model.Interface(); }
const TInterfaceInfo& SiviraFullWebServiceHttpGet() { return TheBindings().Get; }
const TInterfaceInfo& SiviraFullWebServiceHttpPost() { return TheBindings().Post; }
const TClassInfo& RavexClass(std::string_view name) { return TheBindings().Model.Class(name); }
const TTypeInfo& RavexType(std::string_view name) { return TheBindings().Model.Type(name); }
std::unique_ptr<TRemotable> NewRavexObject(std::string_view className) { return TheBindings().Model.New(className); }

}  // namespace integrations
