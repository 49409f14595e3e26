// The receiving-order screens end to end: every command of the list and detail screens (and of
// the windows they open) driven through refhost and the shipped library on the demo plant,
// checked by what the user sees and what the database holds afterwards.
#include "host/refhost_fixture.h"

namespace {

class TelasRecebimento : public RefhostTest {};

// The list base's filter (Ctrl+F or the button) and its criteria on the receiving list, whose
// own conditions come before the filter's block.
TEST_F(TelasRecebimento, FiltroRestringeELimpaALista) {
  const std::string db = Demo();
  Saida s = Roteiro(db,
                    "open modal\n"
                    "  expect rows View_OrdemRecebimento 8\n"
                    // The connector of the first criterion is not used.
                    "  when F_FiltroGlobal2\n"
                    "    click DBNavigator1Insert\n"
                    "    select DBComboBox3 OU\n"
                    "    select DBComboBox1 NOME_ENTIDADE\n"
                    "    select DBComboBox2 CONTENDO\n"
                    "    type DBEdit1 Rio Pardo\n"
                    "    click B_OK\n"
                    "  end\n"
                    "  key Ctrl+F\n"
                    "  expect no-message\n"
                    "  expect rows View_OrdemRecebimento 2\n"
                    "  expect cell View_OrdemRecebimento 1 ID_RECEPCAO_PRODUTO 1001\n"
                    "  expect cell View_OrdemRecebimento 2 ID_RECEPCAO_PRODUTO 1004\n"
                    // The accepted criteria come back; a new one goes before them, so the
                    // first one's OU now joins them.
                    "  when F_FiltroGlobal2\n"
                    "    expect value DBEdit1 Rio Pardo\n"
                    "    click DBNavigator1Insert\n"
                    "    select DBComboBox1 ID_RECEPCAO_PRODUTO\n"
                    "    select DBComboBox2 IGUAL\n"
                    "    type DBEdit1 1006\n"
                    "    click B_OK\n"
                    "  end\n"
                    "  click B_Filtro\n"
                    "  expect rows View_OrdemRecebimento 3\n"
                    // A criterion the server refuses leaves the list as it was.
                    "  when F_FiltroGlobal2\n"
                    "    select DBComboBox1 ID_RECEPCAO_PRODUTO\n"
                    "    select DBComboBox2 MAIOR\n"
                    "    type DBEdit1 abc\n"
                    "    click B_OK\n"
                    "  end\n"
                    "  click B_Filtro\n"
                    "  expect message Erro no Critério de Seleção!\n"
                    "  expect rows View_OrdemRecebimento 3\n"
                    // Removing every criterion shows the whole list again, in its order.
                    "  when F_FiltroGlobal2\n"
                    "    click DBNavigator1Delete\n"
                    "    click DBNavigator1Delete\n"
                    "    click B_OK\n"
                    "  end\n"
                    "  click B_Filtro\n"
                    "  expect no-message\n"
                    "  expect rows View_OrdemRecebimento 8\n"
                    "  expect cell View_OrdemRecebimento 8 ID_RECEPCAO_PRODUTO 1005\n"
                    "  click B_Sair\n"
                    "end\n");
  EXPECT_EQ(s.codigo, 0) << s.err;
}

}  // namespace
