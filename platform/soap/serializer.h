// Registry-driven XML writer and reader of contracts and values (document/literal style).
// A contract is written as one child element per property whose stored test holds, in
// declaration order, qualified in the contract class's registered namespace; an array as one
// item element per slot, named by the property's ArrayItemName (else the element type's XML
// name), in the array's namespace. A slot without a value (a nil string or object) is written
// nil-marked when the element is nillable and left out otherwise. Reading builds the classes that the declared
// types name, whatever the item elements are called; unknown elements are skipped.
#pragma once
#include <memory>
#include <string>

#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"
#include "platform/soap/xml.h"

namespace soap {

constexpr const char* XSINamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* SOAPEnvNamespace = "http://schemas.xmlsoap.org/soap/envelope/";

class TSOAPSerializer {
 public:
  explicit TSOAPSerializer(const TRemotableTypeRegistry& reg = RemClassRegistry()) : reg_(reg) {}

  // Writes the stored properties of `obj` as children of `node`.
  void WriteObject(XmlNode& node, const TRemotable& obj) const;
  // Writes `value` as the element `ns`:`name` under `parent`. `itemName` names array items
  // ("" = the element type's XML name).
  void WriteValue(XmlNode& parent, const std::string& ns, const std::string& name, const TTypeInfo& type,
                  const TSOAPValue& value, int flags, const std::string& itemName = "") const;

  // Reads an element's content as a value of `type`. Raises ESOAPError on a value that does
  // not fit (bad number, unknown enumeration identifier, bad date).
  TSOAPValue ReadValue(const XmlNode& node, const TTypeInfo& type) const;
  std::unique_ptr<TRemotable> ReadObject(const XmlNode& node, const TClassInfo& cls) const;

 private:
  std::string URIOf(const TTypeInfo& type) const;
  std::string ItemName(const TTypeInfo& arrayType, const std::string& given) const;
  const TRemotableTypeRegistry& reg_;
};

}  // namespace soap
