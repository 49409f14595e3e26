// Client of the meat-traceability service (interface LeitorCarnesWS, one operation `xml`):
// strings only, document style, registered with the encoding "UTF-8" and an empty SOAP action.
// The namespace is IntegrationNamespaces().TraceabilityNamespace. RegisterLeitorCarnesService
// registers it once per load; the company code and password are parameters of the call.
#pragma once
#include "platform/soap/registry.h"

namespace integrations {

void RegisterLeitorCarnesService();
void FinalizeLeitorCarnesService();
void RegisterLeitorCarnes(soap::TInvokableClassRegistry& inv);

const soap::TInterfaceInfo& LeitorCarnesWS();

}  // namespace integrations
