/*
 * Holds the rows of the types used by more than one fiscal client and hands them out as spans.
 * Each array is filled from one .def file through the contract macros and stays private to this
 * file; the accessors are the way in for the client models. A client joins the group common to all
 * three with the pair groups that include it, so a row belongs in one group only: repeated in a
 * second, it could reach the same client twice.
 */
#include "services/fiscal/shared/shared_tables.h"

namespace fiscal {

namespace {

#include "platform/soap/contract_table_macros.h"
// The array takes its length from the .def file, and the span follows it, so a new row needs no
// change here. Standard C++ rejects an empty list, so at least one row must remain.
constexpr TEnumRow kEnumsAll[] = {
#include "services/fiscal/shared/contracts/all_enums.def"
};
constexpr TEnumRow kEnumsNFeCTe[] = {
#include "services/fiscal/shared/contracts/nfe_cte_enums.def"
};
constexpr TEnumRow kEnumsNFeMDFe[] = {
#include "services/fiscal/shared/contracts/nfe_mdfe_enums.def"
};
constexpr TEnumRow kEnumsCTeMDFe[] = {
#include "services/fiscal/shared/contracts/cte_mdfe_enums.def"
};
constexpr TArrayRow kArraysAll[] = {
#include "services/fiscal/shared/contracts/all_arrays.def"
};
constexpr TArrayRow kArraysNFeCTe[] = {
#include "services/fiscal/shared/contracts/nfe_cte_arrays.def"
};
constexpr TArrayRow kArraysCTeMDFe[] = {
#include "services/fiscal/shared/contracts/cte_mdfe_arrays.def"
};
constexpr TContractRow kEnvelopesAll[] = {
#include "services/fiscal/shared/contracts/all_envelopes.def"
};
constexpr TContractRow kContractsAll[] = {
#include "services/fiscal/shared/contracts/all_contracts.def"
};
constexpr TContractRow kContractsNFeCTe[] = {
#include "services/fiscal/shared/contracts/nfe_cte_contracts.def"
};
constexpr TContractRow kContractsNFeMDFe[] = {
#include "services/fiscal/shared/contracts/nfe_mdfe_contracts.def"
};
#include "platform/soap/contract_table_macros_end.h"

}  // namespace

std::span<const TEnumRow> EnumsAll() { return kEnumsAll; }
std::span<const TEnumRow> EnumsNFeCTe() { return kEnumsNFeCTe; }
std::span<const TEnumRow> EnumsNFeMDFe() { return kEnumsNFeMDFe; }
std::span<const TEnumRow> EnumsCTeMDFe() { return kEnumsCTeMDFe; }
std::span<const TArrayRow> ArraysAll() { return kArraysAll; }
std::span<const TArrayRow> ArraysNFeCTe() { return kArraysNFeCTe; }
std::span<const TArrayRow> ArraysCTeMDFe() { return kArraysCTeMDFe; }
std::span<const TContractRow> EnvelopesAll() { return kEnvelopesAll; }
std::span<const TContractRow> ContractsAll() { return kContractsAll; }
std::span<const TContractRow> ContractsNFeCTe() { return kContractsNFeCTe; }
std::span<const TContractRow> ContractsNFeMDFe() { return kContractsNFeMDFe; }

}  // namespace fiscal
