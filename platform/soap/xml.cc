#include "platform/soap/xml.h"

#include <map>

#include "platform/soap/types.h"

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

void Escape(std::string& out, std::string_view s, bool attr) {
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += attr ? "&quot;" : "\""; break;
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
}

struct Writer {
  std::string out;
  std::vector<std::map<std::string, std::string>> scopes;  // ns -> prefix
  int next = 1;

  std::string Lookup(const std::string& ns) {
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
      auto f = it->find(ns);
      if (f != it->end()) return f->second;
    }
    return {};
  }

  // Returns the qualified name, declaring the namespace on this element when not in scope.
  std::string Qualify(const std::string& ns, const std::string& name, std::string& decls) {
    if (ns.empty()) return name;
    std::string p = Lookup(ns);
    if (p.empty()) {
      p = "q" + std::to_string(next++);
      scopes.back()[ns] = p;
      decls += " xmlns:" + p + "=\"";
      Escape(decls, ns, true);
      decls += '"';
    }
    return p + ":" + name;
  }

  void Node(const XmlNode& n, const std::vector<std::pair<std::string, std::string>>* fixed) {
    scopes.emplace_back();
    std::string decls;
    if (fixed) {
      for (const auto& [ns, prefix] : *fixed) {
        scopes.back()[ns] = prefix;
        decls += " xmlns:" + prefix + "=\"";
        Escape(decls, ns, true);
        decls += '"';
      }
    }
    std::string qname = Qualify(n.NS, n.Name, decls);
    std::string attrs;
    for (const auto& a : n.Attrs) {
      attrs += ' ' + Qualify(a.NS, a.Name, decls) + "=\"";
      Escape(attrs, a.Value, true);
      attrs += '"';
    }
    out += '<' + qname + decls + attrs;
    if (n.Children.empty() && n.Text.empty()) {
      out += "/>";
    } else {
      out += '>';
      Escape(out, n.Text, false);
      for (const auto& c : n.Children) Node(*c, nullptr);
      out += "</" + qname + '>';
    }
    scopes.pop_back();
  }
};

struct Parser {
  std::string_view s;
  size_t p = 0;
  std::vector<std::map<std::string, std::string>> scopes;  // prefix -> ns ("" = default)

  [[noreturn]] void Fail(const std::string& what) {
    throw ESOAPError("Malformed XML at offset " + std::to_string(p) + ": " + what);
  }
  bool Starts(std::string_view t) const { return s.substr(p, t.size()) == t; }
  void SkipWs() {
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t' || s[p] == '\n' || s[p] == '\r')) ++p;
  }
  void SkipMisc() {
    for (;;) {
      SkipWs();
      if (Starts("<?")) {
        size_t e = s.find("?>", p);
        if (e == std::string_view::npos) Fail("unterminated declaration");
        p = e + 2;
      } else if (Starts("<!--")) {
        size_t e = s.find("-->", p);
        if (e == std::string_view::npos) Fail("unterminated comment");
        p = e + 3;
      } else if (Starts("<!DOCTYPE")) {  // SOAP forbids them; refusing also shuts out entity bombs
        Fail("document type declarations are not accepted");
      } else {
        return;
      }
    }
  }
  std::string Name() {
    size_t b = p;
    while (p < s.size() && std::string_view(" \t\r\n/>=").find(s[p]) == std::string_view::npos) ++p;
    if (b == p) Fail("name expected");
    return std::string(s.substr(b, p - b));
  }
  static void AppendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  void Unescape(std::string& out, std::string_view raw) {
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '&') {
        out += raw[i];
        continue;
      }
      size_t semi = raw.find(';', i);
      if (semi == std::string_view::npos) Fail("unterminated entity");
      std::string_view ent = raw.substr(i + 1, semi - i - 1);
      if (ent == "amp") out += '&';
      else if (ent == "lt") out += '<';
      else if (ent == "gt") out += '>';
      else if (ent == "quot") out += '"';
      else if (ent == "apos") out += '\'';
      else if (ent.size() > 1 && ent[0] == '#') {
        unsigned long cp = ent[1] == 'x' ? std::stoul(std::string(ent.substr(2)), nullptr, 16)
                                         : std::stoul(std::string(ent.substr(1)));
        if (cp == 0 || cp > 0x10FFFF) Fail("bad character reference");
        AppendUtf8(out, cp);
      } else {
        Fail("unknown entity &" + std::string(ent) + ";");
      }
      i = semi;
    }
  }
  std::string Resolve(const std::string& prefix, bool attr) {
    if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
    if (prefix.empty() && attr) return "";
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
      auto f = it->find(prefix);
      if (f != it->end()) return f->second;
    }
    if (prefix.empty()) return "";
    Fail("undeclared prefix " + prefix);
  }
  static void Split(const std::string& q, std::string& prefix, std::string& local) {
    size_t c = q.find(':');
    if (c == std::string::npos) {
      prefix.clear();
      local = q;
    } else {
      prefix = q.substr(0, c);
      local = q.substr(c + 1);
    }
  }

  std::unique_ptr<XmlNode> Element(int depth) {
    if (depth > 200) Fail("nesting too deep");
    if (!Starts("<")) Fail("element expected");
    ++p;
    std::string qname = Name();
    std::vector<std::pair<std::string, std::string>> raw;
    scopes.emplace_back();
    for (;;) {
      SkipWs();
      if (p >= s.size()) Fail("unterminated tag");
      if (s[p] == '/' || s[p] == '>') break;
      std::string an = Name();
      SkipWs();
      if (p >= s.size() || s[p] != '=') Fail("'=' expected");
      ++p;
      SkipWs();
      if (p >= s.size() || (s[p] != '"' && s[p] != '\'')) Fail("quoted value expected");
      char q = s[p++];
      size_t e = s.find(q, p);
      if (e == std::string_view::npos) Fail("unterminated value");
      std::string v;
      Unescape(v, s.substr(p, e - p));
      p = e + 1;
      if (an == "xmlns") scopes.back()[""] = v;
      else if (an.rfind("xmlns:", 0) == 0) scopes.back()[an.substr(6)] = v;
      else raw.emplace_back(an, v);
    }
    auto node = std::make_unique<XmlNode>();
    std::string prefix, local;
    Split(qname, prefix, local);
    node->NS = Resolve(prefix, false);
    node->Name = local;
    for (auto& [an, v] : raw) {
      Split(an, prefix, local);
      node->Attrs.push_back(XmlAttr{Resolve(prefix, true), local, v});
    }
    if (s[p] == '/') {
      if (!Starts("/>")) Fail("'/>' expected");
      p += 2;
      scopes.pop_back();
      return node;
    }
    ++p;
    for (;;) {
      if (p >= s.size()) Fail("unterminated element " + qname);
      if (Starts("</")) {
        p += 2;
        std::string close = Name();
        if (close != qname) Fail("</" + qname + "> expected");
        SkipWs();
        if (p >= s.size() || s[p] != '>') Fail("'>' expected");
        ++p;
        break;
      }
      if (Starts("<!--")) {
        size_t e = s.find("-->", p);
        if (e == std::string_view::npos) Fail("unterminated comment");
        p = e + 3;
      } else if (Starts("<![CDATA[")) {
        size_t e = s.find("]]>", p);
        if (e == std::string_view::npos) Fail("unterminated CDATA");
        node->Text += s.substr(p + 9, e - p - 9);
        p = e + 3;
      } else if (Starts("<?")) {
        size_t e = s.find("?>", p);
        if (e == std::string_view::npos) Fail("unterminated processing instruction");
        p = e + 2;
      } else if (s[p] == '<') {
        node->Children.push_back(Element(depth + 1));
      } else {
        size_t e = s.find('<', p);
        if (e == std::string_view::npos) Fail("unterminated element " + qname);
        Unescape(node->Text, s.substr(p, e - p));
        p = e;
      }
    }
    scopes.pop_back();
    return node;
  }
};

}  // namespace

namespace {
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
}  // namespace

std::string WriteXml(const XmlNode& root, const std::vector<std::pair<std::string, std::string>>& prefixes) {
  // Every namespace is declared once on the root: the fixed prefixes, then q1, q2, ... in
  // document order.
  auto all = prefixes;
  int next = 1;
  Collect(root, all, next);
  Writer w;
  w.out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  w.Node(root, &all);
  return w.out;
}

std::unique_ptr<XmlNode> ParseXml(std::string_view text) {
  Parser ps;
  ps.s = text;
  if (ps.Starts("\xEF\xBB\xBF")) ps.p = 3;
  ps.SkipMisc();
  auto root = ps.Element(0);
  ps.SkipMisc();
  if (ps.p != text.size()) ps.Fail("content after the document element");
  return root;
}

}  // namespace soap
