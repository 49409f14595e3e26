#include "receiving_import/arquivo_fornecedor.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <streambuf>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/text.h"

namespace importacao {

namespace {

constexpr size_t kBloco = 1 << 16;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::ifstream Abre(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  if (!in) throw Exception("Não foi possível abrir o arquivo \"" + caminho + "\".");
  return in;
}

// Reads the file's bytes in blocks, past the byte order mark when there is one.
class Blocos {
 public:
  Blocos(const std::string& caminho, bool utf8) : caminho_(caminho), in_(Abre(caminho)), buf_(kBloco) {
    if (utf8) in_.seekg(static_cast<std::streamoff>(kBom.size()));
  }
  std::string_view Proximo() {
    in_.read(buf_.data(), static_cast<std::streamsize>(buf_.size()));
    if (in_.bad()) throw Exception("Não foi possível ler o arquivo \"" + caminho_ + "\".");
    return std::string_view(buf_.data(), static_cast<size_t>(in_.gcount()));
  }

 private:
  const std::string& caminho_;
  std::ifstream in_;
  std::vector<char> buf_;
};

// The file's bytes decoded to UTF-8, block by block.
class Decodificador : public std::streambuf {
 public:
  Decodificador(const std::string& caminho, bool utf8) : caminho_(caminho), blocos_(caminho_, utf8), utf8_(utf8) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    std::string_view bruto = blocos_.Proximo();
    if (bruto.empty()) return traits_type::eof();
    texto_ = utf8_ ? std::string(bruto) : Cp1252ToUtf8(bruto);
    setg(texto_.data(), texto_.data(), texto_.data() + texto_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string caminho_;
  Blocos blocos_;
  bool utf8_;
  std::string texto_;
};

class Fluxo : public std::istream {
 public:
  Fluxo(const std::string& caminho, bool utf8) : std::istream(nullptr), buf_(caminho, utf8) { rdbuf(&buf_); }

 private:
  Decodificador buf_;
};

}  // namespace

ArquivoFornecedor::ArquivoFornecedor(std::string caminho) : caminho_(std::move(caminho)) {
  std::ifstream in = Abre(caminho_);
  char inicio[3] = {};
  in.read(inicio, 3);
  utf8_ = in.gcount() == 3 && std::string_view(inicio, 3) == kBom;
}

void ArquivoFornecedor::Linhas(const std::function<void(const std::string& linha, int indice)>& f) const {
  Blocos blocos(caminho_, utf8_);
  std::string linha;  // raw bytes of the line being read
  std::string texto;
  bool aberta = false, depoisDeCr = false;
  int indice = 0;
  auto entrega = [&] {
    texto = utf8_ ? linha : Cp1252ToUtf8(linha);
    f(texto, indice++);
    linha.clear();
    aberta = false;
  };
  for (std::string_view b = blocos.Proximo(); !b.empty(); b = blocos.Proximo()) {
    size_t i = 0;
    if (depoisDeCr && b[0] == '\n') i = 1;  // the LF of a CR LF split between blocks
    depoisDeCr = false;
    // Where the block's next CR and LF are, each searched again only once passed.
    size_t cr = 0, lf = 0;
    auto proximo = [&b](char c, size_t de) {
      const void* p = std::memchr(b.data() + de, c, b.size() - de);
      return p ? static_cast<size_t>(static_cast<const char*>(p) - b.data()) : b.size();
    };
    if (i < b.size()) {
      cr = proximo('\r', i);
      lf = proximo('\n', i);
    }
    while (i < b.size()) {
      if (cr < i) cr = proximo('\r', i);
      if (lf < i) lf = proximo('\n', i);
      size_t j = std::min(cr, lf);
      if (j == b.size()) {
        linha.append(b.substr(i));
        aberta = true;
        break;
      }
      linha.append(b.substr(i, j - i));
      entrega();
      if (b[j] == '\r') {
        if (j + 1 < b.size()) {
          if (b[j + 1] == '\n') ++j;
        } else {
          depoisDeCr = true;
        }
      }
      i = j + 1;
    }
  }
  if (aberta) entrega();
}

void ArquivoFornecedor::Conta() {
  if (contado_) return;
  linhas_ = 0;
  tamanho_ = 0;
  Linhas([this](const std::string& linha, int) {
    ++linhas_;
    tamanho_ += static_cast<int64_t>(linha.size()) + 2;
  });
  contado_ = true;
}

int ArquivoFornecedor::Contagem() {
  Conta();
  return linhas_;
}

int64_t ArquivoFornecedor::TamanhoTexto() {
  Conta();
  return tamanho_;
}

void ArquivoFornecedor::Texto(const std::function<void(std::string_view)>& f) const {
  std::string pedaco;
  Linhas([&](const std::string& linha, int) {
    pedaco += linha;
    pedaco += "\r\n";
    if (pedaco.size() >= kBloco) {
      f(pedaco);
      pedaco.clear();
    }
  });
  if (!pedaco.empty()) f(pedaco);
}

std::unique_ptr<std::istream> ArquivoFornecedor::Fluxo() const { return std::make_unique<importacao::Fluxo>(caminho_, utf8_); }

}  // namespace importacao
