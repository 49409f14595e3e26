// The expansion that turns a fiscal client's contract tables (services/fiscal/**/contracts/*.def,
// format in services/README.md) into the runtime's type descriptions, and the registration of
// an interface and its types in the SOAP registries. The NF-e, CT-e and MDF-e clients differ
// only in their tables and in the order their types are registered.
// A model is built once per client and lives as long as the process; registering is not
// thread-safe by itself (each client guards its start-up routine).
#pragma once
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"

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

// One row of the contract and operation tables.
struct TContractRow {
  char Kind;  // C class, P property, O operation, A parameter, E end
  const char* A;
  const char* B;
  const char* C;
  const char* D;
  const char* E;
  int F;
};
struct TEnumRow {
  const char* Name;
  const char* Xml;
  const char* NS;
  const char* Values;
};
struct TArrayRow {
  const char* Name;
  const char* Xml;
  const char* NS;
  const char* Elem;
};

struct TFiscalTables {
  std::string Interface;
  std::string GUID;
  std::vector<std::span<const TEnumRow>> Enums;
  std::vector<std::span<const TArrayRow>> Arrays;
  std::vector<std::span<const TContractRow>> Contracts;
  std::span<const TContractRow> Operations;
};

// How a client orders its type registrations.
enum class TTypeOrder {
  ContractByContract,  // enums, arrays, then per contract: type class, item names, element class
  InBlocks,            // enums, arrays, every class pair, then every item name
};

class TFiscalModel {
 public:
  explicit TFiscalModel(const TFiscalTables& tables);
  TFiscalModel(const TFiscalModel&) = delete;
  TFiscalModel& operator=(const TFiscalModel&) = delete;

  const soap::TInterfaceInfo& Interface() const { return intf_; }
  // A class (type class or element class) or a type by its internal name; raises ESOAPError.
  const soap::TClassInfo& Class(std::string_view name) const;
  const soap::TTypeInfo& Type(std::string_view name) const;
  std::unique_ptr<soap::TRemotable> New(std::string_view className) const;

  // Registers the interface (namespace, encoding "utf-8", action "<service>/<Interface>/%operationName%",
  // ioDocument), its operations and parameters, then the types in the given order.
  void Register(soap::TInvokableClassRegistry& inv, soap::TRemotableTypeRegistry& types, TTypeOrder order) const;
  void RegisterInterface(soap::TInvokableClassRegistry& inv) const;
  void RegisterTypes(soap::TRemotableTypeRegistry& types, TTypeOrder order) const;

 private:
  struct Pair {
    soap::TClassInfo* Complex;
    soap::TClassInfo* Element;
    std::string NS, Xml, ElemXml;
  };
  struct Named {
    const soap::TTypeInfo* Type;
    std::string NS, Xml;
  };
  struct ParamRule {
    std::string Method, Param;
    int Nullable;
  };
  const soap::TTypeInfo& Resolve(const std::string& name) const;
  std::string XmlOf(const soap::TTypeInfo& t) const;
  std::string NSOf(const soap::TTypeInfo& t) const;
  void RegisterItemNames(soap::TRemotableTypeRegistry& types, const Pair& p) const;

  std::deque<soap::TTypeInfo> types_;
  std::deque<soap::TClassInfo> classes_;
  std::map<std::string, const soap::TTypeInfo*, std::less<>> typeByName_;
  std::map<std::string, const soap::TClassInfo*, std::less<>> classByName_;
  std::map<const soap::TTypeInfo*, std::pair<std::string, std::string>> nsXml_;
  std::vector<Pair> pairs_;
  std::vector<Named> infos_;  // enumerations, then arrays, then the byte stream
  std::vector<ParamRule> nullable_;
  soap::TInterfaceInfo intf_;
};

// The byte-stream type of the message namespace (file and image uploads).
const soap::TTypeInfo& StreamBodyType();

}  // namespace fiscal
