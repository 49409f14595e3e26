// Tressal certificate: pages compared with pages written from the edition's position tables.
#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/db/query.h"
#include "printing/certificates/tressal.h"

namespace certs_test {
namespace {

// Prints a report through RDprint2 and checks body, row of stars, observation and footer by
// position. The body holds 12 rows, 11 to 22, and several tests choose a record count near that
// limit to decide where the page breaks. Registros numbers its records so that a footer shows
// which record it took a value from. Rows must be loaded before Remetente or Imprime runs, because
// the first updates them and the second reads them.
const std::string kEstrelas(73, '*');

class TressalTest : public CertificadoTest {
 protected:
  void SetUp() override {
    CertificadoTest::SetUp();
    // The host widens RDprint2 for the columns past 92.
    form_->RDprint2->SetTamanhoQteColunas(136);
    form_->RDprint2->Abrir();
    form_->edSerie->SetText("S1");
    form_->edGrau1->SetText("-18");
    form_->edVias->SetValue(3);
    form_->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 35, 0, 0));
  }
  void Imprime() { ImprimeCertificadoSanitarioTressal(&form_); }
  std::vector<std::string> Pagina2(int n) const { return PaginaDe(*form_->RDprint2, n); }
  std::string Linha(int pagina, int linha) const {
    const auto p = Pagina2(pagina);
    return linha <= static_cast<int>(p.size()) ? p[static_cast<size_t>(linha - 1)] : "";
  }
  // Body text starts at column 9, so the first 8 columns are dropped; a line no longer than that
  // has no body.
  std::string Corpo(int pagina, int linha) const {
    const std::string l = Linha(pagina, linha);
    return l.size() > 8 ? l.substr(8) : "";
  }

  static std::vector<LinhaRelatorio> Registros(int n) {
    std::vector<LinhaRelatorio> r;
    for (int i = 1; i <= n; ++i) {
      LinhaRelatorio l;
      l.descricao = "ITEM " + std::to_string(i);
      // Weights equal to the record number make a page total tell which records it covers, such as
      // 78 for records 1 to 12.
      l.peso = i;
      l.quantidade = 1;
      l.consignatario = "CONSIG " + std::to_string(i);
      l.destino = "DEST " + std::to_string(i);
      r.push_back(l);
    }
    return r;
  }
  // Gives every loaded row the same sender, then closes and opens the query so that it reads the
  // changed rows.
  void Remetente(const std::string& remetente) {
    Exec("UPDATE TESTE_RELATORIO SET REMETENTE = :R", {db::BoundParam{"R", Variant(remetente)}});
    form_->Q_Relatorio->Close();
    form_->Q_Relatorio->Open();
  }
};

TEST_F(TressalTest, PrintsBodyClosingRowAndFooterAtTheirPositions) {
  Relatorio({{"ALCATRA", 1234.5, 12, "CAIXAS", "CONSIG A", "DEST A - MT", ""},
             {"PICANHA", 20, 3.5, "FARDOS", "CONSIG B", "DEST B - GO", ""}});
  Imprime();

  PaginaEsperada p(50);
  p.Em(11, 9, "ALCATRA").Em(11, 76, "      1.234,500").Em(11, 97, "     12,00").Em(11, 110, "CAIXAS");
  p.Em(12, 9, "PICANHA").Em(12, 76, "         20,000").Em(12, 97, "      3,50").Em(12, 110, "FARDOS");
  // The stars take the first row after the last record, once; rows 14 to 22 stay empty.
  p.Em(13, 9, kEstrelas);
  p.Em(24, 22, "1001 a 1003").Em(24, 52, "S1").Em(24, 76, "      1.254,500").Em(24, 97, "     15,50")
      .Em(24, 116, "-18 GRAUS");
  p.Em(26, 86, "REMETENTE SA");
  p.Em(27, 86, "CONSIG A");  // the first record's
  p.Em(28, 86, "EMBARCADOR SA");
  p.Em(29, 29, "CAMINHAO PLACA: ABC1D23").Em(29, 86, "DEST B - GO");  // the current row's
  p.Em(30, 30, "14:35:00").Em(30, 86, "LACRE 77");
  p.Em(31, 61, "03");
  p.Em(34, 76, "05").Em(34, 86, "Marco").Em(34, 126, "26");

  ASSERT_EQ(form_->RDprint2->Paginas().size(), 1u);
  EXPECT_EQ(Pagina2(1), p.Linhas());
  EXPECT_TRUE(form_->RDprint2->Erros().empty());
  EXPECT_TRUE(form_->RDprint1->Chamadas().empty());
  for (const PrintCall& c : form_->RDprint2->Chamadas()) {
    EXPECT_EQ(c.style, c.row == 13 || c.row == 34 ? 16 : 64) << c.row << "," << c.column;
  }
}

TEST_F(TressalTest, ZeroSealTimeAndCopiesArePrintedToo) {
  Relatorio(Registros(1));
  form_->AdrockDateTimeEdit3->SetTime(0);
  form_->edVias->SetValue(0);
  Imprime();
  EXPECT_EQ(Linha(1, 30).substr(29, 8), "00:00:00");
  EXPECT_EQ(Linha(1, 31).substr(60), "00");
}

// Twelve records use every row from 11 to 22. The stars need a free body row and the continuation
// mark needs a further page, so neither appears.
TEST_F(TressalTest, FullPageHasNoClosingRowAndNoContinuation) {
  Relatorio(Registros(12));
  Imprime();
  ASSERT_EQ(form_->RDprint2->Paginas().size(), 1u);
  EXPECT_EQ(Corpo(1, 22).substr(0, 7), "ITEM 12");
  for (const std::string& l : Pagina2(1)) {
    EXPECT_EQ(l.find('*'), std::string::npos);
    EXPECT_EQ(l.find("CONTINUA"), std::string::npos);
  }
}

TEST_F(TressalTest, ThirteenthRecordContinuesOnTheRowOfThePagesLastRecord) {
  std::vector<LinhaRelatorio> registros = Registros(13);
  registros[11].natureza = "CAIXAS DE PAPELAO";  // runs under "CONTINUA..."
  Relatorio(registros);
  Imprime();
  ASSERT_EQ(form_->RDprint2->Paginas().size(), 2u);
  // Printed after the footer, over the tail of the last record's package.
  const auto& chamadas = form_->RDprint2->Paginas()[0].Calls();
  EXPECT_EQ(chamadas.back().text, "CONTINUA...");
  EXPECT_EQ(chamadas.back().row, 22);
  EXPECT_EQ(chamadas.back().column, 124);
  // The package runs from column 110 to 126 and the mark starts at 124, so the last three letters
  // are overwritten.
  EXPECT_EQ(Linha(1, 22).substr(109), "CAIXAS DE PAPECONTINUA...");
  EXPECT_EQ(Linha(1, 23), "");
  EXPECT_EQ(Linha(1, 24).substr(75, 15), "         78,000");  // 1 + ... + 12
  EXPECT_EQ(Linha(1, 29).substr(85), "DEST 13");               // the record that follows
  EXPECT_EQ(Corpo(2, 11).substr(0, 7), "ITEM 13");
  EXPECT_EQ(Corpo(2, 12), kEstrelas);
  EXPECT_EQ(Linha(2, 24).substr(75, 15), "         13,000");
  EXPECT_EQ(Linha(2, 27).substr(85), "CONSIG 1");
}

TEST_F(TressalTest, PageBreakDuringTheObservation) {
  // Eleven records end on row 21 and the stars fill row 22, so the first slice of the observation
  // already needs page 2. That page has no records, hence its zero total, and gets no second row
  // of stars.
  Relatorio(Registros(11));
  const std::string a126(126, 'A');
  const std::string b74(74, 'B');
  form_->Memo1->SetText(a126 + b74);
  Imprime();
  ASSERT_EQ(form_->RDprint2->Paginas().size(), 2u);
  EXPECT_EQ(Corpo(1, 21).substr(0, 7), "ITEM 11");
  EXPECT_EQ(Corpo(1, 22), kEstrelas);
  EXPECT_EQ(Linha(1, 21).substr(123), "CONTINUA...");  // the last record's row
  EXPECT_EQ(Corpo(2, 11), a126);
  EXPECT_EQ(Corpo(2, 12), b74);
  EXPECT_EQ(Linha(2, 13), "");
  EXPECT_EQ(Linha(2, 24).substr(75, 15), "          0,000");
}

TEST_F(TressalTest, ObservationSlices) {
  struct Caso {
    std::string memo;
    std::vector<std::string> fatias;  // from line 13 on
  };
  const std::string a(126, 'A'), b(126, 'B'), c(126, 'C');
  // The text is cut every 126 characters. In the second case 8 + 2 + 7 + 109 = 126 ends the first
  // slice, and 257 characters in all are enough for a third. The last case has 252 + 1 = 253, one
  // short, so its X is dropped.
  const Caso casos[] = {
      {"Z", {}},  // one character is not printed
      // Each slice trimmed; a line break inside a slice prints as a blank.
      {"PRIMEIRA\r\nSEGUNDA" + std::string(109, ' ') + b + "  FIM", {"PRIMEIRA  SEGUNDA", b, "FIM"}},
      {a + b + c + "DESCARTADO", {a, b, c}},  // past 378 characters nothing more
      {a + b + "X", {a, b}},                  // the third slice needs more than 253 characters
  };
  for (const Caso& caso : casos) {
    TearDown();
    SetUp();
    Relatorio(Registros(1));
    form_->Memo1->SetText(caso.memo);
    Imprime();
    EXPECT_EQ(Corpo(1, 12), kEstrelas);
    int linha = 13;
    for (const std::string& f : caso.fatias) EXPECT_EQ(Corpo(1, linha++), f) << caso.memo.size();
    EXPECT_EQ(Linha(1, linha), "") << caso.memo.size();
    for (const PrintCall& call : form_->RDprint2->Chamadas()) {
      EXPECT_EQ(call.text.find_first_of("\r\n"), std::string::npos);
    }
  }
}

TEST_F(TressalTest, PradomarSenderNamesCompanyThreeAndTheTressalPlant) {
  struct Caso {
    std::string remetente;
    bool transferencia;
    std::string linha26, linha28;
  };
  // The exact sender text swaps in company 3's name on row 26 and the plant on row 28. Other
  // letter case or one trailing blank misses the match, and the report's own sender and shipper
  // print.
  const Caso casos[] = {
      {"PRADOMAR", false, "TRESSAL MATRIZ SA", "FRIGORIFICO TRESSAL LTDA"},
      {"Pradomar", false, "Pradomar", "EMBARCADOR SA"},   // only the exact text
      {"PRADOMAR ", false, "PRADOMAR", "EMBARCADOR SA"},
      {"PRADOMAR", true, "REMETENTE T", "EMBARCADOR T"},  // the transfer edits still win
  };
  for (const Caso& c : casos) {
    TearDown();
    SetUp();
    Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'TRESSAL MATRIZ SA')");
    Relatorio(Registros(1));
    Remetente(c.remetente);
    // The transfer edits are filled in for every case, so the first three also show that they
    // count only while CheckBox2 is checked.
    form_->CheckBox2->SetChecked(c.transferencia);
    form_->edtRemetente->SetText("REMETENTE T");
    form_->edtEmbarcador->SetText("EMBARCADOR T");
    Imprime();
    EXPECT_EQ(Linha(1, 26).substr(85), c.linha26) << c.remetente;
    EXPECT_EQ(Linha(1, 28).substr(85), c.linha28) << c.remetente;
  }
}

TEST_F(TressalTest, OnThePageWidthOfTheFormDefinitionTextsPastColumn92AreLost) {
  // Overrides the 136 columns from SetUp. The weight, columns 76 to 90, still fits within 92,
  // while the quantity at 97 is dropped.
  form_->RDprint2->SetTamanhoQteColunas(92);
  Relatorio(Registros(1));
  Imprime();
  EXPECT_EQ(Corpo(1, 11), "ITEM 1" + std::string(61, ' ') + "          1,000");
  const auto& erros = form_->RDprint2->Erros();
  EXPECT_NE(std::find(erros.begin(), erros.end(), "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 11, Coluna 97"),
            erros.end());
  EXPECT_NE(std::find(erros.begin(), erros.end(), "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 34, Coluna 126"),
            erros.end());
}

}  // namespace
}  // namespace certs_test
