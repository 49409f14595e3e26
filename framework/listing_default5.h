// TF_Relatorio_Default5: the library's base listing page - A4 portrait, 10 mm margins, a page
// header with the title and the company logo, and a page footer with the system name, the
// printing date and time and the page number. The logo is read once per report.
#pragma once
#include "platform/report/report.h"

class TF_Relatorio_Default5 : public TReport {
 public:
  explicit TF_Relatorio_Default5(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TF_Relatorio_Default5"; }

  TReportBand* QRBand2;  // page header
  TReportLabel* QRLabel1;
  TReportImage* QRImage1;
  TReportShape* QRShape2;
  TReportBand* QRBand4;  // page footer
  TReportLabel* QRLabel4;
  TReportLabel* QRLabel5;
  TReportSysData* QRSysData1;
  TReportLabel* QRLabel6;
  TReportSysData* QRSysData2;
  TReportShape* ShapeRodape;

  void QuickRepBeforePrint(TReport* Sender, bool& PrintReport);
  void QRBand2BeforePrint(TReportBand* Sender, bool& PrintBand);

 private:
  void CarregaLogotipo();
};
