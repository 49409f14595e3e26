/*
 * Turns the programmed products of one receiving order into pallets, using the figures of a chosen
 * pallet model. FormShow opens the models, places the cursor on the order's own model and loads
 * the product grid with a suggested pallet count per row. The current row of Q_Modelo is the state
 * the methods share: it feeds the product query and later supplies the tares, limits and layouts
 * of each pallet, so it has to match the combo before anything is loaded or generated.
 * btnGerarClick walks the ticked rows and, for each pallet, calls CriaPallet and then
 * ImprimeEtiquetaPallet, which hands the finished text to EnviaImpressora.
 */
#include "receiving/U_OrdemRecebimentoDetalhePallet.h"

#include <cctype>
#include <vector>

#include "framework/detail_grid5.h"
#include "framework/sql_routines.h"
#include "framework/sql_routines_db.h"
#include "platform/core/exceptions.h"
#include "platform/core/format.h"
#include "platform/printers/printers.h"
#include "platform/vcl/dialogs.h"

namespace {

// The query belongs to `owner`, which frees it. Without `linhas` the SQL stays empty for the
// caller to fill, as happens with Q_ProdutosPallet and Q_EtiquetaZPL.
TQuery* NovaConsulta(TComponent* owner, const std::string& nome, std::initializer_list<const char*> linhas = {}) {
  auto* q = new TQuery(owner);
  q->SetName(nome);
  q->SetDatabaseName("Data_Base");
  for (const char* l : linhas) q->SQL().Add(l);
  return q;
}

// Works byte by byte, so the result is as long as the input and offsets found in one are valid in
// the other; SubstituiSemCaixa depends on that. The cast to unsigned char is needed because
// toupper is undefined for negative char values, which accented letters can be.
std::string MaiusculasAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Every occurrence of `campo`, letter case ignored (ASCII), replaced by `valor`.
std::string SubstituiSemCaixa(const std::string& texto, const std::string& campo, const std::string& valor) {
  // An empty search text would match at every position without moving `de` forward, and the loop
  // would never end.
  if (campo.empty()) return texto;
  const std::string alvo = MaiusculasAscii(campo);
  const std::string grande = MaiusculasAscii(texto);
  std::string r;
  size_t de = 0;
  // The search runs on the upper-case copy while the output is taken from the original text. With
  // texto "A<<id>>B", campo "<<ID>>" and valor "7": p is 1, "A" and "7" are appended, de becomes 1
  // + 6 = 7, and the tail "B" gives "A7B". Inserted values are not searched again within the same
  // call.
  for (size_t p = grande.find(alvo); p != std::string::npos; p = grande.find(alvo, de)) {
    r.append(texto, de, p - de);
    r += valor;
    de = p + alvo.size();
  }
  // Adds what follows the last match, or the whole text when nothing matched.
  r.append(texto, de, std::string::npos);
  return r;
}

// A stop already reported to the user: the handler only gives the controls back.
struct Parada {};

// One row per programmed product and matching invoice item, with the single model row joined to
// each. Adding 0.499 before ROUND rounds up, except for fractions below 0.001. A 1000 KG item of a
// product with PESO_LIQUIDO 30 gives 33.33 + 0.499, so 34 volumes; with QUANTIDADE_PADRAO 10 that
// is 3.4 + 0.499, so 4 pallets, while exactly 30 volumes stay at 3. The outer join keeps a product
// that the invoice lacks, with null quantity, volumes and pallets.
const char* const kTextoProdutos[] = {
    "SELECT X.*,",
    "       ROUND(X.VOLUMES_CALCULADOS / X.QUANTIDADE_PADRAO + 0.499) PALLETS_SUGERIDOS,",
    "       ROUND(X.VOLUMES_CALCULADOS / X.QUANTIDADE_PADRAO + 0.499) QUANTIDADE_IMPRESSAO",
    "  FROM (SELECT 0 GERAR,",
    "               P.CODIGO_PRODUTO,",
    "               P.DESCRICAO DESCRICAO_PRODUTO,",
    "               P.SEQUENCIAL_PRODUTO,",
    "               P.PESO_LIQUIDO,",
    "               IE.QUANTIDADE,",
    "               IE.CODIGO_UNIDADE_MEDIDA,",
    "               RIP.CODIGO_ALMOXARIFADO,",
    "               M.QUANTIDADE_PADRAO,",
    "               DECODE(IE.CODIGO_UNIDADE_MEDIDA, 'KG',",
    "                      ROUND(IE.QUANTIDADE / P.PESO_LIQUIDO + 0.499),",
    "                      IE.QUANTIDADE) VOLUMES_CALCULADOS",
    "          FROM ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO RIP,",
    "               ORVAN_VEN.PRODUTO P,",
    "               (SELECT I.CODIGO_MATERIAL, I.QUANTIDADE, I.CODIGO_UNIDADE_MEDIDA",
    "                  FROM ORVAN_MAT.NOTA_ENTRADA N, ORVAN_MAT.ITEM_ENTRADA I",
    "                 WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA",
    "                   AND N.CHAVE_ACESSO_NFE = :chave_acesso) IE,",
    "               ORVAN_PCP.MODELO_PALLET M",
    "         WHERE RIP.ID_RECEPCAO_PRODUTO = :id_recepcao_produto",
    "           AND P.SEQUENCIAL_PRODUTO = RIP.SEQUENCIAL_PRODUTO",
    "           AND IE.CODIGO_MATERIAL(+) = P.CODIGO_MATERIAL",
    "           AND M.ID_MODELO_PALLET = :id_modelo_pallet) X",
    " ORDER BY X.CODIGO_PRODUTO"};

}  // namespace

// Builds the queries, controls and event hooks in code and opens no query; the first opening is in
// FormShow.
TF_OrdemRecebimentoDetalhePallet::TF_OrdemRecebimentoDetalhePallet(TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_OrdemRecebimentoDetalhePallet");
  SetCaption("Detalhe Ordem Recebimento - Gerar Pallets");

  Q_Modelo = NovaConsulta(this, "Q_Modelo",
                          {"SELECT ID_MODELO_PALLET, DESCRICAO, QUANTIDADE_PADRAO, QUANTIDADE_MINIMA,",
                           "       QUANTIDADE_MAXIMA, CODIGO_CLIENTE, TARA_PALLET, TARA_RACK, TARA_STRETCH,",
                           "       TARA_CANTONEIRA, DESMONTAR_PALLET, ID_LAYOUT_PALLET, ID_LAYOUT_CAIXA,",
                           "       DATA_CRIACAO, USUARIO_CRIACAO, TIPO, INFORMAR_TARA, INFORMAR_QUANTIDADE,",
                           "       PERMITE_ALTERAR_TARA, PERMITE_ALTERAR_QUANTIDADE",
                           "  FROM ORVAN_PCP.MODELO_PALLET",
                           " where tipo = 'P'",
                           " ORDER BY ID_MODELO_PALLET"});
  DS_Modelo = new TDataSource(this);
  DS_Modelo->SetName("DS_Modelo");
  DS_Modelo->SetDataSet(Q_Modelo);

  Q_ProdutosPallet = NovaConsulta(this, "Q_ProdutosPallet");
  // The text has to be in place before the parameters are typed, because they come from the names
  // found in the SQL.
  for (const char* l : kTextoProdutos) Q_ProdutosPallet->SQL().Add(l);
  Q_ProdutosPallet->ParamByName("id_modelo_pallet").SetDataType(ftFloat);
  Q_ProdutosPallet->ParamByName("chave_acesso").SetDataType(ftString);
  Q_ProdutosPallet->ParamByName("id_recepcao_produto").SetDataType(ftFloat);
  // The flags and quantities typed here are the dialog's own: nothing is written back.
  Upd_ProdutosPallet = new TUpdateSQL(this);
  Upd_ProdutosPallet->SetName("Upd_ProdutosPallet");
  // Cached updates with an update object let the user edit a result set that is computed and
  // joined. No method of this class applies the cache, so what was typed is lost as soon as the
  // query is closed and reopened.
  Q_ProdutosPallet->SetCachedUpdates(true);
  Q_ProdutosPallet->SetUpdateObject(Upd_ProdutosPallet);
  Q_ProdutosPallet->AfterOpen = [this](TDataSet* d) { Q_ProdutosPalletAfterOpen(d); };
  DS_ProdutosPallet = new TDataSource(this);
  DS_ProdutosPallet->SetName("DS_ProdutosPallet");
  DS_ProdutosPallet->SetDataSet(Q_ProdutosPallet);

  // The commit sits inside the block, so one ExecSQL both inserts the pallet and makes it
  // permanent. Anything else pending in the same database session is committed along with it.
  Q_Pallet = NovaConsulta(
      this, "Q_Pallet",
      {"BEGIN", " INSERT /*PRG# 7637*/ INTO orvan_pcp.pallet",
       "   (id_pallet, sequencial_produto, data_abertura, usuario_abertura, situacao, codigo_cliente,",
       "    id_camara, desmontar_automatico, id_destino_abate, tipo, tara_pallet, tara_rack, tara_strech,",
       "    tara_cantoneira, origem, nome_terminal, quantidade_minima, quantidade_maxima, quantidade_padrao,",
       "    id_layout_exp_pallet, id_layout_exp_caixa, codigo_almoxarifado)",
       " VALUES",
       "   (:id_pallet, :produto, sysdate, trim(user), 'I', :cliente,",
       "    :id_camara, :desmontar_automatico, :id_destino_abate, :tipo, :tara_pallet, :tara_rack, :tara_strech,",
       "    :tara_cantoneira, 'E', :nome_terminal, :quantidade_minima, :quantidade_maxima, :quantidade_padrao,",
       "    :id_layout_exp_pallet, :id_layout_exp_caixa, :codigo_almoxarifado);",
       " commit;", " end;"});
  // The template falls back to the 300DPI column when the first one is null. A layout whose
  // novo_layout is not 1 returns no row, and ImprimeEtiquetaPallet then prints nothing.
  Q_LayoutExp = NovaConsulta(this, "Q_LayoutExp",
                             {"select sql, nvl(layout_etiqueta,layout_etiqueta_300DPI) layout_etiqueta, id_idioma",
                              "  from orvan_ven.layout_exp",
                              " where id_layout_exp = :id_layout_exp",
                              "   and novo_layout = 1"});
  Q_LayoutExp->ParamByName("id_layout_exp").SetDataType(ftString);
  Q_EtiquetaZPL = NovaConsulta(this, "Q_EtiquetaZPL");

  cmbImpressora = NewControl<TComboBox>(this, "cmbImpressora", this);
  // The list style allows no free typing, so the text is a listed printer name or empty.
  cmbImpressora->Style = TComboBoxStyle::csDropDownList;
  cmbModeloPallet = NewControl<TDBLookupComboBox>(this, "cmbModeloPallet", this);
  cmbModeloPallet->SetListSource(DS_Modelo);
  cmbModeloPallet->KeyField = "ID_MODELO_PALLET";
  cmbModeloPallet->ListField = "DESCRICAO";
  cmbModeloPallet->OnCloseUp = [this](TComponent* s) { cmbModeloPalletCloseUp(s); };
  cmbModeloPallet->OnExit = [this](TComponent* s) { cmbModeloPalletExit(s); };

  grdProdutos = NewControl<TDBGrid>(this, "grdProdutos", this);
  grdProdutos->SetDataSource(DS_ProdutosPallet);
  auto& cols = grdProdutos->Columns();
  // The user can change just two columns: this flag and QUANTIDADE_IMPRESSAO. The latter starts
  // equal to PALLETS_SUGERIDOS, which stays read-only beside it so the suggestion remains visible
  // after an edit.
  cols.Add("GERAR", "Gerar");
  cols.Add("CODIGO_PRODUTO", "Produto").ReadOnly = true;
  cols.Add("DESCRICAO_PRODUTO", "Nome").ReadOnly = true;
  cols.Add("QUANTIDADE", "Quantidade Nota").ReadOnly = true;
  cols.Add("CODIGO_UNIDADE_MEDIDA", "Und").ReadOnly = true;
  cols.Add("VOLUMES_CALCULADOS", "Volumes Calculados").ReadOnly = true;
  cols.Add("PALLETS_SUGERIDOS", "Pallets Sugeridos").ReadOnly = true;
  TColumn& gerar = cols.Add("QUANTIDADE_IMPRESSAO", "Gerar Pallets");
  gerar.Color = TColor(0x9DFFFF);  // #FFFF9D as BGR

  btnGerar = NewControl<TBitBtn>(this, "btnGerar", this);
  btnGerar->SetCaption("&Gerar");
  btnGerar->SetHint("Gerar Pallets");
  btnGerar->OnClick = [this](TComponent* s) { btnGerarClick(s); };
  b_SelecionarTodos = NewControl<TButton>(this, "b_SelecionarTodos", this);
  b_SelecionarTodos->SetCaption("Selecionar Todos");
  b_SelecionarTodos->OnClick = [this](TComponent* s) { b_SelecionarTodosClick(s); };
  b_DesmarcarTodos = NewControl<TButton>(this, "b_DesmarcarTodos", this);
  b_DesmarcarTodos->SetCaption("Desmarcar Todos");
  b_DesmarcarTodos->OnClick = [this](TComponent* s) { b_DesmarcarTodosClick(s); };

  OnShow = [this](TComponent* s) { FormShow(s); };
}

// Finds the order through the owner on each call and never returns null. A dialog built without a
// detail form as owner can be constructed, but raises this exception when it is shown.
TDataSet* TF_OrdemRecebimentoDetalhePallet::Ordem() const {
  auto* detalhe = dynamic_cast<TF_DetailGrid5*>(Owner());
  if (!detalhe || !detalhe->MainTable) throw Exception("Ordem de recebimento não informada.");
  return detalhe->MainTable;
}

void TF_OrdemRecebimentoDetalhePallet::FormShow(TComponent* Sender) {
  TF_Single_Form5::FormShow(Sender);
  // The names go in before the index is set, since the index refers to a position in that list.
  cmbImpressora->Items().Assign(Printer()->Printers());
  cmbImpressora->SetItemIndex(Printer()->PrinterIndex());
  Q_Modelo->Close();
  Q_Modelo->Open();
  // An order with PALETIZAR 1 brings its own model. Otherwise the cursor stays on the first row,
  // the lowest ID_MODELO_PALLET, and that model is proposed.
  if (Ordem()->FieldByName("PALETIZAR")->AsInteger() == 1)
    Q_Modelo->Locate("ID_MODELO_PALLET", Ordem()->FieldByName("ID_MODELO_PALLET")->Value());
  // The combo is set from the cursor, not the other way round, so both show the same model before
  // the products are loaded.
  cmbModeloPallet->SetKeyValue(Q_Modelo->FieldByName("ID_MODELO_PALLET")->Value());
  CarregaProdutosPallet();
}

void TF_OrdemRecebimentoDetalhePallet::CarregaProdutosPallet() {
  // The query is closed first so that the new parameter values take effect on Open. Each load
  // brings GERAR back to 0 and the quantities back to the suggestion.
  Q_ProdutosPallet->Close();
  Q_ProdutosPallet->ParamByName("id_modelo_pallet").SetAsFloat(Q_Modelo->FieldByName("ID_MODELO_PALLET")->AsFloat());
  Q_ProdutosPallet->ParamByName("chave_acesso").SetAsString(Ordem()->FieldByName("CHAVE_ACESSO_NFE")->AsString());
  Q_ProdutosPallet->ParamByName("id_recepcao_produto")
      .SetAsFloat(Ordem()->FieldByName("ID_RECEPCAO_PRODUTO")->AsFloat());
  Q_ProdutosPallet->Open();
}

void TF_OrdemRecebimentoDetalhePallet::Q_ProdutosPalletAfterOpen(TDataSet* DataSet) {
  // Set again after each opening. The formats change only what is displayed; the values keep their
  // decimals.
  DataSet->FieldByName("quantidade")->SetDisplayFormat("###,###,##0.000");
  for (const char* f : {"PALLETS_SUGERIDOS", "QUANTIDADE_IMPRESSAO", "VOLUMES_CALCULADOS"})
    DataSet->FieldByName(f)->SetDisplayFormat("###,###,##0");
}

void TF_OrdemRecebimentoDetalhePallet::cmbModeloPalletCloseUp(TComponent*) {
  // Moves the model cursor to the chosen key first, because CarregaProdutosPallet and
  // btnGerarClick read Q_Modelo and not the combo. The reload discards flags and quantities typed
  // so far.
  Q_Modelo->Locate("ID_MODELO_PALLET", cmbModeloPallet->KeyValue());
  CarregaProdutosPallet();
}

void TF_OrdemRecebimentoDetalhePallet::cmbModeloPalletExit(TComponent* Sender) { cmbModeloPalletCloseUp(Sender); }

void TF_OrdemRecebimentoDetalhePallet::b_SelecionarTodosClick(TComponent*) { MarcaProdutosPallet(1); }
void TF_OrdemRecebimentoDetalhePallet::b_DesmarcarTodosClick(TComponent*) { MarcaProdutosPallet(0); }

void TF_OrdemRecebimentoDetalhePallet::MarcaProdutosPallet(int valor) {
  TQuery* q = Q_ProdutosPallet;
  // The codes are collected in a first pass, so the edits and posts of the second pass cannot
  // disturb the walk through the rows. Only GERAR changes; the quantities stay as typed.
  std::vector<Variant> codigos;
  for (q->First(); !q->Eof(); q->Next()) codigos.push_back(q->FieldByName("CODIGO_PRODUTO")->Value());
  // Rows that repeat a product code are reached through the first row of that code only.
  for (const Variant& c : codigos) {
    if (!q->Locate("CODIGO_PRODUTO", c)) continue;
    q->Edit();
    q->FieldByName("GERAR")->SetAsInteger(valor);
    q->Post();
  }
  q->First();
}

// Validates, generates and reports. There are three ways out: success, Parada after a message
// already shown, and Exception with its own message; each of them gives the grid its controls
// back.
void TF_OrdemRecebimentoDetalhePallet::btnGerarClick(TComponent*) {
  if (MessageDlg("Deseja gerar os pallets para os produtos selecionados?", TMsgDlgType::mtConfirmation,
                 mbYes | mbNo) != mrYes)
    return;
  TQuery* p = Q_ProdutosPallet;
  try {
    const std::string estacao = NomeEstacao();
    bool gerou = false;
    p->First();
    TDataSet* m = Q_Modelo;
    // Checked before the loop, so a model without a layout creates no pallet at all. A null layout
    // also reads as 0.
    if (m->FieldByName("ID_LAYOUT_PALLET")->AsFloat() == 0) {
      MessageDlg("Atenção! Layout Etiqueta não informado para o Modelo de Pallet selecionado, verifique o cadastro!",
                 TMsgDlgType::mtError, mbOK);
      throw Parada{};
    }
    p->DisableControls();
    for (p->First(); !p->Eof(); p->Next()) {
      if (p->FieldByName("GERAR")->AsInteger() != 1) continue;
      // A null, zero or negative quantity produces nothing, even on a ticked row. A quantity of 3
      // means three inserts, each with its own id, and three calls to print.
      const int n = p->FieldByName("QUANTIDADE_IMPRESSAO")->AsInteger();
      for (int i = 0; i < n; ++i) {
        gerou = true;
        // The slaughter destination is passed as 0, which CriaPallet stores as null.
        const double id = CriaPallet(
            m->FieldByName("DESMONTAR_PALLET")->AsInteger(), estacao, p->FieldByName("SEQUENCIAL_PRODUTO")->AsFloat(),
            m->FieldByName("CODIGO_CLIENTE")->AsFloat(), 0, m->FieldByName("TARA_PALLET")->AsFloat(),
            m->FieldByName("TARA_RACK")->AsFloat(), m->FieldByName("TARA_STRETCH")->AsFloat(),
            m->FieldByName("TARA_CANTONEIRA")->AsFloat(), m->FieldByName("QUANTIDADE_MINIMA")->AsFloat(),
            m->FieldByName("QUANTIDADE_MAXIMA")->AsFloat(), m->FieldByName("QUANTIDADE_PADRAO")->AsFloat(),
            m->FieldByName("ID_LAYOUT_PALLET")->AsFloat(), m->FieldByName("ID_LAYOUT_CAIXA")->AsFloat(),
            p->FieldByName("CODIGO_ALMOXARIFADO")->AsFloat());
        // Runs when the pallet is already committed. If printing raises, the loop ends and that
        // pallet exists without its label; generating again creates new pallets with new ids
        // instead of reprinting.
        ImprimeEtiquetaPallet(FloatToStr(id), m->FieldByName("ID_LAYOUT_PALLET")->AsString(), cmbImpressora->Text());
      }
    }
    // Reached with `gerou` false when no row is ticked or when the ticked rows all have no
    // positive quantity.
    if (!gerou) {
      MessageDlg("Atenção! Selecione um produto e informe a quantidade de Pallet para impressão!",
                 TMsgDlgType::mtError, mbOK);
      throw Parada{};
    }
    MessageDlg("Pallets gerado com Sucesso!", TMsgDlgType::mtInformation, mbOK);
    if (p->ControlsDisabled()) p->EnableControls();
  } catch (const Parada&) {
    // The stop may have happened before DisableControls was called, hence the test; enabling must
    // match a previous disabling.
    if (p->ControlsDisabled()) p->EnableControls();
  } catch (const Exception& e) {
    MessageDlg("Erro " + e.Message(), TMsgDlgType::mtError, mbOK);
    if (p->ControlsDisabled()) p->EnableControls();
  }
}

double TF_OrdemRecebimentoDetalhePallet::CriaPallet(int desmontar, const std::string& estacao, double produto,
                                                    double cliente, double destinoAbate, double taraPallet,
                                                    double taraRack, double taraStretch, double taraCantoneira,
                                                    double qtdMinima, double qtdMaxima, double qtdPadrao,
                                                    double layoutPallet, double layoutCaixa, double almoxarifado) {
  // The id is drawn from the sequence before the insert, so the caller can print it without
  // querying the new row.
  const double id = ProximaSequencia("ORVAN_PCP.SQ_PALLET");
  // Zero stands for "none" in these optional references: a model without a client has a null
  // CODIGO_CLIENTE, which AsFloat turns into 0, and the insert must store null, not client 0. The
  // type is set explicitly because a cleared parameter carries no value to derive it from.
  auto nuloSeZero = [](TParam& p, double v) {
    p.SetDataType(ftFloat);
    if (v == 0) p.Clear(); else p.SetAsFloat(v);
  };
  TQuery* q = Q_Pallet;
  q->Close();
  q->ParamByName("id_pallet").SetAsFloat(id);
  q->ParamByName("produto").SetAsFloat(produto);
  nuloSeZero(q->ParamByName("cliente"), cliente);
  q->ParamByName("id_camara").SetDataType(ftFloat);
  q->ParamByName("id_camara").Clear();
  q->ParamByName("desmontar_automatico").SetAsInteger(desmontar);
  nuloSeZero(q->ParamByName("id_destino_abate"), destinoAbate);
  q->ParamByName("tipo").SetAsString("N");
  // Tares and quantities go in as they are, since zero is a real value for them.
  q->ParamByName("tara_pallet").SetAsFloat(taraPallet);
  q->ParamByName("tara_rack").SetAsFloat(taraRack);
  q->ParamByName("tara_strech").SetAsFloat(taraStretch);
  q->ParamByName("tara_cantoneira").SetAsFloat(taraCantoneira);
  q->ParamByName("nome_terminal").SetAsString(estacao);
  q->ParamByName("quantidade_minima").SetAsFloat(qtdMinima);
  q->ParamByName("quantidade_maxima").SetAsFloat(qtdMaxima);
  q->ParamByName("quantidade_padrao").SetAsFloat(qtdPadrao);
  nuloSeZero(q->ParamByName("id_layout_exp_pallet"), layoutPallet);
  nuloSeZero(q->ParamByName("id_layout_exp_caixa"), layoutCaixa);
  q->ParamByName("codigo_almoxarifado").SetAsFloat(almoxarifado);
  q->ExecSQL();
  return q->ParamByName("id_pallet").AsFloat();
}

void TF_OrdemRecebimentoDetalhePallet::ImprimeEtiquetaPallet(const std::string& pallet, const std::string& layout,
                                                             const std::string& impressora) {
  Q_LayoutExp->Close();
  Q_LayoutExp->ParamByName("id_layout_exp").SetAsString(layout);
  Q_LayoutExp->Open();
  // A layout that is not found is not an error: the pallet stays without a label and generation
  // goes on.
  if (Q_LayoutExp->IsEmpty()) return;
  const std::string modelo = Q_LayoutExp->FieldByName("layout_etiqueta")->AsString();
  TQuery* e = Q_EtiquetaZPL;
  e->Close();
  // The SQL text comes from the layout row, so the columns available to the template depend on the
  // layout and not on this code.
  e->SQL().SetText(Q_LayoutExp->FieldByName("sql")->AsString());
  // Only the first parameter receives the pallet id. The test lets a layout query without
  // parameters run too.
  if (e->ParamCount() > 0) e->Params()[0].SetAsString(pallet);
  e->Open();
  // Each row of the layout's query prints one document, starting again from an untouched copy of
  // the template. A query that returns two rows for the pallet prints two.
  for (e->First(); !e->Eof(); e->Next()) {
    std::string texto = modelo;
    for (int i = 0; i < e->FieldCount(); ++i) {
      TField* f = e->Fields(i);
      // Fields are replaced in column order on the accumulated text, so a value that itself
      // contains a later column's mark is expanded as well. A null field leaves an empty string,
      // and marks without a matching column are printed as they stand.
      texto = SubstituiSemCaixa(texto, "<<" + f->FieldName() + ">>", f->AsString());
    }
    EnviaImpressora(impressora, texto);
  }
}

void TF_OrdemRecebimentoDetalhePallet::EnviaImpressora(const std::string& impressora, const std::string& texto) {
  // Position of the printer with exactly this name, or -1 when the list is empty or has no such
  // name.
  const int i = Printer()->Printers().Lines().empty() ? -1 : [&] {
    const auto& l = Printer()->Printers().Lines();
    for (size_t k = 0; k < l.size(); ++k)
      if (l[k] == impressora) return static_cast<int>(k);
    return -1;
  }();
  // Must come before Rewrite so the document opens on the chosen printer. With -1 the current
  // selection is kept. The change is made on the shared Printer object and stays after this call.
  if (i >= 0) Printer()->SetPrinterIndex(i);
  TTextFilePrn arq;
  try {
    arq.Rewrite();
  } catch (const Exception&) {
    throw Exception("Problemas ao abrir a porta da impressora !");
  }
  // A write error is remembered instead of raised at once, so the document is closed in either
  // case. When both writing and closing fail, the write error is the one reported, as it came
  // first.
  bool falhou = false;
  try {
    arq.Writeln(texto);
  } catch (const Exception&) {
    falhou = true;
  }
  try {
    arq.CloseFile();
  } catch (const Exception&) {
    if (!falhou) throw Exception("Problemas ao fechar a conexão com a impressora !");
  }
  if (falhou) throw Exception("Problemas ao enviar dados para a impressora !");
}
