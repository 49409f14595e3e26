/*
 * Builds a printable listing from a grid's columns at run time. Each CriaRelatorio path sets the
 * dataset first, then passes title, width, field and alignment to AdicionaColuna, which adds a
 * header label and a matching data field. The page starts as the base report left it and turns to
 * landscape when a column needs the room.
 */
#include "framework/listing5.h"

namespace {

// Footer items that follow the page's right edge when it turns to landscape.
constexpr int kDeslocamentoPaisagem = 328;

bool NumericoGrade(const TField* f) { return f && (f->DataType() == ftInteger || f->DataType() == ftFloat); }

// The views right-align text and date-time columns too, as the original listing did.
bool NumericoVisao(const TField* f) {
  // A null field, as FindField gives for an unknown name, counts as left-aligned.
  return f && (NumericoGrade(f) || f->DataType() == ftString || f->DataType() == ftDateTime);
}

}  // namespace

TF_Listagem5::TF_Listagem5(TComponent* owner) : TF_Relatorio_Default5(owner) {
  SetName("F_Listagem5");
  QRShape2->SetEnabled(false);
  ShapeRodape->SetEnabled(false);
  QRBand4->SetFrameTop(true);
  ColumnHeaderBand1 = AddBand(TReportBandType::rbColumnHeader, "ColumnHeaderBand1");
  ColumnHeaderBand1->SetHeight(16);
  ColumnHeaderBand1->SetColor(clSilver);
  DetailBand1 = AddBand(TReportBandType::rbDetail, "DetailBand1");
  DetailBand1->SetHeight(16);
  DetailBand1->SetColor(clWhite);
}

// Reads DataSet(), so the dataset must be set beforehand. The data field copies the label's left
// edge and width to stay under its title.
void TF_Listagem5::AdicionaColuna(const std::string& titulo, int largura, const std::string& campo,
                                  bool alinhaDireita) {
  const TAlignment alinhamento = alinhaDireita ? TAlignment::taRightJustify : TAlignment::taLeftJustify;
  auto* rotulo = ColumnHeaderBand1->AddPrintable<TReportLabel>();
  rotulo->SetAutoSize(false);
  rotulo->SetCaption(titulo);
  rotulo->SetWidth(largura);
  rotulo->Font().Bold = true;
  rotulo->SetAlignment(alinhamento);
  rotulo->SetTransparent(true);

  auto* dado = DetailBand1->Add<TReportDBText>();
  dado->SetAutoSize(false);
  dado->SetDataSet(DataSet());
  dado->SetDataField(campo);
  dado->SetWidth(rotulo->Width());
  dado->SetLeft(rotulo->Left());
  dado->SetAlignment(alinhamento);

  // Runs at most once per report, as the orientation is no longer portrait afterwards. On a band
  // 700 wide, a column 100 wide starting at 650 ends at 750 and triggers it.
  if (dado->Right() > DetailBand1->Width() && Orientation() == TPrinterOrientation::poPortrait) {
    SetOrientation(TPrinterOrientation::poLandscape);
    for (TReportPrintable* p : {static_cast<TReportPrintable*>(QRLabel5), static_cast<TReportPrintable*>(QRSysData1),
                                static_cast<TReportPrintable*>(QRLabel6), static_cast<TReportPrintable*>(QRSysData2)})
      p->SetLeft(p->Left() + kDeslocamentoPaisagem);
  }
  // Measured again because the turn may have widened the band. Both items go, so no title is left
  // without data.
  if (dado->Right() > DetailBand1->Width()) {
    delete rotulo;
    delete dado;
  }
}

void TF_Listagem5::CriaRelatorio(TDBGrid* Grid) {
  SetDataSet(Grid ? Grid->DataSet() : nullptr);
  if (!DataSet()) return;
  for (int i = 0; i < Grid->Columns().Count(); ++i) {
    const TColumn& c = Grid->Columns()[i];
    AdicionaColuna(c.Title().Caption, c.Width, c.FieldName(), NumericoGrade(c.Field()));
  }
}

// With soVisiveis false, hidden columns are listed as well.
void TF_Listagem5::CriaRelatorioCx(TcxCustomGridTableView* View, bool soVisiveis) {
  SetDataSet(View ? View->DataController().DataSet() : nullptr);
  if (!DataSet()) return;
  for (int i = 0; i < View->ColumnCount(); ++i) {
    const TcxGridColumn* c = View->Columns(i);
    if (soVisiveis && !c->Visible) continue;
    AdicionaColuna(c->Caption, c->Width, c->DataBinding.FieldName,
                   NumericoVisao(DataSet()->FindField(c->DataBinding.FieldName)));
  }
}

void TF_Listagem5::CriaRelatorio(TcxGridDBTableView* View) { CriaRelatorioCx(View, false); }

void TF_Listagem5::CriaRelatorio(TcxGridDBBandedTableView* View) { CriaRelatorioCx(View, true); }

void RegistraListagem5() {
  // The report is allocated here and freed through Libera, which deletes it; the pointer must not
  // be used after that.
  CriaListagem5() = [](TComponent* owner) -> IListagem5* { return new TF_Listagem5(owner); };
}
