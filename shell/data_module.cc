/*
 * Sets up the library's data module: the language dispatcher, the Oracle connection and the
 * optional localizer texts, plus the role password and the host folder they depend on. The
 * constructor creates the components and hooks the handlers; the ini file is read only when
 * OnCreate fires. When the database logs on by itself, AfterConnect prepares the session by
 * enabling the role, then setting the NLS parameters, then the company.
 */
#include "shell/data_module.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "framework/lang.h"
#include "platform/core/exceptions.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/query.h"

TDataModule_Library* DataModule_Library = nullptr;

namespace {

std::string g_senhaPapel;
// A separate flag lets an empty password set by DefineSenhaPapel still override the environment
// variable.
bool g_senhaDefinida = false;

// Strips every byte up to the space character at both ends, including tabs and carriage returns.
// The unsigned cast keeps accented bytes, which may be negative as char, from being stripped. For
// "  ab " b stops at 2 and e at 4, giving "ab".
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

}  // namespace

void DefineSenhaPapel(const std::string& senha) {
  g_senhaPapel = senha;
  g_senhaDefinida = true;
}

std::string SenhaPapel() {
  if (g_senhaDefinida) return g_senhaPapel;
  const char* env = std::getenv("ORVAN_ROLE_PASSWORD");
  return env ? env : "";
}

std::string PastaExecutavelHost() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  // readlink adds no terminating zero, so the string is built from the returned length.
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  // For "/opt/host/app" the last slash is at 9, and the first 10 characters give "/opt/host/".
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

// ---------------------------------------------------------------------------------------------

void TcxLocalizer::LoadFromFile() {
  std::ifstream in(fileName_, std::ios::binary);
  if (!in) throw Exception("Cannot open file \"" + fileName_ + "\"");
  // Cleared only after the file has opened, so a failed open leaves the earlier texts in place.
  languages_.clear();
  texts_.clear();
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      // languages_ and texts_ grow together, so one index selects both a language and its texts.
      languages_.push_back(line.substr(1, line.size() - 2));
      texts_.emplace_back();
      continue;
    }
    size_t eq = line.find('=');
    // Lines without "=" and entries ahead of the first section are skipped.
    if (eq == std::string::npos || texts_.empty()) continue;
    // The name is trimmed but the text keeps its leading spaces: "A = b" stores " b" under "A". A
    // repeated name overwrites the earlier text.
    texts_.back()[Trim(line.substr(0, eq))] = line.substr(eq + 1);
  }
}

std::string TcxLocalizer::Text(const std::string& name) const {
  // SetLanguage accepts any index, so the range is checked here at each lookup.
  if (!active_ || language_ < 0 || static_cast<size_t>(language_) >= texts_.size()) return "";
  auto it = texts_[static_cast<size_t>(language_)].find(name);
  return it == texts_[static_cast<size_t>(language_)].end() ? "" : it->second;
}

// ---------------------------------------------------------------------------------------------

TDataModule_Library::TDataModule_Library(TComponent* owner) : TDataModule(owner) {
  SetName("DataModule_Library");
  siLangDispatcher_Main = new TsiLangDispatcher(this);
  siLangDispatcher_Main->SetName("siLangDispatcher_Main");
  siLangDispatcher_Main->SetLanguages({"Portuguese", "Spanish", "English"});
  siLangDispatcher_Main->SetActiveLanguage(1);
  ::siLangDispatcher_Main = siLangDispatcher_Main;

  Database1 = new TDatabase(this);
  Database1->SetName("Database1");
  Database1->SetDatabaseName("Data_Base");
  Database1->SetDriverName("ORACLE");
  Database1->SetLoginPrompt(false);
  // Design-time parameters, used only when the connection logs on by itself.
  for (const char* p :
       {"NET PROTOCOL=TNS", "OPEN MODE=READ/WRITE", "SCHEMA CACHE SIZE=8", "LANGDRIVER=BLLT1PT0",
        "SQLQRYMODE=SERVER", "SQLPASSTHRU MODE=SHARED AUTOCOMMIT", "SCHEMA CACHE TIME=-1",
        "MAX ROWS=-1", "BATCH COUNT=200", "ENABLE SCHEMA CACHE=FALSE", "SCHEMA CACHE DIR=",
        "ENABLE BCD=FALSE", "ENABLE INTEGERS=FALSE", "LIST SYNONYMS=NONE", "ROWSET SIZE=20",
        "BLOBS TO CACHE=6144", "BLOB SIZE=8192", "DEFAULT COMPANY=1"})
    Database1->Params().Add(p);
  Database1->AfterConnect = [this](TDatabase* d) { Database1AfterConnect(d); };

  cxLocalizer = new TcxLocalizer(this);
  cxLocalizer->SetName("cxLocalizer");

  OnCreate = [this](TComponent* s) { DataModuleCreate(s); };
}

TDataModule_Library::~TDataModule_Library() {
  // Clears the global only if it still points at this module's dispatcher, so one installed since
  // then is left alone.
  if (::siLangDispatcher_Main == siLangDispatcher_Main) ::siLangDispatcher_Main = nullptr;
}

void TDataModule_Library::DataModuleCreate(TComponent*) {
  const std::string ini = PastaExecutavelHost() + "traducaodevexpress.ini";
  // The translation file is optional: without it the localizer stays inactive and Text answers "".
  if (access(ini.c_str(), F_OK) != 0) return;
  cxLocalizer->SetFileName(ini);
  cxLocalizer->LoadFromFile();
  cxLocalizer->SetLanguage(1);
  cxLocalizer->SetActive(true);
}

void TDataModule_Library::Database1AfterConnect(TDatabase*) {
  auto q = std::make_unique<TQuery>();
  q->SetDatabaseName("Data_Base");
  q->SQL().Clear();
  // The role password is a setting; SET ROLE takes no bind variables.
  q->SQL().Add("SET ROLE ORVAN_USER IDENTIFIED BY " + SenhaPapel());
  q->ExecSQL();
  q->SQL().Clear();
  q->SQL().Add("BEGIN ORVAN.SET_NLS_PARAMETERS; END;");
  q->ExecSQL();
  q->SQL().Clear();
  q->SQL().Add("BEGIN ORVAN.PKG_ORVAN.SET_EMPRESA(:empresa); END;");
  q->ParamByName("empresa")
      .SetAsFloat(StrToFloatDef(Database1->Params().Values("DEFAULT COMPANY"), 1));
  q->ExecSQL();
}

void TDataModule_Library::SetEmpresa(double Empresa) {
  auto q = std::make_unique<TQuery>();
  q->SetDatabaseName("Data_Base");
  q->SQL().Add("BEGIN ORVAN.PKG_ORVAN.SET_EMPRESA(:empresa); END;");
  q->ParamByName("empresa").SetAsFloat(Empresa);
  q->ExecSQL();
}
