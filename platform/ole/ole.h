// Spreadsheet automation stand-in: the two OLE servers the traceability import drives,
// "Excel.Application" and "com.sun.star.ServiceManager", with the calls their readers make.
//
// Both read the same workbooks: .xlsx/.xlsm (first worksheet) and .csv files (";" separated
// when the first line holds a ";", else ","; double quotes around a cell keep separators and
// doubled quotes inside it; supplier text: UTF-8 with a byte order mark, else CP1252). Every
// cell is handed over as text. The binary .xls format is not read.
// Which servers are "installed" is a setting: ORVAN_OLE_SERVERS (prog ids separated by ";"),
// else both; tests replace the list. Creating a server that is not installed, or opening a
// file that is missing or of another kind, raises EOleError.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"

class EOleError : public Exception {
 public:
  using Exception::Exception;
};

namespace ole {

using Grade = std::vector<std::vector<std::string>>;

// Reads a workbook's first sheet. Raises EOleError.
Grade LePlanilha(const std::string& arquivo);
// The first worksheet of an .xlsx/.xlsm file's bytes: shared and inline strings as written,
// numbers as text in the workstation's format (FloatToStr). Raises EOleError.
Grade LeXlsx(const std::string& bytes);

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
