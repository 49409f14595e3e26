/*
 * Turns tables of contracts, operations and arrays into one contract model and registers that
 * model with the SOAP runtime. The model is built on first use and shared by the registration code
 * and the lookup functions at the end, so they all see the same interface and type objects.
 * Registration goes from the interface to its operations and parameters, then to the types. The
 * start-up routine runs it under a lock when the load count leaves zero.
 */
#include "integrations/trips/ApisulLog.h"

#include <mutex>

#include "integrations/misc/soap_tables.h"

namespace integrations {

using namespace soap;

namespace {

#include "platform/soap/contract_table_macros.h"
// The rows come from .def files expanded by the macros included just above, so the tables must
// stay between the two macro headers.
constexpr TContractRow kContracts[] = {
#include "integrations/trips/contracts/contracts.def"
};
constexpr TContractRow kOperations[] = {
#include "integrations/trips/contracts/operations.def"
};
constexpr TArrayRow kArrays[] = {
#include "integrations/trips/contracts/arrays.def"
};
#include "platform/soap/contract_table_macros_end.h"

const TContractModel& Model() {
  static const TContractModel m(
      TClientTables{"ISMP", "{5B2B023F-CFF0-626F-907F-6461A5C8AB92}", kArrays, kContracts, kOperations});
  return m;
}

std::mutex g_load_mu;
int g_load_count = 0;

}  // namespace

void RegisterSMP(TInvokableClassRegistry& inv, TRemotableTypeRegistry& types) {
  const TContractModel& m = Model();
  const TIntegrationNamespaces ns = IntegrationNamespaces();
  // Holds the local ns by reference, so it must not be used after this function returns.
  auto uriOf = [&ns](const std::string& tail) { return ns.DataContract(tail); };
  const TInterfaceInfo& intf = m.Interface();
  inv.RegisterInterface(intf, ns.WcfService(), "utf-8", "", "");
  inv.RegisterDefaultSOAPAction(intf, ns.WcfService() + "ISMP/%operationName%");
  inv.RegisterInvokeOptions(intf, TIntfInvokeOption::ioDocument);
  for (const TMethodDecl& md : intf.Methods) {
    // The same name serves as the ReturnName option and as the key of the result's parameter
    // information below; the two must stay equal.
    const std::string ret = md.Name + "Result";
    inv.RegisterMethodInfo(intf, md.Name, "", MakeOptions({{"ReturnName", ret}}), pfOptional | pfNillable);
    // token and idSMP are plain values: no parameter information.
    for (const TParamDecl& p : md.Params) {
      if (p.Type->Kind == TypeKind::Class) {
        inv.RegisterParamInfo(intf, md.Name, p.Name, "", MakeOptions({{"Namespace", uriOf(m.NamespaceOf(*p.Type))}}),
                              pfNillable);
      } else if (p.Type->Kind == TypeKind::Array) {
        // An array carries the XML name of its elements as well as a namespace, so its ElemType
        // must be set.
        inv.RegisterParamInfo(intf, md.Name, p.Name, "",
                              MakeOptions({{"Namespace", uriOf(m.NamespaceOf(*p.Type))},
                                           {"ArrayItemName", m.XmlOf(*p.Type->ElemType)}}),
                              pfNillable);
      }
    }
    // The result type is dereferenced without a test: every operation in the table needs one.
    inv.RegisterParamInfo(intf, md.Name, ret, "", MakeOptions({{"Namespace", uriOf(m.NamespaceOf(*md.Result))}}),
                          pfNillable);
  }
  m.RegisterTypes(types, uriOf);
}

void RegisterApisulLogService() {
  std::lock_guard lock(g_load_mu);
  if (g_load_count++ > 0) return;
  RegisterSMP(InvRegistry(), RemClassRegistry());
}

void FinalizeApisulLogService() {
  std::lock_guard lock(g_load_mu);
  if (g_load_count > 0) --g_load_count;
}

const TInterfaceInfo& ISMP() { return Model().Interface(); }
const TClassInfo& SMPClass(std::string_view name) { return Model().Class(name); }
const TTypeInfo& SMPType(std::string_view name) { return Model().Type(name); }
std::unique_ptr<TRemotable> NewSMPObject(std::string_view className) { return Model().New(className); }

}  // namespace integrations
