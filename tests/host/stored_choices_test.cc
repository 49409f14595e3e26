// Stored choices shown as they are stored: the "Forma Entrada" radio groups of the detail form,
// the devolution page and the item window show the order's and the item's value, and saving
// keeps it; the look-up combos show theirs. Driven through refhost on the demo plant (orders and items stored as 'B', "Balança").
#include <string>

#include "host/refhost_fixture.h"

namespace {

TEST_F(RefhostTest, FormaEntradaGuardadaApareceEmCadaTela) {
  const std::string db = Demo();
  Saida s = Roteiro(db,
                    "open modal\n"
                    // 1008, a purchase: the detail form and its programmed item's window.
                    "  row View_OrdemRecebimento 1\n"
                    "  when F_OrdemRecebimentoDetalhe\n"
                    "    expect value DBEdt_OrdemRecebimento 1008\n"
                    "    expect value rgFormaEntrada 1\n"
                    "    expect value cmbTipoRastreabilidade Abate\n"
                    "    when F_OrdemRecebimentoDetalheItemProgramado\n"
                    "      expect value rgFormaEntrada 1\n"
                    "      click B_Grava\n"
                    "    end\n"
                    "    click B_AlteraItemProgramado\n"
                    "    expect value rgFormaEntrada 1\n"
                    "    click B_Grava\n"
                    "  end\n"
                    "  click B_Altera\n"
                    // 1006, a devolution: its page and its programmed item's window.
                    "  row View_OrdemRecebimento 3\n"
                    "  when F_OrdemRecebimentoDetalhe\n"
                    "    expect value DBEdt_OrdemRecebimento 1006\n"
                    "    expect value rgFormaEntradaDev 1\n"
                    "    expect value cbTipoPallet Exigir Leitura de Etiqueta Pallet\n"
                    "    expect value DBLookupComboBox1 Devolução\n"
                    "    when F_OrdemRecebimentoDetalheItemProgramado\n"
                    "      expect value rgFormaEntrada 1\n"
                    "      click B_Sair\n"
                    "    end\n"
                    "    click B_AlteraItemProgramadoDev\n"
                    "    click B_Grava\n"
                    "  end\n"
                    "  click B_Altera\n"
                    "  expect no-message\n"
                    "  click B_Sair\n"
                    "end\n");
  ASSERT_EQ(s.codigo, 0) << s.out << s.err;
  EXPECT_EQ(Sql(db,
                "SELECT ID_RECEPCAO_PRODUTO, FORMA_ENTRADA FROM ORVAN_VEN.RECEPCAO_PRODUTO\n"
                " WHERE ID_RECEPCAO_PRODUTO IN (1006, 1008) ORDER BY 1;\n"
                "SELECT ID_RECEPCAO_PRODUTO, FORMA_ENTRADA FROM ORVAN_VEN.RECEPCAO_ITEM_PROGRAMADO\n"
                " WHERE ID_RECEPCAO_PRODUTO IN (1006, 1008) ORDER BY 1;\n"),
            "ID_RECEPCAO_PRODUTO|FORMA_ENTRADA\n1006|B\n1008|B\n"
            "ID_RECEPCAO_PRODUTO|FORMA_ENTRADA\n1006|B\n1008|B\n");
}

}  // namespace
