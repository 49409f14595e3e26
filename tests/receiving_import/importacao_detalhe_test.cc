// The import detail form around the parsers: enabling by status, adding and removing files,
// the dispatcher's checks, the header and the inconsistency report.
#include "framework/pesquisa_global5.h"
#include "import_fixture.h"
#include "receiving_import/importacao_comum.h"

namespace {

// Drives the import detail form through its buttons and its own methods, on a semicolon-delimited
// layout that the fixture registers and assigns to the supplier. A click on the add button takes a
// typed or chosen path, asks for confirmation and runs the import, after which the tests look at
// the stored rows, the item list, the labels and the status. Answers to dialogs are queued before
// the click that opens them. Tests that call importaArquivo directly get its refusals as
// exceptions, while those that click read them as messages. The last tests cover value conversion,
// the text helpers and the stored copy of a large file.
constexpr int kLayout = 940;
// The values follow the order of the fields registered by the fixture: product, box, date, weight.
// The line imports without findings.
const std::string kLinha = "941;0000000001;25/02/2022;20.5";

class ImportacaoDetalheTest : public ImportTest {
 protected:
  ImportacaoDetalheTest() {
    Layout(kLayout, "P", {{"CODIGO_PRODUTO", "XXX"}, {"NUMERO_CAIXA", "9999999999"},
                          {"DATA_PRODUCAO", "DD/MM/YYYY"}, {"PESO", "999.999"}});
    // The supplier, the header record and the main row each hold a layout id, and all three must
    // name the same one. A supplier with a different layout makes the add button refuse the file,
    // as a later test shows.
    Exec("UPDATE ORVAN_MAT.FORNECEDOR SET ID_LAYOUT_ARQUIVO_EXP_REC = 940 WHERE CODIGO_FORNECEDOR = 104");
    form().DadosArquivoHeader.id_layout_arquivo_exp_rec = kLayout;
    form().MainTable->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->SetAsInteger(kLayout);
    // The parameter has to be set before the query opens, since it selects the items of this
    // import.
    form().Q_ItensImportados->ParamByName("ID_IMPORTACAO_PRODUTO").SetAsInteger(kImportacao);
    form().Q_ItensImportados->Open();
  }
  // The click runs inside ui().Run, so tests read a failure from the messages shown and need no
  // catch.
  void Adiciona() {
    ui().Run([&] { form().btnAdicionaArquivoClick(form().btnAdicionaArquivo); });
  }
};

TEST_F(ImportacaoDetalheTest, ControlsFollowTheStatus) {
  auto& f = form();
  struct Caso {
    std::string status;
    bool editavel, importar;
    std::string caption;
  };
  const std::vector<Caso> casos = {
      {"P", true, true, "&Importar"},
      {"I", false, true, "&Desfaz Importação"},
      {"C", false, false, "&Importar"},
      {"D", true, true, "&Importar"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.status);
    // A text is put in before each call, so that the empty path below is the work of
    // habilitaControles.
    f.edtCaminhoArquivo->SetText("x.txt");
    f.habilitaControles(c.status);
    EXPECT_EQ(f.edtCaminhoArquivo->Text(), "");
    EXPECT_EQ(f.edtCaminhoArquivo->ReadOnly(), !c.editavel);
    EXPECT_EQ(f.edtCaminhoArquivo->Color(), c.editavel ? clWindow : clBtnFace);
    EXPECT_EQ(f.B_Grava->Enabled(), c.editavel);
    EXPECT_EQ(f.Grava1->Enabled(), c.editavel);
    EXPECT_EQ(f.btnAdicionaArquivo->Enabled(), c.editavel);
    EXPECT_EQ(f.btnRemoveArquivo->Enabled(), c.editavel);
    EXPECT_EQ(f.B_Importar->Enabled(), c.importar);
    EXPECT_EQ(f.B_Importar->Caption(), c.caption);
  }
  // Any other status changes nothing but the path.
  f.edtCaminhoArquivo->SetText("x.txt");
  // The last case, D, left the controls enabled, so the caption and button checked below show that
  // state surviving the call.
  f.habilitaControles("X");
  EXPECT_EQ(f.edtCaminhoArquivo->Text(), "");
  EXPECT_EQ(f.B_Importar->Caption(), "&Importar");
  EXPECT_TRUE(f.btnAdicionaArquivo->Enabled());
}

TEST_F(ImportacaoDetalheTest, AddingATypedFileAsksFirst) {
  const std::string caminho = Arquivo("itens.txt", {kLinha});
  form().habilitaControles("P");

  // The added suffix makes a path that does not exist. The refusal comes without a question, so no
  // answer is queued.
  form().edtCaminhoArquivo->SetText(caminho + ".nao");
  Adiciona();
  EXPECT_EQ(ui().LastMessage().Text, "Falha ao importar o arquivo.\rArquivo informado não localizado. Por favor verifique.");
  EXPECT_EQ(form().edtCaminhoArquivo->Text(), "");

  // The path has to be typed again, since the attempt before emptied the box.
  form().edtCaminhoArquivo->SetText(caminho);
  ui().Answer(mrNo);
  Adiciona();
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 0);

  form().edtCaminhoArquivo->SetText(caminho);
  ui().Answer(mrYes);
  Adiciona();
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 1);
  EXPECT_EQ(form().Q_ItensImportados->RecordCount(), 1);
  // The add leaves the main row in edit mode, with its changes not yet posted.
  EXPECT_EQ(form().MainTable->State(), dsEdit);
  EXPECT_EQ(Status(), "P");

  // Through the open-file dialog.
  ui().ChooseFile(Arquivo("outro.txt", {"942;0000000002;25/02/2022;20.5"}));
  ui().Answer(mrYes);
  Adiciona();
  EXPECT_EQ(form().Q_ItensImportados->RecordCount(), 2);
  // Two items of 20.5 make 41, shown with a decimal comma and three places.
  EXPECT_EQ(form().lblTotalPesoLiquido->Caption(), "41,000");
  EXPECT_EQ(form().Q_ItensImportados->FieldByName("PESO_LIQUIDO")->DisplayText(), "20,500");
}

TEST_F(ImportacaoDetalheTest, FindingsOpenTheReportAndTheNextFileStartsClean) {
  form().habilitaControles("P");
  // Two faults in one line, an unknown product and a box number of zeros, give the two findings
  // counted below.
  form().edtCaminhoArquivo->SetText(Arquivo("ruim.txt", {"777;0000000000;25/02/2022;20.5"}));
  ui().Answer(mrYes);
  Adiciona();
  EXPECT_EQ(Inconsistencias().size(), 2u);
  ASSERT_FALSE(ui().ModalLog().empty());
  // The report preview opens by itself as a modal form once the run has findings.
  EXPECT_EQ(ui().ModalLog().back().FormName, "F_Preview");
  EXPECT_EQ(Status(), "D");
  // The report lists every finding under the file's name.
  form().ppRelInconsistencia->Prepare();
  ASSERT_EQ(form().ppRelInconsistencia->PageCount(), 1);
  std::string pagina;
  // Joins the page's lines into one text, which is also printed when an expected piece is not
  // found.
  for (const std::string& l : form().ppRelInconsistencia->Pages()[0].Lines()) pagina += l + "\n";
  for (const char* texto : {"Importação de Produtos", "ruim.txt", "Número da Caixa não informado",
                            "Produto (777)", "Vestrano - Sistemas Corporativos"})
    EXPECT_NE(pagina.find(texto), std::string::npos) << texto << "\n" << pagina;

  form().edtCaminhoArquivo->SetText(Arquivo("boa.txt", {kLinha}));
  ui().Answer(mrYes);
  Adiciona();
  // Nothing in the test closed the old findings: adding the next file has cleared them.
  EXPECT_TRUE(Inconsistencias().empty());
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 1);
  EXPECT_EQ(Status(), "D");  // a successful run keeps the status
}

TEST_F(ImportacaoDetalheTest, SupplierWithAnotherLayoutClosesAnEmptyImport) {
  // The form still holds layout 940 while the supplier now points to 941, and this mismatch is
  // what the add button detects.
  Layout(941, "P", {});
  Exec("UPDATE ORVAN_MAT.FORNECEDOR SET ID_LAYOUT_ARQUIVO_EXP_REC = 941 WHERE CODIGO_FORNECEDOR = 104");
  form().habilitaControles("P");
  form().edtCaminhoArquivo->SetText(Arquivo("itens.txt", {kLinha}));
  ui().Answer(mrNo);  // closing: the base offers to save the pending row
  Adiciona();
  // The first message is compared, not the last, because the question about saving follows it.
  EXPECT_EQ(ui().Messages().front().Text.rfind("Para importar um arquivo com layout diferente", 0), 0u);
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 0);
}

TEST_F(ImportacaoDetalheTest, DispatcherChecksBeforeAnyParser) {
  const std::string caminho = Arquivo("itens.txt", {kLinha});
  TQuery* t = form().MainTable;
  struct Caso {
    std::string coluna;
    Variant valor;
    std::string mensagem;
  };
  const std::vector<Caso> casos = {
      {"CODIGO_EMPRESA", Variant(0), "ATENÇÃO! É necessário informar a empresa. Por favor verifique."},
      {"CODIGO_FORNECEDOR", Variant::Null(), "ATENÇÃO! É necessário informar o fornecedor. Por favor verifique."},
  };
  for (const Caso& c : casos) {
    // The old value is kept and put back after the case, so each case fails for its own column
    // only.
    Variant antes = t->FieldByName(c.coluna)->Value();
    t->FieldByName(c.coluna)->SetValue(c.valor);
    try {
      // Called directly and not through the click, so the exception reaches the catch below.
      form().importaArquivo(caminho, kLayout);
      // Reached only when no exception came, which would otherwise pass unnoticed.
      ADD_FAILURE() << c.coluna;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.mensagem);
    }
    t->FieldByName(c.coluna)->SetValue(antes);
  }
  try {
    form().importaArquivo(caminho + ".nao", kLayout);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "ATENÇÃO! Aquivo informado não existe. Por favor verifique.");
  }
  // No parser reads a pipe-delimited layout: refused, not handed to another format's parser.
  Layout(942, "I", {{"NUMERO_CAIXA", "9999999999"}});
  // The file exists and is well formed, so the kind of the layout is the only reason left to
  // refuse it.
  try {
    form().importaArquivo(caminho, 942);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "ATENÇÃO! O formato do layout de importação não é suportado. Por favor verifique.");
  }
  // These checks come before any parser and leave the status alone, unlike a refusal inside a
  // parser, which marks the import D.
  EXPECT_EQ(Status(), "P");
}

TEST_F(ImportacaoDetalheTest, RemovingAFileTakesItsItemsWhilePendingOrDivergent) {
  form().habilitaControles("P");
  form().edtCaminhoArquivo->SetText(Arquivo("itens.txt", {kLinha}));
  ui().Answer(mrYes);
  Adiciona();
  ASSERT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 1);

  // The search form is released through Free and not by delete, hence the custom deleter.
  std::unique_ptr<TF_PesquisaGlobal5, void (*)(TF_PesquisaGlobal5*)> pesquisa(
      TForm::Create<TF_PesquisaGlobal5>(nullptr), [](TF_PesquisaGlobal5* p) { p->Free(); });
  // The code under test reaches the search form through this global pointer. It is set back to
  // null at the end of the test, before the form is freed.
  F_PesquisaGlobal5 = pesquisa.get();
  // Plays the user in the search window: types part of the file name and confirms with Return.
  auto escolhe = [&](TForm&) {
    ui().Type("Word_Search", "itens", false);
    ui().PressKey(VK_RETURN);
  };

  // Processed imports keep their files.
  form().MainTable->FieldByName("STATUS")->SetAsString("I");
  ui().OnModal("F_PesquisaGlobal5", escolhe);
  ui().Answer(mrYes);
  ui().Run([&] { form().btnRemoveArquivoClick(form().btnRemoveArquivo); });
  EXPECT_EQ(ui().LastMessage().Text,
            "ATENÇÃO! A remoção de arquivos poderá ser feita somente para registros \"Pendentes\" e "
            "\"Divergentes\". Por favor verifique.");
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 1);

  form().MainTable->FieldByName("STATUS")->SetAsString("P");
  // Opens the remove button again for the pending status.
  form().habilitaControles("P");
  ui().Answer(mrYes);
  ui().Run([&] { form().btnRemoveArquivoClick(form().btnRemoveArquivo); });
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 0);
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO"), 0);
  // The list on the form is refreshed too, not just the tables.
  EXPECT_EQ(form().Q_ItensImportados->RecordCount(), 0);
  EXPECT_EQ(form().edtCaminhoArquivo->Text(), "");
  F_PesquisaGlobal5 = nullptr;
}

TEST_F(ImportacaoDetalheTest, HeaderLabels) {
  form().montaCabecalhoArquivo();
  EXPECT_EQ(form().TXT_EMPRESA->Caption(), "1 - FRIGORIFICO TESTE");
  EXPECT_EQ(form().TXT_FORNECEDOR->Caption(), "104 - FORNECEDOR TESTE");
  EXPECT_EQ(form().TXT_LAYOUT->Caption(), "940 - LAYOUT");
  EXPECT_EQ(form().TXT_DOCUMENTO->Caption(), "123456");
  EXPECT_EQ(form().TXT_SERIE->Caption(), "1");
  // For this id no layout is found, so the label keeps its separator with nothing on either side.
  form().DadosArquivoHeader.id_layout_arquivo_exp_rec = 1;
  form().montaCabecalhoArquivo();
  EXPECT_EQ(form().TXT_LAYOUT->Caption(), " - ");
}

TEST_F(ImportacaoDetalheTest, ValueConversionAndSliceTest) {
  struct Caso {
    std::string valor, tipo, mascara;
    Variant esperado;  // Null: the conversion fails
  };
  // The mask decides how a number is read. With a comma its decimals are implied: 1250 under
  // 9999,99 is divided by 100 and gives 12.5. With a point the value remains text and its comma
  // becomes a point. Blanks around a number are dropped, and a STRING keeps its leading zeros.
  const std::vector<Caso> casos = {
      {"25/02/2022", "DATA", "DD/MM/YYYY", Variant::FromDateTime(EncodeDate(2022, 2, 25))},
      {"25022022", "DATA", "DDMMYYYY", Variant::FromDateTime(EncodeDate(2022, 2, 25))},
      {"25/02/2022 10:30", "DATA", "DD/MM/YYYY HH24:MI", Variant::Null()},  // a time of day
      {"2022-02-25", "DATA", "DD/MM/YYYY", Variant::Null()},
      {" 1250 ", "REAL", "9999,99", Variant(12.5)},  // two implied decimals
      {"1,5", "REAL", "9.9", Variant("1.5")},        // stays text, with a point
      {"000123", "STRING", "999999", Variant("000123")},
      {"abc", "REAL", "99,9", Variant::Null()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor + " " + c.tipo + " " + c.mascara);
    Variant r;
    if (c.esperado.IsNull()) {
      EXPECT_ANY_THROW(form().converteValor(c.valor, c.tipo, r, c.mascara));
    } else {
      form().converteValor(c.valor, c.tipo, r, c.mascara);
      EXPECT_EQ(r, c.esperado);
      // The type is compared as well, so that the text 1.5 and the number 1.5 do not count as the
      // same result.
      EXPECT_EQ(r.VarType(), c.esperado.VarType());
    }
  }
  // Slices are not trimmed: blanks count as informed unless they are the zeros text.
  EXPECT_TRUE(form().campoInformado("AB   CD", 3, 3, "000"));
  // The arguments are text, first position, length and the text that means not informed. The same
  // three blanks count as informed against "000" and as not informed against "   ".
  EXPECT_FALSE(form().campoInformado("AB   CD", 3, 3, "   "));
  EXPECT_FALSE(form().campoInformado("AB000CD", 3, 3, "000"));
  // The slice starts past the end of the text, which counts as not informed.
  EXPECT_FALSE(form().campoInformado("AB", 3, 3, "000"));
}

// The helpers the delimited and fixed-width parsers share, on the edges of their texts.
TEST(ImportacaoComum, FieldsDelimitersAndDates) {
  using namespace importacao;
  const std::string linha = "a;;ção;d";
  const struct { int n; const char* campo; } campos[] = {{0, "a"}, {1, "a"}, {2, ""}, {3, "ção"}, {4, "d"}, {9, "d"}};
  // Field 0 is read as field 1, and a number past the end gives the last field: 9 gives d. An
  // empty field between two delimiters stays empty.
  for (const auto& c : campos) EXPECT_EQ(extraiCampo(c.n, linha, ";"), c.campo) << c.n;
  EXPECT_EQ(extraiCampo(2, "x<>y<>z", "<>"), "y");
  EXPECT_EQ(extraiCampo(2, "sem", ";"), "sem");
  // Split once per line: the same fields, also past the last one and for empty ones.
  for (const std::string texto : {linha, std::string("sem"), std::string(""), std::string(";;"), std::string("a;b;")}) {
    // Nine slots are more than any of these texts has fields, so the slots past the last one are
    // compared too.
    std::string f[9];
    extraiCampos(texto, ';', f, 9);
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(f[n - 1], extraiCampo(n, texto, ";")) << texto << " " << n;
  }
  for (std::string texto : {"", "   ", " a ", "\t\r\na b\n", "ção  ", "x", "\x01 y\x7f "}) {
    // Taken before the call, because AparaNoLugar changes the text itself.
    const std::string esperado = Trim(texto);
    AparaNoLugar(texto);
    EXPECT_EQ(texto, esperado);
  }
  // From the character after the previous delimiter: characters, not bytes.
  const struct { int n; int posicao; } posicoes[] = {{0, 2}, {1, 2}, {2, 1}, {3, 4}, {4, 0}};
  // Each position counts from just after the delimiter before it. For n = 3 the rest is "ção;d",
  // so the answer is 4, where bytes would give 6. Without a further delimiter the result is 0.
  for (const auto& p : posicoes) EXPECT_EQ(posicaoDelimitador(p.n, linha, ";"), p.posicao) << p.n;
  EXPECT_EQ(posicaoDelimitador(1, linha, ""), 0);
  EXPECT_EQ(DataDDMMYYYY("01032025"), EncodeDate(2025, 3, 1));
  EXPECT_EQ(DataDDMMYYYY("29022024"), EncodeDate(2024, 2, 29));
  // A blank in place of the leading zero is accepted: the month slice " 3" is March.
  EXPECT_EQ(DataDDMMYYYY("01 32025"), EncodeDate(2025, 3, 1));
  // Covers a 29 February outside a leap year, a day and a month out of range, a letter in the
  // year, an empty text and zeros.
  for (const char* ruim : {"29022025", "32012025", "01132025", "0103202X", "", "00000000"})
    EXPECT_THROW(DataDDMMYYYY(ruim), EConvertError) << ruim;
}

}  // namespace

namespace {

// The stored copy of a file is its text as read: CP1252 decoded, every line ending in CR LF
// whatever ended it in the file, also when it spans many of the reader's blocks.
TEST_F(ImportacaoDetalheTest, TheStoredFileIsItsTextAsRead) {
  std::string bytes, esperado;
  const char* fins[] = {"\r\n", "\n", "\r"};
  // Three endings in turn make about 940,000 bytes. A lone CR is followed by the next line's 941
  // and never by an LF, so it cannot pass for half of a CR LF.
  for (int i = 0; i < 30000; ++i) {
    std::string caixa = std::to_string(1000000000 + i);
    bytes += "941;" + caixa + ";25/02/2022;20.5" + fins[i % 3];
    esperado += "941;" + caixa + ";25/02/2022;20.5\r\n";
  }
  bytes += "941;0000000001;25/02/2022;" + Utf8ToCp1252("20.5çã");  // no break after the last line
  esperado += "941;0000000001;25/02/2022;20.5çã\r\n";
  Importa(ArquivoBruto("grande.txt", bytes), kLayout);
  EXPECT_NE(ErroDaExecucao(), "");  // the last weight is no number: the run fails, nothing stays
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO"), 0);
  // In CP1252 the two letters are one byte each, so two bytes come off here. The expected text is
  // UTF-8, where they take four bytes, just before the final CR LF: six from the end.
  bytes.resize(bytes.size() - 2);  // without the two letters it is a weight
  esperado.replace(esperado.size() - 6, 4, "");
  ui().ClearMessages();
  Importa(ArquivoBruto("grande.txt", bytes), kLayout);
  EXPECT_EQ(ErroDaExecucao(), "");
  // The 30000 lines of the loop plus the last one. The failed run stored none of their boxes, so
  // none counts as already imported.
  EXPECT_EQ(Count("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM"), 30001);
  EXPECT_EQ(VarToStr(Scalar("SELECT ARQUIVO FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO")), esperado);
}

}  // namespace
