/*
 * Feeds a document to libxml2's push parser piece by piece and turns its SAX2 callbacks into
 * Handler calls. Parse creates one State per call and the callbacks reach it through the context
 * pointer, so separate parses share nothing but the library's initialisation. The first thing to
 * go wrong, a handler's exception or a refusal, is kept in State and mutes the handler from then
 * on. Parse raises it after the chunk loop, once control is back out of libxml2.
 */
#include "platform/xml/reader.h"

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace xml {

namespace {

// Null, libxml2's way of saying "no namespace", becomes an empty view. Nothing is copied, so the
// view is good only as long as libxml2 keeps the string.
std::string_view View(const xmlChar* s) { return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view(); }

struct State {
  xmlParserCtxtPtr ctxt = nullptr;
  Handler* handler = nullptr;
  int maxDepth = 0;
  // Elements open now, not elements seen: OnStart adds one and OnEnd takes it off.
  int depth = 0;
  std::exception_ptr failure;  // raised by the handler
  std::string refusal;         // ours, or libxml2's first error
  int line = 0;
  // Kept between elements so its storage is reused; OnStart clears it before filling.
  std::vector<Attribute> attrs;
};

State& Of(void* ctx) { return *static_cast<State*>(ctx); }

// Refuse, Guard and OnError check this before they store anything, so the first cause is the one
// reported.
bool Stopped(const State& s) { return s.failure || !s.refusal.empty(); }

void Refuse(State& s, std::string why, int line) {
  if (Stopped(s)) return;
  s.refusal = std::move(why);
  s.line = line;
  xmlStopParser(s.ctxt);
}

int Line(const State& s) { return s.ctxt && s.ctxt->input ? s.ctxt->input->line : 0; }

// Runs a handler call; whatever it raises stops the parse and is rethrown by Parse.
template <class F>
void Guard(State& s, F&& f) {
  // Callbacks can still arrive after a stop and must not reach the handler. The catch below
  // matters too: an exception may not unwind through libxml2's C frames.
  if (Stopped(s)) return;
  try {
    f();
  } catch (...) {
    s.failure = std::current_exception();
    xmlStopParser(s.ctxt);
  }
}

void OnStart(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar* uri, int, const xmlChar**,
             int nbAttributes, int, const xmlChar** attributes) {
  State& s = Of(ctx);
  if (Stopped(s)) return;
  // The root has depth 1, so with a limit of 200 the 200th nested element passes and the 201st is
  // refused before the handler sees it.
  if (++s.depth > s.maxDepth) return Refuse(s, "nesting deeper than " + std::to_string(s.maxDepth) + " elements", Line(s));
  s.attrs.clear();
  // Five pointers per attribute: local name, prefix, URI, value, end of value.
  for (int i = 0; i < nbAttributes; ++i) {
    const xmlChar** a = attributes + 5 * i;
    // The value is not null-terminated, so its length comes from the two pointers a[3] and a[4].
    s.attrs.push_back(Attribute{View(a[2]), View(a[0]),
                                std::string_view(reinterpret_cast<const char*>(a[3]), static_cast<size_t>(a[4] - a[3]))});
  }
  Guard(s, [&] { s.handler->StartElement(View(uri), View(localname), s.attrs); });
}

void OnEnd(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  State& s = Of(ctx);
  --s.depth;
  Guard(s, [&] { s.handler->EndElement(); });
}

void OnCharacters(void* ctx, const xmlChar* ch, int len) {
  State& s = Of(ctx);
  Guard(s, [&] { s.handler->Characters(std::string_view(reinterpret_cast<const char*>(ch), static_cast<size_t>(len))); });
}

// The parse stops at "<!DOCTYPE", before any declaration of the internal subset is read.
void OnDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  State& s = Of(ctx);
  Refuse(s, "document type declarations are not accepted", Line(s));
}

// Only the predefined entities exist: nothing a document declares or points to is looked up.
xmlEntityPtr OnEntity(void*, const xmlChar* name) { return xmlGetPredefinedEntity(name); }

void OnError(void* ctx, xmlErrorPtr e) {
  State& s = Of(ctx);
  // Warnings pass. Recoverable errors, such as an undeclared namespace prefix, do not. The parser
  // is not stopped here: Guard silences the handler and the loop in Parse ends after the current
  // chunk.
  if (!e || e->level < XML_ERR_ERROR) return;
  std::string msg = e->message ? e->message : "malformed XML";
  while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
  if (Stopped(s)) return;
  s.refusal = std::move(msg);
  s.line = e->line;
}

struct CtxtFree {
  void operator()(xmlParserCtxtPtr c) const { xmlFreeParserCtxt(c); }
};

}  // namespace

void Parse(std::string_view document, Handler& handler, const Limits& limits) {
  static std::once_flag init;
  // Runs xmlInitParser once, even when several threads make their first call together.
  std::call_once(init, [] { xmlInitParser(); });
  if (document.size() > limits.MaxBytes)
    throw EXmlError("XML document of " + std::to_string(document.size()) + " bytes is over the limit of " +
                    std::to_string(limits.MaxBytes));

  // Zeroed, so events without a callback here, such as comments, are dropped. Without the SAX2
  // magic number libxml2 would ignore the namespace-aware element callbacks.
  xmlSAXHandler sax{};
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = OnStart;
  sax.endElementNs = OnEnd;
  sax.characters = OnCharacters;
  sax.ignorableWhitespace = OnCharacters;
  sax.cdataBlock = OnCharacters;
  sax.internalSubset = OnDoctype;
  sax.getEntity = OnEntity;
  sax.serror = OnError;

  State s;
  s.handler = &handler;
  s.maxDepth = limits.MaxDepth;
  // The context holds &s as its user data; s is declared first and therefore outlives it.
  std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlCreatePushParserCtxt(&sax, &s, nullptr, 0, nullptr));
  if (!ctxt) throw EXmlError("XML parser could not be created");
  s.ctxt = ctxt.get();
  // NOENT only makes predefined entities and character references come decoded in attribute
  // values: no other entity can exist (OnEntity, OnDoctype). NONET: nothing is fetched.
  xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);

  constexpr size_t kChunk = size_t{1} << 20;
  size_t at = 0;
  // A do loop, so that an empty document still gets one closing call and is reported as an error.
  // A document of 2.5 MiB goes in as 1, 1 and 0.5 MiB, with the last flag set on the third. The
  // chunk size also keeps n within int.
  do {
    const size_t n = std::min(kChunk, document.size() - at);
    const bool last = at + n == document.size();
    xmlParseChunk(ctxt.get(), document.data() + at, static_cast<int>(n), last ? 1 : 0);
    at += n;
  } while (at < document.size() && !Stopped(s));

  if (s.failure) std::rethrow_exception(s.failure);
  // Covers a document libxml2 marks as ill-formed without having reported an error; the line is
  // then 0.
  if (s.refusal.empty() && (!ctxt->wellFormed || !ctxt->nsWellFormed)) s.refusal = "malformed XML";
  if (!s.refusal.empty()) throw EXmlError("XML refused at line " + std::to_string(s.line) + ": " + s.refusal);
}

}  // namespace xml
