// TDataModule_Library: the library's data module. One instance (DataModule_Library), created at
// load by the start block and owned by the library's application object; freed by LibExit.
//
// Database1 is the "Data_Base" every statement of the library runs on. DBSync attaches it to the
// host's session; it logs on by itself (and runs Database1AfterConnect) only when opened from
// its own parameters. siLangDispatcher_Main is the language switch every translated form follows.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/translation.h"

// The component suite's localizer: optional translations of the suite's own texts, read from an
// ini file whose sections are languages ("[Portuguese]" ...) holding NAME=TEXT lines.
class TcxLocalizer : public TComponent {
 public:
  explicit TcxLocalizer(TComponent* owner = nullptr) : TComponent(owner) {}
  VCL_CLASS_NAME(TcxLocalizer)

  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string f) { fileName_ = std::move(f); }
  // Reads FileName; raises Exception when it cannot be read.
  void LoadFromFile();
  // Languages in file order; the index counts from 0.
  const std::vector<std::string>& Languages() const { return languages_; }
  int Language() const { return language_; }
  void SetLanguage(int index) { language_ = index; }
  bool Active() const { return active_; }
  void SetActive(bool v) { active_ = v; }
  // The text of the selected language while active, else "".
  std::string Text(const std::string& name) const;

 private:
  std::string fileName_;
  std::vector<std::string> languages_;
  std::vector<std::map<std::string, std::string>> texts_;
  int language_ = 0;
  bool active_ = false;
};

class TDataModule_Library : public TDataModule {
 public:
  explicit TDataModule_Library(TComponent* owner = nullptr);
  ~TDataModule_Library() override;
  VCL_CLASS_NAME(TDataModule_Library)

  TsiLangDispatcher* siLangDispatcher_Main;
  TDatabase* Database1;
  TcxLocalizer* cxLocalizer;

  void Database1AfterConnect(TDatabase* Sender);
  void DataModuleCreate(TComponent* Sender);
  // Sets the session's working company (ORVAN.PKG_ORVAN.SET_EMPRESA).
  void SetEmpresa(double Empresa);
};

extern TDataModule_Library* DataModule_Library;

// The password of the role ORVAN_USER, a setting of the library: the environment variable
// "ORVAN_ROLE_PASSWORD" unless set here (tests). Never logged.
void DefineSenhaPapel(const std::string& senha);
std::string SenhaPapel();

// The folder of the host's executable, with a trailing "/".
std::string PastaExecutavelHost();
