// TF_FiltroGlobal2: the filter of a list screen, built by the user as rows of connector,
// column, operator and one or two values.
//
// On OK, Filtro rewrites the block between "/* Clausula WHERE */" and "/* Clausula ORDER BY */"
// of the list's query, tries the new statement with an always-false condition and applies it
// only when that test opens. Every typed value is bound as a parameter (named :FILTRO_1,
// :FILTRO_2... in the text), never written into the statement; column names must be columns
// of the list's query (field-not-found error otherwise) and are quoted. A criterion whose
// connector or operator is not one of the offered ones makes the filter invalid ("Erro no
// Critério de Seleção!"). The list base creates one per use (owned by the list form) and
// copies its saved criteria in and the accepted ones back.
#pragma once
#include <string>
#include <vector>

#include "framework/list_services.h"
#include "platform/db/query.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

class TF_FiltroGlobal2 : public TForm, public IFiltroGlobal2 {
 public:
  explicit TF_FiltroGlobal2(TComponent* owner = nullptr);
  VCL_CLASS_NAME(TF_FiltroGlobal2)

  TPanel* Panel2;
  TLabel* Label1;  // "Critério de Seleção"
  TLabel* Label2;  // "Campo"
  TLabel* Label3;  // "Operador"
  TLabel* Label4;  // "Valor"
  // The navigator with only its insert and delete buttons (delete asks nothing).
  TPanel* DBNavigator1;
  TSpeedButton* DBNavigator1Insert;
  TSpeedButton* DBNavigator1Delete;
  TPanel* Panel1;
  // The control grid (8 rows shown): its data-aware controls edit the current criterion.
  TPanel* DBCtrlGrid1;
  TDBComboBox* DBComboBox3;  // CONECTOR
  TDBComboBox* DBComboBox1;  // CAMPO
  TDBComboBox* DBComboBox2;  // OPERADOR
  TDBEdit* DBEdit1;          // VALOR1
  TDBEdit* DBEdit2;          // VALOR2
  TPanel* ToolBar1;
  TSpeedButton* B_OK;
  TSpeedButton* B_Cancela;
  TQuery* Q_Criterio;
  TDataSource* DS_Criterio;
  TUpdateSQL* Upd_Criterio;
  TQuery* QryTeste;

  // The filtered query's parameter values, in order, while Filtro runs.
  std::vector<Variant> ParametersValues;
  // The filtered query's first column.
  std::string CampoDefault;
  // The last Filtro applied a filter.
  bool OK = false;

  // Shows the filter modally; on OK with a valid filter rewrites and reopens MTable.
  void Filtro(TQuery* MTable) override;

  void B_OK1Click(TComponent* Sender);
  void B_Cancela1Click(TComponent* Sender);
  void Q_CriterioAfterInsert(TDataSet* DataSet);
  void DBEdit1Click(TComponent* Sender);
  void DBEdit2Click(TComponent* Sender);
  void DBComboBox2Change(TComponent* Sender);

  // The list base's side.
  TDataSet* CriteriosFiltro() override { return Q_Criterio; }
  bool FiltroOK() const override { return OK; }
  void Libera() override { Release(); }

 private:
  struct Valor {
    std::string nome;
    Variant valor;
    TFieldType tipo;
  };
  // Opens Query (the new statement) with an always-false condition; true when it opened.
  bool TestaCriterio(TQuery* Query, bool comCriterio, const std::vector<std::string>& nomesProprios,
                     const std::vector<Valor>& valores);
  void AtribuiParametros(TQuery* Query, const std::vector<std::string>& nomesProprios,
                         const std::vector<Valor>& valores);
};

// Installs the filter form as the one the list base creates (called at library start).
void RegistraFiltroGlobal2();
