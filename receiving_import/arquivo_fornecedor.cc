/*
 * Decodes a supplier file block by block and gives it out as UTF-8, line by line through a
 * callback or as an input stream. The constructor picks the encoding from the first bytes; each
 * pass then opens the file again, so passes share no read position. UTF-16 becomes UTF-8 as the
 * blocks are read, while CP1252 stays raw until a line or a stream block is complete. The counts
 * and the stored text are both built on the line pass, so they agree on the line breaks.
 */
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
using Codificacao = ArquivoFornecedor::Codificacao;

std::ifstream Abre(const std::string& caminho) {
  // Binary mode keeps CR and the UTF-16 bytes as they are on platforms that translate text files.
  std::ifstream in(caminho, std::ios::binary);
  if (!in) throw Exception("Não foi possível abrir o arquivo \"" + caminho + "\".");
  return in;
}

// Reads the file's bytes in blocks, past the signature when there is one; UTF-16 comes out as
// UTF-8 (a unit or a surrogate pair split between blocks waits for the next one, a broken one
// becomes U+FFFD).
class Blocos {
 public:
  Blocos(const std::string& caminho, Codificacao cod) : caminho_(caminho), in_(Abre(caminho)), buf_(kBloco), cod_(cod) {
    if (cod == Codificacao::Utf8) in_.seekg(static_cast<std::streamoff>(kBom.size()));
    if (cod == Codificacao::Utf16Le || cod == Codificacao::Utf16Be) in_.seekg(2);
  }
  std::string_view Proximo() {
    // A short last block sets eofbit, so the call after it extracts nothing and returns an empty
    // block. Only bad() tells a real read error from that normal end.
    in_.read(buf_.data(), static_cast<std::streamsize>(buf_.size()));
    if (in_.bad()) throw Exception("Não foi possível ler o arquivo \"" + caminho_ + "\".");
    const std::string_view bruto(buf_.data(), static_cast<size_t>(in_.gcount()));
    if (cod_ != Codificacao::Utf16Le && cod_ != Codificacao::Utf16Be) return bruto;
    return DeUtf16(bruto);
  }
  // The file was read to its end.
  bool Fim() const { return in_.eof(); }

 private:
  std::string_view DeUtf16(std::string_view bruto) {
    texto_.clear();
    resto_.append(bruto);
    const bool le = cod_ == Codificacao::Utf16Le;
    auto unidade = [&](size_t p) {
      const auto a = static_cast<unsigned char>(resto_[p]), b = static_cast<unsigned char>(resto_[p + 1]);
      return static_cast<char32_t>(le ? a | b << 8 : b | a << 8);
    };
    // An empty raw block means the file is over, so a high surrogate still held can no longer get
    // its pair.
    const bool fim = bruto.empty();
    size_t p = 0;
    while (p + 2 <= resto_.size()) {
      const char32_t u = unidade(p);
      if (u >= 0xD800 && u <= 0xDBFF) {
        if (p + 4 > resto_.size()) {
          if (!fim) break;  // its pair is in the next block
          texto_ += CodePointToUtf8(0xFFFD);
          p += 2;
          continue;
        }
        const char32_t v = unidade(p + 2);
        if (v >= 0xDC00 && v <= 0xDFFF) {
          // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          texto_ += CodePointToUtf8(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
          p += 4;
        } else {
          texto_ += CodePointToUtf8(0xFFFD);
          // Only the high surrogate is consumed; the unit after it is read again on its own.
          p += 2;
        }
      } else {
        texto_ += CodePointToUtf8(u >= 0xDC00 && u <= 0xDFFF ? 0xFFFD : u);
        p += 2;
      }
    }
    // What stays is at most three bytes: a high surrogate and half of the next unit.
    resto_.erase(0, p);
    if (fim && !resto_.empty()) {
      texto_ += CodePointToUtf8(0xFFFD);  // an odd last byte
      resto_.clear();
    }
    return texto_;
  }

  const std::string& caminho_;
  std::ifstream in_;
  std::vector<char> buf_;
  Codificacao cod_;
  std::string resto_, texto_;
};

// The file's bytes decoded to UTF-8, block by block.
class Decodificador : public std::streambuf {
 public:
  // Blocos keeps a reference to the path, so it gets the member and not the parameter; caminho_
  // must stay declared before blocos_.
  Decodificador(const std::string& caminho, Codificacao cod) : caminho_(caminho), blocos_(caminho_, cod), cod_(cod) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    std::string_view bruto;
    // A UTF-16 block may give no whole character yet.
    do {
      bruto = blocos_.Proximo();
    } while (bruto.empty() && !blocos_.Fim());
    if (bruto.empty()) return traits_type::eof();
    // The get area points into texto_, so the string must stay untouched until the next underflow.
    texto_ = cod_ == Codificacao::Cp1252 ? Cp1252ToUtf8(bruto) : std::string(bruto);
    setg(texto_.data(), texto_.data(), texto_.data() + texto_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string caminho_;
  Blocos blocos_;
  Codificacao cod_;
  std::string texto_;
};

class Fluxo : public std::istream {
 public:
  // The base is built before buf_, so it starts without a buffer; rdbuf then attaches it and
  // clears the error state that the null buffer set.
  Fluxo(const std::string& caminho, Codificacao cod) : std::istream(nullptr), buf_(caminho, cod) { rdbuf(&buf_); }

 private:
  Decodificador buf_;
};

}  // namespace

ArquivoFornecedor::ArquivoFornecedor(std::string caminho) : caminho_(std::move(caminho)) {
  std::ifstream in = Abre(caminho_);
  char inicio[3] = {};
  in.read(inicio, 3);
  // Cut to the bytes really read, so a file shorter than a signature matches none and stays
  // CP1252.
  const std::string_view lido(inicio, static_cast<size_t>(in.gcount()));
  if (lido == kBom) cod_ = Codificacao::Utf8;
  else if (lido.substr(0, 2) == "\xFF\xFE") cod_ = Codificacao::Utf16Le;
  else if (lido.substr(0, 2) == "\xFE\xFF") cod_ = Codificacao::Utf16Be;
}

void ArquivoFornecedor::Linhas(const std::function<void(const std::string& linha, int indice)>& f) const {
  Blocos blocos(caminho_, cod_);
  std::string linha;  // raw bytes of the line being read
  std::string texto;
  bool aberta = false, depoisDeCr = false;
  int indice = 0;
  auto entrega = [&] {
    // Converting after the split works because CR and LF are the same single bytes in CP1252 and
    // UTF-8.
    texto = cod_ == Codificacao::Cp1252 ? Cp1252ToUtf8(linha) : linha;
    f(texto, indice++);
    linha.clear();
    aberta = false;
  };
  for (std::string_view b = blocos.Proximo(); !b.empty() || !blocos.Fim(); b = blocos.Proximo()) {
    if (b.empty()) continue;  // a UTF-16 block that ended inside a character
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
      // A position equal to b.size() means none is left, so a file with LF alone is searched for
      // CR once per block.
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
  // Set only after a whole pass: if reading throws, the next call counts again from zero.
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
    // Pieces end at a line's end, so one may exceed kBloco. An empty file gives no piece.
    if (pedaco.size() >= kBloco) {
      f(pedaco);
      pedaco.clear();
    }
  });
  if (!pedaco.empty()) f(pedaco);
}

// Qualified because the method's own name hides the class here.
std::unique_ptr<std::istream> ArquivoFornecedor::Fluxo() const { return std::make_unique<importacao::Fluxo>(caminho_, cod_); }

}  // namespace importacao
