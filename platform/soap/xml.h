// A namespace-aware XML tree: enough to write and read SOAP envelopes, over libxml2. Names are
// held resolved (namespace URI + local name); prefixes are made up when writing and resolved
// when reading. Text is UTF-8.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace soap {

struct XmlAttr {
  std::string NS;
  std::string Name;
  std::string Value;
};

struct XmlNode {
  std::string NS;
  std::string Name;
  std::vector<XmlAttr> Attrs;
  std::vector<std::unique_ptr<XmlNode>> Children;
  std::string Text;  // character content (elements with children keep only whitespace here)

  XmlNode* Add(std::string ns, std::string name);
  void SetAttr(std::string ns, std::string name, std::string value);
  const XmlAttr* Attr(std::string_view ns, std::string_view name) const;
  // First child with the local name (and namespace, when given).
  const XmlNode* Child(std::string_view name, std::string_view ns = {}) const;
};

// Serializes with an XML declaration. Every namespace is declared on the root: `prefixes` fixes
// the prefixes of well-known ones, the others get q1, q2, ... in document order.
std::string WriteXml(const XmlNode& root, const std::vector<std::pair<std::string, std::string>>& prefixes);

// Limits of a document read: answers carry at most a few embedded files.
constexpr size_t kMaxXmlBytes = size_t{32} << 20;
constexpr int kMaxXmlDepth = 200;

// Parses a document in the encoding it declares (UTF-8 without a declaration). Raises
// ESOAPError with the line on malformed input, a document type declaration, an entity other
// than the predefined ones, a namespace error, or a document over the limits above.
std::unique_ptr<XmlNode> ParseXml(std::string_view text);

}  // namespace soap
