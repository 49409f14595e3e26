/*
 * Builds the two certificate forms in code: each constructor creates its components by name, gives
 * them their starting captions, texts and options, and links datasets, data sources and data-aware
 * controls. The queries get a database name but no statement here, so whoever uses a form must set
 * the SQL before opening them. The printers take their settings from the ConfigureAs functions.
 */
#include "printing/host_forms.h"

namespace {

// Uses the owner as parent too, when it is a form; with any other owner the cast gives null and
// the control starts without a parent.
template <class T>
T* Novo(TComponent* owner, const std::string& name, const std::string& text = {}) {
  T* c = NewControl<T>(owner, name, static_cast<TWinControl*>(dynamic_cast<TForm*>(owner)));
  // The test is made at compile time, so control types without SetText can use this helper as
  // well. An empty text leaves the control as it was created.
  if constexpr (requires { c->SetText(text); }) {
    if (!text.empty()) c->SetText(text);
  }
  return c;
}

// For components without a window: they take an owner, which frees them, but no parent.
template <class T>
T* NovoComponente(TComponent* owner, const std::string& name) {
  T* c = new T(owner);
  c->SetName(name);
  return c;
}

TQuery* NovaQuery(TComponent* owner, const std::string& name) {
  TQuery* q = NovoComponente<TQuery>(owner, name);
  q->SetDatabaseName("Data_Base");
  return q;
}

// The items must exist before the index is set. Index 1 is the second item, so both forms start on
// "Certificado Sanitário".
void ItensDocumentos(TcxRadioGroup& g) {
  g.SetCaption("Documentos");
  g.Items().Add("Guia de Trânsito");
  g.Items().Add("Certificado Sanitário");
  g.Items().Add("Certificado Adicional");
  g.SetItemIndex(1);
}

}  // namespace

TF_CertificadoInspecao::TF_CertificadoInspecao(TComponent* owner) : TForm(owner) {
  SetName("F_CertificadoInspecao");
  SetCaption("Certificado de Inspeção");

  Q_Empresa = NovaQuery(this, "Q_Empresa");
  RDprint1 = NovoComponente<TRDprint>(this, "RDprint1");
  ConfigureAsRDprint1(*RDprint1);
  // The handler captures the form itself, which is sound because the form owns the printer and so
  // outlives it.
  RDprint1->OnNewPage = [this](TRDprint& sender, int pagina) { RDprint1NewPage(sender, pagina); };
  Q_Relatorio = NovaQuery(this, "Q_Relatorio");
  DS_Pedidos = NovoComponente<TDataSource>(this, "DS_Pedidos");
  DBGrid2 = Novo<TDBGrid>(this, "DBGrid2");
  Q_Pedidos = NovaQuery(this, "Q_Pedidos");
  // With cached updates, a posted change stays in the dataset until ApplyUpdates sends it to the
  // database.
  Q_Pedidos->SetCachedUpdates(true);
  DS_Pedidos->SetDataSet(Q_Pedidos);
  DBGrid2->SetDataSource(DS_Pedidos);
  DBGrid2->Options |= dgMultiSelect;
  Q_Verifica_Imprime_Dados = NovaQuery(this, "Q_Verifica_Imprime_Dados");
  Q_SIF = NovaQuery(this, "Q_SIF");
  RDprint2 = NovoComponente<TRDprint>(this, "RDprint2");
  ConfigureAsRDprint2(*RDprint2);
  AdrockRadioGroup1 = Novo<TcxRadioGroup>(this, "AdrockRadioGroup1");
  ItensDocumentos(*AdrockRadioGroup1);
  edSerie = Novo<TEdit>(this, "edSerie", "0");
  edGrau2 = Novo<TEdit>(this, "edGrau2", "GRAUS");
  edVias = Novo<TNumEdit>(this, "edVias");
  edVias->SetDecimals(0);
  edGrau1 = Novo<TEdit>(this, "edGrau1", "0");
  edCertificado = Novo<TNumEdit>(this, "edCertificado");
  edCertificado->SetDecimals(0);
  edit_notas = Novo<TEdit>(this, "edit_notas");
  edit_consignatario = Novo<TEdit>(this, "edit_consignatario");
  edit_destino = Novo<TEdit>(this, "edit_destino");
  edit_endereco = Novo<TEdit>(this, "edit_endereco");
  CheckBox1 = Novo<TCheckBox>(this, "CheckBox1");
  CheckBox1->SetCaption("Imprime Data de Validade");
  CheckBox1->SetChecked(true);
  edtNLacre = Novo<TEdit>(this, "edtNLacre");
  AdrockDateTimeEdit3 = Novo<TcxTimeEdit>(this, "AdrockDateTimeEdit3");
  edtPontoEmbarque = Novo<TEdit>(this, "edtPontoEmbarque");
  edtMarca = Novo<TEdit>(this, "edtMarca");
  edtEstabelecimentoOrigem = Novo<TEdit>(this, "edtEstabelecimentoOrigem");
  edtRemetente = Novo<TEdit>(this, "edtRemetente");
  edtEmbarcador = Novo<TEdit>(this, "edtEmbarcador");
  CheckBox2 = Novo<TCheckBox>(this, "CheckBox2");
  CheckBox2->SetCaption("Com Desdobramento de Transferência");
  EdtSIF = Novo<TEdit>(this, "EdtSIF");
  DBMemo1 = Novo<TDBMemo>(this, "DBMemo1");
  // The memo shares DS_Pedidos with DBGrid2, so it shows the note of the order on which the grid
  // stands.
  DBMemo1->SetDataSource(DS_Pedidos);
  DBMemo1->SetDataField("OBSERVACAO_CERTIFICADO");
  Memo1 = Novo<TMemo>(this, "Memo1");
  edObsGeral = Novo<TEdit>(this, "edObsGeral");
  edObsGeral->SetCharCase(TEditCharCase::ecUpperCase);
  edit_embarcador = Novo<TEdit>(this, "edit_embarcador");
  edit_remetente = Novo<TEdit>(this, "edit_remetente");
  edit_data_emissao = Novo<TcxDateEdit>(this, "edit_data_emissao");
}

void TF_CertificadoInspecao::RDprint1NewPage(TRDprint& /*sender*/, int /*pagina*/) {}

// Unlike the other form, this one has no data source: its edits hold plain text that follows no
// query row, and its printer gets no new-page handler.
TF_CertificadoInspecaoAvulsa::TF_CertificadoInspecaoAvulsa(TComponent* owner) : TForm(owner) {
  SetName("F_CertificadoInspecaoAvulsa");
  SetCaption("Certificado Inspeção Avulsa");

  Edit2 = Novo<TEdit>(this, "Edit2");
  Edit3 = Novo<TEdit>(this, "Edit3", "PLACA: ");
  Edit4 = Novo<TEdit>(this, "Edit4");
  Edit5 = Novo<TEdit>(this, "Edit5", "00:00:00");
  Edit6 = Novo<TEdit>(this, "Edit6");
  Edit7 = Novo<TEdit>(this, "Edit7", "03");
  Q_Certificado_Avulsa = NovaQuery(this, "Q_Certificado_Avulsa");
  Q_Certificado_Avulsa->SetCachedUpdates(true);
  RDprint1 = NovoComponente<TRDprint>(this, "RDprint1");
  ConfigureAsRDprint1(*RDprint1);
  Edit9 = Novo<TEdit>(this, "Edit9", "1");
  Edit8 = Novo<TEdit>(this, "Edit8");
  Q_Empresa = NovaQuery(this, "Q_Empresa");
  Edit10 = Novo<TEdit>(this, "Edit10", "0");
  Edit11 = Novo<TEdit>(this, "Edit11", "GRAUS");
  Edit13 = Novo<TEdit>(this, "Edit13");
  Edit14 = Novo<TEdit>(this, "Edit14");
  Edit15 = Novo<TEdit>(this, "Edit15");
  Memo1 = Novo<TMemo>(this, "Memo1");
  AdrockRadioGroup1 = Novo<TcxRadioGroup>(this, "AdrockRadioGroup1");
  ItensDocumentos(*AdrockRadioGroup1);
  Edit1 = Novo<TEdit>(this, "Edit1");
  Edit12 = Novo<TEdit>(this, "Edit12");
}
