// The reference host plays the ERP's certificate screen: its report query takes the invoices
// generated or issued ('G', 'I') and computes consignee and destination over the whole print.
#include <gtest/gtest.h>

#include "refhost_fixture.h"

namespace {

// The demo orders 5001 and 5002 share load 1 and go to two customers in two cities.
struct CasoDiversos {
  const char* pedidos;
  std::vector<std::string> presentes, ausentes;
};

TEST_F(RefhostTest, ConsigneeAndDestinationAreDiversosWhenThePrintedOrdersDiffer) {
  const std::string db = Demo();
  const CasoDiversos casos[] = {
      {"5001", {"Supermercados Bom Preco Ltda", "Porto Alegre - RS"}, {"DIVERSOS"}},
      {"5002", {"Distribuidora de Alimentos Litoral Sul Ltda", "Florianopolis - SC"}, {"DIVERSOS"}},
      {"5001,5002", {"DIVERSOS"}, {"Supermercados", "Distribuidora", "Porto Alegre", "Florianopolis"}},
  };
  // Editions that print the report's consignee and destination as they come.
  for (const char* exportacao : {"ex_impressao_certificado_sanitario_ferdal", "ex_impressao_certificado_sanitario_tressal"}) {
    for (const CasoDiversos& c : casos) {
      SCOPED_TRACE(std::string(exportacao) + " --orders " + c.pedidos);
      const fs::path saida = dir_ / "out";
      Saida s = Executa("print " + db + " " + exportacao + " --orders " + c.pedidos + " --out " + saida.string());
      ASSERT_EQ(s.codigo, 0) << s.err;
      const std::string texto = Le(saida / (std::string(exportacao) + ".txt"));
      for (const std::string& p : c.presentes) EXPECT_NE(texto.find(p), std::string::npos) << p << "\n" << texto;
      for (const std::string& a : c.ausentes) EXPECT_EQ(texto.find(a), std::string::npos) << a << "\n" << texto;
    }
  }
}

// An order whose invoice is not generated or issued has nothing to print: no edition prints a
// blank official form for it, and no lot of it is marked.
TEST_F(RefhostTest, AnOrderWithoutAnIssuedInvoiceIsRefusedByEveryEdition) {
  const std::string db = Demo();
  ASSERT_EQ(Sql(db, "UPDATE ORVAN_MAT.NOTA_SAIDA SET SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = 5001;\n"), "");
  const std::string lotes = "SELECT ID_LOTE_ENTRADA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO FROM ORVAN_PCP.LOTE_ENTRADA ORDER BY 1;\n";
  const std::string antes = Sql(db, lotes);
  Saida lista = Executa("print --list");
  ASSERT_EQ(lista.codigo, 0);
  std::stringstream ss(lista.out);
  int edicoes = 0;
  for (std::string l; std::getline(ss, l);) {
    if (l.rfind("ex", 0) != 0 || l.find("_avulso_") != std::string::npos) continue;
    ++edicoes;
    SCOPED_TRACE(l);
    const fs::path saida = dir_ / "out";
    Saida s = Executa("print " + db + " " + l + " --orders 5001 --set NumeroDocumento=77 --out " + saida.string());
    EXPECT_EQ(s.codigo, 1) << s.out;
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(s.err.rfind(l + ": Não há produtos para imprimir!\n", 0), 0u) << s.err;
    EXPECT_FALSE(fs::exists(saida / (l + ".txt")));
  }
  EXPECT_EQ(edicoes, 36);
  EXPECT_EQ(Sql(db, lotes), antes);
}

// Printed with an issued one, such an order is left out of the print: the certificate is the
// issued order's alone, and only its lots carry the document.
TEST_F(RefhostTest, AnOrderWithoutAnIssuedInvoiceIsLeftOutOfTheOthersPrint) {
  const std::string db = Demo();
  ASSERT_EQ(Sql(db, "UPDATE ORVAN_MAT.NOTA_SAIDA SET SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = 5001;\n"), "");
  const std::string lotes =
      "SELECT IP.SEQUENCIAL_PEDIDO, COUNT(*) FROM ORVAN_VEN.ITEM_PEDIDO IP, ORVAN_VEN.ITEM_PEDIDO_LOTE IPL, "
      "ORVAN_PCP.LOTE_ENTRADA LE WHERE IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO "
      "AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE AND LE.NUMERO_DOCUMENTO = 77 "
      "GROUP BY IP.SEQUENCIAL_PEDIDO ORDER BY 1;\n";
  // Editions that check and mark the orders of key 0 as a set, and one that marks line by line.
  for (const char* exportacao : {"ex_impressao_certificado_sanitario_bolvane", "ex_impressao_certificado_sanitario_quintor"}) {
    SCOPED_TRACE(exportacao);
    ASSERT_EQ(Sql(db, "UPDATE ORVAN_PCP.LOTE_ENTRADA SET NUMERO_DOCUMENTO = NULL, TIPO_DOCUMENTO = NULL;\n"), "");
    const fs::path saida = dir_ / "out";
    Saida s = Executa("print " + db + " " + exportacao + " --orders 5001,5002 --set NumeroDocumento=77 --out " +
                      saida.string());
    ASSERT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(s.err, std::string(exportacao) + ": order 5001 left out: no invoice of it (ORVAN_MAT.NOTA_SAIDA) in "
                     "situation 'G' or 'I' with items\n");
    const std::string texto = Le(saida / (std::string(exportacao) + ".txt"));
    EXPECT_NE(texto.find("Distribuidora de Alimentos Litoral Sul Ltda"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("DIVERSOS"), std::string::npos) << texto;
    EXPECT_EQ(Sql(db, lotes).rfind("SEQUENCIAL_PEDIDO|COUNT(*)\n5002|", 0), 0u) << Sql(db, lotes);
    EXPECT_EQ(Sql(db, lotes).find("5001|"), std::string::npos) << Sql(db, lotes);
  }
}

}  // namespace
