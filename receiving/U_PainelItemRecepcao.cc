/*
 * Builds the controls of an item row and keeps the row consistent as its codes change. Typed codes
 * reach an exit handler that looks up the description and either fills the related fields or
 * clears them; the search table names those same handlers. Control then cascades: the
 * destination's stock type turns the production order on or off, which in turn governs the
 * programmed quantity, while the entry mode governs category, hook and palletizing. The shared
 * state is the current row, fetched again through Linha() in each handler, and the rules put it in
 * edit mode before they write to it.
 */
#include "receiving/U_PainelItemRecepcao.h"

#include <memory>

#include "framework/sql_routines_db.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/vcl/dialogs.h"

namespace {

// With leitura the edit only displays a looked-up description: it refuses typing and is skipped by
// Tab, so focus moves from one code to the next.
TDBEdit* Edita(TForm* f, const std::string& nome, TDataSource* ds, const std::string& campo, bool leitura = false) {
  auto* e = NewControl<TDBEdit>(f, nome, f);
  e->SetDataSource(ds);
  e->SetDataField(campo);
  if (leitura) {
    e->SetReadOnly(true);
    e->SetTabStop(false);
  }
  return e;
}

TDBCheckBox* Caixa(TForm* f, const std::string& nome, TDataSource* ds, const std::string& campo,
                   const std::string& titulo) {
  auto* c = NewControl<TDBCheckBox>(f, nome, f);
  c->SetCaption(titulo);
  c->SetDataSource(ds);
  c->SetDataField(campo);
  // The flags are stored as 1 and 0; the enabling rules below compare these fields with the
  // integer 1, so both sides must change together.
  c->ValueChecked = "1";
  c->ValueUnchecked = "0";
  return c;
}

bool EmEdicao(TDataSet* d) { return d->State() == dsEdit || d->State() == dsInsert; }
// Only paints the control. Colour and Enabled are set separately, and some rules below
// deliberately set them from different conditions.
void Cor(TControl* c, bool habilitado) { c->SetColor(habilitado ? clWindow : clBtnFace); }

}  // namespace

// The handlers installed here capture this, so the panel must stay alive and at the same address
// for as long as the window can raise events. The order dataset and row source are kept as plain
// pointers and must outlive the panel as well.
TPainelItemRecepcao::TPainelItemRecepcao(TForm* janela, TJanelaItem tipo, TDataSource* linha, TDataSet* ordem,
                                         double empresa)
    : janela_(janela), tipo_(tipo), linha_(linha), ordem_(ordem), empresa_(empresa) {
  TForm* f = janela;
  rgFormaEntrada = NewControl<TDBRadioGroup>(f, "rgFormaEntrada", f);
  rgFormaEntrada->SetCaption("Forma Entrada");
  rgFormaEntrada->SetDataSource(linha);
  rgFormaEntrada->SetDataField("FORMA_ENTRADA");
  for (const char* i : {"Leitor", "Balança", "Manual"}) rgFormaEntrada->Items().Add(i);
  // Captions and stored values are paired by position: choosing the second button, "Balança",
  // writes 'B' to FORMA_ENTRADA. Reordering one list without the other would save the wrong mode.
  for (const char* v : {"L", "B", "M"}) rgFormaEntrada->Values().Add(v);
  DBEdt_Almoxarifado = Edita(f, "DBEdt_Almoxarifado", linha, "CODIGO_ALMOXARIFADO");
  Btn_Almoxarifado = NewControl<TSpeedButton>(f, "Btn_Almoxarifado", f);
  DBEdt_NomeAlmoxarifado = Edita(f, "DBEdt_NomeAlmoxarifado", linha, "NOME_ALMOXARIFADO", true);
  DBEdt_Destino = Edita(f, "DBEdt_Destino", linha, "CODIGO_DESTINO");
  Btn_Destino = NewControl<TSpeedButton>(f, "Btn_Destino", f);
  DBEdt_DescricaoDestino = Edita(f, "DBEdt_DescricaoDestino", linha, "DESCRICAO_DESTINO", true);
  DBEdt_Camara = Edita(f, "DBEdt_Camara", linha, "DESCRICAO_CAMARA", true);
  DBEdt_Endereco = Edita(f, "DBEdt_Endereco", linha, "DESCRICAO_ENDERECO", true);
  DBEdt_CategoriaPesagem = Edita(f, "DBEdt_CategoriaPesagem", linha, "CODIGO_CATEGORIA");
  Btn_CategoriaPesagem = NewControl<TSpeedButton>(f, "Btn_CategoriaPesagem", f);
  DBEdt_DescricaoCategoria = Edita(f, "DBEdt_DescricaoCategoria", linha, "DESCRICAO_CATEGORIA", true);
  DBEdt_OrdemProducao = Edita(f, "DBEdt_OrdemProducao", linha, "ID_TABELA_PCP");
  // The production order and programmed quantity start disabled, because they apply only once the
  // row has a destination of stock type 'P'; HabilitaOrdemProducao opens them.
  DBEdt_OrdemProducao->SetEnabled(false);
  Btn_OrdemProducao = NewControl<TSpeedButton>(f, "Btn_OrdemProducao", f);
  Btn_OrdemProducao->SetEnabled(false);
  DBEdt_DescricaoOrdemProducao = Edita(f, "DBEdt_DescricaoOrdemProducao", linha, "DESCRICAO_TABELA_PCP", true);
  DBCkBQuantidadeProgramada = Caixa(f, "DBCkBQuantidadeProgramada", linha, "PROGRAMA_QUANTIDADE", "Quantidade Programada");
  DBCkBQuantidadeProgramada->SetEnabled(false);
  DBEdt_QuantidadeProgramada = Edita(f, "DBEdt_QuantidadeProgramada", linha, "QUANTIDADE_PROGRAMADA");
  DBEdt_QuantidadeProgramada->SetEnabled(false);
  // For the other window kinds this pointer stays null. ConfiguraFormaEntrada returns before
  // touching it in those cases, and new code must make the same check.
  if (tipo == TJanelaItem::NaoProgramado) DBCkBPaletizar = Caixa(f, "DBCkBPaletizar", linha, "PALETIZAR", "Paletizar");
  DBCkBImprimeEtiqueta = Caixa(f, "DBCkBImprimeEtiqueta", linha, "IMPRIMIR_ETIQUETA",
                               tipo == TJanelaItem::Programado ? "Imprimir Etiqueta do Produto" : "Imprime Etiqueta");
  DBCkBGancheira = Caixa(f, "DBCkBGancheira", linha, "GANCHEIRA", "Gancheira");
  DBEdt_QuantidadeGancheira = Edita(f, "DBEdt_QuantidadeGancheira", linha, "QUANTIDADE_GANCHEIRA");

  Btn_Almoxarifado->OnClick = [this](TComponent* s) { Btn_AlmoxarifadoClick(s); };
  Btn_Destino->OnClick = [this](TComponent* s) { Btn_DestinoClick(s); };
  Btn_CategoriaPesagem->OnClick = [this](TComponent* s) { Btn_CategoriaPesagemClick(s); };
  Btn_OrdemProducao->OnClick = [this](TComponent* s) { Btn_OrdemProducaoClick(s); };
  DBEdt_Almoxarifado->OnExit = [this](TComponent* s) { DBEdt_AlmoxarifadoExit(s); };
  DBEdt_Destino->OnExit = [this](TComponent* s) { DBEdt_DestinoExit(s); };
  DBEdt_CategoriaPesagem->OnExit = [this](TComponent* s) { DBEdt_CategoriaPesagemExit(s); };
  DBEdt_OrdemProducao->OnExit = [this](TComponent* s) { DBEdt_OrdemProducaoExit(s); };
  auto f3 = [this](TComponent* s, Word& k, TShiftState) { pesquisas_.Tecla(s, k); };
  DBEdt_Almoxarifado->OnKeyDown = f3;
  DBEdt_Destino->OnKeyDown = f3;
  DBEdt_CategoriaPesagem->OnKeyDown = f3;
  // In the generate-items window the production order gets no key handler, so there its search is
  // reached through the button.
  if (tipo != TJanelaItem::GerarItens) DBEdt_OrdemProducao->OnKeyDown = f3;
  CriaPesquisas();
  DBCkBQuantidadeProgramada->OnClick = [this](TComponent* s) { DBCkBQuantidadeProgramadaClick(s); };
  DBCkBGancheira->OnClick = [this](TComponent* s) { DBCkBGancheiraClick(s); };
}

// The generate-items window skips the focus when the control cannot take it, since focusing a
// disabled or hidden control raises an exception in the VCL. The other windows, or a call with
// sempre, focus without asking.
void TPainelItemRecepcao::Foca(TWinControl* c, bool sempre) {
  if (tipo_ != TJanelaItem::GerarItens || sempre || c->CanFocus()) c->SetFocus();
}

// ---- searches: one table; the generate-items window focuses an edit only when it can (its
// category button always does)

void TPainelItemRecepcao::CriaPesquisas() {
  const bool seDisponivel = tipo_ == TJanelaItem::GerarItens;
  auto linha = [this] { return Linha(); };
  auto empresa = [this] { return TValoresPesquisa{{"EMPRESA", Variant(empresa_)}}; };
  // Programmed items of type 'I' orders take the BRC destinations.
  auto destinos = [this] {
    // Evaluated at each search rather than once at creation, so the order's current type decides
    // the source. LeDestino repeats this test; the two must agree, or a code offered by the search
    // could be refused on exit.
    const bool visao = tipo_ == TJanelaItem::Programado && ordem_->FieldByName("TIPO_RECEPCAO")->AsString() == "I";
    return std::string("SELECT D.DESCRICAO \"Descrição\", D.CODIGO_DESTINO \"Código\",\n"
                       "       DECODE(D.TIPO_ESTOQUE, 'P', 'Produção', 'Estoque') \"Tipo     \"\n  FROM ") +
           (visao ? "ORVAN_VEN.V_DESTINO_RECEPCAO_PRODUTO" : "ORVAN_VEN.DESTINO_RECEPCAO_PRODUTO") +
           " D\n WHERE D.ATIVO = 1\n   AND (:TIPO_RECEPCAO <> 'N' OR D.ATUALIZA_ESTOQUE = 0)";
  };
  auto tipoDaOrdem = [this] {
    std::string tipo = ordem_->FieldByName("TIPO_RECEPCAO")->AsString();
    // An order with no type counts as 'C'. In Oracle an empty string is null, so the <> 'N' test
    // would be unknown and the list would shrink to destinations with ATUALIZA_ESTOQUE = 0, as it
    // does for type 'N'.
    return TValoresPesquisa{{"TIPO_RECEPCAO", Variant(tipo.empty() ? std::string("C") : tipo)}};
  };
  auto texto = [](const char* sql) { return [sql] { return std::string(sql); }; };
  // Each row ties an edit and its button to a statement, the field that takes the code and the
  // exit that validates it. Category and production order set Resultado and Coluna because their
  // statements list the code first and the description second, the reverse of the other two. The
  // category statement has no parameters, hence no Valores.
  pesquisas_ = TPesquisasCampo({
      {.Edit = DBEdt_Almoxarifado,
       .Botao = Btn_Almoxarifado,
       .Sql = texto("SELECT NOME \"Nome\", CODIGO_ALMOXARIFADO \"Código\"\n  FROM ORVAN_MAT.V_ALMOXARIFADO\n"
                    " WHERE CODIGO_EMPRESA = :EMPRESA"),
       .Valores = empresa,
       .Linha = linha,
       .Campo = "CODIGO_ALMOXARIFADO",
       .Saida = [this] { DBEdt_AlmoxarifadoExit(DBEdt_Almoxarifado); },
       .FocoSeDisponivel = seDisponivel},
      {.Edit = DBEdt_Destino,
       .Botao = Btn_Destino,
       .Sql = destinos,
       .Valores = tipoDaOrdem,
       .Linha = linha,
       .Campo = "CODIGO_DESTINO",
       .Saida = [this] { DBEdt_DestinoExit(DBEdt_Destino); },
       .FocoSeDisponivel = seDisponivel},
      {.Edit = DBEdt_CategoriaPesagem,
       .Botao = Btn_CategoriaPesagem,
       .Sql = texto("SELECT CODIGO_CATEGORIA \"Código\", DESCRICAO_CATEGORIA \"Descrição\"\n"
                    "  FROM ORVAN_VEN.CATEGORIA_RECEPCAO_PRODUTO"),
       .Resultado = 1,
       .Coluna = 2,
       .Linha = linha,
       .Campo = "CODIGO_CATEGORIA",
       .Saida = [this] { DBEdt_CategoriaPesagemExit(DBEdt_CategoriaPesagem); },
       .FocoSeDisponivel = false},
      {.Edit = DBEdt_OrdemProducao,
       .Botao = Btn_OrdemProducao,
       .Sql = texto("SELECT ID_TABELA_PCP \"Número\", DESCRICAO \"Descrição\"\n  FROM ORVAN_PCP.TABELA_PCP\n"
                    " WHERE CODIGO_EMPRESA = :EMPRESA\n   AND DATA_ENCERRAMENTO IS NULL"),
       .Resultado = 1,
       .Coluna = 2,
       .Operador = opContendo,
       .Valores = empresa,
       .Linha = linha,
       .Campo = "ID_TABELA_PCP",
       .Saida = [this] { DBEdt_OrdemProducaoExit(DBEdt_OrdemProducao); },
       .FocoSeDisponivel = seDisponivel},
  });
}

// The four buttons make the same call; Sender is what tells the search table which of its rows to
// use.
void TPainelItemRecepcao::Btn_AlmoxarifadoClick(TComponent* Sender) { pesquisas_.Pesquisa(Sender); }
void TPainelItemRecepcao::Btn_DestinoClick(TComponent* Sender) { pesquisas_.Pesquisa(Sender); }
void TPainelItemRecepcao::Btn_CategoriaPesagemClick(TComponent* Sender) { pesquisas_.Pesquisa(Sender); }
void TPainelItemRecepcao::Btn_OrdemProducaoClick(TComponent* Sender) { pesquisas_.Pesquisa(Sender); }

// ---- exits

void TPainelItemRecepcao::DBEdt_AlmoxarifadoExit(TComponent*) {
  TDataSet* l = Linha();
  // Leaving the edit while the row is merely being browsed must do nothing, because writing a
  // field outside edit or insert mode raises an exception.
  if (!EmEdicao(l)) return;
  if (Trim(DBEdt_Almoxarifado->Text()).empty()) {
    l->FieldByName("NOME_ALMOXARIFADO")->Clear();
    return;
  }
  // The code is looked up within the panel's company, bound as :2, so a warehouse that exists only
  // in another company is refused like an unknown one.
  const Variant nome = BuscaValor("ORVAN_MAT.V_ALMOXARIFADO", "Nome", "Codigo_Almoxarifado", "CODIGO_EMPRESA = :2",
                                  l->FieldByName("CODIGO_ALMOXARIFADO")->Value(), Variant(empresa_));
  if (nome.IsNull()) {
    MessageDlg("Atenção! Almoxarifado não cadastrado ou inativo no sistema! ", TMsgDlgType::mtError, mbOK);
    // The fields are cleared before Abort, which throws: nothing after it runs, and the action
    // that moved the focus is stopped as well.
    l->FieldByName("CODIGO_ALMOXARIFADO")->Clear();
    l->FieldByName("NOME_ALMOXARIFADO")->Clear();
    Abort();
  }
  l->FieldByName("NOME_ALMOXARIFADO")->SetValue(nome);
}

// Chooses the source for this panel's own order and passes the rest to the static version, which
// callers without a panel can use.
bool TPainelItemRecepcao::LeDestino(const Variant& codigo, TDestino& d) const {
  return LeDestino(ordem_, tipo_ == TJanelaItem::Programado && ordem_->FieldByName("TIPO_RECEPCAO")->AsString() == "I",
                   codigo, d);
}

bool TPainelItemRecepcao::LeDestino(TDataSet* ordem, bool visao, const Variant& codigo, TDestino& d) {
  std::string tipo = ordem->FieldByName("TIPO_RECEPCAO")->AsString();
  if (tipo.empty()) tipo = "C";
  TQuery q(nullptr);
  q.SetDatabaseName("Data_Base");
  // The outer joins keep a destination that has no chamber or address; its texts then come back
  // empty and NVL turns the missing warehouse into 0. An inactive destination yields no row, nor
  // does one with ATUALIZA_ESTOQUE other than 0 on an order of type 'N'.
  q.SQL().SetText(std::string("SELECT D.ID_DESTINO_RECEPCAO_PRODUTO, D.DESCRICAO, C.DESCRICAO CAMARA,\n"
                              "       E.DESCRICAO ENDERECO, D.TIPO_ESTOQUE, NVL(E.CODIGO_ALMOXARIFADO, 0) ALMOXARIFADO\n"
                              "  FROM ") +
                  (visao ? "ORVAN_VEN.V_DESTINO_RECEPCAO_PRODUTO" : "ORVAN_VEN.DESTINO_RECEPCAO_PRODUTO") +
                  " D\n  LEFT JOIN ORVAN_MAT.CAMARA C ON C.ID_CAMARA = D.ID_CAMARA\n"
                  "  LEFT JOIN ORVAN_MAT.ENDERECO_ALMOXARIFADO E\n"
                  "         ON E.ID_ENDERECO_ALMOXARIFADO = D.ID_ENDERECO_ALMOXARIFADO\n"
                  " WHERE D.CODIGO_DESTINO = :CODIGO\n   AND D.ATIVO = 1\n"
                  "   AND (:TIPO_RECEPCAO <> 'N' OR D.ATUALIZA_ESTOQUE = 0)");
  q.ParamByName("CODIGO").SetValue(codigo);
  q.ParamByName("TIPO_RECEPCAO").SetAsString(tipo);
  q.Open();
  // On failure d is left as the caller passed it, so its content means something only after a true
  // result.
  if (q.IsEmpty()) return false;
  // Columns are read by position, so this order must follow the SELECT list.
  d.id = q.Fields(0)->AsFloat();
  d.descricao = q.Fields(1)->AsString();
  d.camara = q.Fields(2)->AsString();
  d.endereco = q.Fields(3)->AsString();
  d.tipoEstoque = q.Fields(4)->AsString();
  d.almoxarifado = q.Fields(5)->AsFloat();
  return true;
}

// An empty code clears the destination's texts and stock type, skips the lookup and ends by
// disabling the production order. A valid code stores the id and stock type first, then fills
// either the address side or leaves room for a production order, depending on that type.
void TPainelItemRecepcao::DBEdt_DestinoExit(TComponent*) {
  TDataSet* l = Linha();
  const bool limpaEndereco = tipo_ != TJanelaItem::NaoProgramado;
  auto limpa = [&] {
    for (const char* f : {"CODIGO_DESTINO", "DESCRICAO_DESTINO", "DESCRICAO_CAMARA", "DESCRICAO_ENDERECO", "TIPO_ESTOQUE"})
      l->FieldByName(f)->Clear();
    if (limpaEndereco) l->FieldByName("DESCRICAO_CAMARA_ENDERECO")->Clear();
  };
  if (Trim(DBEdt_Destino->Text()).empty()) limpa();
  if (!l->FieldByName("CODIGO_DESTINO")->IsNull()) {
    TDestino d;
    if (!LeDestino(l->FieldByName("CODIGO_DESTINO")->Value(), d)) {
      MessageDlg("Destino Inválido !", TMsgDlgType::mtError, mbOK);
      limpa();
      // Focus has to come before Abort, whose exception ends the handler; the enabling rule at the
      // end is therefore not reached for a refused code.
      Foca(DBEdt_Destino);
      Abort();
    }
    l->FieldByName("ID_DESTINO_RECEPCAO_PRODUTO")->SetAsFloat(d.id);
    l->FieldByName("TIPO_ESTOQUE")->SetAsString(d.tipoEstoque);
    l->FieldByName("DESCRICAO_DESTINO")->SetAsString(d.descricao);
    // Only type 'E' destinations show a chamber and address. For any other type the texts left
    // from a previous destination are removed.
    if (d.tipoEstoque != "E") {
      l->FieldByName("DESCRICAO_CAMARA")->Clear();
      l->FieldByName("DESCRICAO_ENDERECO")->Clear();
      if (limpaEndereco) l->FieldByName("DESCRICAO_CAMARA_ENDERECO")->Clear();
    } else {
      l->FieldByName("DESCRICAO_CAMARA")->SetAsString(d.camara);
      l->FieldByName("DESCRICAO_ENDERECO")->SetAsString(d.endereco);
      // The combined column takes a different text per window: with chamber "C1" and address
      // "A-02", a non-programmed row shows "A-02" and the others show "C1".
      l->FieldByName("DESCRICAO_CAMARA_ENDERECO")
          ->SetAsString(tipo_ == TJanelaItem::NaoProgramado ? d.endereco : d.camara);
      // A row sent to an 'E' destination cannot keep a production order chosen under an earlier
      // 'P' destination.
      l->FieldByName("ID_TABELA_PCP")->Clear();
      l->FieldByName("DESCRICAO_TABELA_PCP")->Clear();
    }
  }
  // Reads the type back from the row, so the cleared and the looked-up cases share one rule: only
  // 'P' enables the production order.
  HabilitaOrdemProducao(l->FieldByName("TIPO_ESTOQUE")->AsString() == "P");
}

// An unknown category warns and returns normally instead of aborting, so the action that caused
// the exit goes on; the same holds for the production order.
void TPainelItemRecepcao::DBEdt_CategoriaPesagemExit(TComponent*) {
  TDataSet* l = Linha();
  if (Trim(DBEdt_CategoriaPesagem->Text()).empty()) {
    for (const char* f : {"CODIGO_CATEGORIA", "ID_CATEGORIA_RECEPCAO_PRODUTO", "DESCRICAO_CATEGORIA"})
      l->FieldByName(f)->Clear();
    return;
  }
  const Variant cod = l->FieldByName("CODIGO_CATEGORIA")->Value();
  // The id decides whether the category exists; the description is fetched by a second lookup only
  // after that succeeds.
  const Variant id = BuscaValor("ORVAN_VEN.CATEGORIA_RECEPCAO_PRODUTO", "ID_CATEGORIA_RECEPCAO_PRODUTO",
                                "CODIGO_CATEGORIA", "", cod);
  if (id.IsNull()) {
    MessageDlg(tipo_ == TJanelaItem::NaoProgramado ? "Categoria não localizada ou não Cadastrado!"
                                                   : "Categoria não localizada ou não Cadastrado. Por favor, verifique!",
               TMsgDlgType::mtWarning, mbOK);
    l->FieldByName("CODIGO_CATEGORIA")->Clear();
    l->FieldByName("DESCRICAO_CATEGORIA")->Clear();
    Foca(DBEdt_CategoriaPesagem);
    return;
  }
  l->FieldByName("ID_CATEGORIA_RECEPCAO_PRODUTO")->SetValue(id);
  l->FieldByName("DESCRICAO_CATEGORIA")
      ->SetValue(BuscaValor("ORVAN_VEN.CATEGORIA_RECEPCAO_PRODUTO", "DESCRICAO_CATEGORIA", "CODIGO_CATEGORIA", "", cod));
}

void TPainelItemRecepcao::DBEdt_OrdemProducaoExit(TComponent*) {
  TDataSet* l = Linha();
  auto limpa = [&] {
    for (const char* f : {"ID_TABELA_PCP", "DESCRICAO_TABELA_PCP", "DESCRICAO_CAMARA_ENDERECO"}) l->FieldByName(f)->Clear();
  };
  if (Trim(DBEdt_OrdemProducao->Text()).empty()) return limpa();
  const Variant op = l->FieldByName("ID_TABELA_PCP")->Value();
  // The extra condition makes a closed production order look the same as one that does not exist.
  const Variant desc = BuscaValor("ORVAN_PCP.TABELA_PCP", "DESCRICAO", "ID_TABELA_PCP", "DATA_ENCERRAMENTO IS NULL", op);
  if (desc.IsNull()) {
    MessageDlg(tipo_ == TJanelaItem::NaoProgramado
                   ? "Ordem Produção não localizada ou não Cadastrado!"
                   : "Ordem Produção não localizada ou não Cadastrado. Por favor, verifique!",
               TMsgDlgType::mtWarning, mbOK);
    limpa();
    Foca(DBEdt_OrdemProducao);
    return;
  }
  l->FieldByName("DESCRICAO_TABELA_PCP")->SetValue(desc);
  // Reuses the column that the destination exit fills with a chamber or address: order 4512 shows
  // as "OP 4512". That is why limpa clears it along with the order.
  l->FieldByName("DESCRICAO_CAMARA_ENDERECO")->SetAsString("OP " + l->FieldByName("ID_TABELA_PCP")->AsString());
}

// ---- enabling rules

void TPainelItemRecepcao::HabilitaOrdemProducao(bool habilita) {
  // Enables the order, its button and the programmed-quantity check box together. The quantity
  // edit is only recoloured here, from the check box; enabling it is left to
  // HabilitaQuantidadeProgramada.
  DBEdt_OrdemProducao->SetEnabled(habilita);
  Cor(DBEdt_OrdemProducao, habilita);
  Btn_OrdemProducao->SetEnabled(habilita);
  DBCkBQuantidadeProgramada->SetEnabled(habilita);
  Cor(DBEdt_QuantidadeProgramada, DBCkBQuantidadeProgramada->Checked());
  TDataSet* l = Linha();
  // Without a production order there is no programmed quantity: flag 1 with quantity 50 becomes
  // flag 0 with a null quantity. Testing the flag first avoids putting a browsed row in edit mode
  // when nothing needs to change.
  if (!habilita && l->FieldByName("PROGRAMA_QUANTIDADE")->AsInteger() == 1) {
    if (!EmEdicao(l)) l->Edit();
    l->FieldByName("PROGRAMA_QUANTIDADE")->SetAsInteger(0);
    l->FieldByName("QUANTIDADE_PROGRAMADA")->Clear();
  }
}

void TPainelItemRecepcao::HabilitaQuantidadeProgramada(bool habilita) {
  DBEdt_QuantidadeProgramada->SetEnabled(habilita);
  Cor(DBEdt_QuantidadeProgramada, habilita);
  TDataSet* l = Linha();
  // When disabling, the flag and quantity are reset only if the row's field still reads 1; a row
  // already at 0 is neither edited nor altered.
  if (!habilita && l->FieldByName("PROGRAMA_QUANTIDADE")->AsInteger() == 1) {
    if (!EmEdicao(l)) l->Edit();
    l->FieldByName("PROGRAMA_QUANTIDADE")->SetAsInteger(0);
    l->FieldByName("QUANTIDADE_PROGRAMADA")->Clear();
  }
}

void TPainelItemRecepcao::HabilitaQuantidadeGancheira(bool habilita) {
  DBEdt_QuantidadeGancheira->SetEnabled(habilita);
  Cor(DBEdt_QuantidadeGancheira, habilita);
  TDataSet* l = Linha();
  // Same pattern for the hook: GANCHEIRA and its quantity are reset together, so an unhooked row
  // does not keep a count.
  if (!habilita && l->FieldByName("GANCHEIRA")->AsInteger() == 1) {
    if (!EmEdicao(l)) l->Edit();
    l->FieldByName("GANCHEIRA")->SetAsInteger(0);
    l->FieldByName("QUANTIDADE_GANCHEIRA")->Clear();
  }
}

void TPainelItemRecepcao::DBCkBQuantidadeProgramadaClick(TComponent*) {
  HabilitaQuantidadeProgramada(DBCkBQuantidadeProgramada->Checked());
}
void TPainelItemRecepcao::DBCkBGancheiraClick(TComponent*) { HabilitaQuantidadeGancheira(DBCkBGancheira->Checked()); }

// Applies the entry mode to the controls and removes row values the mode does not allow. It takes
// the mode as an argument instead of reading FORMA_ENTRADA, so the caller must pass the value that
// is to take effect.
void TPainelItemRecepcao::ConfiguraFormaEntrada(const std::string& forma) {
  TDataSet* l = Linha();
  auto limpaCategoriaGancho = [&] {
    // Edit mode is entered only if something will be cleared. A null reads as 0, so category 3
    // with no hook quantity opens the row and clears the three category fields, while a row with
    // neither stays untouched.
    if (l->FieldByName("CODIGO_CATEGORIA")->AsFloat() > 0 || l->FieldByName("QUANTIDADE_GANCHEIRA")->AsFloat() > 0)
      if (!EmEdicao(l)) l->Edit();
    if (l->FieldByName("CODIGO_CATEGORIA")->AsFloat() > 0)
      for (const char* f : {"CODIGO_CATEGORIA", "ID_CATEGORIA_RECEPCAO_PRODUTO", "DESCRICAO_CATEGORIA"})
        l->FieldByName(f)->Clear();
    if (l->FieldByName("QUANTIDADE_GANCHEIRA")->AsFloat() > 0) l->FieldByName("QUANTIDADE_GANCHEIRA")->Clear();
  };
  auto categoria = [&](bool h) {
    DBEdt_CategoriaPesagem->SetEnabled(h);
    Btn_CategoriaPesagem->SetEnabled(h);
    Cor(DBEdt_CategoriaPesagem, h);
  };
  // Switches the hook off and unflags the row if the box was checked. The hook quantity is left to
  // limpaCategoriaGancho, which not every branch calls.
  auto ganchoDesligado = [&] {
    DBCkBGancheira->SetEnabled(false);
    if (DBCkBGancheira->Checked()) {
      if (!EmEdicao(l)) l->Edit();
      l->FieldByName("GANCHEIRA")->SetAsInteger(0);
    }
    DBEdt_QuantidadeGancheira->SetEnabled(false);
  };
  // Programmed and generated items allow category and hook only for 'B'; any other mode disables
  // both and clears their values.
  if (tipo_ != TJanelaItem::NaoProgramado) {
    if (forma == "B") {
      categoria(true);
      DBCkBGancheira->SetEnabled(true);
      DBEdt_QuantidadeGancheira->SetEnabled(true);
      // The quantity edit is enabled whenever the mode is 'B', but its colour follows the hook
      // check box, so it looks inactive until the box is checked.
      Cor(DBEdt_QuantidadeGancheira, DBCkBGancheira->Checked());
    } else {
      categoria(false);
      ganchoDesligado();
      limpaCategoriaGancho();
    }
    return;
  }
  // On non-programmed rows 'L' and 'P' differ only in palletizing, which stays available for 'L'
  // and is disabled for 'P'.
  if (forma == "L" || forma == "P") {
    categoria(false);
    ganchoDesligado();
    limpaCategoriaGancho();
    DBCkBPaletizar->SetEnabled(forma == "L");
  } else {
    categoria(true);
    ganchoDesligado();
    DBCkBPaletizar->SetEnabled(true);
    // The remaining modes keep the category and offer palletizing, but start with it unchecked:
    // each call resets PALETIZAR to 0, so calling this again on a row already marked loses the
    // mark.
    if (DBCkBPaletizar->Checked()) {
      if (!EmEdicao(l)) l->Edit();
      l->FieldByName("PALETIZAR")->SetAsInteger(0);
    }
  }
}
