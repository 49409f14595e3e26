// Client of the platform's MDF-e service (interface IMDFe, 11 operations): the operations, the service's own envelopes, contracts,
// arrays and enumerations (tables under contracts/, shared types under ../shared/contracts/),
// registered in the SOAP runtime's registries once per load by RegisterMDFeService.
// Nothing in the library calls the service; a caller builds a soap::TSOAPClient for IMDFe(),
// creates request contracts with NewMDFeObject and reads the result envelope it answers.
#pragma once
#include <memory>
#include <string_view>

#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"
#include "services/fiscal/shared/fiscal_model.h"

namespace fiscal {

// Start-up routine: registers IMDFe and its types the first time it runs in the process (a load
// counter makes later calls return at once). The shut-down routine only steps the counter back;
// registrations stay until the process ends.
void RegisterMDFeService();
void FinalizeMDFeService();

const soap::TInterfaceInfo& IMDFe();
// The client's types by internal name (type classes "Pessoa2", element classes "Pessoa",
// arrays, enumerations); raise ESOAPError for an unknown name.
const TFiscalModel& MDFeModel();
std::unique_ptr<soap::TRemotable> NewMDFeObject(std::string_view className);

}  // namespace fiscal
