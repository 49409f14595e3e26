// Client of the key/value transaction service (interface WSTransacional, one operation
// `execute`): a request of a context and key/value fields, answered with key/value fields.
// Elements inside request and answer are unqualified and the field list has no wrapper.
// RegisterPamCardService registers the interface and its three types once per load; the
// target namespace is IntegrationNamespaces().TransactionNamespace.
#pragma once
#include <memory>
#include <string_view>

#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"

namespace integrations {

void RegisterPamCardService();
void FinalizePamCardService();
void RegisterPamCard(soap::TInvokableClassRegistry& inv, soap::TRemotableTypeRegistry& types);

const soap::TInterfaceInfo& WSTransacional();
const soap::TClassInfo& PamCardClass(std::string_view name);  // "requestTO", "fieldTO"
const soap::TTypeInfo& PamCardType(std::string_view name);    // also "responseTO"
std::unique_ptr<soap::TRemotable> NewPamCardObject(std::string_view className);

}  // namespace integrations
