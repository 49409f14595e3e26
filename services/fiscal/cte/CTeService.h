// Client of the platform's CT-e service (interface ICTe, 42 operations): the operations, the service's own envelopes, contracts,
// arrays and enumerations (tables under contracts/, shared types under ../shared/contracts/),
// registered in the SOAP runtime's registries once per load by RegisterCTeService.
// Nothing in the library calls the service; a caller builds a soap::TSOAPClient for ICTe(),
// creates request contracts with NewCTeObject and reads the result envelope it answers.
#pragma once
#include <memory>
#include <string_view>

#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"
#include "services/fiscal/shared/fiscal_model.h"

namespace fiscal {

// Start-up routine: registers ICTe and its types the first time it runs in the process (a load
// counter makes later calls return at once). The shut-down routine only steps the counter back;
// registrations stay until the process ends.
void RegisterCTeService();
void FinalizeCTeService();
// The type registrations that RegisterCTeService runs after the interface.
void RegisterCTeTypes();

const soap::TInterfaceInfo& ICTe();
// The client's types by internal name (type classes "Pessoa2", element classes "Pessoa",
// arrays, enumerations); raise ESOAPError for an unknown name.
const TFiscalModel& CTeModel();
std::unique_ptr<soap::TRemotable> NewCTeObject(std::string_view className);

}  // namespace fiscal
