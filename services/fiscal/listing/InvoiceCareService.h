// Client of the outside NF-e listing service (interface InvoiceCareServicesSoap): the data of
// one NF-e by access key, or the NF-e of one kind for a month and year, each answered as one
// string. RegisterInvoiceCareService registers the interface and its two result types once per
// load; the service registers no contract, no operation and no parameter information, and its
// SOAP action has no interface segment. Credentials are parameters of every call; nothing
// here keeps them.
#pragma once
#include "platform/soap/registry.h"

namespace fiscal {

void RegisterInvoiceCareService();
void FinalizeInvoiceCareService();

const soap::TInterfaceInfo& InvoiceCareServicesSoap();
// The distinct string types that the two operations answer.
const soap::TTypeInfo& ObterDadosNFeResult();
const soap::TTypeInfo& ObterListagemNFeResult();

}  // namespace fiscal
