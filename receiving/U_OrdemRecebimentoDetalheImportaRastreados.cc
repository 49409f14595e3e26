// Traceability spreadsheet import of the receiving-order detail form: thirteen fixed columns
// read through whichever spreadsheet server is installed, all rows inserted in one transaction.
#include <functional>
#include <memory>

#include "framework/sql_routines_db.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/ole/ole.h"
#include "platform/vcl/dialogs.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"

namespace {

// Compared position by position after MaiusculasAZ on both sides, so the order of the names is the
// column order the row code relies on. "especie" without its accent is refused, and so is
// "ESPÉCIE", because the accented letter must match exactly as written here.
const char* const kCabecalhos[13] = {"SEQUENCIA", "BANDA", "PRODUTO", "SIF",  "DATA ABATE", "Espécie", "IDADE",
                                     "PH",        "Raça",  "SEXO",    "DIA", "Maturação",  "Desclassificação Manual"};

// Letters a-z to A-Z only: accented letters stay as written.
std::string MaiusculasAZ(std::string s) {
  // Works byte by byte without a locale: 'b' becomes 'b' - 'a' + 'A' = 'B', and a byte outside a-z
  // passes through untouched.
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Builds an unopened query that the returned pointer owns. The SQL is set here because ParamByName
// can only find parameters once the text is known; the caller then binds them and calls Open for a
// select or ExecSQL for a change.
std::unique_ptr<TQuery> Consulta(const std::string& sql) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL().SetText(sql);
  return q;
}

// Runs a look-up with one bound value and answers the first column of the first row. Further rows
// are ignored, and no row gives Null, which Id turns into 0.
Variant Primeiro(const std::string& sql, const std::string& param, const Variant& valor) {
  auto q = Consulta(sql);
  q->ParamByName(param).SetValue(valor);
  q->Open();
  return q->IsEmpty() ? Variant::Null() : q->Fields(0)->Value();
}

// An id look-up answers 0 when nothing matches, so the row's check can name the value.
double Id(const Variant& v) { return v.IsNull() ? 0 : v.AsFloat(); }

// One spreadsheet as the common algorithm reads it: cell (row, col) 1-based as text, and
// whether row `n` is still a data row.
struct Planilha {
  // Supplied by each reader so that the common algorithm does not depend on how the server numbers
  // its cells.
  std::function<std::string(int, int)> celula;
  // Asked before each row from row 2 on; the first false ends the import.
  std::function<bool(int)> haLinha;
  // Start of the message for a bad BANDA value; the row number is appended directly, so the text
  // must end in a space.
  std::string msgBanda;
};

// Binds a number, or a typed null when the text is blank. The type is set first so that the null
// also carries it. " 12 " is stored as 12; text that is not a number makes StrToFloat raise, which
// fails the row.
void Numero(TParam& p, const std::string& texto) {
  p.SetDataType(ftFloat);
  if (Trim(texto).empty()) p.Clear(); else p.SetAsFloat(StrToFloat(Trim(texto)));
}

// Only completely empty text becomes null; blanks would be stored as they are. The callers
// therefore replace a blank cell with "" before calling.
void Texto(TParam& p, const std::string& texto) {
  p.SetDataType(ftString);
  if (texto.empty()) p.Clear(); else p.SetAsString(texto);
}

}  // namespace

// Probes by creating each server in turn, Excel first, and takes an exception as "not installed".
// The answer is one of three literals that Btn_ImportaExcelClick compares, so both places must
// change together.
std::string TF_OrdemRecebimentoDetalhe::VerificaPlanilhaInstalada() {
  try {
    auto xl = CreateOleObject("Excel.Application");
    // The probe starts a real Excel instance, which has to be told to quit; the import creates its
    // own later.
    if (auto* app = dynamic_cast<ole::TExcelApplication*>(xl.get())) app->Quit();
    return "Excel";
  } catch (const Exception&) {
    try {
      // The object is dropped at once: all that matters is whether creating it raises.
      CreateOleObject("com.sun.star.ServiceManager");
      return "OpenOffice";
    } catch (const Exception&) {
    }
  }
  return "NENHUM";
}

// Looks only at rows with ORIGEM 'I', the mark ImportaPlanilha writes. A COUNT without grouping
// returns one row even when nothing matches, so the field can be read without an IsEmpty test.
bool TF_OrdemRecebimentoDetalhe::ExistemRastreadosImportados(double IdRecepcao) {
  auto q = Consulta(
      "SELECT COUNT(RI.ORIGEM) QTD_IMPORTADOS\n"
      "  FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO RI\n"
      " WHERE RI.ORIGEM = 'I'\n"
      "   AND RI.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO");
  q->ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(IdRecepcao);
  q->Open();
  return q->FieldByName("QTD_IMPORTADOS")->AsInteger() > 0;
}

// Removes the imported rows of this order only; rows with another ORIGEM stay. ImportaPlanilha
// calls it after starting the transaction, so that a failing import does not lose the earlier
// rows.
void TF_OrdemRecebimentoDetalhe::ExcluiRastreadosImportados(double IdRecepcao) {
  auto q = Consulta(
      "DELETE FROM ORVAN_PCP.RECEPCAO_ITEM_RASTREADO\n"
      " WHERE ORIGEM = 'I'\n"
      "   AND ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO");
  q->ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(IdRecepcao);
  q->ExecSQL();
}

// Upper on both sides makes the match independent of letter case. The answer 0 means not found and
// is what the row code tests, here and in the two look-ups below.
double TF_OrdemRecebimentoDetalhe::BuscaEspeciePorDescricao(const std::string& Descricao) {
  return Id(Primeiro("select id_especie_gado from orvan_pec.especie_gado\n"
                     " where Upper(descricao) = Upper(:descricao_especie)",
                     "descricao_especie", Variant(Descricao)));
}

double TF_OrdemRecebimentoDetalhe::BuscaIdadePorDescricao(const std::string& Descricao) {
  return Id(Primeiro("select id_idade from orvan_pec.idade\n where Upper(descricao) = Upper(:descricao_idade)",
                     "descricao_idade", Variant(Descricao)));
}

double TF_OrdemRecebimentoDetalhe::BuscaRacaPorDescricao(const std::string& Descricao) {
  return Id(Primeiro("select id_raca from orvan_pec.raca\n where Upper(descricao) = Upper(:descricao_raca)",
                     "descricao_raca", Variant(Descricao)));
}

// The classification filter is part of the match: a code that exists under another classification
// also answers 0 and is reported like an unknown one.
double TF_OrdemRecebimentoDetalhe::BuscaProdutoPorCodigo(const std::string& Codigo) {
  return Id(Primeiro("select sequencial_produto from orvan_ven.produto\n"
                     " where Upper(codigo_produto) = Upper(:codigo_produto)\n"
                     "   and tipo_classificacao = 'CCO'",
                     "codigo_produto", Variant(Codigo)));
}

// Answers text rather than an id, so here the sign for not found is an empty string instead of 0.
// Inactive reasons count as not found.
std::string TF_OrdemRecebimentoDetalhe::BuscaSiglaDesclassificacao(const std::string& Descricao) {
  return Primeiro("select sigla from orvan_pec.motivo_desclassificacao\n"
                  " where Upper(descricao) = Upper(:descricao_desclassificacao)\n"
                  "   and ativo = 1",
                  "descricao_desclassificacao", Variant(Descricao)).AsString();
}

// Called before each insert, so it also sees the rows already inserted from the same file. Two
// rows with sequence 7 make the second one fail.
bool TF_OrdemRecebimentoDetalhe::ExisteSequenciaImportada(double Sequencia, double IdRecepcao) {
  auto q = Consulta(
      "select count(1)qtde\n"
      "  from orvan_pcp.recepcao_item_rastreado\n"
      " where origem = 'I'\n"
      "   and sequencia_abate = :sequencia_abate\n"
      "   and id_recepcao_produto = :id_recepcao_produto");
  q->ParamByName("sequencia_abate").SetAsFloat(Sequencia);
  q->ParamByName("id_recepcao_produto").SetAsFloat(IdRecepcao);
  q->Open();
  return q->FieldByName("qtde")->AsInteger() > 0;
}

// Stores the file's content, not its path, together with the database user and the server's time.
// The button handler calls it after ImportaPlanilha has committed, so it is not part of that
// transaction.
void TF_OrdemRecebimentoDetalhe::GravaArquivoRastreados(const std::string& Arquivo, double IdRecepcao) {
  auto q = Consulta(
      "UPDATE ORVAN_VEN.RECEPCAO_PRODUTO\n"
      "   SET ARQUIVO_RASTREADOS = :ARQUIVO,\n"
      "       USUARIO_IMPORTACAO_RASTREADOS = :USUARIO,\n"
      "       DATA_IMPORTACAO_RASTREADOS = :DATA_HORA\n"
      " WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO");
  q->ParamByName("ARQUIVO").LoadFromFile(Arquivo, ftBlob);
  q->ParamByName("USUARIO").SetAsString(UsuarioBanco());
  q->ParamByName("DATA_HORA").SetAsDateTime(DataHoraServidor());
  q->ParamByName("ID_RECEPCAO").SetAsFloat(IdRecepcao);
  q->ExecSQL();
}

namespace {

// The common algorithm of both readers over an open spreadsheet. Answers false when the header
// is refused; raises on a failing row after rolling the transaction back.
bool ImportaPlanilha(TF_OrdemRecebimentoDetalhe& f, const Planilha& p, const std::string& arquivo, double idRecepcao,
                     bool sobrepor) {
  // Spreadsheet columns count from 1 and the array from 0: column 5 is compared with
  // kCabecalhos[4], "DATA ABATE". Cells are not trimmed, so a trailing space in a header refuses
  // the file. Nothing has been written yet, so this exit needs no rollback.
  for (int c = 1; c <= 13; ++c) {
    if (MaiusculasAZ(p.celula(1, c)) != MaiusculasAZ(kCabecalhos[c - 1])) {
      MessageDlg("Arquivo \"" + arquivo + "\" está fora do padrão, verifique as colunas.", TMsgDlgType::mtError, mbOK);
      f.Q_RastreabilidadeAbate->Close();
      f.Q_RastreabilidadeAbate->Open();
      return false;
    }
  }
  // This query serves here as the way to the database whose transaction is used; it gets a
  // harmless statement if it has none.
  if (f.Q_Transacao->SQL().Count() == 0) f.Q_Transacao->SQL().SetText("select 1 from dual");
  TDatabase* db = f.Q_Transacao->Database();
  // A transaction that is already open is joined, and the commit or rollback below then ends it as
  // well.
  if (!db->InTransaction()) db->StartTransaction();
  bool falhou = false;
  try {
    // Deleting inside the transaction and before the first insert keeps the old sequences from
    // being reported as repeated.
    if (sobrepor) f.ExcluiRastreadosImportados(idRecepcao);
    TQuery* q = f.Q_ImportaItens;
    // The order's own SIF, read once, is the default for rows that leave the column empty.
    const double sifOrdem = f.MainTable->FieldByName("SIF")->AsFloat();
    // Row 1 holds the headers. n is the real spreadsheet row, so messages give the number the user
    // sees there.
    for (int n = 2; p.haLinha(n); ++n) {
      const std::string linha = IntToStr(n);
      try {
        // cel gives the raw text and vazio judges it trimmed, so a cell of blanks counts as empty
        // while look-ups receive the text untrimmed.
        auto cel = [&](int c) { return p.celula(n, c); };
        auto vazio = [&](int c) { return Trim(cel(c)).empty(); };
        if (vazio(1)) throw Exception("Campo Obrigatório, informe a sequência, linha do arquivo número: " + linha);
        const double seq = StrToFloat(Trim(cel(1)));
        if (f.ExisteSequenciaImportada(seq, idRecepcao))
          throw Exception("Campo sequencial " + cel(1) + " não pode ser repetido, linha do arquivo número: " + linha);
        Numero(q->ParamByName("SEQUENCIA_ABATE"), cel(1));
        // The comparison uses the untrimmed text: "1" and "2" pass, an empty cell stores null, and
        // " 1" is refused.
        if (!vazio(2) && cel(2) != "1" && cel(2) != "2") throw Exception(p.msgBanda + linha);
        Numero(q->ParamByName("BANDA"), cel(2));
        // The same query object serves all rows and keeps its parameter values, so the product is
        // cleared before the optional look-up.
        q->ParamByName("SEQUENCIAL_PRODUTO").SetDataType(ftFloat);
        q->ParamByName("SEQUENCIAL_PRODUTO").Clear();
        if (!vazio(3)) {
          const double prod = f.BuscaProdutoPorCodigo(cel(3));
          if (prod == 0) throw Exception("Produto " + cel(3) + " inválido ou não cadastrado no Vestrano");
          q->ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(prod);
        }
        if (vazio(4)) q->ParamByName("SIF").SetAsFloat(sifOrdem);
        else Numero(q->ParamByName("SIF"), cel(4));
        // An empty cell stores null: a value left over from the previous row would be
        // written to a piece it does not belong to.
        TParam& data = q->ParamByName("DATA_ABATE");
        data.SetDataType(ftDateTime);
        if (vazio(5)) data.Clear(); else data.SetAsDateTime(StrToDateTime(Trim(cel(5))));
        // Binds a foreign key from a description: a blank cell gives null, a match gives the id,
        // and 0 raises an error naming the value. The look-up is passed as a member pointer so
        // that species, age and breed share these rules.
        auto chave = [&](const char* param, int c, double (TF_OrdemRecebimentoDetalhe::*busca)(const std::string&),
                         const std::string& rotulo, const char* genero) {
          TParam& pr = q->ParamByName(param);
          pr.SetDataType(ftFloat);
          if (vazio(c)) return pr.Clear();
          const double id = (f.*busca)(cel(c));
          if (id == 0) throw Exception(rotulo + " " + cel(c) + " " + genero + " ou não cadastrada no Vestrano");
          pr.SetAsFloat(id);
        };
        chave("ID_ESPECIE", 6, &TF_OrdemRecebimentoDetalhe::BuscaEspeciePorDescricao, "Espécie", "inválida");
        chave("ID_IDADE", 7, &TF_OrdemRecebimentoDetalhe::BuscaIdadePorDescricao, "Idade", "inválida");
        Numero(q->ParamByName("VALOR_PH"), cel(8));
        chave("ID_RACA", 9, &TF_OrdemRecebimentoDetalhe::BuscaRacaPorDescricao, "Raça", "inválida");
        // "f" is accepted and stored as "F". Blanks alone become null, but " F" is refused because
        // only the emptiness test trims.
        const std::string sexo = MaiusculasAZ(cel(10));
        if (!Trim(sexo).empty() && sexo != "F" && sexo != "M") throw Exception("Sexo inválido, deve ser F ou M");
        Texto(q->ParamByName("SEXO"), Trim(sexo).empty() ? "" : sexo);
        Texto(q->ParamByName("DIA"), vazio(11) ? "" : cel(11));
        Numero(q->ParamByName("MATURACAO_SANITARIA"), cel(12));
        // Stays empty for an empty cell, which Texto stores as null; after a look-up, empty means
        // that the description was not found.
        std::string sigla;
        if (!vazio(13)) {
          sigla = f.BuscaSiglaDesclassificacao(cel(13));
          if (sigla.empty()) throw Exception("Desclassificação " + cel(13) + " inválida ou não cadastrada no Vestrano");
        }
        Texto(q->ParamByName("MOTIVO_DESCLASSIFICACAO"), sigla);
        // The number is drawn after the row's checks, so a refused row does not use one up.
        q->ParamByName("ID_RECEPCAO_ITEM_RASTREADO").SetAsFloat(ProximaSequencia("ORVAN_PCP.SQ_RECEPCAO_ITEM_RASTREADO"));
        q->ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(idRecepcao);
        q->ParamByName("ORIGEM").SetAsString("I");
        q->ExecSQL();
      } catch (const EAbort&) {
        // EAbort is the silent exception of the VCL; wrapping it below would turn it into a
        // visible error.
        throw;
      } catch (const Exception& e) {
        // The first failing row ends the whole import; its message is kept inside the general one.
        throw Exception("Falha ao realizar a Importação dos Itens Rastreados.\rErro: " + e.Message());
      }
    }
  } catch (...) {
    // Undoes the deletion and every insert so far before the error travels on to the reader, which
    // then releases its own server.
    falhou = true;
    if (db->InTransaction()) db->Rollback();
    f.Q_Transacao->Close();
    f.Q_ImportaItens->Close();
    throw;
  }
  // Makes the deletion and the new rows permanent together. A sheet with nothing below its header
  // also arrives here and counts as imported.
  if (!falhou && db->InTransaction()) db->Commit();
  f.Q_Transacao->Close();
  f.Q_ImportaItens->Close();
  return true;
}

// The result says whether to go on, and sobrepor whether old rows must be deleted. Without earlier
// imported rows there is no question; answering No cancels the import instead of adding to the old
// rows.
bool Sobrepor(TF_OrdemRecebimentoDetalhe& f, double idRecepcao, bool& sobrepor) {
  sobrepor = false;
  if (!f.ExistemRastreadosImportados(idRecepcao)) return true;
  if (MessageDlg("Deseja sobrepor informações do Grid?", TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
    return false;
  sobrepor = true;
  return true;
}

}  // namespace

// The question comes before the server is created, so a refusal does not start Excel.
bool TF_OrdemRecebimentoDetalhe::ImportaRastreadosExcel(const std::string& Arquivo, double IdRecepcao) {
  bool sobrepor = false;
  if (!Sobrepor(*this, IdRecepcao, sobrepor)) return false;
  auto obj = CreateOleObject("Excel.Application");
  auto* xl = dynamic_cast<ole::TExcelApplication*>(obj.get());
  // Run on both the normal and the failing path, because the hidden Excel would otherwise keep
  // running with the file open.
  auto libera = [&] {
    if (xl) {
      xl->WorkBooks().Close();
      xl->Quit();
    }
  };
  try {
    xl->Visible = false;
    xl->WorkBooks().open(Arquivo);
    xl->WorkSheets(1).Activate();
    ole::TExcelWorksheet folha = xl->WorkSheets(1);
    // Upper bound for haLinha. Rows up to it are all processed, so a blank row in between fails on
    // the required sequence, whereas the OpenOffice reader stops there.
    const int ultima = folha.Cells().SpecialCells(11).Row();
    Planilha p{[&](int r, int c) { return folha.Cells(r, c).Value(); }, [&](int n) { return n <= ultima; },
               "Banda inválida, linha do arquivo número: "};
    const bool ok = ImportaPlanilha(*this, p, Arquivo, IdRecepcao, sobrepor);
    libera();
    return ok;
  } catch (...) {
    libera();
    throw;
  }
}

bool TF_OrdemRecebimentoDetalhe::ImportaRastreadosOpenOffice(const std::string& Arquivo, double IdRecepcao) {
  bool sobrepor = false;
  if (!Sobrepor(*this, IdRecepcao, sobrepor)) return false;
  auto obj = CreateOleObject("com.sun.star.ServiceManager");
  auto* sm = dynamic_cast<ole::TOoServiceManager*>(obj.get());
  auto CriaPropriedadeOpenOffice = [&](const std::string& nome, const std::string& valor) {
    ole::TPropertyValue pv = sm->Bridge_GetStruct("com.sun.star.beans.PropertyValue");
    pv.Name = nome;
    pv.Value = valor;
    return pv;
  };
  auto desktop = sm->createInstance("com.sun.star.frame.Desktop");
  // The path is turned into a file URL, and the Hidden property loads the document without showing
  // a window.
  auto doc = desktop->loadComponentFromURL("file:///" + Arquivo, "_blank", 0, {CriaPropriedadeOpenOffice("Hidden", "true")});
  ole::TOoSheet folha = doc->GetCurrentController().GetActiveSheet();
  const int linhas = folha.Rows().count();
  // This interface takes the column first and counts from 0: cell (2, 3) is read as
  // getCellByPosition(2, 1).
  auto celula = [&](int r, int c) { return folha.getCellByPosition(c - 1, r - 1).string(); };
  Planilha p{celula,
             [&](int n) {
               // The sheet's row count is only an outer limit that keeps reads inside it. The data
               // ends at the first row whose thirteen cells are all blank, and anything below that
               // row is not imported.
               if (n > linhas) return false;
               for (int c = 1; c <= 13; ++c)
                 if (!Trim(celula(n, c)).empty()) return true;
               return false;
             },
             "Banda inválida para a linha do arquivo número: "};
  return ImportaPlanilha(*this, p, Arquivo, IdRecepcao, sobrepor);
}

void TF_OrdemRecebimentoDetalhe::Btn_ImportaExcelClick(TComponent*) {
  // A record being edited goes through Grava before the import, then returns to edit mode so the
  // user can continue.
  if (MainTable->State() == dsEdit || MainTable->State() == dsInsert) {
    Grava();
    MainTable->Edit();
  }
  if (MainTable->FieldByName("UTILIZA_SEQUENCIA_PECA_BANDA")->AsInteger() == 0) {
    MessageDlg("O campo Identificar peça por Seq/Banda deve estar marcado. Por favor, verifique!", TMsgDlgType::mtError,
               mbOK);
    return;
  }
  // Reloads the grid from the database; called on success, refusal and error alike so that it
  // shows what is really stored.
  auto reabre = [this] {
    Q_RastreabilidadeAbate->Close();
    Q_RastreabilidadeAbate->Open();
  };
  try {
    // The file dialog opens only after a Yes; cancelling it skips the import too.
    if (MessageDlg("Deseja fazer a Importação dos Itens de Rastreabilidade de Abate?", TMsgDlgType::mtConfirmation,
                   mbYes | mbNo) == mrYes &&
        Dlg_ImportaExcel->Execute()) {
      const std::string arquivo = Dlg_ImportaExcel->FileName;
      const double id = MainTable->FieldByName("ID_RECEPCAO_PRODUTO")->AsFloat();
      const std::string servidor = VerificaPlanilhaInstalada();
      bool importou = false;
      if (servidor == "NENHUM")
        Application().MessageBox(
            "Não existe nenhum Software necessário para importar a Planilha!\rVerifique a instalação do Microsoft Office "
            "ou OpenOffice",
            ".:: Advertência ::.", MB_ICONERROR);
      else if (servidor == "Excel")
        importou = ImportaRastreadosExcel(arquivo, id);
      else
        importou = ImportaRastreadosOpenOffice(arquivo, id);
      // Only a file whose rows were imported becomes the order's traceability file.
      if (importou) GravaArquivoRastreados(arquivo, id);
    }
  } catch (...) {
    reabre();
    throw;
  }
  reabre();
}
