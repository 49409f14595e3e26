// Client of the route-planning ".asmx" service: the SOAP binding SiviraFullWebServiceSoap
// (27 operations) and the plain HTTP bindings SiviraFullWebServiceHttpGet and
// SiviraFullWebServiceHttpPost (11 operations, all parameters strings), with the contracts and
// arrays written as data under contracts/. RegisterRavexService registers the three interfaces
// and the types once per load; no method or parameter information is registered. Login and
// password are parameters of every call; nothing here keeps them.
#pragma once
#include <memory>
#include <string_view>

#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"

namespace integrations {

void RegisterRavexService();
void FinalizeRavexService();
void RegisterRavex(soap::TInvokableClassRegistry& inv, soap::TRemotableTypeRegistry& types);

const soap::TInterfaceInfo& SiviraFullWebServiceSoap();
const soap::TInterfaceInfo& SiviraFullWebServiceHttpGet();
const soap::TInterfaceInfo& SiviraFullWebServiceHttpPost();
const soap::TClassInfo& RavexClass(std::string_view name);
const soap::TTypeInfo& RavexType(std::string_view name);
std::unique_ptr<soap::TRemotable> NewRavexObject(std::string_view className);

}  // namespace integrations
