// What the search dialogs share: the frame of the form (search panel, grid, buttons, pop-up
// menus), the wrapped statement and the rewrite of its search condition. The typed text is
// always bound as :VALOR_PESQUISA (TF_PesquisaGlobal binds its own :WordSearch).
#pragma once
#include <initializer_list>
#include <string>

#include "platform/core/strings.h"
#include "platform/core/variant.h"
#include "platform/db/query.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"

enum class pgStyle { pgSingle, pgWordSearch };
using enum pgStyle;

enum class TModoCaixa { Maiusculas, Minusculas, Identico };

// "SELECT * FROM (", the caller's lines, ")", the WHERE and ORDER BY markers, and
// "ORDER BY" + the quoted order field when there is one.
void MontaPesquisa(TStrings& sql, const std::string& sqlChamador, const std::string& orderField);

// The predicate that follows the column expression ("LIKE :VALOR_PESQUISA", "= :VALOR_...");
// `valorVinculado` receives the trimmed value to bind (percent signs added for the LIKE operators).
std::string PredicadoPesquisa(const std::string& operador, const std::string& valor,
                              std::string& valorVinculado);

// Replaces the previous search condition (the lines from the last WHERE marker up to the last
// ORDER BY marker) with "WHERE <column expression> <predicate>". Returns the value to bind.
std::string ReescrevePesquisa(TStrings& sql, const std::string& coluna, const std::string& operador,
                              const std::string& texto, TModoCaixa modo);

// Replaces the ORDER BY tail with one on the column (quoted).
void ReescreveOrdem(TStrings& sql, const std::string& coluna);

inline constexpr const char* kValorPesquisaComum = "VALOR_PESQUISA";

// Closes a dialog's data set however Open ends (a failing close must not mask the first error).
template <class D>
struct TFechaAoSair {
  D* d;
  ~TFechaAoSair() {
    try {
      d->Close();
    } catch (...) {
    }
  }
};

// The frame every search dialog has: Panel1 on top (each dialog fills it), the read-only grid
// DBGrid1 on DataSource1 (a double click confirms), Panel_Botoes with B_OK and B_Cancela, and the
// query "Query" with no database (the dialog names one). The dialog adds its own search button,
// then calls CriaMenus. Everything is owned by the form.
class TF_PesquisaBase : public TForm {
 public:
  TPanel* Panel1;
  TEdit* Word_Search = nullptr;  // created by each dialog inside Panel1
  TDBGrid* DBGrid1;
  TPanel* Panel_Botoes;
  TSpeedButton* B_OK;
  TSpeedButton* B_Cancela;
  TQuery* Query;
  TDataSource* DataSource1;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* Pesquisar1 = nullptr;
  TMenuItem* OK1 = nullptr;
  TMenuItem* Cancela1 = nullptr;
  TPopupMenu* PopupMenu2 = nullptr;
  TMenuItem* Localizar1 = nullptr;

  void B_OKClick(TComponent* Sender);
  void B_CancelaClick(TComponent* Sender);
  virtual void DBGrid1TitleClick(TColumn* Column) = 0;

 protected:
  TF_PesquisaBase(TComponent* owner, const char* nome);
  // PopupMenu1 (Pesquisar1 on F3 clicks `busca`, OK1 on Enter, Cancela1 on Esc) on the form and
  // the grid; PopupMenu2 (Localizar1 on Enter clicks `busca`, then focuses the grid when
  // `focaGrade`) on Word_Search.
  void CriaMenus(TSpeedButton* busca, const char* legendaPesquisar, bool focaGrade);
};

// The field-search dialogs (TF_PesquisaGlobal2, 5, XE): Panel1 holds the column list ComboBox1,
// the operator list ComboBox2 (`operadores`, in that order), Word_Search and the case radios.
class TF_PesquisaCampos : public TF_PesquisaBase {
 public:
  TComboBox* ComboBox1;
  TComboBox* ComboBox2;
  TRadioButton* RadioMaiuscula;
  TRadioButton* RadioMinuscula;
  TRadioButton* RadioIdentico;

 protected:
  TF_PesquisaCampos(TComponent* owner, const char* nome, std::initializer_list<const char*> operadores);
  // Rewrites Query's condition from the panel and binds the typed text.
  void AplicaPesquisa();
  // Rewrites Query's ORDER BY tail on the column.
  void AplicaOrdem(TColumn* Column);
};

// TF_PesquisaGlobal5 and TF_PesquisaGlobalXE: B_Localiza (enabled while text is typed) and the
// hidden B_Tabela; in word-search style the panel shows with every column but ROWID offered.
class TF_PesquisaLocaliza : public TF_PesquisaCampos {
 public:
  TSpeedButton* B_Localiza;
  TSpeedButton* B_Tabela;

  void Word_SearchChange(TComponent* Sender);
  void FormShow(TComponent* Sender);
  virtual void B_LocalizaClick(TComponent* Sender) = 0;

 protected:
  TF_PesquisaLocaliza(TComponent* owner, const char* nome);
  // Shows or hides the search panel for `Style`, listing the columns of `dados`.
  void PreparaPainel(TDataSet* dados, pgStyle Style, int DefaultField, int DefaultOperator);
  // ROWID stays in the rows (callers may ask for it) but not on screen.
  void OcultaRowid();
};
