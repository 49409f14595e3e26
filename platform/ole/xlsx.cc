// A small .xlsx reader: the zip container (stored or deflated entries, through zlib), the shared
// strings and the first worksheet's cells. Only what the traceability readers need: each cell's
// text and the extent of the used range (cells that exist without a value count, as Excel's
// last used cell does).
#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/core/format.h"
#include "platform/ole/ole.h"

namespace ole {
namespace {

uint32_t Le32(const std::string& b, size_t p) {
  if (p + 4 > b.size()) throw EOleError("Arquivo xlsx corrompido.");
  return static_cast<uint32_t>(static_cast<unsigned char>(b[p])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[p + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[p + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[p + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t p) {
  if (p + 2 > b.size()) throw EOleError("Arquivo xlsx corrompido.");
  return static_cast<uint16_t>(static_cast<unsigned char>(b[p]) | static_cast<unsigned char>(b[p + 1]) << 8);
}

// Entry name -> its uncompressed bytes.
std::map<std::string, std::string> LeZip(const std::string& z) {
  if (z.size() < 22) throw EOleError("Arquivo xlsx corrompido.");
  size_t fim = std::string::npos;
  for (size_t p = z.size() - 22 + 1; p-- > 0 && z.size() - p <= 22 + 65535;)
    if (Le32(z, p) == 0x06054b50) {
      fim = p;
      break;
    }
  if (fim == std::string::npos) throw EOleError("Arquivo xlsx corrompido.");
  const uint16_t total = Le16(z, fim + 10);
  size_t p = Le32(z, fim + 16);
  std::map<std::string, std::string> r;
  for (uint16_t i = 0; i < total; ++i) {
    if (Le32(z, p) != 0x02014b50) throw EOleError("Arquivo xlsx corrompido.");
    const uint16_t metodo = Le16(z, p + 10);
    const uint32_t comprimido = Le32(z, p + 20), tamanho = Le32(z, p + 24);
    const uint16_t nlen = Le16(z, p + 28), xlen = Le16(z, p + 30), clen = Le16(z, p + 32);
    const uint32_t local = Le32(z, p + 42);
    const std::string nome = z.substr(p + 46, nlen);
    p += 46u + nlen + xlen + clen;
    if (Le32(z, local) != 0x04034b50) throw EOleError("Arquivo xlsx corrompido.");
    const size_t dados = local + 30u + Le16(z, local + 26) + Le16(z, local + 28);
    if (dados + comprimido > z.size()) throw EOleError("Arquivo xlsx corrompido.");
    if (metodo == 0) {
      r[nome] = z.substr(dados, comprimido);
    } else if (metodo == 8) {
      std::string out(tamanho, '\0');
      z_stream s{};
      if (inflateInit2(&s, -MAX_WBITS) != Z_OK) throw EOleError("Arquivo xlsx corrompido.");
      s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.data() + dados));
      s.avail_in = comprimido;
      s.next_out = reinterpret_cast<Bytef*>(out.data());
      s.avail_out = tamanho;
      const int rc = inflate(&s, Z_FINISH);
      inflateEnd(&s);
      if (rc != Z_STREAM_END) throw EOleError("Arquivo xlsx corrompido.");
      r[nome] = std::move(out);
    } else {
      throw EOleError("Arquivo xlsx com compressão não suportada.");
    }
  }
  return r;
}

std::string Desescapa(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      r += s[i];
      continue;
    }
    const size_t f = s.find(';', i);
    if (f == std::string::npos) {
      r += s[i];
      continue;
    }
    const std::string e = s.substr(i + 1, f - i - 1);
    if (e == "amp") r += '&';
    else if (e == "lt") r += '<';
    else if (e == "gt") r += '>';
    else if (e == "quot") r += '"';
    else if (e == "apos") r += '\'';
    else if (!e.empty() && e[0] == '#') {
      const unsigned long c = e.size() > 1 && (e[1] == 'x' || e[1] == 'X') ? std::stoul(e.substr(2), nullptr, 16)
                                                                            : std::stoul(e.substr(1));
      if (c < 0x80) r += static_cast<char>(c);
      else if (c < 0x800) r += static_cast<char>(0xC0 | (c >> 6)), r += static_cast<char>(0x80 | (c & 0x3F));
      else if (c < 0x10000)
        r += static_cast<char>(0xE0 | (c >> 12)), r += static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            r += static_cast<char>(0x80 | (c & 0x3F));
      else
        r += static_cast<char>(0xF0 | (c >> 18)), r += static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
            r += static_cast<char>(0x80 | ((c >> 6) & 0x3F)), r += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      r += '&' + e + ';';
    }
    i = f;
  }
  return r;
}

// One element at a time: name (with '/' first for an end tag), attributes text, and the text
// up to the next tag.
struct Elemento {
  std::string nome, atributos, texto;
  bool vazio = false;
};

template <class F>
void Percorre(const std::string& xml, F&& f) {
  size_t p = 0;
  while ((p = xml.find('<', p)) != std::string::npos) {
    const size_t q = xml.find('>', p);
    if (q == std::string::npos) break;
    std::string tag = xml.substr(p + 1, q - p - 1);
    Elemento e;
    if (!tag.empty() && (tag[0] == '?' || tag[0] == '!')) {
      p = q + 1;
      continue;
    }
    if (!tag.empty() && tag.back() == '/') e.vazio = true, tag.pop_back();
    const size_t sp = tag.find_first_of(" \t\r\n");
    e.nome = tag.substr(0, sp);
    if (sp != std::string::npos) e.atributos = tag.substr(sp);
    const size_t prox = xml.find('<', q + 1);
    e.texto = xml.substr(q + 1, (prox == std::string::npos ? xml.size() : prox) - q - 1);
    f(e);
    p = q + 1;
  }
}

std::string Atributo(const std::string& attrs, const std::string& nome) {
  size_t p = 0;
  while ((p = attrs.find(nome + "=\"", p)) != std::string::npos) {
    if (p == 0 || attrs[p - 1] == ' ' || attrs[p - 1] == '\t' || attrs[p - 1] == '\n' || attrs[p - 1] == '\r') {
      const size_t i = p + nome.size() + 2;
      return Desescapa(attrs.substr(i, attrs.find('"', i) - i));
    }
    p += nome.size();
  }
  return "";
}

// "BC12" -> row 12, column 55 (both 1-based).
void Referencia(const std::string& r, int& linha, int& coluna) {
  coluna = 0;
  size_t i = 0;
  for (; i < r.size() && std::isalpha(static_cast<unsigned char>(r[i])); ++i)
    coluna = coluna * 26 + (std::toupper(static_cast<unsigned char>(r[i])) - 'A' + 1);
  linha = i < r.size() ? std::stoi(r.substr(i)) : 0;
}

// Per cell style index: whether its number format shows a date (built-in ids 14-22, 45-47, or a
// custom format with day, month or year codes outside quoted text).
std::vector<bool> EstilosData(const std::map<std::string, std::string>& z) {
  std::vector<bool> r;
  auto it = z.find("xl/styles.xml");
  if (it == z.end()) return r;
  std::map<int, bool> personalizados;
  bool emXfs = false;
  Percorre(it->second, [&](const Elemento& e) {
    if (e.nome == "numFmt") {
      const std::string codigo = Atributo(e.atributos, "formatCode");
      bool data = false, aspas = false;
      for (char c : codigo) {
        if (c == '"') aspas = !aspas;
        else if (!aspas && (c == 'd' || c == 'D' || c == 'y' || c == 'Y')) data = true;
      }
      const std::string id = Atributo(e.atributos, "numFmtId");
      if (!id.empty()) personalizados[std::stoi(id)] = data;
    } else if (e.nome == "cellXfs") {
      emXfs = !e.vazio;
    } else if (e.nome == "/cellXfs") {
      emXfs = false;
    } else if (e.nome == "xf" && emXfs) {
      const std::string id = Atributo(e.atributos, "numFmtId");
      const int n = id.empty() ? 0 : std::stoi(id);
      auto p = personalizados.find(n);
      r.push_back(p != personalizados.end() ? p->second : (n >= 14 && n <= 22) || (n >= 45 && n <= 47));
    }
  });
  return r;
}

}  // namespace

Grade LeXlsx(const std::string& bytes) {
  auto z = LeZip(bytes);
  const std::vector<bool> datas = EstilosData(z);
  std::vector<std::string> compartilhadas;
  if (auto it = z.find("xl/sharedStrings.xml"); it != z.end()) {
    std::string atual;
    bool dentro = false, texto = false;
    Percorre(it->second, [&](const Elemento& e) {
      if (e.nome == "si") dentro = true, atual.clear();
      else if (e.nome == "/si") dentro = false, compartilhadas.push_back(atual);
      else if (e.nome == "t" && dentro && !e.vazio) texto = true, atual += Desescapa(e.texto);
      else if (e.nome == "/t") texto = false;
      (void)texto;
    });
  }
  auto folha = z.find("xl/worksheets/sheet1.xml");
  if (folha == z.end())
    for (auto it = z.begin(); it != z.end(); ++it)
      if (it->first.rfind("xl/worksheets/sheet", 0) == 0) {
        folha = it;
        break;
      }
  if (folha == z.end()) throw EOleError("Planilha sem folhas.");
  Grade g;
  int linha = 0, coluna = 0;
  std::string tipo, valor;
  bool emCelula = false, data = false;
  auto grava = [&](const std::string& texto) {
    if (linha <= 0 || coluna <= 0) return;
    if (g.size() < static_cast<size_t>(linha)) g.resize(static_cast<size_t>(linha));
    auto& l = g[static_cast<size_t>(linha) - 1];
    if (l.size() < static_cast<size_t>(coluna)) l.resize(static_cast<size_t>(coluna));
    l[static_cast<size_t>(coluna) - 1] = texto;
  };
  Percorre(folha->second, [&](const Elemento& e) {
    if (e.nome == "c") {
      Referencia(Atributo(e.atributos, "r"), linha, coluna);
      tipo = Atributo(e.atributos, "t");
      const std::string estilo = Atributo(e.atributos, "s");
      const size_t i = estilo.empty() ? 0 : std::stoul(estilo);
      data = !estilo.empty() && i < datas.size() && datas[i];
      valor.clear();
      grava("");  // the cell is part of the used range even without a value
      emCelula = !e.vazio;
    } else if (e.nome == "/c" && emCelula) {
      emCelula = false;
      std::string texto = valor;
      if (tipo == "s" && !valor.empty()) {
        const size_t i = std::stoul(valor);
        texto = i < compartilhadas.size() ? compartilhadas[i] : "";
      } else if ((tipo.empty() || tipo == "n") && !valor.empty()) {
        // A number's value as text in the workstation's format, as Excel hands it over.
        TFormatSettings ponto;
        ponto.DecimalSeparator = '.';
        ponto.ThousandSeparator = ',';
        double d = 0;
        // Date cells hold day serials counted as TDateTime is; Excel hands them over as dates.
        if (!TryStrToFloat(valor, d, ponto)) texto = valor;
        else if (!data) texto = FloatToStr(d);
        else texto = d == static_cast<double>(static_cast<long long>(d)) ? DateToStr(d) : DateTimeToStr(d);
      } else if (tipo == "b") {
        texto = valor == "1" ? "True" : "False";
      }
      grava(texto);
    } else if ((e.nome == "v" || e.nome == "t") && emCelula && !e.vazio) {
      valor += Desescapa(e.texto);
    }
  });
  return g;
}

}  // namespace ole
