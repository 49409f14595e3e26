/*
 * Builds the MDF-e model from its own tables and the shared ones, and registers it with the SOAP
 * runtime. MDFeModel creates the single instance that the interface accessor, the object factory
 * and the registration share. RegisterMDFeService works under a mutex and a load counter, which
 * FinalizeMDFeService steps back without undoing any registration.
 */
#include "services/fiscal/mdfe/MDFeService.h"

#include <mutex>
#include <span>

#include "services/fiscal/shared/shared_tables.h"

namespace fiscal {

namespace {

#include "platform/soap/contract_table_macros.h"
constexpr TEnumRow kEnums[] = {
#include "services/fiscal/mdfe/contracts/mdfe_enums.def"
};
constexpr TArrayRow kArrays[] = {
#include "services/fiscal/mdfe/contracts/mdfe_arrays.def"
};
constexpr TContractRow kContracts[] = {
#include "services/fiscal/mdfe/contracts/mdfe_contracts.def"
};
constexpr TContractRow kOperations[] = {
#include "services/fiscal/mdfe/contracts/operations.def"
};
#include "platform/soap/contract_table_macros_end.h"

std::mutex g_load_mu;
int g_load_count = 0;

}  // namespace

const TFiscalModel& MDFeModel() {
  // The spans are joined in the order written here: this client's contract rows come after the
  // shared envelopes but before the shared contracts.
  static const TFiscalModel m(TFiscalTables{
      "IMDFe",
      "{5C66A51F-2581-396D-29FE-2EF0CA825275}",
      {std::span<const TEnumRow>(kEnums), EnumsAll(), EnumsNFeMDFe(), EnumsCTeMDFe()},
      {ArraysAll(), ArraysCTeMDFe(), std::span<const TArrayRow>(kArrays)},
      {EnvelopesAll(), std::span<const TContractRow>(kContracts), ContractsAll(), ContractsNFeMDFe()},
      kOperations,
  });
  return m;
}

const soap::TInterfaceInfo& IMDFe() { return MDFeModel().Interface(); }

std::unique_ptr<soap::TRemotable> NewMDFeObject(std::string_view className) { return MDFeModel().New(className); }

void RegisterMDFeService() {
  // Held through the whole registration, so a second thread loading at the same time returns only
  // after the first has finished.
  std::lock_guard lock(g_load_mu);
  if (g_load_count++ > 0) return;
  // One routine for the interface and every type, unlike the NF-e and CT-e clients.
  MDFeModel().Register(soap::InvRegistry(), soap::RemClassRegistry(), TTypeOrder::ContractByContract);
}

void FinalizeMDFeService() {
  std::lock_guard lock(g_load_mu);
  if (g_load_count > 0) --g_load_count;
}

}  // namespace fiscal
