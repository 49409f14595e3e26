// The fiscal clients' model: their contract tables (services/fiscal/**/contracts/*.def, format
// in services/README.md) expanded by soap::TContractModel, with the clients' namespaces and the
// message namespace's byte stream. The NF-e, CT-e and MDF-e clients differ only in their tables
// and in the order their types are registered.
#pragma once
#include <string>
#include <string_view>
#include <span>
#include <vector>

#include "platform/soap/contract_tables.h"

namespace fiscal {

// The namespace hosts, one value per role. Set before the clients register; each registration
// copies the values it uses.
struct TFiscalNamespaces {
  std::string ServiceHost = "tempuri.org";                 // the WCF placeholder namespace
  std::string DataContractHost = "schemas.datacontract.org";
  std::string ArraysHost = "schemas.microsoft.com";
  std::string MessageHost = "schemas.microsoft.com";

  std::string Service() const { return "http://" + ServiceHost + "/"; }
  std::string DataContractRoot() const { return "http://" + DataContractHost + "/2004/07/"; }
  std::string Arrays() const { return "http://" + ArraysHost + "/2003/10/Serialization/Arrays"; }
  std::string Message() const { return "http://" + MessageHost + "/Message"; }
  // URI of a namespace written in the tables: a tail below the data-contract root, or the
  // markers "@Arrays" and "@Message".
  std::string URI(std::string_view tail) const;
};
TFiscalNamespaces& FiscalNamespaces();

using soap::TArrayRow;
using soap::TContractRow;
using soap::TEnumRow;

// A fiscal client's tables; the message namespace's byte stream comes with every client.
struct TFiscalTables {
  std::string Interface;
  std::string GUID;
  std::vector<std::span<const TEnumRow>> Enums;
  std::vector<std::span<const TArrayRow>> Arrays;
  std::vector<std::span<const TContractRow>> Contracts;
  std::span<const TContractRow> Operations;

  operator soap::TContractTables() const;
};

// How a client orders its type registrations.
enum class TTypeOrder {
  ContractByContract,  // enums, arrays, then per contract: type class, item names, element class
  InBlocks,            // enums, arrays, every class pair, then every item name
};

class TFiscalModel : public soap::TContractModel {
 public:
  explicit TFiscalModel(const TFiscalTables& tables);

  // Registers the interface (namespace, encoding "utf-8", action "<service>/<Interface>/%operationName%",
  // ioDocument), its operations and parameters, then the types in the given order.
  void Register(soap::TInvokableClassRegistry& inv, soap::TRemotableTypeRegistry& types, TTypeOrder order) const;
  void RegisterInterface(soap::TInvokableClassRegistry& inv) const;
  void RegisterTypes(soap::TRemotableTypeRegistry& types, TTypeOrder order) const;
};

// The byte-stream type of the message namespace (file and image uploads).
const soap::TTypeInfo& StreamBodyType();

}  // namespace fiscal
