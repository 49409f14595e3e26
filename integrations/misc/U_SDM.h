// Clients of the postal-code service (ISDMCep) and the NF-e data service (ISDM), both remote
// data modules in RPC style with SOAP-encoded parts: the seven data-provider operations and two
// lookups each, with the plain record classes CepStruct and NFeStruct (every property always
// written) and their arrays. RegisterSDMServices registers both once per load.
#pragma once
#include <memory>
#include <string_view>

#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"

namespace integrations {

void RegisterSDMServices();
void FinalizeSDMServices();
void RegisterSDMCep(soap::TInvokableClassRegistry& inv, soap::TRemotableTypeRegistry& types);
void RegisterSDM(soap::TInvokableClassRegistry& inv, soap::TRemotableTypeRegistry& types);

const soap::TInterfaceInfo& ISDMCep();
const soap::TInterfaceInfo& ISDM();
// "CepStruct", "NFeStruct" and the arrays "CepStructArray", "NFeStructArray".
const soap::TClassInfo& SDMClass(std::string_view name);
const soap::TTypeInfo& SDMType(std::string_view name);
std::unique_ptr<soap::TRemotable> NewSDMObject(std::string_view className);

}  // namespace integrations
