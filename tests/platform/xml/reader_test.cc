// The XML reader on hostile and foreign documents: what it refuses, namespaces as XML defines
// them, declared encodings, and a handler that raises.
#include "platform/xml/reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes what the handler sees: "<{ns}name a={ns}v>" for a start, "</>" for an end, text as is.
class Trace : public xml::Handler {
 public:
  std::string out;
  void StartElement(std::string_view ns, std::string_view name, std::span<const xml::Attribute> attrs) override {
    out += "<{" + std::string(ns) + "}" + std::string(name);
    for (const auto& a : attrs) out += " {" + std::string(a.NS) + "}" + std::string(a.Name) + "=" + std::string(a.Value);
    out += ">";
  }
  void EndElement() override { out += "</>"; }
  void Characters(std::string_view text) override { out += text; }
};

std::string Read(const std::string& doc, xml::Limits limits = {}) {
  Trace t;
  xml::Parse(doc, t, limits);
  return t.out;
}

TEST(XmlReader, RefusesWhatOutsideDocumentsMustNotCarry) {
  const std::string laughs =
      "<!DOCTYPE a [<!ENTITY l0 'ha'><!ENTITY l1 '&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;'>"
      "<!ENTITY l2 '&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;'><!ENTITY l3 '&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;'>]>"
      "<a>&l3;</a>";
  const struct {
    std::string doc;
    const char* why;
  } cases[] = {
      {laughs, "document type"},
      {"<!DOCTYPE a SYSTEM 'file:///etc/passwd'><a/>", "document type"},
      {"<?xml version='1.0'?><!DOCTYPE a [<!ENTITY x SYSTEM 'file:///etc/hostname'>]><a>&x;</a>", "document type"},
      {"<a>&x;</a>", "'x' not defined"},
      {"<a><b><c><d/></c></b></a>", "nesting deeper than 3"},
      {"<p:a/>", "prefix p"},
      {"<a xmlns:p=''/>", ""},
      {"<a>", ""},
      {"<a></b>", ""},
      {"<a/><b/>", ""},
      {"", ""},
      {"<a>\xff</a>", ""},  // not UTF-8, and nothing declared otherwise
  };
  for (const auto& c : cases) {
    try {
      Read(c.doc, xml::Limits{1024, 3});
      ADD_FAILURE() << "accepted: " << c.doc;
    } catch (const xml::EXmlError& e) {
      EXPECT_NE(e.Message().find(c.why), std::string::npos) << e.Message();
    }
  }
  // The limits themselves: three levels and 1024 bytes pass, one byte more does not.
  EXPECT_EQ(Read("<a><b><c/></b></a>", xml::Limits{1024, 3}), "<{}a><{}b><{}c></></></>");
  std::string big = "<a>" + std::string(1024 - 7, 'x') + "</a>";
  EXPECT_NO_THROW(Read(big, xml::Limits{1024, 3}));
  EXPECT_THROW(Read("<a>" + std::string(1024 - 6, 'x') + "</a>", xml::Limits{1024, 3}), xml::EXmlError);
}

TEST(XmlReader, NamespacesAsXmlDefinesThem) {
  // The default namespace reaches elements, never attributes; xmlns="" takes it away; a prefix
  // rebound inside an element holds there only.
  EXPECT_EQ(Read("<a xmlns='urn:d' xmlns:p='urn:p' k='1' p:k='2'><b xmlns=''><c/></b>"
                 "<p:e xmlns:p='urn:q'><p:f/></p:e><p:g/></a>"),
            "<{urn:d}a {}k=1 {urn:p}k=2><{}b><{}c></></><{urn:q}e><{urn:q}f></></><{urn:p}g></></>");
  EXPECT_EQ(Read("<a xml:lang='pt'/>"), "<{}a {http://www.w3.org/XML/1998/namespace}lang=pt></>");
}

TEST(XmlReader, HonoursTheDeclaredEncodingAndDecodesReferences) {
  // "Ação €" in ISO-8859-1 (no euro there: a character reference) and in windows-1252.
  EXPECT_EQ(Read("<?xml version='1.0' encoding='ISO-8859-1'?><a t='\xc7\xe3o'>A\xe7\xe3o &#8364;</a>"),
            "<{}a {}t=Ção>Ação €</>");
  EXPECT_EQ(Read("<?xml version='1.0' encoding='windows-1252'?><a>A\xe7\xe3o \x80</a>"), "<{}a>Ação €</>");
  EXPECT_EQ(Read("\xEF\xBB\xBF<a v='&lt;&amp;&#x41;'><![CDATA[<raw>&amp;]]>&gt;</a>"), "<{}a {}v=<&A><raw>&amp;></>");
  // UTF-16 with its byte order mark.
  const std::string utf16("\xFF\xFE<\0a\0>\0\xE7\0<\0/\0a\0>\0", 18);
  EXPECT_EQ(Read(utf16), "<{}a>ç</>");
}

TEST(XmlReader, AHandlerFailureStopsTheParseAndComesBackUnchanged) {
  struct Falha : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  class Stops : public Trace {
   public:
    void StartElement(std::string_view ns, std::string_view name, std::span<const xml::Attribute> attrs) override {
      if (name == "stop") throw Falha("stop");
      Trace::StartElement(ns, name, attrs);
    }
  } h;
  EXPECT_THROW(xml::Parse("<a><b/><stop/><c/></a>", h), Falha);
  EXPECT_EQ(h.out, "<{}a><{}b></>");
}

}  // namespace
