// The JSON reader behind the import: nlohmann's event parser, building a tree that keeps the
// pairs of an object in document order and the numbers as written.
#include <nlohmann/json.hpp>

#include "platform/core/exceptions.h"
#include "receiving_import/importacao_comum.h"

namespace importacao {

namespace {

class Montador : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit Montador(ValorJson& raiz) : raiz_(raiz) {}

  bool null() override { return escalar(ValorJson::Tipo::Nulo, ""); }
  bool boolean(bool v) override { return escalar(ValorJson::Tipo::Logico, v ? "true" : "false"); }
  bool number_integer(number_integer_t v) override {
    return escalar(ValorJson::Tipo::Numero, std::to_string(v));
  }
  bool number_unsigned(number_unsigned_t v) override {
    return escalar(ValorJson::Tipo::Numero, std::to_string(v));
  }
  bool number_float(number_float_t, const string_t& s) override {
    return escalar(ValorJson::Tipo::Numero, s);
  }
  bool string(string_t& s) override { return escalar(ValorJson::Tipo::Texto, s); }
  bool binary(binary_t&) override { return escalar(ValorJson::Tipo::Texto, ""); }
  bool start_object(std::size_t) override { return abre(ValorJson::Tipo::Objeto); }
  bool key(string_t& k) override {
    chave_ = k;
    return true;
  }
  bool end_object() override { return fecha(); }
  bool start_array(std::size_t) override { return abre(ValorJson::Tipo::Lista); }
  bool end_array() override { return fecha(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    throw Exception(std::string("JSON inválido: ") + ex.what());
  }

 private:
  ValorJson& novo() {
    if (pilha_.empty()) return raiz_;
    ValorJson& pai = *pilha_.back();
    if (pai.tipo == ValorJson::Tipo::Objeto) {
      pai.pares.emplace_back(chave_, ValorJson{});
      return pai.pares.back().second;
    }
    pai.itens.emplace_back();
    return pai.itens.back();
  }
  // Only the levels the import reads are kept (the list, its elements and their values); deeper
  // content is skipped, so a document nested without end cannot exhaust the stack when the tree
  // is released.
  bool guarda() const { return ignorados_ == 0 && pilha_.size() < kNiveis; }
  bool escalar(ValorJson::Tipo t, std::string texto) {
    if (!guarda()) return true;
    ValorJson& v = novo();
    v.tipo = t;
    v.texto = std::move(texto);
    return true;
  }
  bool abre(ValorJson::Tipo t) {
    if (!guarda()) {
      ++ignorados_;
      return true;
    }
    ValorJson& v = novo();
    v.tipo = t;
    pilha_.push_back(&v);
    return true;
  }

  bool fecha() {
    if (ignorados_ > 0)
      --ignorados_;
    else
      pilha_.pop_back();
    return true;
  }

  static constexpr size_t kNiveis = 3;
  ValorJson& raiz_;
  size_t ignorados_ = 0;
  // Pointers stay valid: a container is only appended to while it is the innermost open one.
  std::vector<ValorJson*> pilha_;
  std::string chave_;
};

}  // namespace

ValorJson LeJson(const std::string& utf8) {
  ValorJson raiz;
  Montador montador(raiz);
  try {
    nlohmann::json::sax_parse(utf8, &montador);
  } catch (const nlohmann::json::exception& e) {
    throw Exception(std::string("JSON inválido: ") + e.what());
  }
  return raiz;
}

}  // namespace importacao
