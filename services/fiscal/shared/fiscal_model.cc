/*
 * Adapts the generic contract model to the fiscal clients by supplying their namespaces and the
 * byte-stream type. A client's tables pass through the conversion to TContractTables into the base
 * class, which does the expansion. Registration then hands the base URIOf, which turns each table
 * tail into a full URI.
 */
#include "services/fiscal/shared/fiscal_model.h"

namespace fiscal {

using namespace soap;

namespace {

constexpr const char* kArraysMarker = "@Arrays";
constexpr const char* kMessageMarker = "@Message";
constexpr const char* kResultNamespace = "VUV.WebService";

std::string URIOf(const std::string& tail) { return FiscalNamespaces().URI(tail); }

}  // namespace

std::string TFiscalNamespaces::URI(std::string_view tail) const {
  if (tail == kArraysMarker) return Arrays();
  if (tail == kMessageMarker) return Message();
  return DataContractRoot() + std::string(tail);
}

TFiscalNamespaces& FiscalNamespaces() {
  static TFiscalNamespaces n;
  return n;
}

const TTypeInfo& StreamBodyType() {
  // Bytes, base64 on the wire; registered under its own name.
  static const TTypeInfo t{"StreamBody", TypeKind::Bytes, {}, nullptr, nullptr};
  return t;
}

TFiscalModel::TFiscalModel(const TFiscalTables& tables) : TContractModel(tables) {}

TFiscalTables::operator TContractTables() const {
  // StreamBody is stored with its marker, not a finished URI, so the message host is looked up
  // later through URIOf.
  return TContractTables{Interface, GUID, Enums, Arrays, Contracts, Operations, {{&StreamBodyType(), kMessageMarker}}};
}

void TFiscalModel::RegisterInterface(TInvokableClassRegistry& inv) const {
  const TFiscalNamespaces& ns = FiscalNamespaces();
  TContractModel::RegisterInterface(inv, ns.Service(), URIOf, ns.URI(kResultNamespace));
}

void TFiscalModel::RegisterTypes(TRemotableTypeRegistry& types, TTypeOrder order) const {
  if (order == TTypeOrder::InBlocks) RegisterTypesInBlocks(types, URIOf);
  else TContractModel::RegisterTypes(types, URIOf);
}

void TFiscalModel::Register(TInvokableClassRegistry& inv, TRemotableTypeRegistry& types, TTypeOrder order) const {
  RegisterInterface(inv);
  RegisterTypes(types, order);
}

}  // namespace fiscal
