/*
 * Turns the NF-e tables into constant rows, combines them with the shared spans and registers the
 * resulting model with the SOAP runtime. NFeModel holds the one instance behind the interface
 * accessor, the object factory and both registration routines. RegisterNFeService registers the
 * interface and then the types, guarded by a mutex and a load counter that FinalizeNFeService
 * steps back.
 */
#include "services/fiscal/nfe/NFeService.h"

#include <mutex>
#include <span>

#include "services/fiscal/shared/shared_tables.h"

namespace fiscal {

namespace {

#include "platform/soap/contract_table_macros.h"
// The rows in the .def files are macro calls, so these arrays must stay between the two macro
// includes.
constexpr TEnumRow kEnums[] = {
#include "services/fiscal/nfe/contracts/nfe_enums.def"
};
constexpr TArrayRow kArrays[] = {
#include "services/fiscal/nfe/contracts/nfe_arrays.def"
};
constexpr TContractRow kEnvelopes[] = {
#include "services/fiscal/nfe/contracts/nfe_envelopes.def"
};
constexpr TContractRow kContracts[] = {
#include "services/fiscal/nfe/contracts/nfe_contracts.def"
};
constexpr TContractRow kOperations[] = {
#include "services/fiscal/nfe/contracts/operations.def"
};
#include "platform/soap/contract_table_macros_end.h"

std::mutex g_load_mu;
int g_load_count = 0;

}  // namespace

const TFiscalModel& NFeModel() {
  // Built on the first call, which C++ makes thread-safe. The spans refer to arrays with static
  // storage, so they stay valid as long as the model.
  static const TFiscalModel m(TFiscalTables{
      "INFe",
      "{962A44B6-80C1-3A54-84D7-09A893F36BCC}",
      {EnumsAll(), EnumsNFeCTe(), EnumsNFeMDFe(), std::span<const TEnumRow>(kEnums)},
      {ArraysAll(), ArraysNFeCTe(), std::span<const TArrayRow>(kArrays)},
      {EnvelopesAll(), std::span<const TContractRow>(kEnvelopes), ContractsAll(), ContractsNFeCTe(), ContractsNFeMDFe(), std::span<const TContractRow>(kContracts)},
      kOperations,
  });
  return m;
}

const soap::TInterfaceInfo& INFe() { return NFeModel().Interface(); }

std::unique_ptr<soap::TRemotable> NewNFeObject(std::string_view className) { return NFeModel().New(className); }

void RegisterNFeTypes() { NFeModel().RegisterTypes(soap::RemClassRegistry(), TTypeOrder::ContractByContract); }

void RegisterNFeService() {
  std::lock_guard lock(g_load_mu);
  if (g_load_count++ > 0) return;
  NFeModel().RegisterInterface(soap::InvRegistry());
  RegisterNFeTypes();
}

void FinalizeNFeService() {
  std::lock_guard lock(g_load_mu);
  if (g_load_count > 0) --g_load_count;
}

}  // namespace fiscal
