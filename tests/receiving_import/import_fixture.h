// Fixture of the import tests: an in-memory host database with one company, one supplier with
// two products, an import row in "P" held by a cached-updates query (as the import list holds
// it) and the import detail form on that row. Files are written to a temporary folder.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "hostdb/hostdb.h"
#include "platform/core/datetime.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/ui_driver.h"
#include "receiving_import/U_OrdemRecebimentoImportarProdutoDetalhe.h"

// Everything runs on one in-memory connection: the test's own SQL, the import row's query and the
// form. A test writes a file with Arquivo or ArquivoBruto, passes it to Importa, and then reads
// the messages, the inconsistency list and the tables.
class ImportTest : public ::testing::Test {
 protected:
  // The SQL below repeats this value as a literal 104, so both must change together.
  static constexpr int kFornecedor = 104;
  static constexpr int kImportacao = 5000;

  ImportTest() : app_(std::make_unique<TApplication>()) {
    TApplication::SetCurrent(app_.get());
    ui_ = std::make_unique<TUiDriver>(*app_);
    // The format settings are global. Setting them for each test lets one test change the
    // separators without putting them back.
    FormatSettings() = TFormatSettings::Brazilian();
    // Fixes "now" at 14/03/2025 10:00 so that date checks give the same result on any day; the
    // destructor releases it.
    Clock::Pin(EncodeDate(2025, 3, 14) + EncodeTime(10, 0, 0, 0));
    conn_ = hostdb::OpenMemory();
    database_ = std::make_unique<TDatabase>(nullptr);
    database_->SetDatabaseName("Data_Base");
    database_->SetHandle(conn_);
    // Process id and test name together keep parallel runs out of each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("import_b_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);

    Exec("INSERT INTO ORVAN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'FRIGORIFICO TESTE')");
    Exec("INSERT INTO ORVAN_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC) "
         "VALUES (104, 'FORNECEDOR TESTE', '12345678000199')");
    Exec("INSERT INTO ORVAN_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (105, 'OUTRO')");
    for (int i = 0; i < 2; ++i) {
      // The first pass gives material 5001 with product 70, code 'P5001'; the second gives 5002
      // with product 71, code 'P5002'.
      std::string m = std::to_string(5001 + i);
      Exec("INSERT INTO ORVAN_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO) VALUES (" + m + ", 'MAT')");
      Exec("INSERT INTO ORVAN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL) "
           "VALUES (" + std::to_string(70 + i) + ", 'P" + m + "', 'PRODUTO', " + m + ")");
    }
    // Supplier codes: 941 and 000000001001 -> product 70; 942 -> 71.
    Exec("INSERT INTO ORVAN_MAT.MATERIAL_FORNECEDOR VALUES (5001, 104, '941')");
    Exec("INSERT INTO ORVAN_MAT.MATERIAL_FORNECEDOR VALUES (5001, 104, '000000001001')");
    Exec("INSERT INTO ORVAN_MAT.MATERIAL_FORNECEDOR VALUES (5001, 104, '10010')");
    Exec("INSERT INTO ORVAN_MAT.MATERIAL_FORNECEDOR VALUES (5002, 104, '942')");
    // The import's own layout: the system's fixed-width one.
    LayoutInterno(900, "Vestrano ERP");
    Exec("INSERT INTO ORVAN_VEN.IMPORTACAO_PRODUTO (ID_IMPORTACAO_PRODUTO, CODIGO_EMPRESA, "
         "CODIGO_FORNECEDOR, ID_LAYOUT_ARQUIVO_EXP_REC, STATUS, ORIGEM) VALUES (5000, 1, 104, 900, 'P', 'R')");

    importacao_ = new TQuery(nullptr);
    importacao_->SetDatabaseName("Data_Base");
    importacao_->SQL().Add("SELECT * FROM ORVAN_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = 5000");
    atualizacao_ = new TUpdateSQL(nullptr);
    // STATUS is the one column written back; OLD_ refers to the key as it was read. The layout
    // number that Importa sets in the row is therefore not saved by this statement.
    atualizacao_->ModifySQL().Add(
        "UPDATE ORVAN_VEN.IMPORTACAO_PRODUTO SET STATUS = :STATUS WHERE ID_IMPORTACAO_PRODUTO = "
        ":OLD_ID_IMPORTACAO_PRODUTO");
    importacao_->SetUpdateObject(atualizacao_);
    // With cached updates a Post stays in memory until the updates are applied, so Status(), which
    // reads the table, sees the new value after that and not before.
    importacao_->SetCachedUpdates(true);
    importacao_->Open();

    form_ = TForm::Create<TF_OrdemRecebimentoImportarProdutoDetalhe>(nullptr);
    form_->MainTable = importacao_;
    form_->DadosArquivoHeader.empresa = 1;
    form_->DadosArquivoHeader.fornecedor = kFornecedor;
    form_->DadosArquivoHeader.documento = 123456;
    form_->DadosArquivoHeader.serie = 1;
    importacao_->Edit();
  }

  ~ImportTest() override {
    // The form goes first because it works on importacao_, then the query before the update object
    // it points to. Both were created without an owner, so they are deleted by hand, while the
    // database still exists.
    form_->Free();
    delete importacao_;
    delete atualizacao_;
    // The driver was built on a reference to the application and must go before it.
    ui_.reset();
    app_.reset();
    database_.reset();
    TApplication::SetCurrent(nullptr);
    Clock::Unpin();
    std::error_code ec;
    // The error code overload is used so that a file that cannot be removed does not throw out of
    // the destructor.
    std::filesystem::remove_all(dir_, ec);
  }

  TF_OrdemRecebimentoImportarProdutoDetalhe& form() { return *form_; }
  TUiDriver& ui() { return *ui_; }

  db::ResultSet Exec(const std::string& sql, const std::vector<db::BoundParam>& params = {}) {
    return conn_->Execute(sql, params);
  }
  Variant Scalar(const std::string& sql) {
    db::ResultSet rs = conn_->Execute(sql, {});
    // No row and a null value look the same to the caller: both give Null.
    return rs.rows.empty() ? Variant::Null() : rs.rows[0][0];
  }
  int Count(const std::string& table) {
    return static_cast<int>(Scalar("SELECT COUNT(*) FROM " + table).AsInteger());
  }

  // Layouts: a built-in one recognised by its description, or a layout-driven one with fields
  // (code, mask) in order.
  void LayoutInterno(int id, const std::string& descricao) {
    // USO_INTERNO 1 marks the layout as built in. FORMATO is 'F' whatever the layout, since the
    // description is what tells these apart.
    Exec("INSERT INTO ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, RECEPCAO, "
         "FORMATO, ATIVO, USO_INTERNO) VALUES (:1, :2, 1, 'F', 1, 1)",
         {{"1", Variant(id)}, {"2", Variant(descricao)}});
  }
  void Layout(int id, const std::string& formato,
              const std::vector<std::pair<std::string, std::string>>& campos) {
    Exec("INSERT INTO ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, RECEPCAO, "
         "FORMATO, ATIVO, USO_INTERNO) VALUES (:1, 'LAYOUT', 1, :2, 1, 0)",
         {{"1", Variant(id)}, {"2", Variant(formato)}});
    int ordem = 0;
    for (const auto& [campo, mascara] : campos) {
      ++ordem;
      // Field ids are built from the layout: the second field of layout 910 gets 91002. They stay
      // unique for up to 99 fields in a layout. ORDEM starts at 1 and follows the order of the
      // list.
      Exec("INSERT INTO ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, "
           "CAMPO, FORMATO, ORDEM) VALUES (:1, :2, :3, :4, :5)",
           {{"1", Variant(id * 100 + ordem)}, {"2", Variant(id)}, {"3", Variant(campo)},
            {"4", Variant(mascara)}, {"5", Variant(ordem)}});
    }
  }

  // Writes the lines (UTF-8 in the test source) as CP1252, or as UTF-8 with its byte order mark.
  std::string Arquivo(const std::string& nome, const std::vector<std::string>& linhas, bool utf8 = false) {
    std::string texto;
    for (const std::string& l : linhas) texto += l + "\r\n";
    // The mark is added to the text without conversion; otherwise the text is converted, so its
    // characters must exist in CP1252.
    return ArquivoBruto(nome, utf8 ? "\xEF\xBB\xBF" + texto : Utf8ToCp1252(texto));
  }
  std::string ArquivoBruto(const std::string& nome, const std::string& bytes) {
    std::filesystem::path p = dir_ / nome;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }

  // Runs the dispatcher as the add-file button does, as one message of the loop.
  void Importa(const std::string& caminho, int layout) {
    // An earlier run in the same test may have left the row in browse, where setting a field would
    // fail.
    if (importacao_->State() == dsBrowse) importacao_->Edit();
    importacao_->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->SetAsInteger(layout);
    ui().Run([&] { form().importaArquivo(caminho, layout); });
  }

  // Reads the table and not the query, and needs no WHERE because the fixture inserts a single
  // import row.
  std::string Status() { return VarToStr(Scalar("SELECT STATUS FROM ORVAN_VEN.IMPORTACAO_PRODUTO")); }


 public:
  // Public so that the stream operator outside the class can name it; the comparison lets whole
  // lists be checked with one EXPECT_EQ.
  struct Inconsistencia {
    int linha;
    std::string posicao, conteudo, erro;
    bool operator==(const Inconsistencia&) const = default;
  };

 protected:
  std::vector<Inconsistencia> Inconsistencias() {
    std::vector<Inconsistencia> r;
    TClientDataSet* q = form().Q_Inconsistencia;
    // The list is not open until a run has filled it, so a closed one counts as no
    // inconsistencies.
    if (!q->Active()) return r;
    for (q->First(); !q->Eof(); q->Next())
      r.push_back({q->FieldByName("LINHA")->AsInteger(), q->FieldByName("POSICAO")->AsString(),
                   q->FieldByName("CONTEUDO")->AsString(), q->FieldByName("ERRO")->AsString()});
    return r;
  }
  // The "Erro" box of the failure path ("" when the run succeeded).
  std::string ErroDaExecucao() {
    for (const TShownMessage& m : ui().Messages())
      if (m.Caption == "Erro" && m.Origin == "MessageBox") return m.Text;
    return {};
  }

  std::filesystem::path dir_;

 private:
  std::unique_ptr<TApplication> app_;
  std::unique_ptr<TUiDriver> ui_;
  std::shared_ptr<db::Connection> conn_;
  std::unique_ptr<TDatabase> database_;
  TQuery* importacao_ = nullptr;
  TUpdateSQL* atualizacao_ = nullptr;
  TF_OrdemRecebimentoImportarProdutoDetalhe* form_ = nullptr;
};

// Lets a failed comparison print the fields in readable form. It is inline because the header is
// included by several tests.
inline std::ostream& operator<<(std::ostream& os, const ImportTest::Inconsistencia& i) {
  return os << "{" << i.linha << ", \"" << i.posicao << "\", \"" << i.conteudo << "\", \"" << i.erro << "\"}";
}
