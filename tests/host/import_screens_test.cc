// The layout and import screens end to end: every command a user reaches on the layout list and
// its record and copy forms, the import list and the import detail, driven through the shipped
// library by `refhost run` on the demo plant, with what the screens show and what the database
// holds afterwards.
#include <string>

#include "host/refhost_fixture.h"

namespace {

// The information button's text, line by line.
const char* const kDicaMascara =
    "Os campos Numéricos deverão ser preenchidos com Zero (quando se deseja completar com Zeros)\\n"
    "ou com Nove (quando se deseja completar com espaços em branco a esquerda).\\n"
    "Utilizar vírgula para separador de milhar, e ponto para decimal. (Ex: FM999,999.999 ou FM000,000.000)\\n"
    "\\n"
    "Os campos Alfanuméricos deverão ser preenchidos com 'X' simbolizando o tamanho máximo da string.\\n"
    "\\n"
    "Para os campos de data utilizar 'DD' para dia, 'MM' para o mês e 'YYYY' para o Ano,\\n"
    "podendo ou não fazer uso da barra. (Ex: DDMMYYYY, DD/MM/YYYY)\\n"
    "\\n"
    "E para os campos de hora, utilizar 'HH24' para formato 24 horas (padrão do Sistema)  ou 'HH' \\n"
    "para formato 12 horas. Utilizar 'MI' para Minutos e 'SS' para segundos, podendo ou não fazer\\n"
    "uso de dois pontos. (Ex: HHMISS, HH:MI:SS, HH24MISS, HH24:MI:SS)";

// The layout list with its record form and copy dialog: a new layout built field by field, a
// change, a copy and a delete, each through the buttons, short-cuts and double clicks a user has.
TEST_F(RefhostTest, LayoutScreensRunEveryCommand) {
  // The script and the queries after it share this database. The row numbers and counts below rest
  // on the demo rows as Demo() leaves them, eight active layouts and one inactive, so a layout
  // added to the demo plant shifts them.
  const std::string db = Demo();
  // A when block stands before the command that opens its form, because a modal form holds that
  // command until it closes; answers to questions are likewise given ahead of the click or key
  // that asks. The empty std::string in front is needed because kDicaMascara is a plain pointer,
  // and two C strings cannot be joined with +. Inside the script a message's line break is written
  // as backslash and n, since a real newline would end the script line.
  const std::string roteiro = std::string() +
      "open modal F_LayoutArquivoExpedicaoRecepcao\n"
      "  expect rows cxGrid1DBTableView1 8\n"
      "  expect visible B_Localiza 0\n"
      "  expect value B_Pesquisa_Principal &Copiar\n"
      "  expect cell cxGrid1DBTableView1 1 DESC_TIPO Recepção\n"
      "  expect cell cxGrid1DBTableView1 1 DESC_FORMATO Texto delimitado por ponto e vírgula\n"
      "  expect cell cxGrid1DBTableView1 2 DESC_USO_INTERNO Sim\n"
      "  select RDG_Controle Inativos\n"
      "  expect rows cxGrid1DBTableView1 1\n"
      "  expect cell cxGrid1DBTableView1 1 DESC_TIPO Expedição\n"
      "  select RDG_Controle Ativos\n"
      // New (Ins): refused twice, then a fixed-width layout built field by field.
      "  when F_LayoutArquivoExpedicaoRecepcaoDetalhe\n"
      "    expect value DBCBX_TIPO Texto delimitado por vírgula\n"
      "    expect value DBCK_ATIVO 1\n"
      "    expect enabled DBCK_USO_INTERNO 0\n"
      "    click B_Grava\n"
      "    expect message Por Favor Informe a Expedição, Recepção ou Ambas Informações\n"
      "    check DBCK_RECEPCAO 1\n"
      "    click B_Grava\n"
      "    expect message Por Favor Informe a Descrição\n"
      "    type DBE_DESCRICAO Campos Gerais - Texto Fixo\n"
      "    select DBCBX_TIPO Texto Fixo\n"
      "    expect rows cxGrid_CampoDBTableView 51\n"
      "    click BTN_TodosDireita\n"
      "    expect rows cxGridDBTableViewSelecionado 51\n"
      "    expect enabled DBCBX_TIPO 0\n"
      "    click BTN_TodosEsquerda\n"
      "    expect rows cxGridDBTableViewSelecionado 0\n"
      "    expect enabled DBCBX_TIPO 1\n"
      "    expect cell cxGrid_CampoDBTableView 1 DESCRICAO Asteriscos\n"
      "    expect cell cxGrid_CampoDBTableView 3 DESCRICAO Brancos\n"
      "    mark cxGrid_CampoDBTableView 1,3\n"
      "    click BTN_MoverDireita\n"
      "    expect cell cxGrid_CampoDBTableView 51 DESCRICAO Zeros\n"
      "    dblclick cxGrid_CampoDBTableView 51\n"
      "    expect rows cxGridDBTableViewSelecionado 3\n"
      "    expect cell cxGridDBTableViewSelecionado 3 CAMPO ZEROS\n"
      "    edit cxGridDBTableViewSelecionado 2 FORMATO XX0\n"
      "    expect message Campo \"Brancos\" somente podem ser preenchidos com X.\n"
      "    edit cxGridDBTableViewSelecionado 2 FORMATO 999\n"
      "    edit cxGridDBTableViewSelecionado 3 FORMATO 00X\n"
      "    expect message Campo \"Zeros\" somente podem ser preenchidos com 0.\n"
      "    row cxGridDBTableViewSelecionado 3\n"
      "    click BTN_Acima\n"
      "    click BTN_Acima\n"
      "    expect cell cxGridDBTableViewSelecionado 1 CAMPO ZEROS\n"
      "    row cxGridDBTableViewSelecionado 1\n"
      "    click BTN_Acima\n"
      "    expect cell cxGridDBTableViewSelecionado 1 CAMPO ZEROS\n"
      "    row cxGridDBTableViewSelecionado 1\n"
      "    click BTN_Abaixo\n"
      "    expect cell cxGridDBTableViewSelecionado 2 CAMPO ZEROS\n"
      "    click BTN_Informacao\n"
      "    expect message " + kDicaMascara + "\n"
      "    mark cxGridDBTableViewSelecionado 2\n"
      "    click BTN_MoverEsquerda\n"
      "    expect rows cxGridDBTableViewSelecionado 2\n"
      "    expect cell cxGridDBTableViewSelecionado 2 ORDEM 2\n"
      "    key Ctrl+S\n"
      "  end\n"
      "  key Ins\n"
      "  expect rows cxGrid1DBTableView1 9\n"
      "  expect cell cxGrid1DBTableView1 9 DESC_FORMATO Texto Fixo\n"
      // Change (Alt+Enter): both types ticked.
      "  row cxGrid1DBTableView1 9\n"
      "  when F_LayoutArquivoExpedicaoRecepcaoDetalhe\n"
      "    expect value DBE_DESCRICAO Campos Gerais - Texto Fixo\n"
      "    expect enabled DBCBX_TIPO 0\n"
      "    check DBCK_EXPEDICAO 1\n"
      "    click B_Grava\n"
      "  end\n"
      "  key Alt+Enter\n"
      "  expect cell cxGrid1DBTableView1 9 DESC_TIPO Expedição/Recepção\n"
      // Change (double click), typed and then discarded at the close question.
      "  row cxGrid1DBTableView1 9\n"
      "  when F_LayoutArquivoExpedicaoRecepcaoDetalhe\n"
      "    type DBE_DESCRICAO Descartada\n"
      "    answer no\n"
      "    key Esc\n"
      "    expect message Dados alterados. Deseja gravar o registro?\n"
      "  end\n"
      "  dblclick cxGrid1DBTableView1\n"
      "  when F_LayoutArquivoExpedicaoRecepcaoDetalhe\n"
      "    click B_Sair\n"
      "  end\n"
      "  click B_Altera\n"
      "  expect cell cxGrid1DBTableView1 9 DESCRICAO Campos Gerais - Texto Fixo\n"
      // Copy: the three refusals, the source chosen in the search dialog, the copy.
      "  row cxGrid1DBTableView1 1\n"
      "  when F_LayoutArquivoExpedicaoRecepcaoCopiar\n"
      "    expect value edtLayoutOrigem 1\n"
      "    expect value lblDescricaoOrigem Rio Pardo - Ponto e Vírgula\n"
      "    expect value DBCBX_Formato Texto delimitado por ponto e vírgula\n"
      "    type edtDescricaoDestino RP\n"
      "    click B_Grava\n"
      "    expect message Campo Descrição Layout Destino, obrigatório ter no mínimo o tamanho de 3 caracteres.\n"
      "    type edtLayoutOrigem 77\n"
      "    expect message Layout Origem 77 não existe!\n"
      "    expect value edtLayoutOrigem 0\n"
      "    click B_Grava\n"
      "    expect message Campo Layout Origem, obrigatório informar\n"
      "    when F_PesquisaGlobal5\n"
      "      expect cell DBGrid1 6 Descrição Boa Esperança - JSON\n"
      "      row DBGrid1 6\n"
      "      click B_OK\n"
      "    end\n"
      "    click b_Agente\n"
      "    expect value lblDescricaoOrigem Boa Esperança - JSON\n"
      "    type edtDescricaoDestino Boa Esperança - JSON Nova\n"
      "    select DBCBX_Formato JSON\n"
      "    click B_Grava\n"
      "    expect message Procedimento de cópia do Layout Arquivo Expedição/Recepção Nº 6, Concluído com sucesso!\n"
      "  end\n"
      "  click B_Pesquisa_Principal\n"
      "  expect rows cxGrid1DBTableView1 10\n"
      // Opened again and left with Esc: nothing copied.
      "  when F_LayoutArquivoExpedicaoRecepcaoCopiar\n"
      "    key Esc\n"
      "  end\n"
      "  click B_Pesquisa_Principal\n"
      "  expect rows cxGrid1DBTableView1 10\n"
      "  expect cell cxGrid1DBTableView1 10 DESCRICAO Boa Esperança - JSON Nova\n"
      // Delete: answered No on the button, Yes on Ctrl+Del.
      "  row cxGrid1DBTableView1 10\n"
      "  answer no\n"
      "  click B_Exclui\n"
      "  expect message Deseja excluir registro?\n"
      "  expect rows cxGrid1DBTableView1 10\n"
      "  row cxGrid1DBTableView1 10\n"
      "  answer yes\n"
      "  key Ctrl+Del\n"
      "  expect message Deseja excluir registro?\n"
      "  expect rows cxGrid1DBTableView1 9\n"
      // New from the button: saved with Ins, which opens the next new layout; that one's
      // defaults are discarded at the close question.
      "  when F_LayoutArquivoExpedicaoRecepcaoDetalhe\n"
      "    type DBE_DESCRICAO Campos Gerais - JSON\n"
      "    check DBCK_EXPEDICAO 1\n"
      "    check DBCK_ATIVO 0\n"
      "    select DBCBX_TIPO JSON\n"
      // The format combo takes no typing.
      "    key DBCBX_TIPO T\n"
      "    expect value DBCBX_TIPO JSON\n"
      "    key Ins\n"
      "    expect value DBE_DESCRICAO \n"
      "    expect value DBCBX_TIPO Texto delimitado por vírgula\n"
      "    answer no\n"
      "    click B_Sair\n"
      "    expect message Dados alterados. Deseja gravar o registro?\n"
      "  end\n"
      "  click B_Novo\n"
      "  expect rows cxGrid1DBTableView1 9\n"
      "  select RDG_Controle Inativos\n"
      "  expect rows cxGrid1DBTableView1 2\n"
      "  key Alt+F4\n"
      "end\n";
  // The list counts trace the changes: 8 active layouts, 9 after the fixed-width one, 10 after the
  // copy, 9 after the delete. The last JSON layout is saved with DBCK_ATIVO 0, so the active list
  // stays at 9 while the inactive one grows from 1 to 2. In the field lists, row 51 is still Zeros
  // after two of the 51 available fields were moved, so moving these filler fields does not take
  // them out of the available list.
  Saida s = Roteiro(db, roteiro);
  // The screen checks live inside the script, so its exit code stands for them all, and s.err is
  // printed to tell which step stopped. ASSERT ends the test here because the rows below only make
  // sense after a complete run.
  ASSERT_EQ(s.codigo, 0) << s.err;
  // Ids from 10 up belong to layouts this run created. The selected fields start as ASTERISCOS,
  // BRANCOS, ZEROS; two moves up put ZEROS first, a third changes nothing, one move down makes it
  // second, and moving it back left leaves ASTERISCOS 1 and BRANCOS 2. BRANCOS keeps the mask 999,
  // as the refused XX0 was not stored. The fixed-width layout has both types ticked by the later
  // change, and the description Descartada must not appear.
  EXPECT_EQ(Sql(db,
                "SELECT DESCRICAO, EXPEDICAO, RECEPCAO, FORMATO, ATIVO, USO_INTERNO\n"
                "  FROM ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC WHERE ID_LAYOUT_ARQUIVO_EXP_REC >= 10 ORDER BY 1;\n"
                "SELECT C.CAMPO, C.FORMATO, C.ORDEM FROM ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS C\n"
                "  JOIN ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC L ON L.ID_LAYOUT_ARQUIVO_EXP_REC = C.ID_LAYOUT_ARQUIVO_EXP_REC\n"
                " WHERE L.ID_LAYOUT_ARQUIVO_EXP_REC >= 10 ORDER BY C.ORDEM;\n"
                // The deleted copy took its fields along.
                "SELECT COUNT(*) N FROM ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS C WHERE NOT EXISTS\n"
                " (SELECT 1 FROM ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC L\n"
                "   WHERE L.ID_LAYOUT_ARQUIVO_EXP_REC = C.ID_LAYOUT_ARQUIVO_EXP_REC);\n"),
            "DESCRICAO|EXPEDICAO|RECEPCAO|FORMATO|ATIVO|USO_INTERNO\n"
            "Campos Gerais - JSON|1|0|J|0|0\n"
            "Campos Gerais - Texto Fixo|1|1|F|1|0\n"
            "CAMPO|FORMATO|ORDEM\n"
            "ASTERISCOS|X|1\n"
            "BRANCOS|999|2\n"
            "N\n"
            "0\n");
}

// The layout list's filter (Ctrl+F, the button) narrows the list whichever radio item is
// chosen, and clearing it gives the whole list back; printing (button or Ctrl+P) shows the
// grid's listing, then the current layout's sheet.
TEST_F(RefhostTest, LayoutListFiltersAndPrints) {
  // The script only reads layouts, so the counts of 8 active and 1 inactive hold from start to
  // end, and a smaller count can come only from the filter.
  const std::string db = Demo();
  // One print command opens two windows in turn, so two when blocks wait ahead of it, in the order
  // the windows appear: the grid's listing first, the current layout's sheet second. The filter on
  // "Pa" cuts the active list from 8 to 2 and still lets the one inactive layout through, because
  // Padrão contains it. Reopening the filter form must show the old condition, Pa, which is then
  // deleted to bring the 8 rows back. The second listing shows both Rio Pardo and Pantanal
  // although only row 1 is current, while the sheet follows the current row.
  Saida s = Roteiro(db,
      "open modal F_LayoutArquivoExpedicaoRecepcao\n"
      "  when F_FiltroGlobal2\n"
      "    click DBNavigator1Insert\n"
      "    select DBComboBox1 DESCRICAO\n"
      "    select DBComboBox2 CONTENDO\n"
      "    type DBEdit1 Pa\n"
      "    click B_OK\n"
      "  end\n"
      "  key Ctrl+F\n"
      "  expect no-message\n"
      "  expect rows cxGrid1DBTableView1 2\n"
      "  expect cell cxGrid1DBTableView1 2 DESCRICAO Pantanal - Texto Fixo\n"
      "  select RDG_Controle Inativos\n"
      "  expect rows cxGrid1DBTableView1 1\n"
      "  expect cell cxGrid1DBTableView1 1 DESCRICAO Expedição Padrão Clientes\n"
      "  select RDG_Controle Ativos\n"
      "  row cxGrid1DBTableView1 2\n"
      "  when ReportPreviewWindow\n"
      "    expect page Viewer Listagem Layout Arquivo Expedição/Recepção\n"
      "    expect page Viewer Pantanal\n"
      "    click B_Fechar\n"
      "  end\n"
      "  when F_Preview\n"
      "    expect value L_Status Página 1 de 1\n"
      "    expect page ppViewer1 Pantanal - Texto Fixo\n"
      "    expect page ppViewer1 Texto Fixo\n"
      "    expect page ppViewer1 Sequência de Abate\n"
      "    click B_Sair\n"
      "  end\n"
      "  click B_Print\n"
      "  when F_FiltroGlobal2\n"
      "    expect value DBEdit1 Pa\n"
      "    click DBNavigator1Delete\n"
      "    click B_OK\n"
      "  end\n"
      "  click B_Filtro\n"
      "  expect rows cxGrid1DBTableView1 8\n"
      "  row cxGrid1DBTableView1 1\n"
      "  when ReportPreviewWindow\n"
      "    expect page Viewer Rio Pardo\n"
      "    expect page Viewer Pantanal\n"
      "    click B_Fechar\n"
      "  end\n"
      "  when F_Preview\n"
      "    expect page ppViewer1 Rio Pardo - Ponto e Vírgula\n"
      "    expect page ppViewer1 Número do Documento\n"
      "    click B_Sair\n"
      "  end\n"
      "  key Ctrl+P\n"
      "  click B_Sair\n"
      "end\n");
  // No database check follows, so EXPECT is enough: the script's own expectations are the whole
  // test.
  EXPECT_EQ(s.codigo, 0) << s.err;
}

// Only forms the library registers open by name; the receiving list keeps its entry point.
TEST_F(RefhostTest, OpenByNameTakesOnlyTheLibrarysRegisteredForms) {
  // One database serves all three cases, since each script is turned down at its first line,
  // before a screen opens that could change a row.
  const std::string db = Demo();
  const struct {
    const char* roteiro;
    const char* erro;
  } casos[] = {
      {"open modal F_Nenhum\nend\n", "line 1: the library has no form F_Nenhum to open"},
      {"open modal F_OrdemRecebimentoDetalhe\nend\n", "line 1: the library has no form F_OrdemRecebimentoDetalhe to open"},
      {"open modeless F_LayoutArquivoExpedicaoRecepcao\n", "line 1: open modeless | open modal [FORM]"},
  };
  // The checks in this loop are EXPECTs, so one wrong message does not hide the results of the
  // other cases.
  for (const auto& c : casos) {
    // The trailing end in the modal scripts keeps them well formed, so that the unknown form is
    // the only thing left to complain about.
    Saida s = Roteiro(db, c.roteiro);
    // A script that cannot be carried out must give exit code 1 exactly; a crash with some other
    // code would fail here instead of passing as a refusal.
    EXPECT_EQ(s.codigo, 1) << c.roteiro;
    // The text is searched for within the error output, so anything printed around it does not
    // matter. The script and the full output are added to the failure message because the loop has
    // no trace of its own.
    EXPECT_NE(s.err.find(c.erro), std::string::npos) << c.roteiro << "\n" << s.err;
  }
}

// Nothing on the layout record form writes where nothing may be edited: for a user without
// update rights (view-only) and on an internal layout (a built-in format), neither the format
// of a layout without fields, nor a field's double click, nor a mask.
TEST_F(RefhostTest, LayoutRecordFormWritesNothingWhereNothingIsEditable) {
  // linha counts from 1 in the active list, not by layout id: an inactive layout takes no row
  // there, so the two can differ. A null direitos means that no permission row is added and the
  // demo user keeps the rights of the demo plant.
  struct Caso {
    const char* nome;
    const char* direitos;  // rule for the demo's user, or none
    int linha;             // the layout without fields in the list
    const char* layout;
  };
  // Both layouts have no fields on purpose. The format combo is locked anyway once a layout has
  // selected fields, as the field-by-field test shows, so only an empty layout proves that the
  // lock comes from the missing right or from the internal flag. The first case withholds update
  // alone, leaving insert and delete allowed; the second leaves the user's rights as they are and
  // relies on the layout.
  const Caso casos[] = {
      {"view-only user", "INSERT INTO ORVAN.PERMISSAO_TELA (ID_PERMISSAO_TELA, USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE)"
                         " VALUES (2, 'ORVAN', 0, 1, 0);\n", 8, "Campos Gerais - Em Configuração"},
      {"internal layout", nullptr, 2, "Vestrano ERP"},
  };
  // Each case builds its own database and script, and the checks are EXPECTs, so the internal
  // layout is still tested when the view-only user fails.
  for (const Caso& c : casos) {
    // The assertions below are the same source lines for both cases; the trace adds the case's
    // name to a failure so the two can be told apart.
    SCOPED_TRACE(c.nome);
    // The database is made inside the loop so that the permission row of the view-only case does
    // not reach the internal layout. With a shared one, the second case would pass because of the
    // missing right and prove nothing about internal layouts.
    const std::string db = Demo();
    // The rule has to be in the database before the script runs, since the screens opened there
    // are expected to be locked from the start.
    if (c.direitos) Sql(db, c.direitos);
    // The row number is spliced into the script text several times, and adding an int to a string
    // literal would move the pointer instead of appending digits.
    const std::string linha = std::to_string(c.linha);
    // The first expectation pins the row to the layout's name, so a demo plant in another order
    // fails at once rather than testing the wrong layout. The double click on an available field
    // would add it to the selected list on an editable form; here the list must stay at 0 rows. It
    // is tried as well as the disabled transfer panel because the click goes to the grid and not
    // to the panel's buttons.
    std::string roteiro =
        "open modal F_LayoutArquivoExpedicaoRecepcao\n"
        "  expect cell cxGrid1DBTableView1 " + linha + " DESCRICAO " + c.layout + "\n"
        "  row cxGrid1DBTableView1 " + linha + "\n"
        "  when F_LayoutArquivoExpedicaoRecepcaoDetalhe\n"
        "    expect rows cxGridDBTableViewSelecionado 0\n"
        "    expect enabled B_Grava 0\n"
        "    expect enabled DBCBX_TIPO 0\n"
        "    expect enabled DBE_DESCRICAO 0\n"
        "    expect enabled PNL_Transferencia 0\n"
        "    dblclick cxGrid_CampoDBTableView 1\n"
        "    expect rows cxGridDBTableViewSelecionado 0\n"
        "    click B_Sair\n"
        "  end\n"
        "  click B_Altera\n";
    // The mask check runs for the view-only user alone. The layouts in casos have no selected
    // fields, hence no mask to try, so it needs Rio Pardo on row 1; in the internal case the user
    // may update that layout, its mask would be editable and the expectation of 0 would fail.
    if (c.direitos)
      // Rio Pardo's net weight mask may be edited by a user who may update.
      roteiro +=
          "  row cxGrid1DBTableView1 1\n"
          "  when F_LayoutArquivoExpedicaoRecepcaoDetalhe\n"
          "    expect cell cxGridDBTableViewSelecionado 5 CAMPO PESO\n"
          "    row cxGridDBTableViewSelecionado 5\n"
          "    expect editable cxGridDBTableViewSelecionado FORMATO 0\n"
          "    click B_Sair\n"
          "  end\n"
          "  click B_Altera\n";
    // Both variants share this ending, which closes the list and then the open modal block; it has
    // to come after the optional part, whose commands still need the list open.
    roteiro += "  click B_Sair\nend\n";
    // The script is complete only now, with the optional mask steps either in or out.
    Saida s = Roteiro(db, roteiro);
    // The exit code covers what the screens showed; the query below is still made after a failure,
    // since it tells whether something was written as well.
    EXPECT_EQ(s.codigo, 0) << s.err;
    // Disabled controls are not proof enough, so the stored rows are compared too. COUNT(C.CAMPO)
    // skips the null that the left join gives a layout without fields and yields 0, where COUNT(*)
    // would yield 1. Both layouts are read in both cases, so a write to the wrong one would show.
    // The last query reads the stored mask of one field, which must come through unchanged.
    EXPECT_EQ(Sql(db,
                  "SELECT L.DESCRICAO, L.FORMATO, COUNT(C.CAMPO) N FROM ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC L\n"
                  "  LEFT JOIN ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS C\n"
                  "    ON C.ID_LAYOUT_ARQUIVO_EXP_REC = L.ID_LAYOUT_ARQUIVO_EXP_REC\n"
                  " WHERE L.ID_LAYOUT_ARQUIVO_EXP_REC IN (2, 9) GROUP BY L.DESCRICAO, L.FORMATO ORDER BY 1;\n"
                  "SELECT FORMATO FROM ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS WHERE ID_LAYOUT_EXP_REC_CAMPOS = 5;\n"),
              "DESCRICAO|FORMATO|N\n"
              "Campos Gerais - Em Configuração|T|0\n"
              "Vestrano ERP|F|0\n"
              "FORMATO\n"
              "FM999990.000\n");
  }
}

// The import list as a host shows it (no receiving order hands an import over): loading, the
// refusals of cancel and delete, change, delete and new.
TEST_F(RefhostTest, ImportListRunsEveryCommand) {
  // The script steps through imports in different states by row number: 1 is processed, 3 accepts
  // no command, 4 is divergent and 5 is pending without files. A demo plant with other imports
  // would break these steps.
  const std::string db = Demo();
  // B_Localiza must come first, as it loads the rows that the later steps select. On this list the
  // filter button carries the caption Cancelar, so Ctrl+F cancels an import instead of filtering.
  // The detail's B_Importar follows the import's state: Importar on row 4, Desfaz Importação on
  // row 1, disabled on row 3. In the second new import the answer cancel keeps the form open,
  // which is why the same block closes it again with no.
  Saida s = Roteiro(db,
      "open modal F_OrdemRecebimentoImportarProduto\n"
      "  expect value B_Filtro &Cancelar\n"
      "  expect visible B_Print 0\n"
      "  expect value cbEmpresas ( 01) Frigorífico Vale do Taquari Ltda\n"
      "  expect value cbCampo Documento\n"
      "  expect value cbOperador Contendo\n"
      "  click B_Localiza\n"
      "  expect rows cxGrid1DBTableView1 5\n"
      "  expect cell cxGrid1DBTableView1 4 RAZAO_SOCIAL_EMPRESA Frigorífico Serra Azul S.A.\n"
      "  expect cell cxGrid1DBTableView1 4 NUMERO_DOCUMENTO 45912\n"
      // A processed import can be neither cancelled (Ctrl+F) nor deleted (Ctrl+Del).
      "  row cxGrid1DBTableView1 1\n"
      "  answer yes\n"
      "  key Ctrl+F\n"
      "  expect message ATENÇÃO! O Cancelamento poderá ser feita somente para registros \"Pendentes\" e \"Divergentes\". Por favor verifique.\n"
      "  answer yes\n"
      "  key Ctrl+Del\n"
      "  expect message ATENÇÃO! A Exclusão poderá ser feita somente para registros \"Pendentes\" e \"Divergentes\". Por favor verifique.\n"
      // Cancel answered No.
      "  row cxGrid1DBTableView1 4\n"
      "  answer no\n"
      "  click B_Filtro\n"
      "  expect message Deseja cancelar o registro selecionado?\n"
      "  expect cell cxGrid1DBTableView1 4 STATUS D\n"
      // Change: Alt+Enter, the grid's double click and the button.
      "  row cxGrid1DBTableView1 4\n"
      "  when F_OrdemRecebimentoImportarProdutoDetalhe\n"
      "    expect value B_Importar &Importar\n"
      "    expect rows Q_ItensImportados 2\n"
      "    expect enabled btnAdicionaArquivo 1\n"
      "    click B_Sair\n"
      "  end\n"
      "  key Alt+Enter\n"
      "  row cxGrid1DBTableView1 1\n"
      "  when F_OrdemRecebimentoImportarProdutoDetalhe\n"
      "    expect value B_Importar &Desfaz Importação\n"
      "    expect rows Q_ItensImportados 6\n"
      "    expect enabled btnAdicionaArquivo 0\n"
      "    key Esc\n"
      "  end\n"
      "  dblclick cxGrid1DBTableView1\n"
      "  row cxGrid1DBTableView1 3\n"
      "  when F_OrdemRecebimentoImportarProdutoDetalhe\n"
      "    expect enabled B_Importar 0\n"
      "    expect enabled B_Grava 0\n"
      "    click B_Sair\n"
      "  end\n"
      "  click B_Altera\n"
      // The pending import without files has nothing to process; then it is deleted.
      "  row cxGrid1DBTableView1 5\n"
      "  when F_OrdemRecebimentoImportarProdutoDetalhe\n"
      "    expect rows Q_ItensImportados 0\n"
      "    click B_Importar\n"
      "    expect message Não Existem itens a serem importados!\n"
      "    click B_Sair\n"
      "  end\n"
      "  click B_Altera\n"
      "  row cxGrid1DBTableView1 5\n"
      "  answer yes\n"
      "  click B_Exclui\n"
      "  expect message Deseja excluir registro?\n"
      "  expect rows cxGrid1DBTableView1 4\n"
      // New (Ins), closed without saving.
      "  when F_OrdemRecebimentoImportarProdutoDetalhe\n"
      "    expect value B_Importar &Importar\n"
      "    expect enabled B_Novo 0\n"
      "    answer no\n"
      "    click B_Sair\n"
      "    expect message Dados alterados. Deseja gravar o registro?\n"
      "  end\n"
      "  key Ins\n"
      "  expect rows cxGrid1DBTableView1 4\n"
      "  when F_OrdemRecebimentoImportarProdutoDetalhe\n"
      "    answer cancel\n"
      "    key Esc\n"
      "    expect message Dados alterados. Deseja gravar o registro?\n"
      "    answer no\n"
      "    click B_Sair\n"
      "  end\n"
      "  click B_Novo\n"
      // The print button is hidden here, yet its short-cut lists the grid.
      "  when ReportPreviewWindow\n"
      "    expect page Viewer Listagem Importação de Produtos\n"
      "    expect page Viewer 45912\n"
      "    click B_Fechar\n"
      "  end\n"
      "  key Ctrl+P\n"
      "  key Alt+F4\n"
      "end\n");
  // Stopping here keeps a script that broke off halfway from being reported a second time as wrong
  // rows.
  ASSERT_EQ(s.codigo, 0) << s.err;
  // Of the five imports only 5 is gone. Import 4 is still D because its cancellation was answered
  // No, and the two new imports that were closed without saving left no row behind.
  EXPECT_EQ(Sql(db, "SELECT ID_IMPORTACAO_PRODUTO, STATUS FROM ORVAN_VEN.IMPORTACAO_PRODUTO ORDER BY 1;\n"),
            "ID_IMPORTACAO_PRODUTO|STATUS\n1|I\n2|I\n3|C\n4|D\n");
}

// Cancelling from the company-wide list changes the import's status (and drops its manifest),
// nothing else: its layout stays the supplier's, its files and items stay.
TEST_F(RefhostTest, CancellingAnImportFromTheListChangesItsStatusAlone) {
  // This test needs its own database: it cancels import 4, which the list test above expects to
  // find still divergent at its end.
  const std::string db = Demo();
  // The id is checked before the row is selected, because the queries below look for import 4 by
  // id while the script works by row position.
  Saida s = Roteiro(db,
      "open modal F_OrdemRecebimentoImportarProduto\n"
      "  click B_Localiza\n"
      "  expect cell cxGrid1DBTableView1 4 ID_IMPORTACAO_PRODUTO 4\n"
      "  row cxGrid1DBTableView1 4\n"
      "  answer yes\n"
      "  click B_Filtro\n"
      "  expect message Deseja cancelar o registro selecionado?\n"
      "  expect cell cxGrid1DBTableView1 4 STATUS C\n"
      "  click B_Sair\n"
      "end\n");
  // A cancellation that did not finish would leave the old status and manifest, so the queries are
  // skipped in that case.
  ASSERT_EQ(s.codigo, 0) << s.err;
  // Nulls print as nothing between the bars, so C|1||R| reads as status C, layout id 1, an empty
  // LAYOUT, origin R and an empty manifest number. Manifest 12 must be gone from ROMANEIO itself,
  // not merely unlinked from the import, while the two items of file 3 remain. The status cell on
  // screen could not show any of this.
  EXPECT_EQ(Sql(db,
                "SELECT STATUS, ID_LAYOUT_ARQUIVO_EXP_REC, LAYOUT, ORIGEM, SEQUENCIAL_ROMANEIO\n"
                "  FROM ORVAN_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = 4;\n"
                "SELECT COUNT(*) N FROM ORVAN_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 12;\n"
                "SELECT COUNT(*) N FROM ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM WHERE ID_IMPORTACAO_PRODUTO_ARQUIVO = 3;\n"),
            "STATUS|ID_LAYOUT_ARQUIVO_EXP_REC|LAYOUT|ORIGEM|SEQUENCIAL_ROMANEIO\n"
            "C|1||R|\n"
            "N\n0\n"
            "N\n2\n");
}

// The import detail as the receiving order opens it: a refused file with its inconsistency
// report, the supplier's layout sheet, two files (typed and chosen), the items printed, one file
// removed, processing, undo and processing again, then saved with Ctrl+S.
TEST_F(RefhostTest, ImportDetailRunsEveryCommandFromAReceivingOrder) {
  // Order 1001 must start without processed items of its own, because the counts at the end take
  // in all rows of document 45821.
  const std::string db = Demo();
  // The files are written before the run because the script passes their paths to the form. Fields
  // are split by semicolons to match the supplier's layout, which the form shows as 1 - Rio Pardo
  // - Ponto e Vírgula. Two lines here and one in rp2.txt make the totals tell the files apart: 2
  // after the first, 3 after both, 2 again once rp2.txt is removed.
  Escreve(dir_ / "rp1.txt",
          "0000000001;RP-PIC-01;10/12/2026;10/03/2027;20.050;21.000;4;45821;1;1711\n"
          "0000000002;RP-PIC-01;10/12/2026;10/03/2027;19.800;20.700;4;45821;1;1711\n");
  // Its single box number, 0000000003, occurs in no other file, so finding it on the printed page
  // proves that the second file's item is there.
  Escreve(dir_ / "rp2.txt", "0000000003;RP-CTF-02;11/12/2026;11/03/2027;15.250;16.000;3;45821;1;1711\n");
  // This line has the same number of fields as the good ones, and the code XX-999 is what the
  // inconsistency report is expected to name. The file must add nothing: after it, rp1.txt alone
  // brings the item count to 2.
  Escreve(dir_ / "desconhecido.txt", "0000000009;XX-999;10/12/2026;10/03/2027;1.000;1.100;1;45821;1;1711\n");
  // The blocks nest as the forms do: the import detail opens from the order, and previews and
  // searches open from the import detail. Typing nothing into edtCaminhoArquivo empties it, so the
  // next click on btnAdicionaArquivo asks for a file; a cancelled choice leaves the 2 items, and
  // choosing rp2.txt makes 3. The caption of B_Importar shows each turn of processing, undo and
  // processing again. Ctrl+S closes the import detail, and only then can the order be closed with
  // yes.
  Saida s = Roteiro(db,
      "open modal\n"
      "  expect cell View_OrdemRecebimento 5 ID_RECEPCAO_PRODUTO 1001\n"
      "  row View_OrdemRecebimento 5\n"
      "  when F_OrdemRecebimentoDetalhe\n"
      "    select PageControl1 tsConsistenciaLeitura\n"
      "    when F_OrdemRecebimentoImportarProdutoDetalhe\n"
      "      expect value TXT_LAYOUT 1 - Rio Pardo - Ponto e Vírgula\n"
      "      expect enabled B_Inconsistencia 0\n"
      "      type edtCaminhoArquivo " + (dir_ / "desconhecido.txt").string() + "\n"
      "      answer yes\n"
      "      when F_Preview\n"
      "        expect page ppViewer1 XX-999\n"
      "        click B_Sair\n"
      "      end\n"
      "      click btnAdicionaArquivo\n"
      "      expect message Existem inconsistências no arquivo.\\nProcessamento Cancelado !\n"
      "      when F_Preview\n"
      "        expect page ppViewer1 desconhecido.txt\n"
      "        click B_Sair\n"
      "      end\n"
      "      click B_Inconsistencia\n"
      "      when F_Preview\n"
      "        expect page ppViewer1 Rio Pardo - Ponto e Vírgula\n"
      "        expect page ppViewer1 Número da Caixa\n"
      "        click B_Sair\n"
      "      end\n"
      "      click B_Layout\n"
      "      type edtCaminhoArquivo " + (dir_ / "rp1.txt").string() + "\n"
      "      answer yes\n"
      "      click btnAdicionaArquivo\n"
      "      type edtCaminhoArquivo\n"
      "      file cancel\n"
      "      click btnAdicionaArquivo\n"
      "      expect rows Q_ItensImportados 2\n"
      "      file " + (dir_ / "rp2.txt").string() + "\n"
      "      answer yes\n"
      "      click btnAdicionaArquivo\n"
      "      expect rows Q_ItensImportados 3\n"
      "      when F_Preview\n"
      "        expect page ppViewer1 0000000003\n"
      "        click B_Sair\n"
      "      end\n"
      "      click btnImprimir\n"
      "      answer yes\n"
      "      when F_PesquisaGlobal5\n"
      "        expect rows DBGrid1 2\n"
      "        row DBGrid1 2\n"
      "        click B_OK\n"
      "      end\n"
      "      click btnRemoveArquivo\n"
      "      expect message Deseja remover o arquivo selecionado?\n"
      "      expect rows Q_ItensImportados 2\n"
      "      click B_Importar\n"
      "      expect value B_Importar &Desfaz Importação\n"
      "      expect enabled btnAdicionaArquivo 0\n"
      "      click B_Importar\n"
      "      expect value B_Importar &Importar\n"
      "      click B_Importar\n"
      "      key Ctrl+S\n"
      "    end\n"
      "    click btn_importar\n"
      "    expect rows Q_ConsistenciaLeitura 1\n"
      "    answer yes\n"
      "    click B_Sair\n"
      "  end\n"
      "  click B_Altera\n"
      "  click B_Sair\n"
      "end\n");
  // The order, the import and its items are joined in the queries below, so after a broken run
  // they would mostly return headers; the script's error says more.
  ASSERT_EQ(s.codigo, 0) << s.err;
  // The joins start from order 1001, so they also prove that the order points to the new import.
  // Only rp1.txt is listed: the refused file was not kept and rp2.txt was removed. Its two items
  // were processed twice, so 4 consistency rows would remain if the undo had left the first pair;
  // 2 rows under 1 manifest show that it did not.
  EXPECT_EQ(Sql(db,
                "SELECT I.STATUS, I.SEQUENCIAL_ROMANEIO, I.USUARIO_CRIACAO FROM ORVAN_VEN.RECEPCAO_PRODUTO R\n"
                "  JOIN ORVAN_VEN.IMPORTACAO_PRODUTO I ON I.ID_IMPORTACAO_PRODUTO = R.ID_IMPORTACAO_PRODUTO\n"
                " WHERE R.ID_RECEPCAO_PRODUTO = 1001;\n"
                "SELECT A.NOME_ARQUIVO, COUNT(*) N FROM ORVAN_VEN.RECEPCAO_PRODUTO R\n"
                "  JOIN ORVAN_VEN.IMPORTACAO_PRODUTO_ARQUIVO A ON A.ID_IMPORTACAO_PRODUTO = R.ID_IMPORTACAO_PRODUTO\n"
                "  JOIN ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM T ON T.ID_IMPORTACAO_PRODUTO_ARQUIVO = A.ID_IMPORTACAO_PRODUTO_ARQUIVO\n"
                " WHERE R.ID_RECEPCAO_PRODUTO = 1001 AND T.ID_CONSISTENCIA_ITEM_RECEPCAO IS NOT NULL\n"
                " GROUP BY A.NOME_ARQUIVO;\n"
                // The undo removed the first processing's rows; the manifest was reused.
                "SELECT COUNT(*) N, COUNT(DISTINCT SEQUENCIAL_ROMANEIO) M FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO\n"
                " WHERE NUMERO_DOCUMENTO = 45821;\n"),
            "STATUS|SEQUENCIAL_ROMANEIO|USUARIO_CRIACAO\n"
            "I|1000|ORVAN\n"
            "NOME_ARQUIVO|N\n"
            "rp1.txt|2\n"
            "N|M\n"
            "2|1\n");
}

// Undoing an import whose manifest a reception already uses is refused and changes nothing.
TEST_F(RefhostTest, ImportUndoIsRefusedWhileAReceptionUsesTheManifest) {
  // Order 1002 serves here because its import is already processed and its manifest, 10, is in use
  // by the reception, which is the condition for the refusal.
  const std::string db = Demo();
  // The refusal quotes the reception's date, so it is read from the database instead of being
  // written into the test. The output is the header D, a newline and the date; substr(2, 10) skips
  // those two characters and takes the ten of DD/MM/YYYY. A longer column alias would shift the
  // cut.
  const std::string data =
      Sql(db, "SELECT TO_CHAR(DATA_RECEPCAO, 'DD/MM/YYYY') D FROM ORVAN_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1002;\n")
          .substr(2, 10);
  // The caption is checked again after the message: if it still reads Desfaz Importação, the form
  // regards the import as processed. The message is split over two literals only for length, and
  // the compiler joins them before data is added. The order is closed with no, so this visit saves
  // nothing that could blur the comparison below.
  Saida s = Roteiro(db,
      "open modal\n"
      "  expect cell View_OrdemRecebimento 4 ID_RECEPCAO_PRODUTO 1002\n"
      "  row View_OrdemRecebimento 4\n"
      "  when F_OrdemRecebimentoDetalhe\n"
      "    select PageControl1 tsConsistenciaLeitura\n"
      "    when F_OrdemRecebimentoImportarProdutoDetalhe\n"
      "      expect value B_Importar &Desfaz Importação\n"
      "      click B_Importar\n"
      "      expect message Não será possivel desfazer a importação, pois o romaneio \"10\" já está sendo "
      "utilizado na recepção de produtos \"1002\" - Data \"" + data + "\".\\n Processo Cancelado!\n"
      "      expect value B_Importar &Desfaz Importação\n"
      "      click B_Sair\n"
      "    end\n"
      "    click btn_importar\n"
      "    answer no\n"
      "    click B_Sair\n"
      "  end\n"
      "  click B_Altera\n"
      "  click B_Sair\n"
      "end\n");
  // Exit code 0 means the refusal appeared with the exact text and date, so what remains is to see
  // that the database agrees.
  ASSERT_EQ(s.codigo, 0) << s.err;
  // An undo that removed rows before refusing would look right on screen, so status, manifest link
  // and consistency rows are all checked: still I, still 10, and all 6 rows in place.
  EXPECT_EQ(Sql(db,
                "SELECT STATUS, SEQUENCIAL_ROMANEIO FROM ORVAN_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = 1;\n"
                "SELECT COUNT(*) N FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE SEQUENCIAL_ROMANEIO = 10;\n"),
            "STATUS|SEQUENCIAL_ROMANEIO\nI|10\nN\n6\n");
}

}  // namespace
