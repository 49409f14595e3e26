// Expansion of a SOAP client's contract tables (*.def, format in services/README.md) into the
// runtime's type descriptions, and their registration. One model per client, built once; it
// lives as long as the process. Registering is not thread-safe by itself (each client guards
// its start-up routine).
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"

namespace soap {

// One row of the contract and operation tables (contract_table_macros.h).
struct TContractRow {
  char Kind;  // C class, P property, O operation, A parameter, E end
  const char* A;
  const char* B;
  const char* C;
  const char* D;
  const char* E;
  int F;
  const char* G = nullptr;  // base class of a class, item name of a property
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
// One registration in a client's own order.
struct TOrderRow {
  char Kind;  // S slice start, C type class with its item names, E element class, I enumeration or array
  const char* Name;
};

// A type the client declares outside its tables (e.g. a byte stream), with its table namespace.
struct TExtraType {
  const TTypeInfo* Type;
  std::string NS;
};

struct TContractTables {
  std::string Interface;
  std::string GUID;
  std::vector<std::span<const TEnumRow>> Enums;
  std::vector<std::span<const TArrayRow>> Arrays;
  std::vector<std::span<const TContractRow>> Contracts;
  std::span<const TContractRow> Operations;
  std::vector<TExtraType> Extras;  // registered after the arrays
  // Item names: only for properties that name one (SOAP_PROP_ITEMS), or for every array property.
  bool MarkedItemsOnly = false;
  // An element class gets a type of its own (and is a type name) rather than its type class's.
  bool ElementOwnType = false;
};

class TContractModel {
 public:
  explicit TContractModel(const TContractTables& tables);
  TContractModel(const TContractModel&) = delete;
  TContractModel& operator=(const TContractModel&) = delete;
  virtual ~TContractModel() = default;

  const TInterfaceInfo& Interface() const { return intf_; }
  // Another interface over the same types (a second binding of the service).
  TInterfaceInfo Declare(std::string name, std::string guid, std::span<const TContractRow> operations) const;
  // A class (type or element class) or a type by its internal name; raises ESOAPError.
  const TClassInfo& Class(std::string_view name) const;
  const TTypeInfo& Type(std::string_view name) const;
  std::unique_ptr<TRemotable> New(std::string_view className) const;
  // Table namespace and XML name of a class, enumeration, array or extra type.
  std::string NamespaceOf(const TTypeInfo& t) const;
  std::string XmlOf(const TTypeInfo& t) const;
  bool HasNamespace(const TTypeInfo& t) const { return nsXml_.count(&t) != 0; }

  using TUriOf = std::function<std::string(const std::string& tableNamespace)>;
  // Enumerations, arrays and extras, then per contract its type class, its item names and its
  // element class.
  void RegisterTypes(TRemotableTypeRegistry& reg, const TUriOf& uriOf) const;
  // As above, but every item name after all the classes.
  void RegisterTypesInBlocks(TRemotableTypeRegistry& reg, const TUriOf& uriOf) const;
  // In the given order; with slice >= 0 only the rows of that slice.
  void RegisterTypes(TRemotableTypeRegistry& reg, const TUriOf& uriOf, std::span<const TOrderRow> order,
                     int slice = -1) const;
  // The interface as a document-style service: namespace and action from serviceNS, each
  // operation's "<op>Result" in resultNS; parameter options follow their types.
  void RegisterInterface(TInvokableClassRegistry& inv, const std::string& serviceNS, const TUriOf& uriOf,
                         const std::string& resultNS) const;

 private:
  struct Pair {
    TClassInfo* Complex;
    TClassInfo* Element;  // nullptr for a single-class contract
    std::string NS, Xml, ElemXml;
    std::vector<std::pair<std::string, std::string>> Marked;  // property, item name
  };
  struct ParamRule {
    std::string Method, Param;
  };
  const TTypeInfo& Resolve(const std::string& name) const;
  const Pair& PairOf(std::string_view name, bool element) const;
  bool Nullable(const std::string& method, const std::string& param) const;
  bool IsExtra(const TTypeInfo& t) const;
  void RegisterInfos(TRemotableTypeRegistry& reg, const TUriOf& uriOf) const;
  void RegisterInfo(TRemotableTypeRegistry& reg, const TUriOf& uriOf, const TTypeInfo& t) const;
  void RegisterComplex(TRemotableTypeRegistry& reg, const TUriOf& uriOf, const Pair& p) const;
  void RegisterItemNames(TRemotableTypeRegistry& reg, const Pair& p) const;
  void RegisterElement(TRemotableTypeRegistry& reg, const TUriOf& uriOf, const Pair& p) const;

  std::string name_;
  bool markedItemsOnly_;
  std::deque<TTypeInfo> types_;
  std::deque<TClassInfo> classes_;
  std::map<std::string, const TTypeInfo*, std::less<>> typeByName_;
  std::map<std::string, const TClassInfo*, std::less<>> classByName_;
  std::map<const TTypeInfo*, std::pair<std::string, std::string>> nsXml_;
  std::vector<Pair> pairs_;
  std::vector<const TTypeInfo*> infos_;  // enumerations, then arrays, then extras
  std::vector<const TTypeInfo*> extras_;
  std::vector<ParamRule> nullable_;
  TInterfaceInfo intf_;
};

}  // namespace soap
