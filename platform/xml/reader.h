// Streaming XML reader on libxml2 for documents that come from outside (service answers,
// spreadsheet parts). What it refuses, whatever the caller: a document type declaration (so no
// DTD, no entity of its own and nothing external is ever loaded), entities other than the five
// predefined ones, namespace errors, nesting deeper than the limit and documents larger than
// the limit. The encoding the document declares is honoured; the handler sees UTF-8 only.
// Names reach the handler resolved: namespace URI ("" for none) and local name.
#pragma once
#include <cstddef>
#include <span>
#include <string_view>

#include "platform/core/exceptions.h"

namespace xml {

// A document refused: malformed, over a limit, or carrying a construct refused above.
class EXmlError : public Exception {
 public:
  using Exception::Exception;
};

struct Limits {
  size_t MaxBytes = size_t{16} << 20;
  int MaxDepth = 200;
};

struct Attribute {
  std::string_view NS;
  std::string_view Name;
  std::string_view Value;
};

// Receives the document in order. The views live only during the call. A handler may raise:
// parsing stops and Parse rethrows that exception unchanged.
class Handler {
 public:
  virtual ~Handler() = default;
  virtual void StartElement(std::string_view ns, std::string_view name, std::span<const Attribute> attrs) = 0;
  virtual void EndElement() = 0;
  // Character data (CDATA sections included) in one or more pieces.
  virtual void Characters(std::string_view text) = 0;
};

// Parses the whole document into the handler. Raises EXmlError, with the line, on a refused
// document; the handler may already have seen part of it.
void Parse(std::string_view document, Handler& handler, const Limits& limits = {});

}  // namespace xml
