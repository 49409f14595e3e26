// Expansion of a SOAP client's contract tables (*.def, format in services/README.md) into the
// runtime's type descriptions, for the integration clients of trips/, routes/ and misc/.
// Beyond the cargo format these tables use: SOAP_CLASS with empty element columns for a
// single-class contract, SOAP_CLASS_EXT naming the base contract, SOAP_PROP_ITEMS naming the
// item element of an array property (only such properties get an item-name entry), the types
// SmallInt and Byte, and SOAP_OP with an empty result for an operation that answers nothing.
// A model is built once per client and lives as long as the process.
#pragma once
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"

namespace integrations {

// The namespace hosts and URIs of the integration clients. Set before the clients register;
// each registration copies the values it uses.
struct TIntegrationNamespaces {
  std::string WcfServiceHost = "tempuri.org";  // the WCF placeholder namespace
  std::string DataContractHost = "schemas.datacontract.org";
  std::string RouteServiceHost = "localhost";   // host of the route-planning ".asmx" page
  std::string TransactionNamespace = "http://localhost/WSTransacional";  // key/value service
  std::string TraceabilityNamespace = "http://localhost/leitorcarnes/";  // ends in a slash

  std::string WcfService() const { return "http://" + WcfServiceHost + "/"; }
  std::string DataContract(std::string_view tail) const {
    return "http://" + DataContractHost + "/2004/07/" + std::string(tail);
  }
  std::string RouteService() const { return "http://" + RouteServiceHost + "/sivirafull/Service.asmx"; }
};
TIntegrationNamespaces& IntegrationNamespaces();

struct TContractRow {
  char Kind;  // C class, P property, O operation, A parameter, E end
  const char* A;
  const char* B;
  const char* C;
  const char* D;
  const char* E;
  const char* G;  // base class of a class, item name of a property
  int F;
};
struct TArrayRow {
  const char* Name;
  const char* Xml;
  const char* NS;
  const char* Elem;
};
// One registration of a class or array in a client's own order.
struct TOrderRow {
  char Kind;  // C type class with its item names, E element class, I array type
  const char* Name;
};

struct TClientTables {
  std::string Interface;
  std::string GUID;
  std::span<const TArrayRow> Arrays;
  std::span<const TContractRow> Contracts;
  std::span<const TContractRow> Operations;
};

class TContractModel {
 public:
  explicit TContractModel(const TClientTables& tables);
  TContractModel(const TContractModel&) = delete;
  TContractModel& operator=(const TContractModel&) = delete;

  const soap::TInterfaceInfo& Interface() const { return intf_; }
  // Another interface over the same types (a second binding of the service).
  soap::TInterfaceInfo Declare(std::string name, std::string guid, std::span<const TContractRow> operations) const;
  // A class (type or element class) or a type by its internal name; raises ESOAPError.
  const soap::TClassInfo& Class(std::string_view name) const;
  const soap::TTypeInfo& Type(std::string_view name) const;
  std::unique_ptr<soap::TRemotable> New(std::string_view className) const;
  // Table namespace and XML name of a class or array type.
  std::string NamespaceOf(const soap::TTypeInfo& t) const;
  std::string XmlOf(const soap::TTypeInfo& t) const;

  using TUriOf = std::function<std::string(const std::string& tableNamespace)>;
  // Types in declaration order: the arrays, then per contract its type class, its item names
  // and its element class.
  void RegisterTypes(soap::TRemotableTypeRegistry& reg, const TUriOf& uriOf) const;
  // Types in the given order.
  void RegisterTypes(soap::TRemotableTypeRegistry& reg, const TUriOf& uriOf, std::span<const TOrderRow> order) const;

 private:
  struct Pair {
    soap::TClassInfo* Complex;
    soap::TClassInfo* Element;  // nullptr for a single-class contract
    std::string NS, Xml, ElemXml;
    std::vector<std::pair<std::string, std::string>> Items;  // property, item name
  };
  const soap::TTypeInfo& Resolve(const std::string& name) const;
  const Pair& PairOf(std::string_view name, bool element) const;
  void RegisterComplex(soap::TRemotableTypeRegistry& reg, const TUriOf& uriOf, const Pair& p) const;
  void RegisterElement(soap::TRemotableTypeRegistry& reg, const TUriOf& uriOf, const Pair& p) const;
  void RegisterArray(soap::TRemotableTypeRegistry& reg, const TUriOf& uriOf, const soap::TTypeInfo& t) const;

  std::deque<soap::TTypeInfo> types_;
  std::deque<soap::TClassInfo> classes_;
  std::map<std::string, const soap::TTypeInfo*, std::less<>> typeByName_;
  std::map<std::string, const soap::TClassInfo*, std::less<>> classByName_;
  std::map<const soap::TTypeInfo*, std::pair<std::string, std::string>> nsXml_;
  std::vector<Pair> pairs_;
  std::vector<const soap::TTypeInfo*> arrays_;
  soap::TInterfaceInfo intf_;
};

// The declaration of an interface whose parameters and results are all strings (the clients
// without contracts): "op(p1 p2 ...)" per method; a trailing "!" marks one without a result.
soap::TInterfaceInfo StringInterface(std::string name, std::string guid, std::initializer_list<const char*> methods);

}  // namespace integrations

