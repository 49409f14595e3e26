// The shared library's load and unload. Each service client module's start-up code registers its
// interfaces and types, the filter and listing modules install their factories in the list base;
// then the start block runs. Unloading finalizes in reverse order.
#include "framework/filter_global2.h"
#include "framework/list_services.h"
#include "framework/listing5.h"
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

// The framework's modules with start-up code: the list base reaches them through factories.
constexpr ClientModule kModulosBase[] = {
    {RegistraFiltroGlobal2, [] { CriaFiltroGlobal2() = nullptr; }},
    {RegistraListagem5, [] { CriaListagem5() = nullptr; }},
};

__attribute__((constructor)) void AoCarregar() {
  for (const auto& m : kClientes) m.registra();
  for (const auto& m : kModulosBase) m.registra();
  IniciaBiblioteca();
}

__attribute__((destructor)) void AoDescarregar() {
  FinalizaBiblioteca();
  for (auto it = std::rbegin(kModulosBase); it != std::rend(kModulosBase); ++it) it->finaliza();
  for (auto it = std::rbegin(kClientes); it != std::rend(kClientes); ++it) it->finaliza();
}

}  // namespace
