// The JSON reader behind the import: nlohmann's event parser over the file's text as it is read,
// handing over each element of the document's list as soon as it is complete and forgetting it,
// so that a file of any length is read in the memory of one element. The pairs of an object keep
// their document order and numbers their text as written.
#include <nlohmann/json.hpp>

#include "platform/core/exceptions.h"
#include "receiving_import/importacao_comum.h"

namespace importacao {

namespace {

class Leitor : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit Leitor(const std::function<void(const ValorJson&, int)>& entrega) : entrega_(entrega) {}

  bool null() override { return escalar(ValorJson::Tipo::Nulo, ""); }
  bool boolean(bool v) override { return escalar(ValorJson::Tipo::Logico, v ? "true" : "false"); }
  bool number_integer(number_integer_t v) override { return escalar(ValorJson::Tipo::Numero, std::to_string(v)); }
  bool number_unsigned(number_unsigned_t v) override { return escalar(ValorJson::Tipo::Numero, std::to_string(v)); }
  bool number_float(number_float_t, const string_t& s) override { return escalar(ValorJson::Tipo::Numero, s); }
  bool string(string_t& s) override { return escalar(ValorJson::Tipo::Texto, std::move(s)); }
  bool binary(binary_t&) override { return escalar(ValorJson::Tipo::Texto, ""); }
  bool start_object(std::size_t) override { return abre(ValorJson::Tipo::Objeto); }
  bool key(string_t& k) override {
    chave_ = std::move(k);
    return true;
  }
  bool end_object() override { return fecha(); }
  bool start_array(std::size_t) override { return abre(ValorJson::Tipo::Lista); }
  bool end_array() override { return fecha(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    throw Exception(Resumo(std::string("JSON inválido: ") + ex.what()));
  }

 private:
  [[noreturn]] static void ForaDoPadrao() { throw Exception(kJsonForaDoPadrao); }

  // Depth 0 is the document, 1 an element of its list, 2 a value of an element; what lies
  // deeper is skipped.
  bool escalar(ValorJson::Tipo t, std::string texto) {
    if (nivel_ == 0 || nivel_ == 1) ForaDoPadrao();  // the document, or an element, is no container
    if (nivel_ == 2) par(t).texto = std::move(texto);
    return true;
  }
  bool abre(ValorJson::Tipo t) {
    if (nivel_ == 0 && t != ValorJson::Tipo::Lista) ForaDoPadrao();
    if (nivel_ == 1) {
      if (t != ValorJson::Tipo::Objeto) ForaDoPadrao();
      elemento_.pares.clear();
      elemento_.tipo = t;
    }
    if (nivel_ == 2) par(t);
    ++nivel_;
    return true;
  }
  bool fecha() {
    --nivel_;
    if (nivel_ == 1) entrega_(elemento_, ++numero_);
    return true;
  }
  ValorJson& par(ValorJson::Tipo t) {
    elemento_.pares.emplace_back(chave_, ValorJson{});
    elemento_.pares.back().second.tipo = t;
    return elemento_.pares.back().second;
  }

  const std::function<void(const ValorJson&, int)>& entrega_;
  int nivel_ = 0;
  int numero_ = 0;
  ValorJson elemento_;
  std::string chave_;
};

}  // namespace

void LeObjetosJson(std::string_view texto, const std::function<void(const ValorJson& objeto, int numero)>& f) {
  Leitor leitor(f);
  try {
    // Read straight from the text: the lexer takes a stream a character per virtual call.
    nlohmann::json::sax_parse(texto.data(), texto.data() + texto.size(), &leitor);
  } catch (const nlohmann::json::exception& e) {
    throw Exception(Resumo(std::string("JSON inválido: ") + e.what()));
  }
}

}  // namespace importacao
