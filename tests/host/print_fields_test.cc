// refhost print as the ERP's certificate screen: the editions it lists, the working fields it
// sets from the orders it prints, and what its summary says of the lots.
#include <cstring>
#include <regex>
#include <set>
#include <vector>

#include "host/refhost_fixture.h"

namespace {

// Runs refhost print commands through the fixture's Executa and checks what they leave: the text
// page under out, the summary on standard output and the message on standard error. Imprime serves
// the prints expected to succeed; the listing and the refused print call Executa directly. Each
// printing test takes one database from Demo and keeps it for all its cases, so a case can see
// what an earlier one stored.
class ImpressaoHost : public RefhostTest {
 protected:
  std::vector<std::string> Imprime(const std::string& db, const std::string& args, std::string* resumo = nullptr) {
    const fs::path saida = dir_ / "out";
    Saida s = Executa("print " + db + " " + args + " --out " + saida.string());
    // Not an ASSERT, since gtest's fatal checks need a function returning void. After a failed
    // print the code goes on to read the page file.
    EXPECT_EQ(s.codigo, 0) << args << "\n" << s.err;
    if (resumo) *resumo = s.out;
    std::vector<std::string> linhas;
    // The arguments must begin with the edition's name, because the text up to the first space
    // also names the page file: "ex_ImpressaoGuiaTransitoRavenzo --orders 5001" reads
    // ex_ImpressaoGuiaTransitoRavenzo.txt.
    const std::string exportacao = args.substr(0, args.find(' '));
    std::istringstream texto(Le(saida / (exportacao + ".txt")));
    for (std::string l; std::getline(texto, l);) linhas.push_back(l);
    return linhas;
  }
};

// Every print entry point of the library is listed once, with its form, printer and --set names.
TEST_F(ImpressaoHost, ListNamesEveryEditionWithItsFormPrinterAndSetNames) {
  Saida s = Executa("print --list");
  ASSERT_EQ(s.codigo, 0) << s.err;
  std::set<std::string> listadas;
  std::istringstream texto(s.out);
  // Edition names start in the first column and their details are indented; insert reports false
  // for a name listed twice.
  for (std::string l; std::getline(texto, l);)
    if (!l.empty() && l[0] != ' ') EXPECT_TRUE(listadas.insert(l).second) << l;
  std::set<std::string> exportadas;
  const std::string def = Le(fs::path(SOURCE_DIR) / "shell" / "entry_points.def");
  // The leading \n accepts only entries at the start of a line, and the group captures the second
  // argument, the exported name.
  const std::regex print(R"(\nPRINT\(\d+, (\w+), \w+\))");
  for (auto it = std::sregex_iterator(def.begin(), def.end(), print); it != std::sregex_iterator(); ++it)
    exportadas.insert((*it)[1]);
  EXPECT_EQ(listadas, exportadas);
  // Equality alone would also hold for two empty sets, so the count is fixed too; it changes
  // whenever a print entry point is added or removed.
  EXPECT_EQ(listadas.size(), 38u);

  struct Caso {
    const char* edicao;
    const char* trecho;
  };
  // The newline closing each edicao stops a longer name with the same beginning from matching, and
  // puts trecho right at the start of the details.
  const Caso casos[] = {
      {"ex_impressao_certificado_sanitario_marvek\n",
       "  sanitary certificate of Marvek on RDprint1 (Epson matrix printer, 44 lines x 160 columns, 17 cpi)\n"
       "  marks the printed orders' entry lots\n"
       "  --set AdrockRadioGroup1 edSerie"},
      {"ex_impressao_guia_transito_tressal\n",
       "  transit guide of Tressal on RDprint2 (HP graphic printer, 50 lines x 136 columns, 10 cpi)\n"
       "  marks no lots\n"},
      {"ex_impressao_certificado_sanitario_avulso_norvika\n",
       "  stand-alone sanitary certificate of Norvika on RDprint1 (Epson matrix printer, 44 lines x 136 columns, "
       "17 cpi)\n  typed items (--item), no lots marked\n  --set Memo1 Edit2"},
  };
  for (const Caso& c : casos) {
    const size_t i = s.out.find(c.edicao);
    ASSERT_NE(i, std::string::npos) << c.edicao;
    // Compares only as many characters as trecho has, so a trecho may stop in the middle of the
    // --set list.
    EXPECT_EQ(s.out.compare(i + std::strlen(c.edicao), std::strlen(c.trecho), c.trecho), 0)
        << s.out.substr(i, 400);
  }
  // The Marvek certificate's footer prints the consignee the host leaves in ConsignatarioAnterior.
  const size_t marvek = s.out.find("ex_impressao_certificado_sanitario_marvek\n");
  // The block ends where the next line starting with ex_ begins. For the last edition find gives
  // npos, and substr cuts the oversized length at the end of the text.
  const std::string bloco = s.out.substr(marvek, s.out.find("\nex_", marvek + 1) - marvek);
  for (const char* nome : {" edit_consignatario", " ConsignatarioAnterior", " NumeroDocumento", " ColunaBase"})
    EXPECT_NE(bloco.find(nome), std::string::npos) << nome << "\n" << bloco;
  EXPECT_EQ(bloco.find(" Edit2"), std::string::npos) << bloco;
}

// The consignee and the footer totals come from the orders printed: one order's consignee, or
// "DIVERSOS" when the orders' differ; a --set still wins.
TEST_F(ImpressaoHost, TheHostSetsTheConsigneeAndTotalsFromTheOrders) {
  const std::string db = Demo();
  struct Caso {
    std::string args;
    // Line and column count from 1, and columns count bytes.
    int linha;
    size_t coluna;
    std::string esperado;
  };
  const Caso casos[] = {
      {"ex_impressao_certificado_sanitario_marvek --orders 5001", 27, 103, "Supermercados Bom Preco Ltda"},
      {"ex_impressao_certificado_sanitario_marvek --orders 5001,5002", 27, 103, "DIVERSOS"},
      {"ex_impressao_certificado_sanitario_marvek --orders 5001 --set ConsignatarioAnterior=OUTRO", 27, 103, "OUTRO"},
      // The Ravenzo guide's footer prints the host's totals: 1.201,350 + 902,100 kg, 60 + 45 pieces.
      {"ex_ImpressaoGuiaTransitoRavenzo --orders 5001", 22, 77, "2.103,450         105,00"},
  };
  for (const Caso& c : casos) {
    const std::vector<std::string> linhas = Imprime(db, c.args);
    ASSERT_GE(linhas.size(), static_cast<size_t>(c.linha)) << c.args;
    const std::string& l = linhas[static_cast<size_t>(c.linha - 1)];
    // Column 103 is offset 102. A line too short for the column is compared whole, as substr would
    // throw when the offset lies past the end.
    EXPECT_EQ(l.size() >= c.coluna ? l.substr(c.coluna - 1, c.esperado.size()) : l, c.esperado) << c.args << "\n" << l;
  }
}

// The summary says why the orders' lots were or were not marked.
TEST_F(ImpressaoHost, TheSummarySaysWhyLotsWereOrWereNotMarked) {
  const std::string db = Demo();
  // Order 5998 gets an invoice with one product line but no entry lot, so it can be printed yet
  // has nothing to mark.
  Sql(db, "INSERT INTO ORVAN_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
          "SEQUENCIAL_ROMANEIO) VALUES (5998, 29998, 1, 201, 1);\n"
          "INSERT INTO ORVAN_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, CODIGO_CLIENTE, "
          "SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (7998, 1, 199998, '1', 201, 5998, 1, 'I');\n"
          "INSERT INTO ORVAN_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, "
          "QUANTIDADE, PESO) VALUES (7998, 7998, 4, 1, 10);\n");
  const std::string bolvane = "ex_impressao_certificado_sanitario_bolvane --orders 5001,5002 --set NumeroDocumento=7";
  struct Caso {
    std::string args, resumo;
  };
  // The order of the cases matters: the first bolvane print marks 4 lots with document 7, so the
  // same print again finds those 4 already carrying it and marks 0. The 4 lots of establishment
  // 1711 are reported both times.
  const Caso casos[] = {
      {bolvane, "4 lot(s) marked (4 lot(s) of establishment 1711 not marked: the company's SIF is 2543)\n"},
      {bolvane, "0 lot(s) marked (4 lot(s) of establishment 1711 not marked: the company's SIF is 2543; "
                "4 lot(s) already carried this document)\n"},
      {"ex_impressao_certificado_sanitario_ferdal --orders 5001", "0 lot(s) marked (the edition marks no lots)\n"},
      {"ex_impressao_certificado_sanitario_bolvane --orders 5998", "0 lot(s) marked (the orders have no entry lots)\n"},
  };
  for (const Caso& c : casos) {
    std::string resumo;
    Imprime(db, c.args, &resumo);
    EXPECT_NE(resumo.find(", 0 refused position(s), " + c.resumo), std::string::npos) << c.args << "\n" << resumo;
  }
  // An order without invoice lines is refused by the edition; the host names what is missing.
  Sql(db, "DELETE FROM ORVAN_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = 7998;\n");
  // Imprime expects exit code 0, so this refusal is run directly.
  Saida s = Executa("print " + db + " ex_impressao_certificado_sanitario_bolvane --orders 5998 --out " +
                    (dir_ / "out").string());
  EXPECT_EQ(s.codigo, 1);
  EXPECT_NE(s.err.find("Não há produtos para imprimir!\n"
                       "ex_impressao_certificado_sanitario_bolvane: the orders have no product lines: no invoice"),
            std::string::npos)
      << s.err;
}

}  // namespace
