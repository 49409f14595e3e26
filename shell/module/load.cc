// The shared library's load and unload. Each service client module's start-up code registers its
// interfaces and types first; then the start block runs. Unloading finalizes in reverse order.
#include "integrations/misc/ATMWebSvr.h"
#include "integrations/misc/LeitorCarnes.h"
#include "integrations/misc/U_SDM.h"
#include "integrations/misc/WS_PamCard.h"
#include "integrations/routes/Ravex.h"
#include "integrations/routes/VisiLogRotas.h"
#include "integrations/trips/ApisulLog.h"
#include "services/cargo/WSCargas.h"
#include "services/fiscal/cte/CTeService.h"
#include "services/fiscal/listing/InvoiceCareService.h"
#include "services/fiscal/mdfe/MDFeService.h"
#include "services/fiscal/nfe/NFeService.h"
#include "shell/library.h"

namespace {

struct ClientModule {
  void (*registra)();
  void (*finaliza)();
};

// In link order of the original modules: cargo, fiscal, then the other integrations.
constexpr ClientModule kClientes[] = {
    {cargas::RegisterCargasService, cargas::FinalizeCargasService},
    {fiscal::RegisterNFeService, fiscal::FinalizeNFeService},
    {fiscal::RegisterCTeService, fiscal::FinalizeCTeService},
    {fiscal::RegisterMDFeService, fiscal::FinalizeMDFeService},
    {fiscal::RegisterInvoiceCareService, fiscal::FinalizeInvoiceCareService},
    {integrations::RegisterApisulLogService, integrations::FinalizeApisulLogService},
    {integrations::RegisterRavexService, integrations::FinalizeRavexService},
    {integrations::RegisterVisiLogRotasService, integrations::FinalizeVisiLogRotasService},
    {integrations::RegisterPamCardService, integrations::FinalizePamCardService},
    {integrations::RegisterATMWebSvrService, integrations::FinalizeATMWebSvrService},
    {integrations::RegisterSDMServices, integrations::FinalizeSDMServices},
    {integrations::RegisterLeitorCarnesService, integrations::FinalizeLeitorCarnesService},
};

__attribute__((constructor)) void AoCarregar() {
  for (const auto& m : kClientes) m.registra();
  IniciaBiblioteca();
}

__attribute__((destructor)) void AoDescarregar() {
  FinalizaBiblioteca();
  for (auto it = std::rbegin(kClientes); it != std::rend(kClientes); ++it) it->finaliza();
}

}  // namespace
