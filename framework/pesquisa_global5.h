// TF_PesquisaGlobal5: the library's generic look-up dialog (one instance, F_PesquisaGlobal5,
// created at load and reused by every caller).
//
// Open wraps the caller's statement as "SELECT * FROM (" ... ")" with the WHERE and ORDER BY
// markers, shows the rows modally and returns column ResultField (1-based, ROWID included) of
// the row the user confirms, or Null on Cancel. The caller's statement may hold parameters:
// their values are passed in `Valores` and bound (never pasted into the text). The typed
// search text is bound as the parameter :VALOR_PESQUISA.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/core/variant.h"
#include "platform/db/query.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"

enum class pgStyle { pgSingle, pgWordSearch };
using enum pgStyle;

// Values of the parameters of a caller's statement, by name (without the colon).
using TValoresPesquisa = std::vector<std::pair<std::string, Variant>>;

class TF_PesquisaGlobal5 : public TForm {
 public:
  explicit TF_PesquisaGlobal5(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_PesquisaGlobal5)

  Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
               pgStyle Style, const std::string& OrderField, const TValoresPesquisa& Valores = {});

  // The predicate that follows the column expression ("LIKE :VALOR_PESQUISA", "= :VALOR_...");
  // `valorVinculado` receives the value to bind (percent signs added for the LIKE operators).
  static std::string Predicado(const std::string& operador, const std::string& valor,
                               std::string& valorVinculado);

  TPanel* Panel1;
  TComboBox* ComboBox1;
  TComboBox* ComboBox2;
  TEdit* Word_Search;
  TRadioButton* RadioMaiuscula;
  TRadioButton* RadioMinuscula;
  TRadioButton* RadioIdentico;
  TDBGrid* DBGrid1;
  TPanel* Panel_Botoes;
  TSpeedButton* B_OK;
  TSpeedButton* B_Cancela;
  TSpeedButton* B_Localiza;
  TSpeedButton* B_Tabela;
  TQuery* Query;
  TDataSource* DataSource1;
  TPopupMenu* PopupMenu1;
  TMenuItem* Pesquisar1;
  TMenuItem* OK1;
  TMenuItem* Cancela1;
  TPopupMenu* PopupMenu2;
  TMenuItem* Localizar1;

  void B_OKClick(TComponent* Sender);
  void B_CancelaClick(TComponent* Sender);
  void DBGrid1DblClick(TComponent* Sender);
  void OK1Click(TComponent* Sender);
  void Cancela1Click(TComponent* Sender);
  void Pesquisar1Click(TComponent* Sender);
  void Localizar1Click(TComponent* Sender);
  void Word_SearchKeyDown(TComponent* Sender, Word& Key, TShiftState Shift);
  void Word_SearchChange(TComponent* Sender);
  void FormShow(TComponent* Sender);
  void QueryAfterOpen(TDataSet* DataSet);
  void DBGrid1TitleClick(TColumn* Column);
  void B_LocalizaClick(TComponent* Sender);
};

// The dialog created at load (nullptr before load and after LibExit).
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
