// File layouts on a real in-memory host database, driven as a user would: the list, the record
// form with its field transfers, moves and mask rules, the copy through the host package, the
// delete, and the layout sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base_forms_fixture.h"
#include "framework/listing5.h"
#include "framework/pesquisa_global5.h"
#include "framework/preview.h"
#include "receiving_import/U_LayoutArquivoExpedicaoRecepcao.h"
#include "receiving_import/U_LayoutArquivoExpedicaoRecepcaoCopiar.h"
#include "receiving_import/U_LayoutArquivoExpedicaoRecepcaoDetalhe.h"

namespace {

using Detalhe = TF_LayoutArquivoExpedicaoRecepcaoDetalhe;

// Writes layouts and their fields straight into the tables, opens the list form, drives it and its
// dialogs by control name, and then reads the tables back. Rows are inserted before Abre, because
// the list shows what the database holds when it opens. The steps inside a dialog are registered
// before the click that opens it, and that click returns only after the dialog has closed. Campos
// turns the stored fields into strings so that order, code and mask are compared together.
class LayoutArquivoTest : public BaseFormsTest {
 protected:
  ~LayoutArquivoTest() override {
    if (lista_) lista_->Free();
  }

  void Layout(int id, const std::string& descricao, const std::string& formato, int ativo = 1,
              int usoInterno = 0) {
    // Writes a layout for receptions only, with EXPEDICAO 0 and RECEPCAO 1. A test that needs both
    // directions updates the row afterwards.
    Exec("INSERT INTO ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, "
         "EXPEDICAO, RECEPCAO, FORMATO, ATIVO, USO_INTERNO) VALUES (:I, :D, 0, 1, :F, :A, :U)",
         {{"I", Variant(id)}, {"D", Variant(descricao)}, {"F", Variant(formato)},
          {"A", Variant(ativo)}, {"U", Variant(usoInterno)}});
  }
  void Campo(int id, int layout, const std::string& campo, const std::string& formato, int ordem) {
    // The order is stored exactly as given, so a test can insert fields out of sequence.
    Exec("INSERT INTO ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, "
         "ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM) VALUES (:I, :L, :C, :F, :O)",
         {{"I", Variant(id)}, {"L", Variant(layout)}, {"C", Variant(campo)},
          {"F", Variant(formato)}, {"O", Variant(ordem)}});
  }
  // The layout's fields as "CAMPO=FORMATO" in ORDEM order, with the orders.
  std::vector<std::string> Campos(int layout) {
    std::vector<std::string> r;
    // The id breaks ties, so two fields with the same order would come out in a fixed sequence and
    // show up as a repeated number in the comparison.
    db::ResultSet rs = Exec(
        "SELECT CAMPO, FORMATO, ORDEM FROM ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS "
        "WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :L ORDER BY ORDEM, ID_LAYOUT_EXP_REC_CAMPOS",
        {{"L", Variant(layout)}});
    for (auto& row : rs.rows)
      r.push_back(row[2].AsString() + ":" + row[0].AsString() + "=" + row[1].AsString());
    return r;
  }

  TF_LayoutArquivoExpedicaoRecepcao& Abre() {
    // The form is kept in lista_ for the destructor to free, so a test calls this once.
    lista_ = TForm::Create<TF_LayoutArquivoExpedicaoRecepcao>(&app());
    lista_->Show();
    return *lista_;
  }
  // Record index of a field code in the available list of the record form.
  static int Disponivel(Detalhe& f, const std::string& campo) {
    TQuery* q = f.Q_CamposDisponiveis;
    // Record numbers start at 1 while the grid helpers count from 0, hence the i - 1 below. The
    // search moves the dataset's current record.
    for (int i = 1; i <= q->RecordCount(); ++i) {
      q->SetRecNo(i);
      if (q->FieldByName("CAMPO")->AsString() == campo) return i - 1;
    }
    // Fails the test without stopping it: a function that returns a value cannot use an ASSERT
    // macro, so the caller goes on with index 0.
    ADD_FAILURE() << "no available field " << campo;
    return 0;
  }
  void NoDetalhe(std::function<void(Detalhe&)> acao) {
    // Must run before the click that opens the form. A test that opens the form several times
    // registers its steps for each opening.
    ui().OnModal<Detalhe>("F_LayoutArquivoExpedicaoRecepcaoDetalhe", std::move(acao));
  }

  TF_LayoutArquivoExpedicaoRecepcao* lista_ = nullptr;
};

TEST_F(LayoutArquivoTest, ListsActiveOrInactiveLayoutsWithTheirTexts) {
  Layout(1, "Fornecedor A", "T");
  // Layout wrote RECEPCAO = 1, so this makes layout 1 valid in both directions and gives the
  // combined text expected below.
  Exec("UPDATE ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC SET EXPEDICAO = 1 WHERE ID_LAYOUT_ARQUIVO_EXP_REC = 1");
  Layout(2, "Pipe", "I", 1, 1);
  Layout(3, "Antigo", "J", 0);
  TF_LayoutArquivoExpedicaoRecepcao& f = Abre();
  TQuery* q = f.MainTable;
  // Layout 3 is inactive and stays out until the group is switched.
  ASSERT_EQ(q->RecordCount(), 2);
  q->First();
  EXPECT_EQ(q->FieldByName("DESC_TIPO")->AsString(), "Expedição/Recepção");
  EXPECT_EQ(q->FieldByName("DESC_FORMATO")->AsString(), "Texto delimitado por vírgula");
  EXPECT_EQ(q->FieldByName("DESC_USO_INTERNO")->AsString(), "Não");
  q->Next();
  EXPECT_EQ(q->FieldByName("DESC_TIPO")->AsString(), "Recepção");
  EXPECT_EQ(q->FieldByName("DESC_FORMATO")->AsString(), "Texto delimitado por Pipe (|)");
  EXPECT_EQ(q->FieldByName("DESC_USO_INTERNO")->AsString(), "Sim");
  // Item 1 shows the inactive layouts. The same dataset is reloaded, so its count goes from 2 to
  // 1.
  ui().SelectItem("RDG_Controle", 1);
  ASSERT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->FieldByName("DESCRICAO")->AsString(), "Antigo");
  EXPECT_EQ(q->FieldByName("DESC_FORMATO")->AsString(), "JSON");
  EXPECT_FALSE(f.B_Localiza->Visible());
  // In this list the button copies a layout; the copy tests below open their dialog through it.
  EXPECT_EQ(f.B_Pesquisa_Principal->Caption(), "&Copiar");
}

TEST_F(LayoutArquivoTest, NewLayoutIsSavedAtTheFirstTransferAndFieldsAreNumbered) {
  Abre();
  NoDetalhe([&](Detalhe& f) {
    EXPECT_TRUE(f.DBCBX_TIPO->Enabled());
    ui().Type("DBE_DESCRICAO", "Fornecedor Novo");
    ui().Check("DBCK_RECEPCAO", true);
    // Index 2 is stored as "F", as the header check after the dialog shows.
    ui().SelectItem("DBCBX_TIPO", 2);  // Texto Fixo
    // Indexes are looked up anew for each transfer and never kept, so they stay right whatever a
    // move does to the available list.
    ui().SelectRecords("cxGrid_CampoDBTableView",
                       {Disponivel(f, "PESO_BRUTO"), Disponivel(f, "NUMERO_CAIXA")});
    // Field rows carry the id of their layout, so the new header has to be saved here, ahead of
    // B_Grava, for the fields to have a parent.
    ui().Click("BTN_MoverDireita");
    EXPECT_FALSE(f.DBCBX_TIPO->Enabled()) << "format is fixed once the layout has fields";
    // A double click transfers one field. It must take order 3, continuing after the two fields
    // moved by the button.
    ui().DblClickCell("cxGrid_CampoDBTableView", Disponivel(f, "ZEROS"));
    ui().Click("B_Grava");
  });
  ui().Click("B_Novo");
  db::ResultSet rs = Exec(
      "SELECT ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, EXPEDICAO, RECEPCAO, FORMATO, ATIVO, "
      "USO_INTERNO FROM ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC");
  ASSERT_EQ(rs.rows.size(), 1u);
  const int id = static_cast<int>(rs.rows[0][0].AsInteger());
  // The first id given to a layout created in the form. Rows inserted by the tests themselves use
  // ids below 1000, so the two cannot collide.
  EXPECT_EQ(id, 1000);
  EXPECT_EQ(rs.rows[0][1].AsString(), "Fornecedor Novo");
  EXPECT_EQ(rs.rows[0][2].AsInteger(), 0);
  EXPECT_EQ(rs.rows[0][3].AsInteger(), 1);
  EXPECT_EQ(rs.rows[0][4].AsString(), "F");
  EXPECT_EQ(rs.rows[0][5].AsInteger(), 1);
  EXPECT_EQ(rs.rows[0][6].AsInteger(), 0);
  // Each transferred field arrives with a default mask of its own, and the numbering runs on
  // across both transfers.
  EXPECT_EQ(Campos(id), (std::vector<std::string>{"1:PESO_BRUTO=FM000000.000",
                                                  "2:NUMERO_CAIXA=0000000000", "3:ZEROS=0"}));
  EXPECT_EQ(lista_->MainTable->RecordCount(), 1);
}

TEST_F(LayoutArquivoTest, ChangeSavesTheHeaderAndKeepsTheFormatOfALayoutWithFields) {
  Layout(16, "Antes", "T");
  // One field is enough to lock the format.
  Campo(800, 16, "PESO_BRUTO", "FM000000.000", 1);
  Abre();
  NoDetalhe([&](Detalhe& f) {
    EXPECT_FALSE(f.DBCBX_TIPO->Enabled());
    EXPECT_EQ(f.DBCBX_TIPO->Text(), "Texto delimitado por vírgula");
    ui().Type("DBE_DESCRICAO", "Depois");
    ui().Check("DBCK_EXPEDICAO", true);
    ui().Check("DBCK_ATIVO", false);
    // Selects the only field. Removing it must release the format at once, while the dialog is
    // still open and before anything is saved with B_Grava.
    ui().SelectRecords("cxGridDBTableViewSelecionado", {0});
    ui().Click("BTN_MoverEsquerda");
    EXPECT_TRUE(f.DBCBX_TIPO->Enabled()) << "the last field is gone";
    ui().Click("B_Grava");
  });
  ui().Click("B_Altera");
  db::ResultSet rs = Exec(
      "SELECT DESCRICAO, EXPEDICAO, RECEPCAO, ATIVO, FORMATO FROM ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC "
      "WHERE ID_LAYOUT_ARQUIVO_EXP_REC = 16");
  EXPECT_EQ(rs.rows[0][0].AsString(), "Depois");
  EXPECT_EQ(rs.rows[0][1].AsInteger(), 1);
  // Still 1 from the inserted row, because the dialog only ticked the other direction.
  EXPECT_EQ(rs.rows[0][2].AsInteger(), 1);
  EXPECT_EQ(rs.rows[0][3].AsInteger(), 0);
  // The format was released but not chosen again, so saving must keep "T".
  EXPECT_EQ(rs.rows[0][4].AsString(), "T");
  EXPECT_TRUE(Campos(16).empty());
  EXPECT_EQ(lista_->MainTable->RecordCount(), 0) << "an inactive layout leaves the active list";
}

TEST_F(LayoutArquivoTest, SaveIsRefusedWithoutTypeOrDescription) {
  struct Caso {
    std::string descricao;
    bool recepcao;
    std::string mensagem;
  } casos[] = {
      {"Sem tipo", false, "Por Favor Informe a Expedição, Recepção ou Ambas Informações"},
      {"   ", true, "Por Favor Informe a Descrição"},
  };
  Abre();
  // Each case breaks one rule and satisfies the other: the first has a description but no
  // direction, the second has a direction but only spaces, which must count as an empty
  // description.
  for (const Caso& c : casos) {
    ui().ClearMessages();
    NoDetalhe([&](Detalhe&) {
      ui().Type("DBE_DESCRICAO", c.descricao);
      ui().Check("DBCK_RECEPCAO", c.recepcao);
      ui().Click("B_Grava");
      EXPECT_TRUE(lista_->MainTable->State() == dsInsert) << "the record stays in edit";
      // Closing with the record still in insert asks about the pending data. The answer is queued
      // first, and No drops the record, as the count of 0 below confirms.
      ui().Answer(mrNo);
      ui().CloseModal();
    });
    ui().Click("B_Novo");
    ASSERT_FALSE(ui().Messages().empty());
    // The first message is the refusal itself; closing the dialog may add others after it.
    EXPECT_EQ(ui().Messages().front().Text, c.mensagem);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC").AsInteger(), 0);
  }
}

TEST_F(LayoutArquivoTest, RemovingAndMovingFieldsKeepsOrdersWithoutGapsAndHiddenMasks) {
  Layout(5, "Vírgula", "T");
  const char* campos[] = {"NUMERO_CAIXA", "PESO_BRUTO", "TARA_TOTAL", "DATA_PRODUCAO", "CODIGO_SIF"};
  // Gives each field its own mask, M1 to M5, with orders 1 to 5. TARA_TOTAL, for example, has i =
  // 2 and gets M3 and order 3, so the final comparison shows whether a mask travelled with its
  // field.
  for (int i = 0; i < 5; ++i) Campo(100 + i, 5, campos[i], std::string("M") + char('1' + i), i + 1);
  Abre();
  NoDetalhe([&](Detalhe& f) {
    TQuery* q = f.Q_CamposSelecionados;
    ASSERT_EQ(q->RecordCount(), 5);
    q->First();
    // The mask is only hidden on the form. The table must keep M1, which the comparison at the end
    // checks after the field has been renumbered.
    EXPECT_EQ(q->FieldByName("FORMATO")->AsString(), "") << "NUMERO_CAIXA's mask is not editable";
    // Removing indexes 1 and 3 leaves NUMERO_CAIXA, TARA_TOTAL and CODIGO_SIF, whose orders 1, 3
    // and 5 must close up to 1, 2 and 3.
    ui().SelectRecords("cxGridDBTableViewSelecionado", {1, 3});  // PESO_BRUTO, DATA_PRODUCAO
    ui().Click("BTN_MoverEsquerda");
    // The first field down, the (new) last field down: nothing moves on the last row.
    ui().ClickCell("cxGridDBTableViewSelecionado", 0);
    // Swaps the first two fields: TARA_TOTAL takes order 1 and NUMERO_CAIXA order 2.
    ui().Click("BTN_Abaixo");
    ui().ClickCell("cxGridDBTableViewSelecionado", 0);
    ui().Click("BTN_Acima");  // first row: unchanged
    // Index 2 is CODIGO_SIF, the last of the three remaining fields.
    ui().ClickCell("cxGridDBTableViewSelecionado", 2);
    ui().Click("BTN_Abaixo");
    // Leaves without B_Grava: removals and moves are stored as they are made.
    ui().Click("B_Sair");
  });
  ui().Click("B_Altera");
  EXPECT_EQ(Campos(5), (std::vector<std::string>{"1:TARA_TOTAL=M3", "2:NUMERO_CAIXA=M1",
                                                 "3:CODIGO_SIF=M5"}));
}

TEST_F(LayoutArquivoTest, MaskRulesOfBlanksAndZeros) {
  Layout(6, "Fixo", "F");
  Campo(200, 6, "BRANCOS", "X", 1);
  Campo(201, 6, "ZEROS", "0", 2);
  struct Caso {
    int linha;
    std::string texto;
    bool aceito;
  } casos[] = {{0, "XX0", false}, {0, "999", true}, {0, "XXXX", true},
               {1, "00X", false}, {1, "0000", true}};
  Abre();
  NoDetalhe([&](Detalhe&) {
    // The cases run in order on the same two rows, so each edit starts from what the previous one
    // left.
    for (const Caso& c : casos) {
      ui().ClearMessages();
      ui().ClickCell("cxGridDBTableViewSelecionado", c.linha, "cxGridDBTableViewSelecionadoFORMATO");
      ui().EditCell("cxGridDBTableViewSelecionado", c.linha, "cxGridDBTableViewSelecionadoFORMATO",
                    Variant(c.texto));
      EXPECT_EQ(ui().Messages().empty(), c.aceito) << c.texto;
      if (!c.aceito) {
        // Row 0 is BRANCOS and row 1 is ZEROS, following the orders they were inserted with.
        EXPECT_EQ(ui().Messages()[0].Text,
                  c.linha == 0 ? "Campo \"Brancos\" somente podem ser preenchidos com X."
                               : "Campo \"Zeros\" somente podem ser preenchidos com 0.");
      }
    }
    ui().Click("B_Sair");
  });
  ui().Click("B_Altera");
  // Each row holds its last accepted text. The masks are stored although the form was left through
  // B_Sair.
  EXPECT_EQ(Campos(6), (std::vector<std::string>{"1:BRANCOS=XXXX", "2:ZEROS=0000"}));
}

TEST_F(LayoutArquivoTest, InternalLayoutIsReadOnly) {
  // The last argument marks the layout for internal use, which is what makes the form below
  // read-only.
  Layout(7, "Vestrano ERP", "F", 1, 1);
  Campo(300, 7, "PESO_BRUTO", "FM000000.000", 1);
  Abre();
  NoDetalhe([&](Detalhe& f) {
    EXPECT_FALSE(f.B_Grava->Enabled());
    EXPECT_FALSE(f.DBE_DESCRICAO->Enabled());
    EXPECT_FALSE(f.PNL_Transferencia->Enabled());
    EXPECT_FALSE(f.PNL_Mover->Enabled());
    EXPECT_FALSE(f.DBCBX_TIPO->Enabled());
    // Puts the focus on a field first, so the mask column is checked with a current row.
    ui().ClickCell("cxGridDBTableViewSelecionado", 0);
    EXPECT_FALSE(f.cxGridDBTableViewSelecionadoFORMATO->Editable());
    // Read-only does not mean hidden: this mask is still shown.
    EXPECT_EQ(f.Q_CamposSelecionados->FieldByName("FORMATO")->AsString(), "FM000000.000");
    ui().Click("B_Sair");
  });
  ui().Click("B_Altera");
}

TEST_F(LayoutArquivoTest, DeletingALayoutDeletesItsFieldsInTheSameTransaction) {
  Layout(8, "Apagar", "T");
  Campo(400, 8, "PESO_BRUTO", "FM000000.000", 1);
  Campo(401, 8, "TARA_TOTAL", "FM000.000", 2);
  // Layout 9 is the control: it has a field with the same code, which must survive the delete.
  Layout(9, "Fica", "T");
  Campo(402, 9, "PESO_BRUTO", "FM000000.000", 1);
  Abre();
  ui().Answer(mrYes);
  // Acts on the current row, which is layout 8, the first in the list after opening.
  ui().Click("B_Exclui");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC").AsInteger(), 1);
  EXPECT_TRUE(Campos(8).empty());
  EXPECT_EQ(Campos(9).size(), 1u);
}

TEST_F(LayoutArquivoTest, CopyThroughTheHostPackage) {
  Layout(10, "Origem", "T");
  Campo(500, 10, "PESO_BRUTO", "FM000000.000", 1);
  Campo(501, 10, "TARA_TOTAL", "FM000.000", 2);
  Abre();
  ui().OnModal<TF_LayoutArquivoExpedicaoRecepcaoCopiar>(
      "F_LayoutArquivoExpedicaoRecepcaoCopiar", [&](TF_LayoutArquivoExpedicaoRecepcaoCopiar& f) {
        // The dialog starts from the list's current layout: its id, its description and its
        // format, where index 0 stands for "T".
        EXPECT_EQ(f.edtLayoutOrigem->Value(), 10);
        EXPECT_EQ(f.lblDescricaoOrigem->Caption(), "Origem");
        EXPECT_EQ(f.DBCBX_Formato->ItemIndex(), 0);
        // Refusals first: a short description, then a source that does not exist.
        ui().Type("edtDescricaoDestino", "Ab");
        // Two characters are below the minimum of three, so the save is refused and the dialog
        // stays open for the next steps.
        ui().Click("B_Grava");
        ui().Type("edtDescricaoDestino", "Cópia");
        ui().Type("edtLayoutOrigem", "78");  // leaving the edit checks it
        EXPECT_EQ(f.edtLayoutOrigem->Value(), 0);
        // Passing false keeps the edit from being left, so 77 is not checked until the save.
        ui().Type("edtLayoutOrigem", "77", false);  // the save checks it again
        ui().Click("B_Grava");
        EXPECT_EQ(f.edtLayoutOrigem->Value(), 0);
        EXPECT_EQ(f.lblDescricaoOrigem->Caption(), "");
        // Restores a valid source. Without it the last save would be refused like the one before.
        ui().Type("edtLayoutOrigem", "10");
        EXPECT_EQ(f.lblDescricaoOrigem->Caption(), "Origem");
        // Index 1 is stored as "P", so the copy must take the format chosen here and not the "T"
        // of its source.
        ui().SelectItem("DBCBX_Formato", 1);
        ui().Click("B_Grava");
      });
  ui().Click("B_Pesquisa_Principal");
  // In the order of the steps above. The list is compared whole, so an extra or repeated message
  // also fails the test.
  const std::vector<std::string> esperadas = {
      "Campo Descrição Layout Destino, obrigatório ter no mínimo o tamanho de 3 caracteres.",
      "Layout Origem 78 não existe!", "Layout Origem 77 não existe!",
      "Procedimento de cópia do Layout Arquivo Expedição/Recepção Nº 10, Concluído com sucesso!"};
  EXPECT_EQ(ui().MessageTexts(), esperadas);
  // The copy gets a new id that the test does not know, so it is found by its description.
  db::ResultSet rs = Exec(
      "SELECT ID_LAYOUT_ARQUIVO_EXP_REC, FORMATO FROM ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC "
      "WHERE DESCRICAO = 'Cópia'");
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][1].AsString(), "P");
  EXPECT_EQ(Campos(static_cast<int>(rs.rows[0][0].AsInteger())),
            (std::vector<std::string>{"1:PESO_BRUTO=FM000000.000", "2:TARA_TOTAL=FM000.000"}));
  EXPECT_EQ(lista_->MainTable->RecordCount(), 2) << "the list is reloaded";
}

TEST_F(LayoutArquivoTest, CopySourceFromTheSearchDialog) {
  Layout(12, "Primeiro", "T");
  Layout(13, "Segundo JSON", "J", 0);
  // The search dialog is reached through a global pointer, so it must exist before b_Agente is
  // clicked.
  F_PesquisaGlobal5 = TForm::Create<TF_PesquisaGlobal5>(&app());
  std::vector<std::string> colunas;
  // The search opens from inside the copy dialog, so both sets of steps are registered before the
  // first click.
  ui().OnModal("F_PesquisaGlobal5", [&](TForm&) {
    TQuery* q = F_PesquisaGlobal5->Query;
    for (int i = 0; i < q->FieldCount(); ++i) colunas.push_back(q->Fields(i)->FieldName());
    // Lower case has to find "Segundo JSON". The false keeps the focus in the edit, so the Return
    // key that follows goes to it.
    ui().Type("Word_Search", "segundo", false);
    ui().PressKey(VK_RETURN);
  });
  std::string origem;
  ui().OnModal<TF_LayoutArquivoExpedicaoRecepcaoCopiar>(
      "F_LayoutArquivoExpedicaoRecepcaoCopiar", [&](TF_LayoutArquivoExpedicaoRecepcaoCopiar& f) {
        ui().Click("b_Agente");
        EXPECT_EQ(f.edtLayoutOrigem->Value(), 13) << "an inactive layout may be the source";
        // Copied out because the dialog and its label are checked only after it has closed.
        origem = f.lblDescricaoOrigem->Caption();
        // Leaves without copying; only the choice of the source matters here.
        ui().CloseModal();
      });
  Abre();
  ui().Click("B_Pesquisa_Principal");
  F_PesquisaGlobal5->Free();
  // The pointer is global and would otherwise still refer to the freed form in later tests.
  F_PesquisaGlobal5 = nullptr;
  EXPECT_EQ(origem, "Segundo JSON");
  const std::vector<std::string> esperadas = {"ID", "Descrição", "Tipo", "Formato", "Ativo", "Uso Interno"};
  EXPECT_EQ(colunas, esperadas);
}

TEST_F(LayoutArquivoTest, SheetListsTheViewsFieldsWithTheFormatDescription) {
  Layout(11, "Pipe do Fornecedor", "I");
  // Inserted with orders 2, 1 and 3, so the expected result shows both that the sheet sorts by
  // order and that the unknown code, first in order, is dropped.
  Campo(600, 11, "TARA_TOTAL", "FM000.000", 2);
  Campo(601, 11, "NAO_EXISTE", "XX", 1);
  Campo(602, 11, "PESO_BRUTO", "FM000000.000", 3);
  std::vector<std::string> campos;
  std::string formato, recepcao, expedicao;
  ui().OnModal<TF_Preview>("TF_Preview", [&](TF_Preview& p) {
    TReport* r = p.ppViewer1->Report();
    ASSERT_NE(r, nullptr);
    // The pages exist only after this, so every text is read below it.
    r->Prepare();
    const TReportPage& pagina = r->Pages().at(0);
    formato = pagina.TextOf("ppDBDESC_FORMATO");
    recepcao = pagina.TextOf("ppLabelTipoRecepcao");
    expedicao = pagina.TextOf("ppLabelTipoExpedicao");
    // The detail line repeats under one name, once per printed field, so the items are collected
    // in page order.
    for (const PlacedText& t : pagina.Items())
      if (t.name == "ppDBDESCRICAO_CAMPO") campos.push_back(t.text);
  });
  // Prints straight from the id, with no list form open.
  ImprimeFichaLayout(11, &app());
  EXPECT_EQ(formato, "Texto delimitado por Pipe (|)");
  EXPECT_EQ(recepcao, "[X] Recepção");
  EXPECT_EQ(expedicao, "[ ] Expedição");
  // A code missing from the view of available fields is not printed.
  EXPECT_EQ(campos, (std::vector<std::string>{"Tara Total", "Peso Bruto"}));
}

TEST_F(LayoutArquivoTest, PrintShowsTheListingThenTheSheetOfTheCurrentLayout) {
  Layout(14, "Primeiro", "T");
  Layout(15, "Segundo", "E");
  Campo(700, 15, "PESO_BRUTO", "FM000000.000", 1);
  // Makes the listing form available to B_Print, and has to come before the click.
  RegistraListagem5();
  int listagens = 0;
  // The two printouts arrive by different ways: the listing through this handler, the sheet
  // through the preview form below. That is how they are told apart.
  TReport::SetPreviewHandler([&](TReport&) { ++listagens; });
  std::string formato;
  ui().OnModal<TF_Preview>("TF_Preview", [&](TF_Preview& p) {
    TReport* r = p.ppViewer1->Report();
    r->Prepare();
    formato = r->Pages().at(0).TextOf("ppDBDESC_FORMATO");
  });
  TF_LayoutArquivoExpedicaoRecepcao& f = Abre();
  // Moves off the first layout, so the "Excel" checked below can only come from format "E" of
  // layout 15 and not from "T" of layout 14.
  ASSERT_TRUE(f.MainTable->Locate("ID_LAYOUT_ARQUIVO_EXP_REC", Variant(15)));
  ui().Click("B_Print");
  // The handler captures a local by reference and is set on the class, so it must not outlive this
  // test.
  TReport::SetPreviewHandler(nullptr);
  // Undoes RegistraListagem5, so later tests start without a registered listing.
  CriaListagem5() = nullptr;
  EXPECT_EQ(listagens, 1);
  EXPECT_EQ(formato, "Excel");
  // Printing must close the query it opened for the sheet.
  EXPECT_FALSE(f.Q_ReatorioLayoutEtiqExpedRecp->Active());
}

}  // namespace
