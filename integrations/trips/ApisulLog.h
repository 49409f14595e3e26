// Client of the trip-registration service (interface ISMP): twelve operations, 44 contracts and
// 19 array types written as data under contracts/, registered in the SOAP runtime once per load
// by RegisterApisulLogService. Nothing in the library calls the service; a caller builds a
// soap::TSOAPClient for ISMP() with its own transport (endpoint) and passes its token per call.
#pragma once
#include <memory>
#include <string_view>

#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"

namespace integrations {

// Start-up routine: the interface, its operations, then every type, once per load.
void RegisterApisulLogService();
void FinalizeApisulLogService();
// The same registrations into the given registries (what the start-up routine runs).
void RegisterSMP(soap::TInvokableClassRegistry& inv, soap::TRemotableTypeRegistry& types);

const soap::TInterfaceInfo& ISMP();
// A type class ("SMPModeloIntegracao2"), element class ("SMPModeloIntegracao") or array type.
const soap::TClassInfo& SMPClass(std::string_view name);
const soap::TTypeInfo& SMPType(std::string_view name);
std::unique_ptr<soap::TRemotable> NewSMPObject(std::string_view className);

}  // namespace integrations
