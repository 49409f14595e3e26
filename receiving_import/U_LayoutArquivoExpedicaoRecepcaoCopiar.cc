/*
 * Copies one layout by calling a stored procedure with the source id, a new description and a
 * format code. The list may fill in the source before the dialog shows, or the user types it or
 * picks it in a search; typed and picked ids pass through the same lookup, which shows the
 * description. Saving checks the input again, runs the procedure, reports success and closes. A
 * refused input ends in Abort, which leaves the dialog open for correction.
 */
#include "receiving_import/U_LayoutArquivoExpedicaoRecepcaoCopiar.h"

#include <cmath>

#include "framework/pesquisa_global5.h"
#include "framework/sql_routines_db.h"
#include "platform/core/exceptions.h"
#include "platform/core/text.h"
#include "receiving_import/U_LayoutArquivoExpedicaoRecepcao.h"

namespace {

// There is no WHERE, so inactive and internal layouts can be copied too. The format words repeat
// those of kDescricoesFormatoLayout and have to change with them.
const char* const kSqlPesquisaLayout =
    "SELECT L.ID_LAYOUT_ARQUIVO_EXP_REC \"ID\", L.DESCRICAO \"Descrição\",\n"
    "       CASE WHEN L.EXPEDICAO = 1 AND L.RECEPCAO = 1 THEN 'Expedição/Recepção'\n"
    "            WHEN L.EXPEDICAO = 1 THEN 'Expedição'\n"
    "            WHEN L.RECEPCAO = 1 THEN 'Recepção'\n"
    "       END \"Tipo\",\n"
    "       DECODE(L.FORMATO, 'T', 'Texto delimitado por vírgula',\n"
    "                         'P', 'Texto delimitado por ponto e vírgula',\n"
    "                         'F', 'Texto Fixo', 'J', 'JSON', 'E', 'Excel',\n"
    "                         'I', 'Texto delimitado por Pipe (|)') \"Formato\",\n"
    "       DECODE(L.ATIVO, 1, 'Sim', 'Não') \"Ativo\",\n"
    "       DECODE(L.USO_INTERNO, 1, 'Sim', 'Não') \"Uso Interno\"\n"
    "  FROM ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC L";

// The arguments are passed by position, so the three parameters must stay in the order the
// procedure declares.
const char* const kSqlCopia =
    "BEGIN\n"
    "  ORVAN_VEN.pkg_layout_arquivo_exp_rec.copiarlayoutarquivo(:p_id_layout_arquivo_exp_rec,\n"
    "                                                           :p_descricao_layout_destino,\n"
    "                                                           :p_formato);\n"
    "END;";

// Ids are held as double. Rounding to an integer makes 12.0 read "12" in a message, where
// std::to_string on the double would give "12.000000".
std::string Inteiro(double v) { return std::to_string(static_cast<long long>(std::llround(v))); }

}  // namespace

TF_LayoutArquivoExpedicaoRecepcaoCopiar::TF_LayoutArquivoExpedicaoRecepcaoCopiar(TComponent* owner)
    : TF_DetailGrid5(owner) {
  SetName("F_LayoutArquivoExpedicaoRecepcaoCopiar");
  SetCaption("Layout Arquivo Expedição/Recepção Copiar");
  B_Novo->SetVisible(false);
  B_Grava->SetCaption("&Copiar");
  B_Grava->SetHint("Copiar Layout Arquivo Expedição/Recepção Origem/Destino");
  B_Grava->OnClick = [this](TComponent* s) { B_GravaClick(s); };

  lblLayoutOrigem = NewControl<TLabel>(this, "lblLayoutOrigem", this);
  lblLayoutOrigem->SetCaption("Layout Origem");
  edtLayoutOrigem = NewControl<TNumEdit>(this, "edtLayoutOrigem", this);
  edtLayoutOrigem->SetAlignment(TAlignment::taRightJustify);
  edtLayoutOrigem->SetDecimals(0);
  edtLayoutOrigem->SetShowSeparator(false);
  edtLayoutOrigem->SetTabStop(true);
  edtLayoutOrigem->OnExit = [this](TComponent* s) { edtLayoutOrigemExit(s); };
  b_Agente = NewControl<TSpeedButton>(this, "b_Agente", this);
  b_Agente->OnClick = [this](TComponent* s) { b_AgenteClick(s); };
  lblDescricaoOrigem = NewControl<TLabel>(this, "lblDescricaoOrigem", this);
  lblDescricaoDestino = NewControl<TLabel>(this, "lblDescricaoDestino", this);
  lblDescricaoDestino->SetCaption("Descrição Layout Destino");
  edtDescricaoDestino = NewControl<TEdit>(this, "edtDescricaoDestino", this);
  edtDescricaoDestino->SetTabStop(true);
  lblFormato = NewControl<TLabel>(this, "lblFormato", this);
  lblFormato->SetCaption("Formato");
  DBCBX_Formato = NewControl<TComboBox>(this, "DBCBX_Formato", this);
  DBCBX_Formato->Style = TComboBoxStyle::csDropDownList;
  DBCBX_Formato->SetTabStop(true);
  // Filled in table order, so that CodigoFormatoLayout can turn ItemIndex into a code.
  for (const char* d : kDescricoesFormatoLayout) DBCBX_Formato->Items().Add(d);
}

void TF_LayoutArquivoExpedicaoRecepcaoCopiar::b_AgenteClick(TComponent*) {
  edtLayoutOrigem->SetFocus();
  Variant id = F_PesquisaGlobal5->Open(kSqlPesquisaLayout, 1, 2, 1, pgWordSearch, "");
  // Null means that nothing was chosen, so the current source stays.
  if (id.IsNull()) return;
  edtLayoutOrigem->SetValue(id.AsFloat());
  // Setting the value from code does not leave the field, so the exit handler is called by hand to
  // check the id and show its description.
  edtLayoutOrigemExit(edtLayoutOrigem);
}

// Zero stands for an empty field and is let through here; B_GravaClick refuses it later. For an
// unknown id the message comes before the field is reset, because it quotes the typed text.
void TF_LayoutArquivoExpedicaoRecepcaoCopiar::edtLayoutOrigemExit(TComponent*) {
  const double id = edtLayoutOrigem->Value();
  if (id == 0) return;
  Variant descricao = BuscaValor("ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC", "DESCRICAO",
                                 "ID_LAYOUT_ARQUIVO_EXP_REC", "", Variant(id));
  if (descricao.IsNull()) {
    MessageDlg("Layout Origem " + edtLayoutOrigem->Text() + " não existe!",
               TMsgDlgType::mtInformation, mbOK);
    edtLayoutOrigem->SetValue(0);
    lblDescricaoOrigem->SetCaption("");
    Abort();
  }
  lblDescricaoOrigem->SetCaption(descricao.AsString());
}

void TF_LayoutArquivoExpedicaoRecepcaoCopiar::B_GravaClick(TComponent*) {
  // Abort throws, so recusa does not return and the code after a refused check does not run.
  auto recusa = [](const std::string& msg, TWinControl* controle) {
    MessageDlg(msg, TMsgDlgType::mtInformation, mbOK);
    if (controle->CanFocus()) controle->SetFocus();
    Abort();
  };
  const double id = edtLayoutOrigem->Value();
  if (id == 0) recusa("Campo Layout Origem, obrigatório informar", edtLayoutOrigem);
  if (CharLength(edtDescricaoDestino->Text()) < 3)
    recusa("Campo Descrição Layout Destino, obrigatório ter no mínimo o tamanho de 3 caracteres.",
           edtDescricaoDestino);
  // Looked up again because the list fills in the id without running edtLayoutOrigemExit, and
  // because the layout may have been deleted since it was chosen.
  if (BuscaValor("ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC", "DESCRICAO", "ID_LAYOUT_ARQUIVO_EXP_REC", "",
                 Variant(id))
          .IsNull()) {
    edtLayoutOrigem->SetValue(0);
    lblDescricaoOrigem->SetCaption("");
    recusa("Layout Origem " + Inteiro(id) + " não existe!", edtLayoutOrigem);
  }
  // With no format selected this is an empty string, which is passed to the procedure as it is.
  const std::string formato = CodigoFormatoLayout(DBCBX_Formato->ItemIndex());
  // A local query without an owner, so it is released even when the procedure raises an error. In
  // that case Close is not reached and the dialog stays open.
  TQuery bloco(nullptr);
  bloco.SetDatabaseName("Data_Base");
  bloco.SQL().SetText(kSqlCopia);
  bloco.ParamByName("p_id_layout_arquivo_exp_rec").SetAsInteger(std::llround(id));
  bloco.ParamByName("p_descricao_layout_destino").SetAsString(edtDescricaoDestino->Text());
  bloco.ParamByName("p_formato").SetAsString(formato);
  bloco.ExecSQL();
  MessageDlg("Procedimento de cópia do Layout Arquivo Expedição/Recepção Nº " + Inteiro(id) +
                 ", Concluído com sucesso!",
             TMsgDlgType::mtInformation, mbOK);
  Close();
}
