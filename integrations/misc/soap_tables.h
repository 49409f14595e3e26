// The integration clients of trips/, routes/ and misc/: their namespaces, their contract tables
// (format in services/README.md, expanded by soap::TContractModel) and the string-only
// interfaces of the clients without contracts.
#pragma once
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/soap/contract_tables.h"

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

using soap::TArrayRow;
using soap::TContractModel;
using soap::TContractRow;
using soap::TOrderRow;

// An integration client's tables: no enumerations; only properties that name their item
// element get an item name, and an element class is a type of its own.
struct TClientTables {
  std::string Interface;
  std::string GUID;
  std::span<const TArrayRow> Arrays;
  std::span<const TContractRow> Contracts;
  std::span<const TContractRow> Operations;

  operator soap::TContractTables() const {
    return soap::TContractTables{Interface, GUID, {}, {Arrays}, {Contracts}, Operations, {}, true, true};
  }
};

// The declaration of an interface whose parameters and results are all strings (the clients
// without contracts): "op(p1 p2 ...)" per method; a trailing "!" marks one without a result.
soap::TInterfaceInfo StringInterface(std::string name, std::string guid, std::initializer_list<const char*> methods);

}  // namespace integrations

