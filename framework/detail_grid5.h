// TF_DetailGrid5: base of every record screen.
//
// A modal form that inserts, changes, shows or deletes the current row of a query owned by the
// caller (usually a list's MainTable with cached updates). Grava saves with post, apply and
// commit in one transaction on the shared session (started when none is open; a caller's open
// transaction is committed too); a failed save is rolled back and the row goes back to edit.
// Closing with changes asks Yes/No/Cancel. A change opened while updating is denied
// (NO_UPDATE = 1) is view-only: at activation every speed button and menu item but Sair is
// disabled and every data grid made read-only; the next NovoRegistro gives them back.
// Descendants hook their own work into saves and deletes through OnCommit.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/translation.h"

struct TSavedObject {
  TComponent* SavedObject = nullptr;
  std::string SavedClass;
  bool Enabled = false;
  bool ReadOnly = false;
  TNotifyEvent OnShow;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
};

// Entry 0 keeps the form's show handler; the others keep controls. Grows as needed (the
// original fixed array of 513 entries capped a view-only form at 512 controls).
using TSavedObjects = std::vector<TSavedObject>;

class TF_DetailGrid5 : public TForm {
 public:
  explicit TF_DetailGrid5(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_DetailGrid5)

  TPanel* Panel_ToolBar;
  TBevel* Bevel_Panel;
  TPanel* Panel_TopToolBar;
  TPanel* ToolBar1;  // buttons 26 high, 70 wide
  TSpeedButton* B_Novo;
  TSpeedButton* B_Grava;
  TSpeedButton* B_Sair;
  TPopupMenu* PopupMenu1;
  TMenuItem* Novo1;
  TMenuItem* Grava1;
  TMenuItem* Sair1;
  TPopupMenu* PopupMenu2;  // for sub-grids; descendants attach the handlers
  TMenuItem* Adiciona1;
  TMenuItem* Modifica1;
  TMenuItem* Exclui1;
  TsiLang* siLang_F_DetailGrid5;

  TSavedObjects SavedObjects;
  int SavedObjectsCount = 0;
  bool SaveObjectsNow = false;
  TQuery* MainTable = nullptr;
  TModalResult ButtonResult = mrNone;
  TWinControl* FirstTabField = nullptr;
  std::function<void(bool Deleting)> OnCommit;
  std::function<void()> OnCancel;
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;

  void NovoRegistro(TQuery* MTable);
  void AlteraRegistro(TQuery* MTable);
  // Pergunta: ask IDS_0; otherwise Retorno decides (mrYes = 6 deletes).
  void ExcluiRegistro(TQuery* MTable, bool Pergunta, int Retorno);
  void ConsultaRegistro(TQuery* MTable);
  void Novo();
  void Altera();
  void Grava();
  void Cancela();
  void ExecutaOnExit();
  void B_NovoClick(TComponent* Sender);
  void B_GravaClick(TComponent* Sender);
  void B_SairClick(TComponent* Sender);
  void FormShow(TComponent* Sender);
  void Sair1Click(TComponent* Sender);
  void Grava1Click(TComponent* Sender);
  void Novo1Click(TComponent* Sender);
  void FormKeyPress(TComponent* Sender, char& Key);
  void FormCreate(TComponent* Sender);
  void CliqueTitulo(TColumn* Column);
  void FormClose(TComponent* Sender, TCloseAction& Action);
  void FormActivate(TComponent* Sender);

 private:
  void LeDireitos();
  void CancelaEdicaoPendente();
};
