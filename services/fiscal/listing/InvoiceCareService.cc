/*
 * Describes the two-operation listing interface by hand, without contract tables, and registers it
 * with the SOAP runtime. The method rows point at the two result types, and
 * RegisterInvoiceCareService hands those same objects to the type registry. The service namespace
 * is read during registration, so a different host must be set before that.
 */
#include "services/fiscal/listing/InvoiceCareService.h"

#include <mutex>

#include "services/fiscal/shared/fiscal_model.h"

namespace fiscal {

using namespace soap;

namespace {

std::mutex g_load_mu;
int g_load_count = 0;

}  // namespace

const TTypeInfo& ObterDadosNFeResult() {
  // A function-local static has one address until the process ends, so the pointer kept in the
  // method row stays valid.
  static const TTypeInfo t{"ObterDadosNFeResult", TypeKind::String, {}, nullptr, nullptr};
  return t;
}

const TTypeInfo& ObterListagemNFeResult() {
  static const TTypeInfo t{"ObterListagemNFeResult", TypeKind::String, {}, nullptr, nullptr};
  return t;
}

const TInterfaceInfo& InvoiceCareServicesSoap() {
  static const TInterfaceInfo intf{
      "InvoiceCareServicesSoap",
      "{FD8528D2-28B5-6B58-DB7B-2B480F856475}",
      {
          TMethodDecl{"ObterDadosNFe",
                      {{"userName", &TypeString()}, {"Password", &TypeString()}, {"chaveNFe", &TypeString()}},
                      &ObterDadosNFeResult()},
          TMethodDecl{"ObterListagemNFe",
                      {{"userName", &TypeString()},
                       {"Password", &TypeString()},
                       {"tipoNfe", &TypeInteger()},
                       {"PeriodoMesAno", &TypeString()}},
                      &ObterListagemNFeResult()},
      }};
  return intf;
}

void RegisterInvoiceCareService() {
  std::lock_guard lock(g_load_mu);
  if (g_load_count++ > 0) return;
  const std::string ns = FiscalNamespaces().Service();
  const TInterfaceInfo& intf = InvoiceCareServicesSoap();
  // The interface goes in first; the SOAP action and the invoke option that follow are recorded
  // against it.
  InvRegistry().RegisterInterface(intf, ns, "utf-8", "", "");
  // No interface segment: the action is the namespace directly followed by the operation.
  InvRegistry().RegisterDefaultSOAPAction(intf, ns + "%operationName%");
  InvRegistry().RegisterInvokeOptions(intf, TIntfInvokeOption::ioDocument);
  RemClassRegistry().RegisterXSInfo(ObterDadosNFeResult(), ns, "ObterDadosNFeResult");
  RemClassRegistry().RegisterXSInfo(ObterListagemNFeResult(), ns, "ObterListagemNFeResult");
}

void FinalizeInvoiceCareService() {
  std::lock_guard lock(g_load_mu);
  // The guard keeps the count from going negative. At -1, the next two registration calls would
  // read -1 and 0, and both would register.
  if (g_load_count > 0) --g_load_count;
}

}  // namespace fiscal
