// Client of the cargo-insurance registration service (interface ATMWebSvrPortType): seven
// operations of string parameters and results, RPC style with SOAP-encoded parts, registered
// with the encoding "ISO-8859-1" and no type. RegisterATMWebSvrService registers it once per
// load. Credentials (usuario, senha, codatm) are parameters of every call.
#pragma once
#include "platform/soap/registry.h"

namespace integrations {

void RegisterATMWebSvrService();
void FinalizeATMWebSvrService();
void RegisterATMWebSvr(soap::TInvokableClassRegistry& inv);

const soap::TInterfaceInfo& ATMWebSvrPortType();

}  // namespace integrations
