/*
 * Expands the CT-e tables into constant rows, joins them with the shared spans into one model and
 * registers that model with the SOAP runtime. CTeModel builds the model on first use, and the
 * interface accessor, the object factory and the registrations all read that one instance.
 * RegisterCTeService registers the interface before the types, under a mutex and a load counter
 * that FinalizeCTeService steps back.
 */
#include "services/fiscal/cte/CTeService.h"

#include <mutex>
#include <span>

#include "services/fiscal/shared/shared_tables.h"

namespace fiscal {

namespace {

#include "platform/soap/contract_table_macros.h"
constexpr TEnumRow kEnums[] = {
#include "services/fiscal/cte/contracts/cte_enums.def"
};
constexpr TArrayRow kArrays[] = {
#include "services/fiscal/cte/contracts/cte_arrays.def"
};
constexpr TContractRow kEnvelopes[] = {
#include "services/fiscal/cte/contracts/cte_envelopes.def"
};
constexpr TContractRow kContracts[] = {
#include "services/fiscal/cte/contracts/cte_contracts.def"
};
constexpr TContractRow kOperations[] = {
#include "services/fiscal/cte/contracts/operations.def"
};
#include "platform/soap/contract_table_macros_end.h"

std::mutex g_load_mu;
int g_load_count = 0;

}  // namespace

const TFiscalModel& CTeModel() {
  static const TFiscalModel m(TFiscalTables{
      "ICTe",
      "{34419398-8DEB-8BCA-3692-08ABF2F5E622}",
      {std::span<const TEnumRow>(kEnums), EnumsAll(), EnumsNFeCTe(), EnumsCTeMDFe()},
      {ArraysAll(), ArraysNFeCTe(), ArraysCTeMDFe(), std::span<const TArrayRow>(kArrays)},
      {EnvelopesAll(), std::span<const TContractRow>(kEnvelopes), ContractsAll(), ContractsNFeCTe(), std::span<const TContractRow>(kContracts)},
      kOperations,
  });
  return m;
}

const soap::TInterfaceInfo& ICTe() { return CTeModel().Interface(); }

std::unique_ptr<soap::TRemotable> NewCTeObject(std::string_view className) { return CTeModel().New(className); }

// Takes no lock, so RegisterCTeService can call it while holding the non-recursive mutex. A direct
// call bypasses the load counter.
void RegisterCTeTypes() { CTeModel().RegisterTypes(soap::RemClassRegistry(), TTypeOrder::InBlocks); }

void RegisterCTeService() {
  std::lock_guard lock(g_load_mu);
  // The test reads the count before the increment: with no earlier load it sees 0 and registers,
  // while a second load sees 1 and returns.
  if (g_load_count++ > 0) return;
  CTeModel().RegisterInterface(soap::InvRegistry());
  RegisterCTeTypes();
}

void FinalizeCTeService() {
  std::lock_guard lock(g_load_mu);
  if (g_load_count > 0) --g_load_count;
}

}  // namespace fiscal
