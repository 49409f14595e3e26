/*
 * Builds listings from grids and views and checks them at two levels: the labels and fields placed
 * on the report's bands, and the text lines of the prepared pages. The fixture supplies a table of
 * three rows with a query and data source over it, which the tests attach to a grid or view before
 * calling CriaRelatorio. Prepare must run before pages are read. The default printer and the
 * listing factory are global, so the fixture resets them around each test.
 */
#include "framework/listing5.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "base_forms_fixture.h"
#include "framework/entry_grid5.h"
#include "platform/core/text.h"
#include "platform/report/preview_window.h"
#include "platform/report/printer.h"

namespace {

// A line of texts placed at 0-based columns.
std::string Coloca(std::vector<std::pair<int, std::string>> textos) {
  // Works in UTF-32 so that one letter is one column: "Código" takes seven bytes in UTF-8 but six
  // places on the page.
  std::u32string linha;
  for (auto& [coluna, texto] : textos) {
    std::u32string t = ToU32(texto);
    // Grows the line first, since replace throws for a position beyond the end. {4, "Código"}
    // makes it 10 long and {11, "Nome"} then 15, with blanks in between and none after the last
    // text.
    if (linha.size() < coluna + t.size()) linha.resize(coluna + t.size(), U' ');
    linha.replace(static_cast<size_t>(coluna), t.size(), t);
  }
  return FromU32(linha);
}

// A 2x1 BMP: enough for the logo reader.
std::string PequenoBmp() {
  // The BMP fields set below are little-endian and their values small, so writing the lowest byte
  // of each is enough and the rest can stay zero.
  std::string b(58, '\0');
  b[0] = 'B';
  b[1] = 'M';
  b[2] = 58;
  b[10] = 54;
  b[14] = 40;
  b[18] = 2;
  b[22] = 1;
  b[26] = 1;
  b[28] = 24;
  return b;
}

class ListingTest : public BaseFormsTest {
 protected:
  ListingTest() {
    Exec("CREATE TABLE ORVAN.TESTE_LISTAGEM (ID NUMBER NOT NULL PRIMARY KEY, NOME VARCHAR2(40), "
         "VALOR NUMBER, DATA DATE)");
    // The date is built by putting the number behind '2025-03-0', which works for single digits
    // only. VALOR becomes 1.5, 3 and 4.5, so decimals appear on the page.
    for (int i = 1; i <= 3; ++i)
      Exec("INSERT INTO ORVAN.TESTE_LISTAGEM (ID, NOME, VALOR, DATA) VALUES (:I, :N, :V, "
           "TO_DATE('2025-03-0' || :I, 'YYYY-MM-DD'))",
           {{"I", Variant(i)}, {"N", Variant("Cliente " + std::to_string(i))}, {"V", Variant(i * 1.5)}});
    dados = new TQuery(&owner);
    dados->SetDatabaseName("Data_Base");
    dados->SQL().Add("SELECT ID, NOME, VALOR, DATA FROM ORVAN.TESTE_LISTAGEM ORDER BY ID");
    fonte = new TDataSource(&owner);
    fonte->SetDataSet(dados);
    dados->Open();
    // The default printer is shared by the whole process, and a job left from elsewhere would
    // spoil the job counts.
    TReportPrinter::Default().ClearJobs();
  }
  ~ListingTest() override {
    CriaListagem5() = nullptr;
    TReport::SetPreviewHandler(nullptr);
    TReportPrinter::Default().SetOutputFile("");
    TReportPrinter::Default().ClearJobs();
  }

  // Header labels of the listing: (caption, left, width, right-aligned).
  struct Coluna {
    std::string titulo;
    int left, width;
    bool direita;
    bool operator==(const Coluna&) const = default;
  };
  // Reads the header labels in the order they were placed. It expects the band to hold labels
  // only, as the cast is not checked.
  static std::vector<Coluna> Colunas(const TF_Listagem5& l) {
    std::vector<Coluna> out;
    for (auto* p : l.ColumnHeaderBand1->Printables()) {
      auto* r = dynamic_cast<TReportLabel*>(p);
      out.push_back({r->Caption(), r->Left(), r->Width(), r->Alignment() == TAlignment::taRightJustify});
    }
    return out;
  }

  TComponent owner;
  TQuery* dados;
  TDataSource* fonte;
};

// Each column starts 10 units after the end of the one before: 0, then 0+60+10 = 70, 70+200+10 =
// 280 and 280+80+10 = 370. Numeric fields are right-aligned in both the header and the detail.
TEST_F(ListingTest, GridColumnsThatFitPrintPortrait) {
  auto* grade = NewControl<TDBGrid>(&owner, "Grade");
  grade->SetDataSource(fonte);
  grade->Columns().Add("ID", "Código", 60);
  grade->Columns().Add("NOME", "Nome", 200);
  grade->Columns().Add("VALOR", "Valor", 80);
  grade->Columns().Add("DATA", "Data", 90);
  auto* l = new TF_Listagem5(&owner);
  l->CriaRelatorio(grade);
  l->DefineTitulo("Listagem Clientes");
  EXPECT_EQ(l->DataSet(), dados);
  EXPECT_EQ(Colunas(*l), (std::vector<Coluna>{{"Código", 0, 60, true},
                                              {"Nome", 70, 200, false},
                                              {"Valor", 280, 80, true},
                                              {"Data", 370, 90, false}}));
  ASSERT_EQ(l->DetailBand1->Printables().size(), 4u);
  auto* valor = dynamic_cast<TReportDBText*>(l->DetailBand1->Printables()[2]);
  EXPECT_EQ(valor->DataField(), "VALOR");
  EXPECT_EQ(valor->Left(), 280);
  EXPECT_EQ(valor->Alignment(), TAlignment::taRightJustify);

  l->Prepare();
  ASSERT_EQ(l->PageCount(), 1);
  EXPECT_EQ(l->Orientation(), TPrinterOrientation::poPortrait);
  const TextPage p = l->Pages()[0].Lines();
  ASSERT_EQ(p.size(), 65u);
  // The title has 17 letters and ends at the right edge of the 119-column page.
  EXPECT_EQ(p[0], Coloca({{119 - 17, "Listagem Clientes"}}));
  EXPECT_EQ(p[2], "");  // the header's rule is off in the listing
  // A text column is 6 units wide, with fractions dropped. Valor starts at 280/6 = 46 and is 80/6
  // = 13 wide, so its five letters end at 59 and begin at 54; Nome is left-aligned and begins at
  // 70/6 = 11.
  EXPECT_EQ(p[3], Coloca({{4, "Código"}, {11, "Nome"}, {54, "Valor"}, {61, "Data"}}));
  EXPECT_EQ(p[4], Coloca({{9, "1"}, {11, "Cliente 1"}, {56, "1,5"}, {61, "01/03/2025"}}));
  EXPECT_EQ(p[6], Coloca({{9, "3"}, {11, "Cliente 3"}, {56, "4,5"}, {61, "03/03/2025"}}));
  EXPECT_EQ(p[7], "");
  EXPECT_EQ(p[63], std::string(119, '-'));
  EXPECT_EQ(p[64], Coloca({{0, " ORVAN - Sistemas Corporativos"}, {55, "Emissão:"},
                           {65, "14/03/2025 10:00:00"}, {99, "Página:"}, {118, "1"}}));
}

// A column that does not fit is skipped without using up space or ending the search, so Estreita
// takes the start position 930 that Larga would have had.
TEST_F(ListingTest, WideColumnsTurnThePageAndTheUnfitAreDropped) {
  auto* grade = NewControl<TDBGrid>(&owner, "Grade");
  grade->SetDataSource(fonte);
  grade->Columns().Add("NOME", "Primeira", 300);
  grade->Columns().Add("NOME", "Segunda", 300);
  grade->Columns().Add("VALOR", "Terceira", 300);  // 620..920: landscape
  grade->Columns().Add("NOME", "Larga", 300);      // 930..1230: left out
  grade->Columns().Add("ID", "Estreita", 100);     // 930..1030: still fits
  auto* l = new TF_Listagem5(&owner);
  // Read before CriaRelatorio, because turning the page moves these footer items to the right by
  // the added width.
  const int emissao = l->QRLabel5->Left(), data = l->QRSysData1->Left(), pagina = l->QRLabel6->Left(),
            numero = l->QRSysData2->Left();
  l->CriaRelatorio(grade);
  EXPECT_EQ(l->Orientation(), TPrinterOrientation::poLandscape);
  EXPECT_EQ(Colunas(*l), (std::vector<Coluna>{{"Primeira", 0, 300, false},
                                              {"Segunda", 310, 300, false},
                                              {"Terceira", 620, 300, true},
                                              {"Estreita", 930, 100, true}}));
  EXPECT_EQ(l->DetailBand1->Printables().size(), 4u);
  EXPECT_EQ(l->QRLabel5->Left(), emissao + 328);
  EXPECT_EQ(l->QRSysData1->Left(), data + 328);
  EXPECT_EQ(l->QRLabel6->Left(), pagina + 328);
  EXPECT_EQ(l->QRSysData2->Left(), numero + 328);

  l->Prepare();
  const TextPage p = l->Pages()[0].Lines();
  // A line is 16 units high, which gives 44 lines on the turned page against 65 in portrait.
  ASSERT_EQ(p.size(), 718u / 16);
  // Right-aligned titles end with their column: Terceira starts at 620/6 = 103, is 50 wide and has
  // 8 letters, which puts it at 145.
  EXPECT_EQ(p[3], Coloca({{0, "Primeira"}, {51, "Segunda"}, {103 + 50 - 8, "Terceira"}, {155 + 16 - 8, "Estreita"}}));
  EXPECT_EQ(p.back(), Coloca({{0, " ORVAN - Sistemas Corporativos"}, {(330 + 328) / 6, "Emissão:"},
                              {(390 + 328) / 6, "14/03/2025 10:00:00"}, {(594 + 328) / 6, "Página:"},
                              {1047 / 6 - 1, "1"}}));
}

TEST_F(ListingTest, ViewsListTheirColumnsAndGridsWithoutDataListNothing) {
  auto* tv = new TcxGridDBTableView(&owner);
  tv->DataController().SetDataSource(fonte);
  for (auto [campo, titulo] : {std::pair{"ID", "Código"}, {"NOME", "Nome"}, {"DATA", "Data"}}) {
    auto* c = tv->CreateColumn();
    c->Caption = titulo;
    c->Width = 100;
    c->DataBinding.FieldName = campo;
  }
  // Hides one column in each kind of view to show the difference: this one is still listed, while
  // the banded view leaves its hidden column out and closes the gap, so Valor moves to 110.
  tv->Columns(2)->Visible = false;
  auto* bv = new TcxGridDBBandedTableView(&owner);
  bv->DataController().SetDataSource(fonte);
  for (auto [campo, titulo] : {std::pair{"ID", "Código"}, {"NOME", "Nome"}, {"VALOR", "Valor"}}) {
    auto* c = bv->CreateColumn();
    c->Caption = titulo;
    c->Width = 100;
    c->DataBinding.FieldName = campo;
  }
  bv->Columns(1)->Visible = false;

  auto* l1 = new TF_Listagem5(&owner);
  l1->CriaRelatorio(tv);  // every column; text and dates right-aligned too
  EXPECT_EQ(Colunas(*l1), (std::vector<Coluna>{{"Código", 0, 100, true}, {"Nome", 110, 100, true},
                                               {"Data", 220, 100, true}}));
  auto* l2 = new TF_Listagem5(&owner);
  l2->CriaRelatorio(bv);  // visible columns only
  EXPECT_EQ(Colunas(*l2), (std::vector<Coluna>{{"Código", 0, 100, true}, {"Valor", 110, 100, true}}));

  // Has a column but no data source. The listing must then stay empty instead of failing.
  auto* semDados = NewControl<TDBGrid>(&owner, "SemDados");
  semDados->Columns().Add("ID", "Código", 60);
  auto* l3 = new TF_Listagem5(&owner);
  l3->CriaRelatorio(semDados);
  EXPECT_EQ(l3->DataSet(), nullptr);
  EXPECT_TRUE(l3->ColumnHeaderBand1->Printables().empty());
  EXPECT_TRUE(l3->DetailBand1->Printables().empty());
}

TEST_F(ListingTest, TheLogoIsReadOncePerReport) {
  Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES "
       "(ORVAN.PKG_ORVAN.GET_EMPRESA, 'Frigorífico', :L)",
       {{"L", Variant::FromBlob(PequenoBmp())}});
  int leituras = 0;
  // Installed after the INSERT above, whose text also contains LOGOTIPO and would be counted as a
  // read.
  conn().SetTraceHook([&](const std::string& sql, const std::vector<db::BoundParam>&) {
    if (sql.find("LOGOTIPO") != std::string::npos) ++leituras;
  });
  // Together with the fixture's three rows this makes 200, enough for four pages, so a logo read
  // for each page would be counted four times.
  for (int i = 4; i <= 200; ++i)
    Exec("INSERT INTO ORVAN.TESTE_LISTAGEM (ID) VALUES (:I)", {{"I", Variant(i)}});
  // The query was opened before these rows existed. Closed, it is opened again for the report and
  // sees them all.
  dados->Close();
  auto* grade = NewControl<TDBGrid>(&owner, "Grade");
  grade->SetDataSource(fonte);
  grade->Columns().Add("ID", "Código", 60);
  auto* l = new TF_Listagem5(&owner);
  l->CriaRelatorio(grade);
  l->Prepare();
  EXPECT_EQ(l->PageCount(), 4);
  EXPECT_EQ(leituras, 1);
  EXPECT_EQ(l->QRImage1->Picture(), PequenoBmp());
  // Preparing the same report again must reuse the picture it already holds.
  l->Prepare();
  EXPECT_EQ(leituras, 1);
  // The hook refers to the local counter and must be gone before the test returns.
  conn().SetTraceHook(nullptr);
}

// A list screen on the base, as the system's own are built.
class TF_ListaClientes : public TF_EntryGrid5 {
 public:
  explicit TF_ListaClientes(TComponent* owner) : TF_EntryGrid5(owner) {
    SetName("F_ListaClientes");
    SetCaption("Clientes");
    // No grid columns are defined, so the listing shows the default ones, titled with the field
    // names.
    MainTable->SQL().Add("SELECT ID, NOME FROM ORVAN.TESTE_LISTAGEM ORDER BY ID");
    auto* g = NewControl<TDBGrid>(this, "G_Lista", this);
    g->SetDataSource(DS_MainTable);
    Grid = g;
  }
};

TEST_F(ListingTest, AListFormPrintsItsListingToPdf) {
  namespace fs = std::filesystem;
  // The process id keeps test runs in parallel from writing to the same file.
  const fs::path pdf = fs::temp_directory_path() / ("listagem_" + std::to_string(::getpid()) + ".pdf");
  TReportPrinter::Default().SetOutputFile(pdf.string());
  RegistraListagem5();
  auto* f = TForm::Create<TF_ListaClientes>(&app());
  ui().Run([&] { f->Show(); });
  // Registered before the print click, because the preview is modal and that click returns only
  // once the preview is closed. It prints first and then leaves with Esc.
  ui().OnModal("ReportPreviewWindow", [&](TForm& w) {
    EXPECT_EQ(w.Caption(), "Visualização");
    ui().Click("B_Imprime");
    ui().PressShortCut("Esc");
  });
  ui().Click(*f, "B_Print");

  ASSERT_EQ(ui().ModalLog().size(), 1u);
  ASSERT_EQ(TReportPrinter::Default().Jobs().size(), 1u);
  const TextPage& p = TReportPrinter::Default().Jobs()[0].Pages[0];
  EXPECT_NE(p[0].find("Listagem Clientes"), std::string::npos);
  // ID is 64/6 = 10 columns wide and right-aligned, so its two letters begin at 8; NOME starts at
  // 64+10 = 74 units, which is column 12.
  EXPECT_EQ(p[3], Coloca({{8, "ID"}, {12, "NOME"}}));  // the grid's default columns, 64 wide
  EXPECT_EQ(p[4], Coloca({{9, "1"}, {12, "Cliente 1"}}));
  std::ifstream in(pdf, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  // The listing is freed once shown.
  for (int i = 0; i < app().ComponentCount(); ++i)
    EXPECT_EQ(dynamic_cast<TF_Listagem5*>(app().Components(i)), nullptr);
  fs::remove(pdf);
  f->Free();
}

}  // namespace
