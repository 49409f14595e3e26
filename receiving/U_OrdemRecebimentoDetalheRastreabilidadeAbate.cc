/*
 * Builds and runs the window that edits one traceability row of a receiving order, either as
 * slaughter data or as product data depending on the order's type. The edits are bound to the row
 * dataset owned by the detail window that owns this one, while order-wide settings come from that
 * window's main table. Code fields resolve on exit: the typed or picked code is looked up in the
 * database, and its description and internal ids are written back into the same row. Saving goes
 * through the base class first, and then the saved row can be replicated a requested number of
 * times through a parameterised query.
 */
#include "receiving/U_OrdemRecebimentoDetalheRastreabilidadeAbate.h"

#include "framework/sql_routines_db.h"
#include "platform/core/text.h"
#include "platform/vcl/dialogs.h"
#include "receiving/U_OrdemRecebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"

// Holds the most recently constructed window, because the constructor overwrites it as its last
// statement.
TF_OrdemRecebimentoDetalheRastreabilidadeAbate* F_OrdemRecebimentoDetalheRastreabilidadeAbate = nullptr;

namespace {

// Creates an edit bound to one field of the given data source. The read-only variant also leaves
// the tab order, so keyboard entry skips the descriptions that the look-ups fill in.
TDBEdit* Edita(TComponent* owner, TWinControl* pai, const std::string& nome, TDataSource* ds, const std::string& campo,
               bool somenteLeitura = false) {
  auto* e = NewControl<TDBEdit>(owner, nome, pai);
  e->SetDataSource(ds);
  e->SetDataField(campo);
  if (somenteLeitura) {
    e->SetReadOnly(true);
    e->SetTabStop(false);
  }
  return e;
}

TSpeedButton* Botao(TComponent* owner, TWinControl* pai, const std::string& nome) {
  return NewControl<TSpeedButton>(owner, nome, pai);
}

void Aviso(const std::string& msg) { MessageDlg(msg, TMsgDlgType::mtWarning, mbOK); }

}  // namespace

TF_OrdemRecebimentoDetalheRastreabilidadeAbate::TF_OrdemRecebimentoDetalheRastreabilidadeAbate(TComponent* owner)
    : TF_DetailGrid5(owner) {
  SetName("F_OrdemRecebimentoDetalheRastreabilidadeAbate");
  SetCaption("Detalhe Ordem de Recebimento Rastreabilidade de Abate");
  SetHeight(592);
  // With an owner of another class the cast yields null and the edits are built without a dataset
  // behind them. Construction survives that, but every later access through Detalhe() throws.
  auto* det = dynamic_cast<TF_OrdemRecebimentoDetalhe*>(owner);
  TDataSource* ds = det ? det->DS_RastreabilidadeAbate : nullptr;
  // Second data source, over the order header rather than the traceability row. It feeds
  // ORGAO_SANITARIO, and being owned by this window it is freed together with it.
  TDataSource* cab = new TDataSource(this);
  if (det) cab->SetDataSet(det->MainTable);

  pnlTop = NewControl<TPanel>(this, "pnlTop", this);
  DBEdt_Sequencia = Edita(this, pnlTop, "DBEdt_Sequencia", ds, "SEQUENCIA_ABATE");
  DBEdt_Banda = Edita(this, pnlTop, "DBEdt_Banda", ds, "BANDA");
  DBEdt_CodigoProduto = Edita(this, this, "DBEdt_CodigoProduto", ds, "CODIGO_PRODUTO");
  Btn_Produto = Botao(this, this, "Btn_Produto");
  DBEdt_DescricaoProduto = Edita(this, this, "DBEdt_DescricaoProduto", ds, "DESCRICAO_PRODUTO", true);
  DBEdt_OrgaoSanitario = Edita(this, this, "DBEdt_OrgaoSanitario", cab, "ORGAO_SANITARIO", true);
  DBEdt_SIF = Edita(this, this, "DBEdt_SIF", ds, "SIF", true);
  pnlRastreabAbate = NewControl<TPanel>(this, "pnlRastreabAbate", this);
  // The heights of this panel and of pnlRastreabProduto are read back in FormShow to shrink the
  // window, so changing either one also changes the final window size.
  pnlRastreabAbate->SetHeight(190);
  DBEdt_DataAbate = Edita(this, pnlRastreabAbate, "DBEdt_DataAbate", ds, "DATA_ABATE");
  DBEdt_Especie = Edita(this, pnlRastreabAbate, "DBEdt_Especie", ds, "ID_ESPECIE");
  Btn_Especie = Botao(this, pnlRastreabAbate, "Btn_Especie");
  DBEdt_DescricaoEspecie = Edita(this, pnlRastreabAbate, "DBEdt_DescricaoEspecie", ds, "ESPECIE_GADO_DESCRICAO", true);
  DBEdt_Sexo = Edita(this, pnlRastreabAbate, "DBEdt_Sexo", ds, "SEXO_DESCRICAO", true);
  DBEdt_Idade = Edita(this, pnlRastreabAbate, "DBEdt_Idade", ds, "CODIGO_IDADE");
  Btn_Idade = Botao(this, pnlRastreabAbate, "Btn_Idade");
  DBEdt_DescricaoIdade = Edita(this, pnlRastreabAbate, "DBEdt_DescricaoIdade", ds, "IDADE_DESCRICAO", true);
  DBEdt_Raca = Edita(this, pnlRastreabAbate, "DBEdt_Raca", ds, "CODIGO_RACA");
  Btn_Raca = Botao(this, pnlRastreabAbate, "Btn_Raca");
  DBEdt_DescricaoRaca = Edita(this, pnlRastreabAbate, "DBEdt_DescricaoRaca", ds, "DESCRICAO_RACA", true);
  DBEdt_Dia = Edita(this, pnlRastreabAbate, "DBEdt_Dia", ds, "DIA");
  DBEdt_PH = Edita(this, pnlRastreabAbate, "DBEdt_PH", ds, "VALOR_PH");
  DBEdt_Maturacao = Edita(this, pnlRastreabAbate, "DBEdt_Maturacao", ds, "MATURACAO_SANITARIA");
  pnlRastreabProduto = NewControl<TPanel>(this, "pnlRastreabProduto", this);
  pnlRastreabProduto->SetHeight(150);
  DBCmb_Tipo = NewControl<TDBComboBox>(this, "DBCmb_Tipo", pnlRastreabProduto);
  DBCmb_Tipo->SetDataSource(ds);
  DBCmb_Tipo->SetDataField("TIPO");
  for (const char* t : {"NF", "CSN", "GT", "DCPOA"}) DBCmb_Tipo->Items().Add(t);
  DBEdt_Documento = Edita(this, pnlRastreabProduto, "DBEdt_Documento", ds, "DOCUMENTO");
  // Bound to the same SIF field as the read-only DBEdt_SIF above. This is the editable one, and it
  // can be seen only when the product panel is shown.
  DBEdt_SIFProduto = Edita(this, pnlRastreabProduto, "DBEdt_SIFProduto", ds, "SIF");
  DBEdt_DataProducao = Edita(this, pnlRastreabProduto, "DBEdt_DataProducao", ds, "DATA_PRODUCAO");
  DBEdt_DataValidade = Edita(this, pnlRastreabProduto, "DBEdt_DataValidade", ds, "DATA_VALIDADE");
  DBEdt_Lote = Edita(this, pnlRastreabProduto, "DBEdt_Lote", ds, "LOTE");
  DBEdt_Volumes = Edita(this, pnlRastreabProduto, "DBEdt_Volumes", ds, "QUANTIDADE");
  DBEdt_Quantidade = Edita(this, pnlRastreabProduto, "DBEdt_Quantidade", ds, "PESO");
  DBEdt_Unidade = Edita(this, pnlRastreabProduto, "DBEdt_Unidade", ds, "UNIDADE", true);
  Pnl_GeraCopias = NewControl<TPanel>(this, "Pnl_GeraCopias", this);
  DBEdt_GerarCopia = NewControl<TNumEdit>(this, "DBEdt_GerarCopia", Pnl_GeraCopias);
  // The copy count is a whole number. Copias() truncates the value to int, so decimals would be
  // lost anyway.
  DBEdt_GerarCopia->SetDecimals(0);

  Btn_Produto->OnClick = [this](TComponent* s) { Btn_ProdutoClick(s); };
  Btn_Especie->OnClick = [this](TComponent* s) { Btn_EspecieClick(s); };
  Btn_Idade->OnClick = [this](TComponent* s) { Btn_IdadeClick(s); };
  Btn_Raca->OnClick = [this](TComponent* s) { Btn_RacaClick(s); };
  DBEdt_CodigoProduto->OnExit = [this](TComponent* s) { DBEdt_CodigoProdutoExit(s); };
  DBEdt_Especie->OnExit = [this](TComponent* s) { DBEdt_EspecieExit(s); };
  DBEdt_Idade->OnExit = [this](TComponent* s) { DBEdt_IdadeExit(s); };
  DBEdt_Raca->OnExit = [this](TComponent* s) { DBEdt_RacaExit(s); };
  DBEdt_CodigoProduto->OnKeyDown = [this](TComponent* s, Word& k, TShiftState sh) { DBEdt_CodigoProdutoKeyDown(s, k, sh); };
  DBEdt_Especie->OnKeyDown = [this](TComponent* s, Word& k, TShiftState sh) { DBEdt_EspecieKeyDown(s, k, sh); };
  DBEdt_Idade->OnKeyDown = [this](TComponent* s, Word& k, TShiftState sh) { DBEdt_IdadeKeyDown(s, k, sh); };
  DBEdt_Raca->OnKeyDown = [this](TComponent* s, Word& k, TShiftState sh) { DBEdt_RacaKeyDown(s, k, sh); };
  B_Grava->OnClick = [this](TComponent* s) { B_GravaClick(s); };
  // The menu entry and the button share one handler, so both ways of saving also produce the
  // requested copies.
  Grava1->OnClick = [this](TComponent* s) { B_GravaClick(s); };
  OnShow = [this](TComponent* s) { FormShow(s); };
  // Must come after the edits and buttons exist, since the look-up entries store their pointers.
  CriaPesquisas();
  F_OrdemRecebimentoDetalheRastreabilidadeAbate = this;
}

// Single gateway to the owning detail window; Ordem(), Linha() and Tipo() all pass through it. It
// throws instead of returning null, so callers can dereference the result without a check.
TF_OrdemRecebimentoDetalhe* TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Detalhe() const {
  auto* d = dynamic_cast<TF_OrdemRecebimentoDetalhe*>(Owner());
  if (!d) throw Exception("A janela de rastreabilidade pertence ao detalhe da ordem de recebimento.");
  return d;
}
TDataSet* TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Ordem() const { return Detalhe()->MainTable; }
TDataSet* TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Linha() const { return Detalhe()->Q_RastreabilidadeAbate; }
// Read from the order header, so all rows of one order share the type. The code compares it with
// "A", which shows the slaughter panels, and "P", which shows the product panel.
std::string TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Tipo() const {
  return Ordem()->FieldByName("TIPO_RASTREABILIDADE")->AsString();
}

// An empty box counts as 0, which makes B_GravaClick skip the copies. FormShow relies on this when
// it blanks the box for orders that do not use sequence and side.
int TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Copias() const {
  return DBEdt_GerarCopia->Text().empty() ? 0 : static_cast<int>(DBEdt_GerarCopia->Value());
}

// Adapts the window to the current order each time it is shown, since both the sequence setting
// and the type come from the order header and not from the row.
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::FormShow(TComponent* Sender) {
  const bool seqBanda = Ordem()->FieldByName("UTILIZA_SEQUENCIA_PECA_BANDA")->AsInteger() == 1;
  for (TDBEdit* e : {DBEdt_Sequencia, DBEdt_Banda, DBEdt_Dia}) e->SetEnabled(seqBanda);
  if (!seqBanda) {
    if (DBEdt_CodigoProduto->CanFocus()) DBEdt_CodigoProduto->SetFocus();
    DBEdt_GerarCopia->SetText("");
    DBEdt_Sequencia->SetColor(clBtnFace);
  } else {
    DBEdt_GerarCopia->SetValue(0);
    DBEdt_Sequencia->SetColor(clWindow);
    // Only a row being inserted receives a sequence number from the detail window, based on the
    // order's ID_RECEPCAO_PRODUTO. A row opened for editing keeps the number it already has.
    if (Linha()->State() == dsInsert)
      Linha()->FieldByName("SEQUENCIA_ABATE")->SetAsFloat(Detalhe()->RetornaUltimoSequenciaRastreabilidade(
          Ordem()->FieldByName("ID_RECEPCAO_PRODUTO")->AsFloat()));
  }
  // DBEdt_Sequencia is enabled exactly when the order uses sequence and side, so copies are
  // offered only for those orders.
  Pnl_GeraCopias->SetVisible(DBEdt_Sequencia->Enabled());
  const bool produto = Tipo() == "P";
  pnlTop->SetVisible(Tipo() == "A");
  pnlRastreabAbate->SetVisible(Tipo() == "A");
  pnlRastreabProduto->SetVisible(produto);
  // Takes off the height of the panel that is hidden. With the constructor's sizes, type "P" gives
  // 592 - 190 = 402 and type "A" gives 592 - 150 = 442.
  SetHeight(592 - (produto ? pnlRastreabAbate->Height() : pnlRastreabProduto->Height()));
  TF_DetailGrid5::FormShow(Sender);
}

// ---- look-ups

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_CodigoProdutoExit(TComponent*) {
  TDataSet* l = Linha();
  // Blanking the edit clears the derived fields along with the code, so no description or id of
  // the former product stays in the row. The null test that follows then ends the method without a
  // query or warning.
  if (Trim(DBEdt_CodigoProduto->Text()).empty())
    for (const char* f : {"CODIGO_PRODUTO", "SEQUENCIAL_PRODUTO", "DESCRICAO_PRODUTO", "UNIDADE"})
      l->FieldByName(f)->Clear();
  if (l->FieldByName("CODIGO_PRODUTO")->IsNull()) return;
  // Slaughter orders accept only products classified as 'CCO'; any other product is reported as
  // not found even if it exists. The search list applies the same filter.
  auto r = BuscaRegistro("ORVAN_VEN.PRODUTO", "DESCRICAO,SEQUENCIAL_PRODUTO, CODIGO_UNIDADE_MEDIDA", "CODIGO_PRODUTO",
                         Tipo() == "A" ? "TIPO_CLASSIFICACAO = 'CCO'" : "",
                         l->FieldByName("CODIGO_PRODUTO")->Value());
  if (r) {
    l->FieldByName("DESCRICAO_PRODUTO")->SetAsString(r->ParamByName("DESCRICAO").AsString());
    l->FieldByName("SEQUENCIAL_PRODUTO")->SetAsString(r->ParamByName("SEQUENCIAL_PRODUTO").AsString());
    l->FieldByName("UNIDADE")->SetAsString(r->ParamByName("CODIGO_UNIDADE_MEDIDA").AsString());
  } else {
    Aviso("Produto Não Localizado ou não Cadastrado!");
    for (const char* f : {"CODIGO_PRODUTO", "DESCRICAO_PRODUTO", "UNIDADE"}) l->FieldByName(f)->Clear();
    DBEdt_CodigoProduto->SetFocus();
  }
}

// Resolves the species and, from the same record, the sex, which is why all four fields are
// cleared together. The user never types the sex: its edit is read-only.
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_EspecieExit(TComponent*) {
  TDataSet* l = Linha();
  const char* campos[] = {"ID_ESPECIE", "ESPECIE_GADO_DESCRICAO", "SEXO", "SEXO_DESCRICAO"};
  if (Trim(DBEdt_Especie->Text()).empty())
    for (const char* f : campos) l->FieldByName(f)->Clear();
  const Variant id = l->FieldByName("ID_ESPECIE")->Value();
  if (id.IsNull()) return;
  // A null description is the sign of an unknown code. The row is then emptied and focus returns
  // to the edit, so the wrong code does not remain.
  const Variant desc = BuscaValor("ORVAN_PEC.ESPECIE_GADO", "DESCRICAO", "ID_ESPECIE_GADO", "", id);
  if (desc.IsNull()) {
    Aviso("Espécie Não Localizado ou não Cadastrado!");
    for (const char* f : campos) l->FieldByName(f)->Clear();
    DBEdt_Especie->SetFocus();
    return;
  }
  l->FieldByName("ESPECIE_GADO_DESCRICAO")->SetValue(desc);
  l->FieldByName("SEXO")->SetValue(BuscaValor("ORVAN_PEC.ESPECIE_GADO", "SEXO", "ID_ESPECIE_GADO", "", id));
  // DECODE turns 'F' into FEMEA and everything else, including a null sex, into MACHO. The raw
  // value is stored separately in SEXO, which is the one the copies use.
  l->FieldByName("SEXO_DESCRICAO")
      ->SetValue(BuscaValor("ORVAN_PEC.ESPECIE_GADO", "DECODE(SEXO,'F','FEMEA','MACHO')SEXO", "ID_ESPECIE_GADO", "", id));
}

// The user works with CODIGO_IDADE, while the row also needs the internal ID_IDADE. Both are set
// or cleared together, because the copies carry only the id.
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_IdadeExit(TComponent*) {
  TDataSet* l = Linha();
  const char* campos[] = {"ID_IDADE", "CODIGO_IDADE", "IDADE_DESCRICAO"};
  if (Trim(DBEdt_Idade->Text()).empty())
    for (const char* f : campos) l->FieldByName(f)->Clear();
  const Variant cod = l->FieldByName("CODIGO_IDADE")->Value();
  if (cod.IsNull()) return;
  const Variant desc = BuscaValor("ORVAN_PEC.IDADE", "DESCRICAO", "CODIGO_IDADE", "", cod);
  if (desc.IsNull()) {
    Aviso("Idade Não Localizado ou não Cadastrado!");
    for (const char* f : campos) l->FieldByName(f)->Clear();
    DBEdt_Idade->SetFocus();
    return;
  }
  l->FieldByName("IDADE_DESCRICAO")->SetValue(desc);
  l->FieldByName("ID_IDADE")->SetValue(BuscaValor("ORVAN_PEC.IDADE", "ID_IDADE", "CODIGO_IDADE", "", cod));
}

// Same scheme as the age: CODIGO_RACA is what the user types, and ID_RACA is fetched from it and
// later passed on to the copies.
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_RacaExit(TComponent*) {
  TDataSet* l = Linha();
  const char* campos[] = {"CODIGO_RACA", "ID_RACA", "DESCRICAO_RACA"};
  if (Trim(DBEdt_Raca->Text()).empty())
    for (const char* f : campos) l->FieldByName(f)->Clear();
  const Variant cod = l->FieldByName("CODIGO_RACA")->Value();
  if (cod.IsNull()) return;
  const Variant desc = BuscaValor("ORVAN_PEC.RACA", "DESCRICAO", "CODIGO_RACA", "", cod);
  if (desc.IsNull()) {
    Aviso("Raça Não Localizado ou não Cadastrado!");
    for (const char* f : campos) l->FieldByName(f)->Clear();
    DBEdt_Raca->SetFocus();
    return;
  }
  l->FieldByName("DESCRICAO_RACA")->SetValue(desc);
  l->FieldByName("ID_RACA")->SetValue(BuscaValor("ORVAN_PEC.RACA", "ID_RACA", "CODIGO_RACA", "", cod));
}

// The 'CCO' filter has to match the one in DBEdt_CodigoProdutoExit; otherwise the list would offer
// products that the exit then rejects. The code must stay the second column, since that is the one
// taken from the chosen line.
std::string SqlPesquisaProdutoRastreado(bool somenteCco) {
  return std::string("select descricao_faturamento \"Produto\", codigo_produto \"Código\"\n"
                     "  from orvan_ven.produto\n") +
         (somenteCco ? " where tipo_classificacao = 'CCO'\n" : "") + " order by descricao_faturamento";
}

// Shows the sex beside the description, using the same DECODE as the exit handler, so that entries
// with equal descriptions can be told apart.
const char* const kSqlPesquisaEspecie =
    "select descricao \"Descrição\", id_especie_gado \"Código\", decode(sexo,'F','FEMEA','MACHO') \"Sexo\"\n"
    "  from orvan_pec.especie_gado\n order by descricao";
const char* const kSqlPesquisaIdade =
    "select descricao \"Descrição\", codigo_idade \"Código\"\n  from orvan_pec.idade\n order by descricao";
const char* const kSqlPesquisaRaca =
    "select descricao \"Descrição\", codigo_raca \"Código\"\n  from orvan_pec.raca\n order by descricao";

// The four look-ups of the window: the choice (column 2, the code) goes into the row and the
// edit's exit reads its texts.
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::CriaPesquisas() {
  auto linha = [this] { return Linha(); };
  // Wraps a fixed query as a function, the form the entries expect. Keeping just the pointer is
  // enough, because the query constants live as long as the program.
  auto texto = [](const char* sql) { return [sql] { return std::string(sql); }; };
  auto entrada = [&](TDBEdit* edit, TSpeedButton* botao, std::function<std::string()> sql, const char* campo,
                     std::function<void()> saida) {
    TPesquisaCampo p;
    p.Edit = edit;
    p.Botao = botao;
    p.Sql = std::move(sql);
    p.Linha = linha;
    p.Campo = campo;
    p.Saida = std::move(saida);
    p.FocoSeDisponivel = false;
    return p;
  };
  // The product query is built when it is requested, not here, because Tipo() depends on the order
  // and throws if the owner is not the detail window. The other three queries do not vary.
  pesquisas_ = TPesquisasCampo({
      entrada(DBEdt_CodigoProduto, Btn_Produto, [this] { return SqlPesquisaProdutoRastreado(Tipo() == "A"); },
              "CODIGO_PRODUTO", [this] { DBEdt_CodigoProdutoExit(DBEdt_CodigoProduto); }),
      entrada(DBEdt_Especie, Btn_Especie, texto(kSqlPesquisaEspecie), "ID_ESPECIE",
              [this] { DBEdt_EspecieExit(DBEdt_Especie); }),
      entrada(DBEdt_Idade, Btn_Idade, texto(kSqlPesquisaIdade), "CODIGO_IDADE", [this] { DBEdt_IdadeExit(DBEdt_Idade); }),
      entrada(DBEdt_Raca, Btn_Raca, texto(kSqlPesquisaRaca), "CODIGO_RACA", [this] { DBEdt_RacaExit(DBEdt_Raca); }),
  });
}

// The four buttons forward to the same look-up set and differ only in Sender, which identifies the
// entry to use. A new look-up therefore needs an entry in CriaPesquisas besides its handler.
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Btn_ProdutoClick(TComponent* Sender) { pesquisas_.Pesquisa(Sender); }
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Btn_EspecieClick(TComponent* Sender) { pesquisas_.Pesquisa(Sender); }
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Btn_IdadeClick(TComponent* Sender) { pesquisas_.Pesquisa(Sender); }
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Btn_RacaClick(TComponent* Sender) { pesquisas_.Pesquisa(Sender); }

// Key presses in the four code edits are handed to the look-up set with the edit as Sender; the
// shift state is ignored.
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_CodigoProdutoKeyDown(TComponent* Sender, Word& Key,
                                                                                TShiftState) {
  pesquisas_.Tecla(Sender, Key);
}
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_EspecieKeyDown(TComponent* Sender, Word& Key, TShiftState) {
  pesquisas_.Tecla(Sender, Key);
}
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_IdadeKeyDown(TComponent* Sender, Word& Key, TShiftState) {
  pesquisas_.Tecla(Sender, Key);
}
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_RacaKeyDown(TComponent* Sender, Word& Key, TShiftState) {
  pesquisas_.Tecla(Sender, Key);
}

// ---- save and copies

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::B_GravaClick(TComponent* Sender) {
  TF_DetailGrid5::B_GravaClick(Sender);
  const int n = Copias();
  if (n > 0) GeraCopiasRastreabilidade(n, Linha());
}

// Runs the detail window's Q_ImportaItens once per copy, taking the values from DataSet, which
// must stay on the source row throughout. Inside this method the parameter Copias hides the method
// of the same name.
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::GeraCopiasRastreabilidade(int Copias, TDataSet* DataSet) {
  TQuery* q = Detalhe()->Q_ImportaItens;
  // The type is set before the value so that a null is still sent as a typed numeric parameter.
  auto numero = [](TParam& p, const Variant& v) {
    p.SetDataType(ftFloat);
    if (v.IsNull()) p.Clear(); else p.SetAsFloat(v.AsFloat());
  };
  // Turns zero and negative values into null, for fields where the copy should hold either a
  // positive number or nothing.
  auto positivo = [&](const char* f) {
    TField* c = DataSet->FieldByName(f);
    return c->IsNull() || c->AsFloat() <= 0 ? Variant::Null() : c->Value();
  };
  const double seq = DataSet->FieldByName("SEQUENCIA_ABATE")->AsFloat();
  for (int k = 1; k <= Copias; ++k) {
    // Each copy draws its own key from the database sequence, so copies never reuse the id of the
    // source row.
    numero(q->ParamByName("ID_RECEPCAO_ITEM_RASTREADO"), Variant(ProximaSequencia("ORVAN_PCP.SQ_RECEPCAO_ITEM_RASTREADO")));
    // Copies continue the numbering of the source row: with sequence 12 and 3 copies they get 13,
    // 14 and 15. If the source has no positive sequence, all the copies get null.
    numero(q->ParamByName("SEQUENCIA_ABATE"), seq > 0 ? Variant(seq + k) : Variant::Null());
    for (const char* f : {"BANDA", "SIF", "ID_RACA", "VALOR_PH", "MATURACAO_SANITARIA"})
      numero(q->ParamByName(f), positivo(f));
    // These ids are passed on unchanged, nulls included, without the positive-only rule used
    // above. ID_RECEPCAO_PRODUTO keeps the copies attached to the same receipt as the source.
    for (const char* f : {"SEQUENCIAL_PRODUTO", "ID_ESPECIE", "ID_IDADE", "ID_RECEPCAO_PRODUTO"})
      numero(q->ParamByName(f), DataSet->FieldByName(f)->Value());
    TParam& data = q->ParamByName("DATA_ABATE");
    data.SetDataType(ftDateTime);
    if (DataSet->FieldByName("DATA_ABATE")->IsNull()) data.Clear();
    else data.SetAsDateTime(DataSet->FieldByName("DATA_ABATE")->AsDateTime());
    q->ParamByName("SEXO").SetAsString(DataSet->FieldByName("SEXO")->AsString());
    // Neither value is taken over from the source row. They are cleared explicitly on each pass,
    // because the query object is shared and its parameters keep their values between executions.
    for (const char* f : {"DIA", "MOTIVO_DESCLASSIFICACAO"}) {
      q->ParamByName(f).SetDataType(ftString);
      q->ParamByName(f).Clear();
    }
    q->ParamByName("ORIGEM").SetAsString("M");
    q->ExecSQL();
  }
}
