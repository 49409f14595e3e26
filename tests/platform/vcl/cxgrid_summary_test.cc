/*
 * Counts the filled CODIGO values of an in-memory dataset through a cxGrid footer and checks the
 * number and its text. The form links dataset, data source and view, then adds one count item,
 * which the tests read back as item 0. They read it again after the dataset closes or the column
 * is freed, so the summary has to follow its source.
 */
#include <gtest/gtest.h>

#include "platform/db/query.h"
#include "platform/vcl/cxgrid.h"
#include "vcl_fixture.h"

namespace {

// A DB view counting a column whose value is missing on every 500th row.
class TF_Contagem : public TForm {
 public:
  TF_Contagem(TComponent* owner, int linhas) : TForm(owner) {
    SetName("F_Contagem");
    Q = new TClientDataSet(this);
    Q->FieldDefs().Add("CODIGO", ftInteger);
    Q->FieldDefs().Add("NOME", ftString, 20);
    Q->CreateDataSet();
    for (int i = 1; i <= linhas; ++i) {
      Q->Append();
      if (i % 500 != 0) Q->FieldByName("CODIGO")->SetAsInteger(i);
      Q->FieldByName("NOME")->SetAsString("x");
      Q->Post();
    }
    Q->First();
    DS = new TDataSource(this);
    DS->SetDataSet(Q);
    View = new TcxGridDBTableView(this);
    View->SetName("cxGridDBTableView1");
    View->DataController().SetDataSource(DS);
    Codigo = View->CreateColumn("cxColCodigo");
    Codigo->DataBinding.FieldName = "CODIGO";
    View->DataController().Summary().FooterSummaryItems.push_back({Codigo, skCount, "Total:,0"});
  }
  TClientDataSet* Q;
  TDataSource* DS;
  TcxGridDBTableView* View;
  TcxGridColumn* Codigo;
};

TEST_F(VclTest, FooterCountSkipsMissingValuesAndFormatsWithThousands) {
  struct Caso {
    int linhas;
    const char* texto;
  } casos[] = {{0, "Total:0"}, {3, "Total:3"}, {1502, "Total:1.499"}};
  // Of 1502 rows, numbers 500, 1000 and 1500 leave CODIGO unset, so 1499 are counted and shown as
  // 1.499.
  for (const auto& c : casos) {
    auto* f = TForm::Create<TF_Contagem>(&app(), c.linhas);
    const TcxDataSummary& s = f->View->DataController().Summary();
    // Row 2 is neither the first nor the last row, so a count that lost the position would show.
    if (c.linhas > 2) f->Q->SetRecNo(2);
    EXPECT_EQ(s.FooterSummaryTexts(0), c.texto) << c.linhas;
    // Counting walks the records but leaves the user on the row they were on.
    if (c.linhas > 2) {
      EXPECT_EQ(f->Q->RecNo(), 2);
    }
    f->Q->Close();
    EXPECT_EQ(s.FooterSummaryTexts(0), "Total:0");
    f->Free();
  }
}

TEST_F(VclTest, FooterItemOfAFreedColumnShowsNothing) {
  auto* f = TForm::Create<TF_Contagem>(&app(), 3);
  // The summary item outlives its column and must then give a null value and an empty text.
  delete f->Codigo;
  const TcxDataSummary& s = f->View->DataController().Summary();
  EXPECT_TRUE(s.FooterSummaryValues(0).IsNull());
  EXPECT_EQ(s.FooterSummaryTexts(0), "");
  f->Free();
}

}  // namespace
