// The tables of the types that two or three of the fiscal clients register, one span per group
// of clients (all three, NF-e and CT-e, NF-e and MDF-e, CT-e and MDF-e).
#pragma once
#include <span>

#include "services/fiscal/shared/fiscal_model.h"

namespace fiscal {

std::span<const TEnumRow> EnumsAll();
std::span<const TEnumRow> EnumsNFeCTe();
std::span<const TEnumRow> EnumsNFeMDFe();
std::span<const TEnumRow> EnumsCTeMDFe();

std::span<const TArrayRow> ArraysAll();
std::span<const TArrayRow> ArraysNFeCTe();
std::span<const TArrayRow> ArraysCTeMDFe();

// The envelopes RetornoOfboolean and RetornoOfstring.
std::span<const TContractRow> EnvelopesAll();
std::span<const TContractRow> ContractsAll();
std::span<const TContractRow> ContractsNFeCTe();
std::span<const TContractRow> ContractsNFeMDFe();

}  // namespace fiscal
