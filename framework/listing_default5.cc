/*
 * Creates the header and footer bands of a report page in the constructor and fills them with
 * fixed captions and positions. The two before-print events, the report's and the header band's,
 * both lead to CarregaLogotipo, which puts the company logo into the image on the first call that
 * gets that far. The image's Tag carries the state between those calls, so later ones return at
 * once.
 */
#include "framework/listing_default5.h"

#include "framework/sql_routines_db.h"

TF_Relatorio_Default5::TF_Relatorio_Default5(TComponent* owner) : TReport(owner) {
  SetName("F_Relatorio_Default5");
  SetPaperSize(210, 297);
  SetOrientation(TPrinterOrientation::poPortrait);
  SetMargins(10, 10, 10, 10);
  SetReportTitle("Visualização");
  SetFirstPageHeader(true);
  SetLastPageFooter(true);
  SetPrintIfEmpty(true);
  BeforePrint = [this](TReport* s, bool& p) { QuickRepBeforePrint(s, p); };

  QRBand2 = AddBand(TReportBandType::rbPageHeader, "QRBand2");
  QRBand2->SetHeight(48);
  QRBand2->BeforePrint = [this](TReportBand* s, bool& p) { QRBand2BeforePrint(s, p); };
  QRImage1 = QRBand2->Add<TReportImage>("QRImage1");
  QRImage1->SetBounds(0, 0, 120, 32);
  QRImage1->SetStretch(true);
  QRLabel1 = QRBand2->Add<TReportLabel>("QRLabel1");
  QRLabel1->SetCaption("Título do Relatório");
  QRLabel1->SetAlignment(TAlignment::taRightJustify);
  QRLabel1->SetAlignToBand(true);
  QRLabel1->Font().Size = 14;
  QRShape2 = QRBand2->Add<TReportShape>("QRShape2");
  // The shape fills the rest of the band: 32 + 16 = 48, the height set above. Its width is read
  // from the band once, here.
  QRShape2->SetBounds(0, 32, QRBand2->Width(), 16);

  QRBand4 = AddBand(TReportBandType::rbPageFooter, "QRBand4");
  QRBand4->SetHeight(32);
  ShapeRodape = QRBand4->Add<TReportShape>("ShapeRodape");
  ShapeRodape->SetBounds(0, 0, QRBand4->Width(), 16);
  QRLabel4 = QRBand4->Add<TReportLabel>("QRLabel4");
  QRLabel4->SetCaption(" ORVAN - Sistemas Corporativos");
  QRLabel4->SetAlignToBand(true);
  QRLabel4->SetTop(16);
  QRLabel4->Font().Size = 10;
  QRLabel5 = QRBand4->Add<TReportLabel>("QRLabel5");
  QRLabel5->SetCaption("Emissão:");
  QRLabel5->SetBounds(330, 16, 54, 16);
  QRSysData1 = QRBand4->Add<TReportSysData>("QRSysData1");
  QRSysData1->SetData(TReportSysDataType::rsDateTime);
  QRSysData1->SetBounds(390, 16, 120, 16);
  QRLabel6 = QRBand4->Add<TReportLabel>("QRLabel6");
  QRLabel6->SetCaption("Página:");
  QRLabel6->SetBounds(594, 16, 48, 16);
  QRSysData2 = QRBand4->Add<TReportSysData>("QRSysData2");
  QRSysData2->SetData(TReportSysDataType::rsPageNumber);
  QRSysData2->SetBounds(648, 16, 70, 16);
  QRSysData2->SetAlignment(TAlignment::taRightJustify);
  QRSysData2->SetAlignToBand(true);
}

void TF_Relatorio_Default5::QuickRepBeforePrint(TReport*, bool&) { CarregaLogotipo(); }

void TF_Relatorio_Default5::QRBand2BeforePrint(TReportBand*, bool&) { CarregaLogotipo(); }

void TF_Relatorio_Default5::CarregaLogotipo() {
  // Tag 0 means no attempt has been made yet. A disabled image returns before the Tag is set, so
  // enabling it later still lets the logo load.
  if (!QRImage1->Enabled() || QRImage1->Tag() != 0) return;
  // Marked before the attempt, so a read that throws or finds no logo is not repeated by the next
  // header band.
  QRImage1->SetTag(1);
  try {
    if (auto logo = LogotipoEmpresa()) QRImage1->SetPicture(logo->Data());
  } catch (...) {
    // A logo that cannot be read leaves the image empty; the listing still prints.
  }
}
