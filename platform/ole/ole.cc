/*
 * Loads a spreadsheet file into a sparse Grade and serves it through two small automation object
 * models. CreateOleObject picks the server by prog id; opening a file in either goes through
 * LePlanilha, which checks the size and hands the bytes to the CSV, .xlsx or .xls reader. Excel
 * ranges return the stored value as text, while OpenOffice cells go through TextoExibido, which
 * picks a section of the number format and translates it for FormatFloat or FormatDateTime.
 * Worksheets, ranges and sheets hold plain pointers to the grid, so the application or document
 * that owns it must outlive them.
 */
#include "platform/ole/ole.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/core/variant.h"

namespace {

// Extension in lower case without the dot. A dot before the last slash or backslash belongs to a
// folder, so "/a.b/c" gives "".
std::string Extensao(const std::string& arquivo) {
  const size_t p = arquivo.find_last_of('.');
  const size_t b = arquivo.find_last_of("/\\");
  if (p == std::string::npos || (b != std::string::npos && p < b)) return "";
  std::string e = arquivo.substr(p + 1);
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
  return e;
}

// One CSV record per line; quoted cells may hold separators, doubled quotes and line breaks.
// Every record counts in the used range, a record of separators only included; trailing empty
// lines do not.
ole::Grade LeCsv(const std::string& texto) {
  const size_t fimLinha1 = texto.find('\n');
  // With no line feed in the text, substr takes all of it, so the whole text decides the
  // separator.
  const char sep = texto.substr(0, fimLinha1).find(';') != std::string::npos ? ';' : ',';
  std::vector<std::vector<std::string>> linhas;
  std::vector<std::string> linha;
  std::string cel;
  // temDados tells whether the current record has consumed any character, which the cell buffers
  // cannot: a lone pair of quotes leaves them empty.
  bool aspas = false, temDados = false;
  for (size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (aspas) {
      // Must be tested before the closing quote: inside quotes, a doubled one adds a single quote
      // and skips its twin, so "a;""b" in quotes reads as a;"b.
      if (c == '"' && i + 1 < texto.size() && texto[i + 1] == '"') cel += '"', ++i;
      else if (c == '"') aspas = false;
      else cel += c;
    } else if (c == '"' && cel.empty()) {
      aspas = true;
    } else if (c == sep) {
      linha.push_back(std::move(cel)), cel.clear();
    } else if (c == '\n' || c == '\r') {
      // CR LF ends one record, not two; a lone CR or LF ends one as well.
      if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
      linha.push_back(std::move(cel)), cel.clear();
      linhas.push_back(std::move(linha)), linha.clear();
      temDados = false;
      // Skips the assignment below the branches, which would mark the new record as started.
      continue;
    } else {
      cel += c;
    }
    temDados = true;
  }
  // Closes a last record that has no line break after it. Text ending in a line break adds nothing
  // here.
  if (temDados || !linha.empty() || !cel.empty()) {
    linha.push_back(std::move(cel));
    linhas.push_back(std::move(linha));
  }
  while (!linhas.empty() && linhas.back().size() == 1 && linhas.back()[0].empty()) linhas.pop_back();
  ole::Grade g;
  for (size_t r = 0; r < linhas.size(); ++r)
    for (size_t c = 0; c < linhas[r].size(); ++c) {
      const int lr = static_cast<int>(r) + 1, lc = static_cast<int>(c) + 1;
      // An empty cell only widens the used range: a record ";;" reaches column 3 yet stores
      // nothing and does not count towards kMaxCells.
      if (linhas[r][c].empty()) g.Usa(lr, lc);
      else g.Poe(lr, lc, Variant(std::move(linhas[r][c])));
    }
  return g;
}

// A string shorter than the prefix is simply no match, since compare cuts the range to what is
// there.
bool Comeca(const std::string& s, std::string_view prefixo) { return s.compare(0, prefixo.size(), prefixo) == 0; }

// A spreadsheet's number format section in the notation of FormatFloat and FormatDateTime:
// colours and locales in brackets dropped, "\x" quoted, "_x" a blank, "*x" nothing; `data`
// when it shows a date or a time, whose minutes ("m" after an hour or before seconds) become "n".
std::string Traduz(std::string_view secao, bool& data, bool& porcento) {
  // The work takes two passes, because an "m" can only be told apart once the code letters on both
  // sides are known. "dd/mm/yyyy hh:mm" becomes "dd/mm/yyyy hh:nn": the first run stands between d
  // and y, the second follows h.
  struct Peca {
    std::string texto;
    char letra;  // the code letter of a run (lower case), 0 for literal text
  };
  std::vector<Peca> pecas;
  data = porcento = false;
  for (size_t i = 0; i < secao.size(); ++i) {
    const char c = secao[i];
    if (c == '"') {
      const size_t fim = secao.find('"', i + 1);
      // An unclosed quote takes the rest of the section as literal text.
      const size_t ate = fim == std::string_view::npos ? secao.size() : fim;
      pecas.push_back({"\"" + std::string(secao.substr(i + 1, ate - i - 1)) + "\"", 0});
      i = ate;
    } else if (c == '\\' && i + 1 < secao.size()) {
      pecas.push_back({"\"" + std::string(1, secao[++i]) + "\"", 0});
    } else if (c == '_' && i + 1 < secao.size()) {
      pecas.push_back({" ", 0});
      ++i;
    } else if (c == '*' && i + 1 < secao.size()) {
      ++i;
    } else if (c == '[') {
      const size_t fim = secao.find(']', i);
      i = fim == std::string_view::npos ? secao.size() : fim;
    } else if (c == '%') {
      porcento = true;
      pecas.push_back({"%", 0});
    } else {
      const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (l == 'y' || l == 'd' || l == 'h' || l == 's' || l == 'm') {
        // An "m" run sets the flag in the second pass instead.
        if (l != 'm') data = true;
        size_t j = i;
        while (j < secao.size() && std::tolower(static_cast<unsigned char>(secao[j])) == l) ++j;
        pecas.push_back({std::string(secao.substr(i, j - i)), l});
        // Stops on the run's last character, as the loop's own increment moves past it.
        i = j - 1;
      } else if (Comeca(std::string(secao.substr(i)), "AM/PM") || Comeca(std::string(secao.substr(i)), "am/pm")) {
        pecas.push_back({"ampm", 0});
        // Four here and one from the loop skip the five characters, so the "M" in them is never
        // taken for a month or minute run.
        i += 4;
      } else {
        pecas.push_back({std::string(1, c), 0});
      }
    }
  }
  std::string r;
  for (size_t i = 0; i < pecas.size(); ++i) {
    if (pecas[i].letra == 'm') {
      data = true;
      char antes = 0, depois = 0;
      // Looks for the nearest code letter on each side; literals such as ":" carry 0 and are
      // passed over. The decrement inside the test lets the unsigned index reach 0 without
      // wrapping.
      for (size_t j = i; j-- > 0;)
        if (pecas[j].letra) {
          antes = pecas[j].letra;
          break;
        }
      for (size_t j = i + 1; j < pecas.size(); ++j)
        if (pecas[j].letra) {
          depois = pecas[j].letra;
          break;
        }
      if (antes == 'h' || depois == 's') {
        // Keeps the run's length: "mm:ss" becomes "nn:ss".
        r += std::string(pecas[i].texto.size(), 'n');
        continue;
      }
    }
    r += pecas[i].texto;
  }
  return r;
}

// The sections of a format code, split at ";" outside quotes and brackets.
std::vector<std::string_view> Secoes(std::string_view formato) {
  std::vector<std::string_view> r;
  bool aspas = false;
  int colchete = 0;
  size_t ini = 0;
  for (size_t i = 0; i < formato.size(); ++i) {
    const char c = formato[i];
    if (c == '"') aspas = !aspas;
    else if (!aspas && c == '\\') ++i;
    else if (!aspas && c == '[') ++colchete;
    else if (!aspas && c == ']' && colchete > 0) --colchete;
    else if (!aspas && !colchete && c == ';') r.push_back(formato.substr(ini, i - ini)), ini = i + 1;
  }
  r.push_back(formato.substr(ini));
  return r;
}

// What a cell shows: its value under its number format, in the workstation's settings.
std::string TextoExibido(const Variant& v, const std::string& formato) {
  if (v.IsNull() || v.IsEmpty()) return "";
  const auto tipo = v.VarType();
  const bool numero = tipo == Variant::Type::Integer || tipo == Variant::Type::Int64 ||
                      tipo == Variant::Type::Double || tipo == Variant::Type::DateTime;
  if (!numero || formato.empty() || SameText(formato, "General") || formato == "@") return VarToStr(v);
  const double x = v.AsFloat();
  const auto secoes = Secoes(formato);
  std::string_view secao = secoes[0];
  double valor = x;
  // The second section brings its own sign, so the value is passed without one: -5 under
  // "0.00;(0.00)" formats 5 with "(0.00)". With a single section the sign stays in the value.
  if (x < 0 && secoes.size() >= 2) secao = secoes[1], valor = -x;
  else if (x == 0 && secoes.size() >= 3) secao = secoes[2];
  bool data = false, porcento = false;
  const std::string codigo = Traduz(secao, data, porcento);
  // A section such as "[Red]General" is only recognised as General here, after its colour has been
  // dropped.
  if (SameText(Trim(codigo), "General") || Trim(codigo).empty()) return VarToStr(v);
  try {
    if (data) return FormatDateTime(codigo, valor);
    // The percent sign is mere text in the code, so the scaling is done here: 0.25 under "0%" is
    // formatted as 25.
    return FormatFloat(codigo, porcento ? valor * 100 : valor);
  } catch (const Exception&) {
    return VarToStr(v);  // a code the formatter does not know shows the value
  }
}

}  // namespace

namespace ole {

const Variant& Grade::Valor(int linha, int coluna) const {
  // One shared Null lets a missing cell be returned by reference without inserting it in the map.
  static const Variant vazio = Variant::Null();
  auto it = celulas_.find({linha, coluna});
  return it == celulas_.end() ? vazio : it->second.valor;
}

std::string Grade::Exibido(int linha, int coluna) const {
  auto it = celulas_.find({linha, coluna});
  if (it == celulas_.end()) return "";
  return TextoExibido(it->second.valor, formatos_[it->second.formato]);
}

// Each distinct format is stored once and cells keep only its index; index 0 is the "" the list
// starts with.
void Grade::FormatoDasProximas(std::string formato) {
  for (size_t i = 0; i < formatos_.size(); ++i)
    if (formatos_[i] == formato) {
      formato_ = static_cast<uint16_t>(i);
      return;
    }
  // Keeps each index within uint16_t: the last one handed out is 65534.
  if (formatos_.size() >= 65535) throw EOleError("Planilha com formatos demais.");
  formatos_.push_back(std::move(formato));
  formato_ = static_cast<uint16_t>(formatos_.size() - 1);
}

void Grade::Usa(int linha, int coluna) {
  if (linha < 1 || coluna < 1 || linha > kMaxRow || coluna > kMaxColumn)
    throw EOleError("Planilha com célula fora dos limites: linha " + std::to_string(linha) + ", coluna " +
                    std::to_string(coluna) + ".");
  linhas_ = std::max(linhas_, linha);
  colunas_ = std::max(colunas_, coluna);
}

void Grade::Poe(int linha, int coluna, Variant valor) {
  // Runs first so that a position outside the sheet raises before anything is stored.
  Usa(linha, coluna);
  // At the limit an existing cell may still be overwritten; only a new one is refused. An
  // overwritten cell also takes the current format.
  if (celulas_.size() >= kMaxCells && !celulas_.count({linha, coluna}))
    throw EOleError("Planilha com mais de " + std::to_string(kMaxCells) + " células.");
  celulas_[{linha, coluna}] = Celula{std::move(valor), formato_};
}

Grade LePlanilha(const std::string& arquivo, QualFolha qual) {
  const std::string ext = Extensao(arquivo);
  if (ext != "xls" && ext != "xlsx" && ext != "xlsm" && ext != "csv")
    throw EOleError("Formato de planilha não suportado: '" + arquivo + "'.");
  // Opened at its end so that tellg gives the size, which is checked before the buffer is
  // allocated.
  std::ifstream f(arquivo, std::ios::binary | std::ios::ate);
  if (!f) throw EOleError("Não foi possível abrir o arquivo '" + arquivo + "'.");
  const std::streamoff tamanho = f.tellg();
  if (tamanho < 0 || static_cast<unsigned long long>(tamanho) > kMaxBytes)
    throw EOleError("O arquivo '" + arquivo + "' excede o tamanho máximo de uma planilha.");
  std::string bytes(static_cast<size_t>(tamanho), '\0');
  f.seekg(0);
  if (!f.read(bytes.data(), tamanho)) throw EOleError("Não foi possível ler o arquivo '" + arquivo + "'.");
  // CSV has no signature to test, so the extension alone decides it. For the other three the
  // leading bytes choose the reader: a workbook named .xls that starts with "PK" goes to LeXlsx.
  if (ext == "csv") return LeCsv(DecodeSupplierText(bytes));
  // Excel opens a workbook by what it holds, not by its name.
  if (Comeca(bytes, "PK\x03\x04")) return LeXlsx(bytes, qual);
  if (Comeca(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return LeXls(bytes, qual);
  throw EOleError("O arquivo '" + arquivo + "' não é uma pasta de trabalho do Excel.");
}

TExcelRange TExcelRange::SpecialCells(int tipo) const {
  if (tipo != 11 || !g_) throw EOleError("SpecialCells: tipo não suportado");
  // The starting cell plays no part. A sheet with nothing used reports 0 and 0, which max turns
  // into cell 1,1, a valid 1-based position.
  return TExcelRange(g_, std::max(1, g_->UltimaLinha()), std::max(1, g_->UltimaColuna()));
}

std::string TExcelRange::Value() const { return g_ ? VarToStr(g_->Valor(row_, col_)) : ""; }

void TExcelWorkbooks::open(const std::string& arquivo) {
  // If reading raises, the assignment never happens and the workbook opened before stays in place.
  grade_ = LePlanilha(arquivo);
  aberto_ = true;
}

void TExcelWorkbooks::Close() {
  // The grid is emptied in place, so worksheets and ranges handed out earlier still point to a
  // live object but find no cells.
  grade_ = Grade();
  aberto_ = false;
}

TExcelWorksheet TExcelApplication::WorkSheets(int indice) {
  // Only one sheet is loaded per workbook, hence the single valid index.
  if (!books_.aberto_ || indice != 1) throw EOleError("Índice fora do intervalo");
  return TExcelWorksheet(&books_.grade_);
}

// Positions here count from 0 and the grid's from 1: column 0, row 0 is cell 1,1. The text is
// copied into the cell, which no longer needs the sheet.
TOoCell TOoSheet::getCellByPosition(int col, int row) const { return TOoCell(g_->Exibido(row + 1, col + 1)); }

std::shared_ptr<TOoDocument> TOoDesktop::loadComponentFromURL(const std::string& url, const std::string&, int,
                                                              const std::vector<TPropertyValue>& props) {
  const std::string prefixo = "file:///";
  std::string arquivo = url.rfind(prefixo, 0) == 0 ? url.substr(prefixo.size()) : url;
  // "file:///" + an absolute Linux path gives four slashes' worth; keep the path absolute.
  if (!arquivo.empty() && arquivo[0] != '/' && std::ifstream(arquivo).fail()) arquivo = "/" + arquivo;
  auto doc = std::make_shared<TOoDocument>(LePlanilha(arquivo, QualFolha::Ativa));
  // Other properties are ignored, and a later "Hidden" overrides an earlier one.
  for (const auto& p : props)
    if (p.Name == "Hidden") doc->Hidden = p.Value == "1" || p.Value == "true";
  return doc;
}

std::shared_ptr<TOoDesktop> TOoServiceManager::createInstance(const std::string& servico) {
  if (servico != "com.sun.star.frame.Desktop") throw EOleError("Serviço desconhecido: " + servico);
  return std::make_shared<TOoDesktop>();
}

TPropertyValue TOoServiceManager::Bridge_GetStruct(const std::string& nome) {
  if (nome != "com.sun.star.beans.PropertyValue") throw EOleError("Estrutura desconhecida: " + nome);
  return {};
}

}  // namespace ole

std::vector<std::string>& ServidoresOleInstalados() {
  // The environment is read on the first call only. Callers get the list itself, so a change to it
  // affects every later CreateOleObject.
  static std::vector<std::string> lista = [] {
    std::vector<std::string> l;
    const char* env = std::getenv("ORVAN_OLE_SERVERS");
    std::string s = env ? env : "Excel.Application;com.sun.star.ServiceManager";
    size_t ini = 0;
    while (ini <= s.size()) {
      size_t fim = s.find(';', ini);
      if (fim == std::string::npos) fim = s.size();
      // Empty entries are dropped: "a;;b" gives two names. The last name ends at the string's end,
      // after which ini passes the size and the loop stops.
      if (fim > ini) l.push_back(s.substr(ini, fim - ini));
      ini = fim + 1;
    }
    return l;
  }();
  return lista;
}

std::shared_ptr<ole::TOleObject> CreateOleObject(const std::string& progId) {
  const auto& l = ServidoresOleInstalados();
  // The match is exact, including case. A name that is listed but has no class here raises the
  // same error at the end.
  if (std::find(l.begin(), l.end(), progId) == l.end()) throw EOleError("Invalid class string");
  if (progId == "Excel.Application") return std::make_shared<ole::TExcelApplication>();
  if (progId == "com.sun.star.ServiceManager") return std::make_shared<ole::TOoServiceManager>();
  throw EOleError("Invalid class string");
}
