// Client of the second route-planning service (interface VisiLog_Rotas_PRO_WSSoap): three
// operations of string parameters and results, document style, in the WCF placeholder
// namespace, whose SOAP action is that namespace followed directly by the operation name.
// RegisterVisiLogRotasService registers it once per load; SeacAut is a parameter of every call.
#pragma once
#include "platform/soap/registry.h"

namespace integrations {

void RegisterVisiLogRotasService();
void FinalizeVisiLogRotasService();
void RegisterVisiLogRotas(soap::TInvokableClassRegistry& inv);

const soap::TInterfaceInfo& VisiLog_Rotas_PRO_WSSoap();

}  // namespace integrations
