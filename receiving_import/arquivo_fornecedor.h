// A supplier file as the import's passes read it: afresh for each pass, a line at a time, never
// held whole in memory. The text is UTF-8 after a byte order mark, else CP1252; lines end at
// CR LF, LF or CR, as the text lists split them, and a last line break adds no empty line.
// A file that starts with a UTF-16 signature (little or big endian) is read as UTF-16, as the
// text lists load such files.
#pragma once
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace importacao {

class ArquivoFornecedor {
 public:
  // How the bytes after the signature (skipped) are decoded.
  enum class Codificacao { Cp1252, Utf8, Utf16Le, Utf16Be };
  // Raises Exception when the file cannot be opened.
  explicit ArquivoFornecedor(std::string caminho);

  const std::string& Caminho() const { return caminho_; }
  // Each line (UTF-8, without its break) with its index from 0, in order. Raises Exception when
  // the file cannot be read.
  void Linhas(const std::function<void(const std::string& linha, int indice)>& f) const;
  // The number of lines, and the length in bytes of the stored text: every line followed by
  // CR LF (read once, on first use).
  int Contagem();
  int64_t TamanhoTexto();
  // The stored text in pieces, every line followed by CR LF.
  void Texto(const std::function<void(std::string_view)>& f) const;
  // The whole decoded text as a stream, read as it is consumed.
  std::unique_ptr<std::istream> Fluxo() const;

 private:
  void Conta();
  std::string caminho_;
  Codificacao cod_ = Codificacao::Cp1252;
  bool contado_ = false;
  int linhas_ = 0;
  int64_t tamanho_ = 0;
};

}  // namespace importacao
