// Spreadsheet automation stand-in: the two OLE servers the traceability import drives,
// "Excel.Application" and "com.sun.star.ServiceManager", with the calls their readers make.
//
// Both read the same workbooks, Excel the first worksheet and OpenOffice the active one (the
// sheet selected when the workbook was saved): .xls (Excel 97-2003, BIFF8, and
// Excel 5/95) through libfreexl, .xlsx/.xlsm through libzip and libxml2, and .csv files (";"
// separated when the first line holds a ";", else ","; double quotes around a cell keep
// separators and doubled quotes inside it; supplier text: UTF-8 with a byte order mark, else
// CP1252). An Excel file is recognised by its content, whichever of the three extensions it
// bears. Cells keep their kind (text, number, date, Boolean); a server hands them over as text
// in the workstation's format, as Excel converts a cell's value; OpenOffice hands over the text
// the cell shows under its number format.
// Every size a file states is checked against the limits below before it is used: a damaged
// or hostile file raises EOleError, never a crash or an allocation beyond them.
// Which servers are "installed" is a setting: ORVAN_OLE_SERVERS (prog ids separated by ";"),
// else both; tests replace the list. Creating a server that is not installed, or opening a
// file that is missing or of another kind, raises EOleError.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/variant.h"

class EOleError : public Exception {
 public:
  using Exception::Exception;
};

namespace ole {

// A workbook file, and each part of an .xlsx once uncompressed.
constexpr size_t kMaxBytes = size_t{64} << 20;
// Cells with a value the sheet read may hold (the other sheets of the workbook do not count):
// a full .xls sheet of 65536 rows, or 100000 rows of an .xlsx, by 20 columns.
constexpr size_t kMaxCells = 2000000;
// The largest sheet of the formats: 1048576 rows by 16384 columns.
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;

// One worksheet: sparse cells and the used range (cells that exist without a value count, as
// Excel's last used cell does). Rows and columns from 1.
class Grade {
 public:
  // The cell's value; Null when the sheet has none there.
  const Variant& Valor(int linha, int coluna) const;
  // The text the cell shows: its value under its number format (Null gives "").
  std::string Exibido(int linha, int coluna) const;
  // The number format of cells set after this call ("" is General).
  void FormatoDasProximas(std::string formato);
  int UltimaLinha() const { return linhas_; }
  int UltimaColuna() const { return colunas_; }
  // Sets a cell (raises EOleError past kMaxRow, kMaxColumn or kMaxCells).
  void Poe(int linha, int coluna, Variant valor);
  // Extends the used range to the cell.
  void Usa(int linha, int coluna);

 private:
  struct Celula {
    Variant valor;
    uint16_t formato;  // index into formatos_
  };
  std::map<std::pair<int, int>, Celula> celulas_;
  std::vector<std::string> formatos_{""};
  uint16_t formato_ = 0;
  int linhas_ = 0, colunas_ = 0;
};

// Which sheet of a workbook is read: the first worksheet (Excel) or the active one (OpenOffice).
enum class QualFolha { Primeira, Ativa };

// Reads a workbook's sheet. Raises EOleError.
Grade LePlanilha(const std::string& arquivo, QualFolha qual = QualFolha::Primeira);
// A worksheet of an .xlsx/.xlsm file's bytes. Raises EOleError.
Grade LeXlsx(const std::string& bytes, QualFolha qual = QualFolha::Primeira);
// A worksheet of an .xls file's bytes, parsed in a child process: a fault of the parser raises
// EOleError here. Raises EOleError.
Grade LeXls(const std::string& bytes, QualFolha qual = QualFolha::Primeira);

class TOleObject {
 public:
  virtual ~TOleObject() = default;
};

// ---- Excel object model (rows and columns 1-based)
class TExcelRange {
 public:
  TExcelRange(const Grade* g, int row, int col) : g_(g), row_(row), col_(col) {}
  // xlCellTypeLastCell = 11: the last used cell of the sheet.
  TExcelRange SpecialCells(int tipo) const;
  int Row() const { return row_; }
  int Column() const { return col_; }
  // The cell's value as text (VarToStr): "" for an empty cell.
  std::string Value() const;

 private:
  const Grade* g_;
  int row_, col_;
};

class TExcelWorksheet {
 public:
  explicit TExcelWorksheet(const Grade* g) : g_(g) {}
  void Activate() {}
  TExcelRange Cells() const { return TExcelRange(g_, 1, 1); }
  TExcelRange Cells(int row, int col) const { return TExcelRange(g_, row, col); }

 private:
  const Grade* g_;
};

class TExcelApplication;
class TExcelWorkbooks {
 public:
  void open(const std::string& arquivo);
  void Close();
  bool Aberto() const { return aberto_; }

 private:
  friend class TExcelApplication;
  Grade grade_;
  bool aberto_ = false;
};

class TExcelApplication : public TOleObject {
 public:
  bool Visible = true;
  TExcelWorkbooks& WorkBooks() { return books_; }
  // Raises EOleError when no workbook is open or the index is not 1.
  TExcelWorksheet WorkSheets(int indice);
  void Quit() { books_.Close(); }

 private:
  TExcelWorkbooks books_;
};

// ---- OpenOffice object model (columns and rows 0-based)
struct TPropertyValue {
  std::string Name;
  std::string Value;
};

class TOoCell {
 public:
  explicit TOoCell(std::string s) : s_(std::move(s)) {}
  const std::string& string() const { return s_; }

 private:
  std::string s_;
};

class TOoRows {
 public:
  int count() const { return 1048576; }  // every row of a sheet
};

class TOoSheet {
 public:
  explicit TOoSheet(const Grade* g) : g_(g) {}
  TOoRows Rows() const { return {}; }
  // The cell's text as shown under its number format.
  TOoCell getCellByPosition(int col, int row) const;

 private:
  const Grade* g_;
};

class TOoDocument : public TOleObject {
 public:
  explicit TOoDocument(Grade g) : g_(std::move(g)) {}
  struct Controller {
    const Grade* g;
    TOoSheet GetActiveSheet() const { return TOoSheet(g); }
  };
  Controller GetCurrentController() const { return {&g_}; }
  bool Hidden = false;

 private:
  Grade g_;
};

class TOoDesktop : public TOleObject {
 public:
  // url is "file:///" + the file name.
  std::shared_ptr<TOoDocument> loadComponentFromURL(const std::string& url, const std::string& frame,
                                                    int flags, const std::vector<TPropertyValue>& props);
};

class TOoServiceManager : public TOleObject {
 public:
  // Only "com.sun.star.frame.Desktop".
  std::shared_ptr<TOoDesktop> createInstance(const std::string& servico);
  // Only "com.sun.star.beans.PropertyValue".
  TPropertyValue Bridge_GetStruct(const std::string& nome);
};

}  // namespace ole

// Installed servers (prog ids).
std::vector<std::string>& ServidoresOleInstalados();

// Creates the named server; raises EOleError "Invalid class string" when it is not installed.
std::shared_ptr<ole::TOleObject> CreateOleObject(const std::string& progId);
