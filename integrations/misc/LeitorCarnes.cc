/*
 * Builds a one-operation interface description in which every value is a string and enters it in
 * an invokable registry with its namespace, encoding, empty action and document style. The service
 * pair wraps this in a load count, so InvRegistry() is filled only when the count leaves zero.
 */
#include "integrations/misc/LeitorCarnes.h"

#include <mutex>

#include "integrations/misc/soap_tables.h"

namespace integrations {

using namespace soap;

namespace {
std::mutex g_load_mu;
int g_load_count = 0;
}  // namespace

const TInterfaceInfo& LeitorCarnesWS() {
  static const TInterfaceInfo intf =
      StringInterface("LeitorCarnesWS", "{A48CE8A4-A109-2C0F-7C19-6F8A7CD753CD}", {"xml(xml codigoEmpresa senha)"});
  return intf;
}

void RegisterLeitorCarnes(TInvokableClassRegistry& inv) {
  const TInterfaceInfo& intf = LeitorCarnesWS();
  inv.RegisterInterface(intf, IntegrationNamespaces().TraceabilityNamespace, "UTF-8", "", "");
  // Registered empty on purpose: every call carries the empty action.
  inv.RegisterDefaultSOAPAction(intf, "");
  inv.RegisterInvokeOptions(intf, TIntfInvokeOption::ioDocument);
}

void RegisterLeitorCarnesService() {
  std::lock_guard lock(g_load_mu);
  if (g_load_count++ > 0) return;
  RegisterLeitorCarnes(InvRegistry());
}

// Lowers the count without removing anything from the registry. The check keeps an unmatched call
// from taking it below zero, which would make a later load skip registration.
void FinalizeLeitorCarnesService() {
  std::lock_guard lock(g_load_mu);
  if (g_load_count > 0) --g_load_count;
}

}  // namespace integrations
