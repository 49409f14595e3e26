// The JSON reader behind the import: RapidJSON's event reader over the file's text in place,
// handing over each element of the document's list as soon as it is complete and forgetting it,
// so that a file of any length is read in the memory of one element. The pairs of an object keep
// their document order and numbers their text as written. The document is read three times per
// run (structure, content, items): the reader checks UTF-8 and nests without recursion.
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstring>

#include "platform/core/exceptions.h"
#include "platform/core/text.h"
#include "receiving_import/importacao_comum.h"

namespace importacao {

namespace {

class Leitor {
 public:
  explicit Leitor(const std::function<void(const ValorJson&, int)>& entrega) : entrega_(entrega) {}

  bool Null() { return escalar(ValorJson::Tipo::Nulo, {}); }
  bool Bool(bool v) { return escalar(ValorJson::Tipo::Logico, v ? "true" : "false"); }
  // Numbers arrive as their text (the reader is told so); these are never called then.
  bool Int(int v) { return escalar(ValorJson::Tipo::Numero, std::to_string(v)); }
  bool Uint(unsigned v) { return escalar(ValorJson::Tipo::Numero, std::to_string(v)); }
  bool Int64(int64_t v) { return escalar(ValorJson::Tipo::Numero, std::to_string(v)); }
  bool Uint64(uint64_t v) { return escalar(ValorJson::Tipo::Numero, std::to_string(v)); }
  bool Double(double v) { return escalar(ValorJson::Tipo::Numero, std::to_string(v)); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
    std::string_view t(s, n);
    if (t == "-0") t = "0";  // a whole number is its value written again, as the system always read it
    return escalar(ValorJson::Tipo::Numero, t);
  }
  bool String(const char* s, rapidjson::SizeType n, bool) { return escalar(ValorJson::Tipo::Texto, {s, n}); }
  bool StartObject() { return abre(ValorJson::Tipo::Objeto); }
  bool Key(const char* s, rapidjson::SizeType n, bool) {
    chave_.assign(s, n);
    return true;
  }
  bool EndObject(rapidjson::SizeType) { return fecha(); }
  bool StartArray() { return abre(ValorJson::Tipo::Lista); }
  bool EndArray(rapidjson::SizeType) { return fecha(); }

 private:
  [[noreturn]] static void ForaDoPadrao() { throw Exception(kJsonForaDoPadrao); }

  // Depth 0 is the document, 1 an element of its list, 2 a value of an element; what lies
  // deeper is skipped.
  bool escalar(ValorJson::Tipo t, std::string_view texto) {
    if (nivel_ == 0 || nivel_ == 1) ForaDoPadrao();  // the document, or an element, is no container
    if (nivel_ == 2) par(t).texto.assign(texto);
    return true;
  }
  bool abre(ValorJson::Tipo t) {
    if (nivel_ == 0 && t != ValorJson::Tipo::Lista) ForaDoPadrao();
    if (nivel_ == 1) {
      if (t != ValorJson::Tipo::Objeto) ForaDoPadrao();
      usados_ = 0;
      elemento_.tipo = t;
    }
    if (nivel_ == 2) par(t);
    ++nivel_;
    return true;
  }
  bool fecha() {
    --nivel_;
    if (nivel_ == 1) {
      // The pairs' storage is kept from one element to the next; the element shows only its own.
      elemento_.pares.resize(usados_);
      entrega_(elemento_, ++numero_);
    }
    return true;
  }
  ValorJson& par(ValorJson::Tipo t) {
    if (usados_ == elemento_.pares.size()) elemento_.pares.emplace_back();
    auto& [chave, valor] = elemento_.pares[usados_++];
    chave = chave_;
    valor.tipo = t;
    valor.texto.clear();
    valor.pares.clear();
    valor.itens.clear();
    return valor;
  }

  const std::function<void(const ValorJson&, int)>& entrega_;
  int nivel_ = 0;
  int numero_ = 0;
  size_t usados_ = 0;
  ValorJson elemento_;
  std::string chave_;
};

// Line and column (from 1) of a byte offset, for the message.
std::pair<size_t, size_t> Posicao(std::string_view texto, size_t offset) {
  offset = std::min(offset, texto.size());
  const std::string_view antes = texto.substr(0, offset);
  const size_t linhas = static_cast<size_t>(std::count(antes.begin(), antes.end(), '\n'));
  const size_t quebra = antes.rfind('\n');
  return {linhas + 1, quebra == std::string_view::npos ? offset + 1 : offset - quebra};
}

}  // namespace

void LeObjetosJson(std::string_view texto, const std::function<void(const ValorJson& objeto, int numero)>& f) {
  // The reader takes a NUL for the end of the text: one inside it would hide what follows.
  if (const void* nul = std::memchr(texto.data(), '\0', texto.size())) {
    const auto [linha, coluna] = Posicao(texto, static_cast<size_t>(static_cast<const char*>(nul) - texto.data()));
    throw Exception(Resumo("JSON inválido: caractere nulo na linha " + std::to_string(linha) + ", coluna " +
                           std::to_string(coluna)));
  }
  Leitor leitor(f);
  rapidjson::MemoryStream fluxo(texto.data(), texto.size());
  rapidjson::Reader reader;
  constexpr unsigned kModo = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
  // Checking UTF-8 character by character costs as much as the rest of the reading: a text of
  // plain ASCII (the usual supplier file) has nothing to check.
  const rapidjson::ParseResult r = IsAscii(texto) ? reader.Parse<kModo>(fluxo, leitor)
                                               : reader.Parse<kModo | rapidjson::kParseValidateEncodingFlag>(fluxo, leitor);
  if (r.IsError()) {
    const auto [linha, coluna] = Posicao(texto, r.Offset());
    throw Exception(Resumo(std::string("JSON inválido: ") + rapidjson::GetParseError_En(r.Code()) + " (linha " +
                           std::to_string(linha) + ", coluna " + std::to_string(coluna) + ")"));
  }
}

}  // namespace importacao
