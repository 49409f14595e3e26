/*
 * Turns a method name and its argument values into a SOAP request, and the answer's XML back into
 * a value. Both directions start in Resolve, which pairs the interface's declaration with its
 * registration, so request and response agree on the wire names. Invoke chains the two around the
 * transport and keeps no state between calls.
 */
#include "platform/soap/client.h"

namespace soap {

// The interface info and the invokable registry are held by reference, so both must outlive the
// client.
TSOAPClient::TSOAPClient(const TInterfaceInfo& intf, TSOAPTransport transport, const TInvokableClassRegistry& inv,
                         const TRemotableTypeRegistry& types)
    : intf_(intf), transport_(std::move(transport)), inv_(inv), ser_(types) {}

namespace {
struct Call {
  TInterfaceEntry entry;
  const TMethodDecl* decl;
  const TMethodEntry* method;
};

// Throws unless the interface is registered, declares the operation and uses document style. The
// method entry may still be null, and callers then fall back to the declared names.
Call Resolve(const TInvokableClassRegistry& inv, const TInterfaceInfo& intf, const std::string& name) {
  auto entry = inv.GetInterface(intf);
  if (!entry) throw ESOAPError("Interface " + intf.Name + " is not registered");
  const TMethodDecl* decl = intf.FindMethod(name);
  if (!decl) throw ESOAPError(intf.Name + " has no operation " + name);
  if (!entry->Has(TIntfInvokeOption::ioDocument)) throw ESOAPError(intf.Name + ": only document style is supported");
  Call c{std::move(*entry), decl, nullptr};
  // The lookup must use c.entry, because the local entry has just been moved from.
  c.method = c.entry.FindMethod(decl->Name);
  return c;
}
}  // namespace

TSOAPRequest TSOAPClient::BuildRequest(const std::string& method, const std::vector<TSOAPValue>& args) const {
  Call c = Resolve(inv_, intf_, method);
  // Checked before the loop, which indexes Params by argument position.
  if (args.size() != c.decl->Params.size())
    throw ESOAPError(method + " takes " + std::to_string(c.decl->Params.size()) + " arguments");
  XmlNode env;
  env.NS = SOAPEnvNamespace;
  env.Name = "Envelope";
  XmlNode* body = env.Add(SOAPEnvNamespace, "Body");
  const std::string& ns = c.entry.Namespace;
  XmlNode* op = body->Add(ns, c.method ? c.method->WireName() : c.decl->Name);
  for (size_t i = 0; i < args.size(); ++i) {
    const TParamDecl& p = c.decl->Params[i];
    if (!ValueFits(*p.Type, args[i])) throw ESOAPError(method + ": argument " + p.Name + " does not fit " + p.Type->Name);
    const TParamEntry* pe = c.method ? c.method->FindParam(p.Name) : nullptr;
    std::string name = pe && !pe->ExternalName.empty() ? pe->ExternalName : p.Name;
    std::string item = pe ? OptionValue(pe->Options, "ArrayItemName") : "";
    int flags = pe ? pe->Flags : 0;
    // Leaving a required element out would send a request the service reads as some default.
    if (args[i].IsEmpty() && !(flags & (pfNillable | pfOptional)))
      throw ESOAPError(method + ": argument " + p.Name + " is required and has no value");
    // An unqualified parameter is written with an empty namespace; the others take the interface's
    // namespace, like the operation element.
    ser_.WriteValue(*op, (flags & pfUnqualified) ? std::string() : ns, name, *p.Type, args[i], flags, item);
  }
  TSOAPRequest r;
  r.SOAPAction = inv_.GetActionURIOfMethod(intf_, c.decl->Name);
  r.Envelope = WriteXml(env, {{SOAPEnvNamespace, "soap"}, {XSINamespace, "xsi"}, {XMLSchemaNamespace, "xsd"}});
  return r;
}

TSOAPValue TSOAPClient::ParseResponse(const std::string& method, const std::string& answer) const {
  Call c = Resolve(inv_, intf_, method);
  auto doc = ParseXml(answer);
  if (doc->NS != SOAPEnvNamespace || doc->Name != "Envelope") throw ESOAPError("The answer is not a SOAP 1.1 envelope");
  const XmlNode* body = doc->Child("Body", SOAPEnvNamespace);
  if (!body) throw ESOAPError("The answer has no SOAP body");
  // Looked for before the response element, so a fault reaches the caller with its code and text
  // instead of as a missing response.
  if (const XmlNode* fault = body->Child("Fault", SOAPEnvNamespace)) {
    const XmlNode* code = fault->Child("faultcode");
    const XmlNode* text = fault->Child("faultstring");
    throw ESOAPFault(code ? code->Text : "", text ? text->Text : "SOAP fault");
  }
  std::string wire = c.method ? c.method->WireName() : c.decl->Name;
  // The wrapper is the wire name plus a suffix: Add is answered in AddResponse.
  const XmlNode* resp = body->Child(wire + "Response");
  if (!resp) throw ESOAPError("The answer is not a response of " + wire);
  const XmlNode* result = nullptr;
  if (c.method) {
    // A registered method is looked up under its return name alone, without the fallback names
    // below.
    result = resp->Child(c.method->ReturnName());
  } else {
    // No method info: .NET services answer in "<operation>Result"; others in Result or Return.
    for (const std::string& name : {c.decl->Name + "Result", std::string("Result"), std::string("Return")})
      if ((result = resp->Child(name))) break;
  }
  // An omitted result, or an operation declared without one, yields an empty value and no error.
  if (!result || !c.decl->Result) return TSOAPValue();
  return ser_.ReadValue(*result, *c.decl->Result);
}

TSOAPValue TSOAPClient::Invoke(const std::string& method, const std::vector<TSOAPValue>& args) const {
  if (!transport_) throw ESOAPError("No transport for " + intf_.Name);
  // Arguments are checked while building, so a bad call throws before anything is sent.
  TSOAPRequest r = BuildRequest(method, args);
  return ParseResponse(method, transport_(r.SOAPAction, r.Envelope));
}

}  // namespace soap
