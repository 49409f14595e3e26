/*
 * Describes one SOAP interface and its operations as data, then enters it in an invocation
 * registry with its namespace, SOAP action and document option. The start-up routine does this for
 * the shared registry under a lock and a load counter; the finalizer lowers that counter and
 * leaves the registry entries in place.
 */
#include "integrations/routes/VisiLogRotas.h"

#include <mutex>

#include "integrations/misc/soap_tables.h"

namespace integrations {

using namespace soap;

namespace {
std::mutex g_load_mu;
int g_load_count = 0;
}  // namespace

const TInterfaceInfo& VisiLog_Rotas_PRO_WSSoap() {
  static const TInterfaceInfo intf = StringInterface(
      "VisiLog_Rotas_PRO_WSSoap", "{9077118E-58D1-808B-0617-66BCB229FBDB}",
      {"getRotas(SeacAut Lote status codRota date)", "deletePedidosLote(SeacAut Lote Justificativa)",
       "getRotasPer(SeacAut Lote status codRota dateI dateF)"});
  return intf;
}

void RegisterVisiLogRotas(TInvokableClassRegistry& inv) {
  const TInterfaceInfo& intf = VisiLog_Rotas_PRO_WSSoap();
  const std::string ns = IntegrationNamespaces().WcfService();
  inv.RegisterInterface(intf, ns, "utf-8", "", "");
  inv.RegisterDefaultSOAPAction(intf, ns + "%operationName%");
  inv.RegisterInvokeOptions(intf, TIntfInvokeOption::ioDocument);
}

void RegisterVisiLogRotasService() {
  std::lock_guard lock(g_load_mu);
  if (g_load_count++ > 0) return;
  RegisterVisiLogRotas(InvRegistry());
}

void FinalizeVisiLogRotasService() {
  std::lock_guard lock(g_load_mu);
  // Stops at zero: a surplus finalize that took the count to -1 would let the next two loads both
  // register.
  if (g_load_count > 0) --g_load_count;
}

}  // namespace integrations
