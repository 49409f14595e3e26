// The item panel shared by the receiving item windows (programmed items, non-programmed entry
// rows, generate items): warehouse, destination, weighing category, production order,
// programmed quantity and hook, with their searches, exit handlers and enabling rules.
//
// The window creates the panel on itself; the panel's controls are owned by the window and
// bound to the row's data source. The order is the detail form's MainTable; the company is
// the list's. Refusals end with the silent abort (warehouse, destination) or warn, clear and
// refocus (category, production order), as each window's variant says.
#pragma once
#include <string>

#include "framework/pesquisa_campo.h"
#include "platform/db/dataset.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

enum class TJanelaItem { Programado, NaoProgramado, GerarItens };

class TPainelItemRecepcao {
 public:
  TPainelItemRecepcao(TForm* janela, TJanelaItem tipo, TDataSource* linha, TDataSet* ordem, double empresa);

  TDBRadioGroup* rgFormaEntrada;
  TDBEdit* DBEdt_Almoxarifado;
  TSpeedButton* Btn_Almoxarifado;
  TDBEdit* DBEdt_NomeAlmoxarifado;
  TDBEdit* DBEdt_Destino;
  TSpeedButton* Btn_Destino;
  TDBEdit* DBEdt_DescricaoDestino;
  TDBEdit* DBEdt_Camara;
  TDBEdit* DBEdt_Endereco;
  TDBEdit* DBEdt_CategoriaPesagem;
  TSpeedButton* Btn_CategoriaPesagem;
  TDBEdit* DBEdt_DescricaoCategoria;
  TDBEdit* DBEdt_OrdemProducao;
  TSpeedButton* Btn_OrdemProducao;
  TDBEdit* DBEdt_DescricaoOrdemProducao;
  TDBCheckBox* DBCkBQuantidadeProgramada;
  TDBEdit* DBEdt_QuantidadeProgramada;
  TDBCheckBox* DBCkBImprimeEtiqueta;
  TDBCheckBox* DBCkBGancheira;
  TDBEdit* DBEdt_QuantidadeGancheira;
  TDBCheckBox* DBCkBPaletizar = nullptr;  // non-programmed rows only

  void Btn_AlmoxarifadoClick(TComponent* Sender);
  void Btn_DestinoClick(TComponent* Sender);
  void Btn_CategoriaPesagemClick(TComponent* Sender);
  void Btn_OrdemProducaoClick(TComponent* Sender);
  void DBEdt_AlmoxarifadoExit(TComponent* Sender);
  void DBEdt_DestinoExit(TComponent* Sender);
  void DBEdt_CategoriaPesagemExit(TComponent* Sender);
  void DBEdt_OrdemProducaoExit(TComponent* Sender);
  void DBCkBQuantidadeProgramadaClick(TComponent* Sender);
  void DBCkBGancheiraClick(TComponent* Sender);
  void HabilitaOrdemProducao(bool habilita);
  void ConfiguraFormaEntrada(const std::string& forma);
  void HabilitaQuantidadeProgramada(bool habilita);
  void HabilitaQuantidadeGancheira(bool habilita);

  TDataSet* Linha() const { return linha_->DataSet(); }
  // The destination read as the exit reads it, with the warehouse of its address (0 when none);
  // false when there is none.
  struct TDestino {
    double id = 0;
    std::string descricao, camara, endereco, tipoEstoque;
    double almoxarifado = 0;
  };
  bool LeDestino(const Variant& codigo, TDestino& d) const;
  // The same for any order; `visao`: read the BRC view (programmed items of type 'I' orders).
  static bool LeDestino(TDataSet* ordem, bool visao, const Variant& codigo, TDestino& d);

 private:
  void CriaPesquisas();
  void Foca(TWinControl* c, bool sempre = false);
  TForm* janela_;
  TJanelaItem tipo_;
  TDataSource* linha_;
  TDataSet* ordem_;
  double empresa_;
  TPesquisasCampo pesquisas_;
};
