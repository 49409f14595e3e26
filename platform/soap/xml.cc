#include "platform/soap/xml.h"

#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <map>

#include "platform/core/text.h"
#include "platform/soap/types.h"
#include "platform/xml/reader.h"

namespace soap {

XmlNode* XmlNode::Add(std::string ns, std::string name) {
  Children.push_back(std::make_unique<XmlNode>());
  Children.back()->NS = std::move(ns);
  Children.back()->Name = std::move(name);
  return Children.back().get();
}

void XmlNode::SetAttr(std::string ns, std::string name, std::string value) {
  Attrs.push_back(XmlAttr{std::move(ns), std::move(name), std::move(value)});
}

const XmlAttr* XmlNode::Attr(std::string_view ns, std::string_view name) const {
  for (const auto& a : Attrs)
    if (a.NS == ns && a.Name == name) return &a;
  return nullptr;
}

const XmlNode* XmlNode::Child(std::string_view name, std::string_view ns) const {
  for (const auto& c : Children)
    if (c->Name == name && (ns.empty() || c->NS == ns)) return c.get();
  return nullptr;
}

namespace {

const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

void Collect(const XmlNode& n, std::vector<std::pair<std::string, std::string>>& all, int& next) {
  auto add = [&](const std::string& ns) {
    if (ns.empty()) return;
    for (const auto& [u, p] : all)
      if (u == ns) return;
    all.emplace_back(ns, "q" + std::to_string(next++));
  };
  add(n.NS);
  for (const auto& a : n.Attrs) add(a.NS);
  for (const auto& c : n.Children) Collect(*c, all, next);
}

// Text an XML 1.0 document can carry: UTF-8 without control characters other than tab and
// line breaks. Anything else would go out as a document the service cannot read.
const std::string& Representable(const XmlNode& n, const std::string& text) {
  bool ok = IsValidUtf8(text);
  for (unsigned char c : text) ok = ok && (c >= 0x20 || c == '\t' || c == '\n' || c == '\r');
  if (!ok) throw ESOAPError("Element " + n.Name + ": text that XML cannot carry (not UTF-8, or a control character)");
  return text;
}

// Each node joins the document as soon as it exists, so the document frees it on any failure.
xmlNodePtr Build(xmlDocPtr doc, xmlNodePtr parent, const XmlNode& n, const std::map<std::string, xmlNsPtr>& ns,
                 const std::vector<std::pair<std::string, std::string>>* declare) {
  xmlNodePtr e = xmlNewDocNode(doc, nullptr, X(n.Name), nullptr);
  if (parent) xmlAddChild(parent, e);
  else xmlDocSetRootElement(doc, e);
  std::map<std::string, xmlNsPtr> scope = ns;
  if (declare)
    for (const auto& [uri, prefix] : *declare) scope[uri] = xmlNewNs(e, X(uri), X(prefix));
  auto find = [&](const std::string& uri) { return uri.empty() ? nullptr : scope.at(uri); };
  xmlSetNs(e, find(n.NS));
  for (const auto& a : n.Attrs) xmlNewNsProp(e, find(a.NS), X(a.Name), X(Representable(n, a.Value)));
  // Text is raw: the serializer escapes it.
  if (!n.Text.empty())
    xmlAddChild(e, xmlNewDocTextLen(doc, X(Representable(n, n.Text)), static_cast<int>(n.Text.size())));
  for (const auto& c : n.Children) Build(doc, e, *c, scope, nullptr);
  return e;
}

struct DocFree {
  void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
struct BufferFree {
  void operator()(xmlBufferPtr b) const { xmlBufferFree(b); }
};

// Builds the tree as the reader delivers it; namespace declarations are not attributes.
class TreeBuilder : public xml::Handler {
 public:
  std::unique_ptr<XmlNode> root;

  void StartElement(std::string_view ns, std::string_view name, std::span<const xml::Attribute> attrs) override {
    XmlNode* n;
    if (open_.empty()) {
      root = std::make_unique<XmlNode>();
      n = root.get();
      n->NS = ns;
      n->Name = name;
    } else {
      n = open_.back()->Add(std::string(ns), std::string(name));
    }
    for (const auto& a : attrs) n->SetAttr(std::string(a.NS), std::string(a.Name), std::string(a.Value));
    open_.push_back(n);
  }
  void EndElement() override { open_.pop_back(); }
  void Characters(std::string_view text) override {
    if (!open_.empty()) open_.back()->Text += text;
  }

 private:
  std::vector<XmlNode*> open_;
};

}  // namespace

std::string WriteXml(const XmlNode& root, const std::vector<std::pair<std::string, std::string>>& prefixes) {
  // Every namespace is declared once on the root: the fixed prefixes, then q1, q2, ... in
  // document order.
  auto all = prefixes;
  int next = 1;
  Collect(root, all, next);
  std::unique_ptr<xmlDoc, DocFree> doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
  // With the document's encoding known, attribute values keep their characters as text too.
  doc->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>("UTF-8"));
  xmlNodePtr r = Build(doc.get(), nullptr, root, {}, &all);
  std::unique_ptr<xmlBuffer, BufferFree> buf(xmlBufferCreate());
  xmlSaveCtxtPtr save = xmlSaveToBuffer(buf.get(), "UTF-8", XML_SAVE_NO_DECL);
  if (!save) throw ESOAPError("XML writer could not be created");
  const long rc = xmlSaveTree(save, r);
  xmlSaveClose(save);
  if (rc < 0) throw ESOAPError("XML could not be written");
  // The declaration is ours so that it names the encoding as the services expect it.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>" +
         std::string(reinterpret_cast<const char*>(xmlBufferContent(buf.get())), xmlBufferLength(buf.get()));
}

std::unique_ptr<XmlNode> ParseXml(std::string_view text) {
  TreeBuilder tree;
  try {
    xml::Parse(text, tree, xml::Limits{kMaxXmlBytes, kMaxXmlDepth});
  } catch (const xml::EXmlError& e) {
    throw ESOAPError(e.Message());
  }
  return std::move(tree.root);
}

}  // namespace soap
