#include "platform/ole/ole.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/text.h"

namespace {

std::string Extensao(const std::string& arquivo) {
  const size_t p = arquivo.find_last_of('.');
  const size_t b = arquivo.find_last_of("/\\");
  if (p == std::string::npos || (b != std::string::npos && p < b)) return "";
  std::string e = arquivo.substr(p + 1);
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
  return e;
}

// One CSV record per line; quoted cells may hold separators, doubled quotes and line breaks.
ole::Grade LeCsv(const std::string& texto) {
  const size_t fimLinha1 = texto.find('\n');
  const char sep = texto.substr(0, fimLinha1).find(';') != std::string::npos ? ';' : ',';
  ole::Grade g;
  std::vector<std::string> linha;
  std::string cel;
  bool aspas = false, temDados = false;
  for (size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (aspas) {
      if (c == '"' && i + 1 < texto.size() && texto[i + 1] == '"') cel += '"', ++i;
      else if (c == '"') aspas = false;
      else cel += c;
    } else if (c == '"' && cel.empty()) {
      aspas = true;
    } else if (c == sep) {
      linha.push_back(std::move(cel)), cel.clear();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
      linha.push_back(std::move(cel)), cel.clear();
      g.push_back(std::move(linha)), linha.clear();
      temDados = false;
      continue;
    } else {
      cel += c;
    }
    temDados = true;
  }
  if (temDados || !linha.empty() || !cel.empty()) {
    linha.push_back(std::move(cel));
    g.push_back(std::move(linha));
  }
  // A workbook's used range ends at its last row that holds anything, separators included.
  while (!g.empty() && g.back().size() == 1 && g.back()[0].empty()) g.pop_back();
  return g;
}

const std::string& Celula(const ole::Grade& g, int row0, int col0) {
  static const std::string vazio;
  if (row0 < 0 || col0 < 0 || static_cast<size_t>(row0) >= g.size()) return vazio;
  const auto& l = g[static_cast<size_t>(row0)];
  return static_cast<size_t>(col0) < l.size() ? l[static_cast<size_t>(col0)] : vazio;
}

}  // namespace

namespace ole {

Grade LePlanilha(const std::string& arquivo) {
  const std::string ext = Extensao(arquivo);
  std::ifstream f(arquivo, std::ios::binary);
  if (!f) throw EOleError("Não foi possível abrir o arquivo '" + arquivo + "'.");
  std::ostringstream s;
  s << f.rdbuf();
  if (ext == "xlsx" || ext == "xlsm") return LeXlsx(s.str());
  if (ext != "csv") throw EOleError("Formato de planilha não suportado: '" + arquivo + "'.");
  return LeCsv(DecodeSupplierText(s.str()));
}

TExcelRange TExcelRange::SpecialCells(int tipo) const {
  if (tipo != 11 || !g_) throw EOleError("SpecialCells: tipo não suportado");
  size_t cols = 0;
  for (const auto& l : *g_) cols = std::max(cols, l.size());
  return TExcelRange(g_, std::max<int>(1, static_cast<int>(g_->size())), std::max<int>(1, static_cast<int>(cols)));
}

std::string TExcelRange::Value() const { return g_ ? Celula(*g_, row_ - 1, col_ - 1) : ""; }

void TExcelWorkbooks::open(const std::string& arquivo) {
  grade_ = LePlanilha(arquivo);
  aberto_ = true;
}

void TExcelWorkbooks::Close() {
  grade_.clear();
  aberto_ = false;
}

TExcelWorksheet TExcelApplication::WorkSheets(int indice) {
  if (!books_.aberto_ || indice != 1) throw EOleError("Índice fora do intervalo");
  return TExcelWorksheet(&books_.grade_);
}

TOoCell TOoSheet::getCellByPosition(int col, int row) const { return TOoCell(Celula(*g_, row, col)); }

std::shared_ptr<TOoDocument> TOoDesktop::loadComponentFromURL(const std::string& url, const std::string&, int,
                                                              const std::vector<TPropertyValue>& props) {
  const std::string prefixo = "file:///";
  std::string arquivo = url.rfind(prefixo, 0) == 0 ? url.substr(prefixo.size()) : url;
  // "file:///" + an absolute Linux path gives four slashes' worth; keep the path absolute.
  if (!arquivo.empty() && arquivo[0] != '/' && std::ifstream(arquivo).fail()) arquivo = "/" + arquivo;
  auto doc = std::make_shared<TOoDocument>(LePlanilha(arquivo));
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
  static std::vector<std::string> lista = [] {
    std::vector<std::string> l;
    const char* env = std::getenv("ORVAN_OLE_SERVERS");
    std::string s = env ? env : "Excel.Application;com.sun.star.ServiceManager";
    size_t ini = 0;
    while (ini <= s.size()) {
      size_t fim = s.find(';', ini);
      if (fim == std::string::npos) fim = s.size();
      if (fim > ini) l.push_back(s.substr(ini, fim - ini));
      ini = fim + 1;
    }
    return l;
  }();
  return lista;
}

std::shared_ptr<ole::TOleObject> CreateOleObject(const std::string& progId) {
  const auto& l = ServidoresOleInstalados();
  if (std::find(l.begin(), l.end(), progId) == l.end()) throw EOleError("Invalid class string");
  if (progId == "Excel.Application") return std::make_shared<ole::TExcelApplication>();
  if (progId == "com.sun.star.ServiceManager") return std::make_shared<ole::TOoServiceManager>();
  throw EOleError("Invalid class string");
}
