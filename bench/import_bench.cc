// A supplier file at a plant's scale, as the receiving clerk works it: for each built-in file
// format the reader knows, a file of N lines (100,000 by default) is added to demo order 1001
// and processed through the screens (`refhost run`: order, add file, import, process), and
// the same rows are loaded by the sqlite3 shell's ".import" into a plain table of the item's
// columns, in a copy of the same file-backed database. Printed side by side, each the best of
// R rounds (default 3):
//   - our rate, the shell's rate and ours / theirs (goal: at least 0.5);
//   - the floor: the rate of the statements the import and processing must run per line,
//     alone on the sqlite3 C API, and that rate / the shell's: no build of the screens can
//     go faster than the floor;
//   - refhost's peak RSS at N and at N/10 lines (goal: under 100 MB, and no growth with N);
//   - a file whose line N-1 is bad: the run is refused whole, names that line, and takes no
//     longer than importing the good file (ratio bad / good at most 1).
// Usage: bench_import [N] [R] [FORMAT...]   (formats by the names printed; default all)
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>

#include <sqlite3.h>

#include "import_files.h"
#include "processo.h"
#include "servidor_pg.h"

using namespace bench;

namespace {

const std::string kRefhost = REFHOST_PATH;

// The item rows the shell loads: every column of the item table, as many rows as lines.
void EscreveLinhasShell(const fs::path& p, long n) {
  std::ofstream out(p);
  for (long i = 1; i <= n; ++i)
    out << i << ",1,,RP-PIC-01,60," << Num(7000000000L + i, 10)
        << ",,2026-12-10 00:00:00,2027-03-10 00:00:00,4,21,20.05,0,0,0.95,45821,1,,,,,,,,,,,,,,,1711\n";
}

std::string Consulta(const fs::path& banco, const std::string& sql, const fs::path& pasta) {
  Medida m = Executa({"sqlite3", banco.string(), sql}, pasta / "consulta.out");
  if (m.codigo != 0) throw std::runtime_error("sqlite3: " + m.saida);
  while (!m.saida.empty() && (m.saida.back() == '\n' || m.saida.back() == '\r')) m.saida.pop_back();
  return m.saida;
}

struct Resultado {
  double nosso = 1e9, shell = 1e9, piso = 1e9, bom = 1e9, ruim = 1e9;
  double picoN = 0, picoDecimo = 0;
};

// One import through refhost on a fresh copy of the base; checks what it wrote.
Medida Importa(const Formato& f, const fs::path& base, const fs::path& pasta, long n, bool processa, long ruim) {
  const fs::path banco = pasta / "run.db";
  CopiaBanco(base, banco);
  const fs::path arquivo = pasta / ("produtos" + f.extensao);
  EscreveArquivo(arquivo, f, n, ruim);
  Escreve(pasta / "run.script", Roteiro(arquivo, processa, ruim, f.linhaDeZero));
  Medida m = Executa({kRefhost, "run", banco.string(), (pasta / "run.script").string()}, pasta / "run.out");
  if (m.codigo != 0) throw std::runtime_error(f.nome + ": refhost failed: " + m.saida);
  const std::string itens = Consulta(banco, "SELECT COUNT(*) FROM ORVAN_VEN__IMPORTACAO_PRODUTO_ITEM I, "
                                            "ORVAN_VEN__IMPORTACAO_PRODUTO_ARQUIVO A WHERE "
                                            "A.ID_IMPORTACAO_PRODUTO_ARQUIVO = I.ID_IMPORTACAO_PRODUTO_ARQUIVO "
                                            "AND A.NOME_ARQUIVO = 'produtos" + f.extensao + "'", pasta);
  const std::string esperado = ruim > 0 ? "0" : std::to_string(n);
  if (itens != esperado) throw std::runtime_error(f.nome + ": " + itens + " items written, expected " + esperado);
  if (processa) {
    const std::string feitos = Consulta(banco, "SELECT I.STATUS || ' ' || (SELECT COUNT(*) FROM "
                                               "ORVAN_VEN__CONSISTENCIA_ITEM_RECEPCAO C WHERE C.SEQUENCIAL_ROMANEIO "
                                               "= I.SEQUENCIAL_ROMANEIO) FROM ORVAN_VEN__RECEPCAO_PRODUTO R, "
                                               "ORVAN_VEN__IMPORTACAO_PRODUTO I WHERE R.ID_RECEPCAO_PRODUTO = 1001 "
                                               "AND I.ID_IMPORTACAO_PRODUTO = R.ID_IMPORTACAO_PRODUTO", pasta);
    if (feitos != "I " + std::to_string(n)) throw std::runtime_error(f.nome + ": processed as '" + feitos + "'");
  }
  return m;
}

// The shell's ".import" of n item rows into a plain table of the item's columns (their names
// and declared types, as the issue names it: no key, no constraint, no index).
double ImportaShell(const fs::path& base, const fs::path& pasta, long n) {
  const fs::path banco = pasta / "shell.db";
  CopiaBanco(base, banco);
  const std::string colunas = Consulta(banco, "SELECT group_concat(name || ' ' || type, ', ') FROM "
                                              "pragma_table_info('ORVAN_VEN__IMPORTACAO_PRODUTO_ITEM')", pasta);
  Consulta(banco, "CREATE TABLE BENCH_ITEM (" + colunas + ")", pasta);
  const fs::path linhas = pasta / "linhas.csv";
  EscreveLinhasShell(linhas, n);
  Medida m = Executa({"sqlite3", banco.string(), ".import --csv " + linhas.string() + " BENCH_ITEM"}, pasta / "shell.out");
  if (m.codigo != 0 || Consulta(banco, "SELECT COUNT(*) FROM BENCH_ITEM", pasta) != std::to_string(n))
    throw std::runtime_error("sqlite3 .import failed: " + m.saida);
  return m.segundos;
}

// The floor under any build of these screens: per line, only the statements the import and
// the processing must run, bound and stepped straight on the sqlite3 C API, on a copy of the
// same database. The import: the file row with its text, then per line the box look-up and
// the item insert. The processing: the item list read, then per item the consistency insert
// and the item's update. Nothing else is paid for: no file parsing (the values are made up
// front), sequences are a counter, no screens.
class Piso {
 public:
  explicit Piso(const fs::path& banco) {
    if (sqlite3_open(banco.c_str(), &db_) != SQLITE_OK) Falha("open");
    Executa("PRAGMA foreign_keys=ON");
  }
  ~Piso() {
    for (sqlite3_stmt* s : stmts_) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  void Executa(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Falha(sql);
  }
  sqlite3_stmt* Prepara(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) Falha(sql);
    stmts_.push_back(s);
    return s;
  }
  // Runs a bound statement to its end; true when it gave a row.
  bool Passo(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    const bool linha = rc == SQLITE_ROW;
    while (rc == SQLITE_ROW) rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) Falha(sqlite3_sql(s));
    sqlite3_reset(s);
    return linha;
  }
  void Falha(const std::string& o) { throw std::runtime_error("floor: " + o + ": " + sqlite3_errmsg(db_)); }

 private:
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> stmts_;
};

// Run in a process of its own (`bench_import --floor DB FILE N`), timed whole as the shell and
// refhost are; and a child's peak RSS counts what its parent held when it was started.
void PisoSqlite(const fs::path& banco, const fs::path& arquivo, long n) {
  std::ifstream in(arquivo, std::ios::binary);
  const std::string texto{std::istreambuf_iterator<char>(in), {}};
  Piso p(banco);
  const long idArquivo = 900000, primeiroItem = 900000;
  p.Executa("BEGIN");
  sqlite3_stmt* arq = p.Prepara(
      "INSERT INTO ORVAN_VEN__IMPORTACAO_PRODUTO_ARQUIVO (ID_IMPORTACAO_PRODUTO_ARQUIVO, ID_IMPORTACAO_PRODUTO, "
      "NOME_ARQUIVO, ID_LAYOUT_ARQUIVO_EXP_REC, ARQUIVO) VALUES (?, 5, 'floor.csv', 3, ?)");
  sqlite3_bind_int64(arq, 1, idArquivo);
  sqlite3_bind_text(arq, 2, texto.data(), static_cast<int>(texto.size()), SQLITE_STATIC);
  p.Passo(arq);
  sqlite3_stmt* caixa = p.Prepara(
      "SELECT IPA.NOME_ARQUIVO FROM ORVAN_VEN__IMPORTACAO_PRODUTO_ITEM IPI, ORVAN_VEN__IMPORTACAO_PRODUTO_ARQUIVO "
      "IPA, ORVAN_VEN__IMPORTACAO_PRODUTO IP WHERE IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = "
      "IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO AND IPA.ID_IMPORTACAO_PRODUTO = IP.ID_IMPORTACAO_PRODUTO AND IP.STATUS "
      "<> 'C' AND IPI.NUMERO_CAIXA = ?");
  sqlite3_stmt* item = p.Prepara(
      "INSERT INTO ORVAN_VEN__IMPORTACAO_PRODUTO_ITEM (ID_IMPORTACAO_PRODUTO_ITEM, ID_IMPORTACAO_PRODUTO_ARQUIVO, "
      "NUMERO_CAIXA, CODIGO_PRODUTO_ARQUIVO, SEQUENCIAL_PRODUTO, DATA_PRODUCAO, DATA_VALIDADE, PESO_LIQUIDO, "
      "TARA_INTERNA, TARA_EXTERNA, PESO_BRUTO, QUANTIDADE, CODIGO_SIF, TARA_TOTAL, SEQUENCIA_PESAGEM, SERIE, "
      "NUMERO_DOCUMENTO) VALUES (?, ?, ?, '941', 4, '2025-03-01 00:00:00', '2025-06-01 00:00:00', ?, 0.1, 1.0, "
      "?, 2, '1234', 1.1, NULL, NULL, NULL)");
  for (long i = 1; i <= n; ++i) {
    const std::string numero = Num(7000000000L + i, 10);
    sqlite3_bind_text(caixa, 1, numero.data(), static_cast<int>(numero.size()), SQLITE_STATIC);
    if (p.Passo(caixa)) p.Falha("box " + numero + " found");
    sqlite3_bind_int64(item, 1, primeiroItem + i);
    sqlite3_bind_int64(item, 2, idArquivo);
    sqlite3_bind_text(item, 3, numero.data(), static_cast<int>(numero.size()), SQLITE_STATIC);
    sqlite3_bind_double(item, 4, 53.5 + (i % 7));
    sqlite3_bind_double(item, 5, 54.6 + (i % 7));
    p.Passo(item);
  }
  p.Executa("COMMIT");

  p.Executa("BEGIN");
  struct Item {
    int64_t id, produto;
    std::string caixa, producao, validade, sif;
    double liquido, quantidade, taraTotal, taraInterna, taraExterna;
  };
  std::vector<Item> itens;
  itens.reserve(static_cast<size_t>(n));
  sqlite3_stmt* lista = p.Prepara(
      "SELECT IPI.ID_IMPORTACAO_PRODUTO_ITEM, IPI.SEQUENCIAL_PRODUTO, IPI.NUMERO_CAIXA, IPI.DATA_PRODUCAO, "
      "IPI.DATA_VALIDADE, IPI.CODIGO_SIF, IPI.PESO_LIQUIDO, IPI.QUANTIDADE, IPI.TARA_TOTAL, IPI.TARA_INTERNA, "
      "IPI.TARA_EXTERNA, IPA.NOME_ARQUIVO, P.CODIGO_PRODUTO, P.DESCRICAO FROM ORVAN_VEN__IMPORTACAO_PRODUTO_ITEM "
      "IPI JOIN ORVAN_VEN__IMPORTACAO_PRODUTO_ARQUIVO IPA ON IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = "
      "IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO LEFT JOIN ORVAN_VEN__PRODUTO P ON IPI.SEQUENCIAL_PRODUTO = "
      "P.SEQUENCIAL_PRODUTO WHERE IPA.ID_IMPORTACAO_PRODUTO = 5 AND IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = ?");
  sqlite3_bind_int64(lista, 1, idArquivo);
  auto texto_ = [lista](int c) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(lista, c));
    return t ? std::string(t) : std::string();
  };
  while (sqlite3_step(lista) == SQLITE_ROW)
    itens.push_back({sqlite3_column_int64(lista, 0), sqlite3_column_int64(lista, 1), texto_(2), texto_(3),
                     texto_(4), texto_(5), sqlite3_column_double(lista, 6), sqlite3_column_double(lista, 7),
                     sqlite3_column_double(lista, 8), sqlite3_column_double(lista, 9),
                     sqlite3_column_double(lista, 10)});
  sqlite3_reset(lista);
  if (static_cast<long>(itens.size()) != n) p.Falha("item list");
  sqlite3_stmt* cons = p.Prepara(
      "INSERT INTO ORVAN_VEN__CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, CODIGO_EMPRESA_ORIGEM, "
      "CODIGO_EMPRESA_DESTINO, SEQUENCIAL_ROMANEIO, NUMERO_CAIXA, DATA_PRODUCAO, DATA_IMPRESSA, SEQUENCIAL_PRODUTO, "
      "PESO, TIPO_MOVIMENTO, ESPECIE_MOVIMENTO, ESTORNO, SEGUNDA_VIA, REPROCESSAMENTO, REIMPRESSAO, QUANTIDADE, "
      "TARA_TOTAL, TARA_EMBALAGEM, TARA_CAIXA, DATA_VALIDADE, NUMERO_DOCUMENTO, NUMERO_NOTA_SAIDA, SERIE, BANDA, "
      "SEQUENCIA_ABATE, DATA_ABATE, ID_ESPECIE, SEXO, ID_IDADE, DIA, ID_REGISTRO_ABATE, CNPJ_FORNECEDOR, ID_PALLET, "
      "SEQUENCIAL_PRODUTO_PALLET, DESTINO_PALLET, DESMONTAR_AUTOMATICO_PALLET, TIPO_PALLET, TARA_PALLET, "
      "TARA_RACK_PALLET, TARA_STRECH_PALLET, TARA_CANTONEIRA_PALLET, CODIGO_SIF) VALUES (?, 1, 1, 900000, ?, ?, ?, "
      "?, ?, 15, 'REC', 0, 0, 0, 0, ?, ?, ?, ?, ?, 45821, 45821, '1', NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
      "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, ?)");
  sqlite3_stmt* liga = p.Prepara(
      "UPDATE ORVAN_VEN__IMPORTACAO_PRODUTO_ITEM SET ID_CONSISTENCIA_ITEM_RECEPCAO = ? WHERE "
      "ID_IMPORTACAO_PRODUTO_ITEM = ?");
  int64_t consistencia = 900000;
  auto liga_ = [](sqlite3_stmt* s, int k, const std::string& t) {
    sqlite3_bind_text(s, k, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
  };
  for (const Item& it : itens) {
    ++consistencia;
    sqlite3_bind_int64(cons, 1, consistencia);
    liga_(cons, 2, it.caixa);
    liga_(cons, 3, it.producao);
    liga_(cons, 4, it.producao);
    sqlite3_bind_int64(cons, 5, it.produto);
    sqlite3_bind_double(cons, 6, it.liquido);
    sqlite3_bind_double(cons, 7, it.quantidade);
    sqlite3_bind_double(cons, 8, it.taraTotal);
    sqlite3_bind_double(cons, 9, it.taraInterna);
    sqlite3_bind_double(cons, 10, it.taraExterna);
    liga_(cons, 11, it.validade);
    liga_(cons, 12, it.sif);
    p.Passo(cons);
    sqlite3_bind_int64(liga, 1, consistencia);
    sqlite3_bind_int64(liga, 2, it.id);
    p.Passo(liga);
  }
  p.Executa("COMMIT");
}

double MedePiso(const fs::path& base, const fs::path& pasta, const fs::path& arquivo, long n) {
  const fs::path banco = pasta / "floor.db";
  CopiaBanco(base, banco);
  Medida m = Executa({"/proc/self/exe", "--floor", banco.string(), arquivo.string(), std::to_string(n)},
                     pasta / "floor.out");
  if (m.codigo != 0) throw std::runtime_error(m.saida);
  return m.segundos;
}
}  // namespace

namespace {

// The same import and processing on a PostgreSQL server: `bench_import URI [N] [R] [FORMAT...]`
// runs each on a database of its own made from the demo plant there. Printed: our rate
// (import and processing), refhost's peak RSS at N and N/10 (the server's memory is its own),
// the import alone, and a file refused at its line N-1.
Medida ImportaNoServidor(const Formato& f, const pg::Banco& fbase, const std::string& servidor, const fs::path& pasta,
                         long n, bool processa, long ruim) {
  pg::Banco banco(servidor, "bench_import_run", fbase.Nome());
  const fs::path arquivo = pasta / ("produtos" + f.extensao);
  EscreveArquivo(arquivo, f, n, ruim);
  Escreve(pasta / "run.script", Roteiro(arquivo, processa, ruim, f.linhaDeZero));
  Medida m = Executa({kRefhost, "run", banco.Uri(), (pasta / "run.script").string()}, pasta / "run.out");
  if (m.codigo != 0) throw std::runtime_error(f.nome + ": refhost failed: " + m.saida);
  const std::string itens = pg::Valor(banco.Uri(), "SELECT COUNT(*) FROM orvan_ven.importacao_produto_item i, "
                                                   "orvan_ven.importacao_produto_arquivo a WHERE "
                                                   "a.id_importacao_produto_arquivo = i.id_importacao_produto_arquivo "
                                                   "AND a.nome_arquivo = 'produtos" + f.extensao + "'");
  const std::string esperado = ruim > 0 ? "0" : std::to_string(n);
  if (itens != esperado) throw std::runtime_error(f.nome + ": " + itens + " items written, expected " + esperado);
  if (processa) {
    const std::string feitos = pg::Valor(banco.Uri(), "SELECT i.status || ' ' || (SELECT COUNT(*) FROM "
                                                      "orvan_ven.consistencia_item_recepcao c WHERE c.sequencial_romaneio "
                                                      "= i.sequencial_romaneio) FROM orvan_ven.recepcao_produto r, "
                                                      "orvan_ven.importacao_produto i WHERE r.id_recepcao_produto = 1001 "
                                                      "AND i.id_importacao_produto = r.id_importacao_produto");
    if (feitos != "I " + std::to_string(n)) throw std::runtime_error(f.nome + ": processed as '" + feitos + "'");
  }
  return m;
}

int NoServidor(const std::string& servidor, long n, int rodadas, const std::vector<std::string>& escolhidos) {
  try {
    Pasta pasta("bench-import-pg");
    pg::Banco base(servidor, "bench_import_base");
    Medida init = Executa({kRefhost, "init", base.Uri(), "--demo"}, pasta / "init.out");
    if (init.codigo != 0) throw std::runtime_error("refhost init: " + init.saida);
    Escreve(pasta / "preparo.sql", kPreparo);
    Medida prep = Executa({kRefhost, "sql", base.Uri(), (pasta / "preparo.sql").string()}, pasta / "preparo.out");
    if (prep.codigo != 0) throw std::runtime_error("refhost sql: " + prep.saida);

    std::printf("%ld lines per file on PostgreSQL, best of %d rounds\n\n", n, rodadas);
    std::printf("%-28s %10s | %9s %9s | %8s %8s %6s\n", "format", "ours/s", "peak MB", "at N/10", "good s", "bad s",
                "bad/good");
    for (const Formato& f : Formatos()) {
      if (!escolhidos.empty() && std::find(escolhidos.begin(), escolhidos.end(), f.nome) == escolhidos.end()) continue;
      pg::Banco fbase(servidor, "bench_import_fbase", base.Nome());
      pg::Valor(fbase.Uri(), "UPDATE orvan_mat.fornecedor SET id_layout_arquivo_exp_rec = " + std::to_string(f.layout) +
                                 " WHERE codigo_fornecedor = 101");
      Resultado r;
      for (int k = 0; k < rodadas; ++k) {
        Medida m = ImportaNoServidor(f, fbase, servidor, pasta(), n, true, 0);
        r.nosso = std::min(r.nosso, m.segundos);
        r.picoN = std::max(r.picoN, m.picoMb);
        r.bom = std::min(r.bom, ImportaNoServidor(f, fbase, servidor, pasta(), n, false, 0).segundos);
        r.ruim = std::min(r.ruim, ImportaNoServidor(f, fbase, servidor, pasta(), n, false, n - 1).segundos);
      }
      r.picoDecimo = ImportaNoServidor(f, fbase, servidor, pasta(), n / 10, true, 0).picoMb;
      std::printf("%-28s %10.0f | %9.1f %9.1f | %8.2f %8.2f %6.2f\n", f.nome.c_str(), n / r.nosso, r.picoN,
                  r.picoDecimo, r.bom, r.ruim, r.ruim / r.bom);
      std::fflush(stdout);
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_import: %s\n", e.what());
    return 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--floor") {
    try {
      PisoSqlite(argv[2], argv[3], std::atol(argv[4]));
      return 0;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "bench_import: %s\n", e.what());
      return 2;
    }
  }
  // A PostgreSQL URI first: the runs go to that server.
  const std::string servidor = argc > 1 && pg::EUri(argv[1]) ? argv[1] : "";
  if (!servidor.empty()) --argc, ++argv;
  long n = argc > 1 ? std::atol(argv[1]) : 100000;
  int rodadas = argc > 2 ? std::atoi(argv[2]) : 3;
  std::vector<std::string> escolhidos(argv + std::min(argc, 3), argv + argc);
  if (!servidor.empty()) return NoServidor(servidor, n, rodadas, escolhidos);
  try {
    Pasta pasta("bench-import");
    const fs::path base = pasta / "base.db";
    Medida init = Executa({kRefhost, "init", base.string(), "--demo"}, pasta / "init.out");
    if (init.codigo != 0) throw std::runtime_error("refhost init: " + init.saida);
    Escreve(pasta / "preparo.sql", kPreparo);
    Medida prep = Executa({kRefhost, "sql", base.string(), (pasta / "preparo.sql").string()}, pasta / "preparo.out");
    if (prep.codigo != 0) throw std::runtime_error("refhost sql: " + prep.saida);

    std::printf("%ld lines per file, best of %d rounds; sqlite3 .import into a plain table of the item's columns\n\n",
                n, rodadas);
    std::printf("%-28s %10s %10s %8s | %10s %8s | %9s %9s | %8s %8s %6s\n", "format", "ours/s", "sqlite3/s",
                "ratio", "floor/s", "ratio", "peak MB", "at N/10", "good s", "bad s", "bad/good");
    bool metas = true;
    for (const Formato& f : Formatos()) {
      if (!escolhidos.empty() && std::find(escolhidos.begin(), escolhidos.end(), f.nome) == escolhidos.end()) continue;
      const fs::path fbase = pasta / "fbase.db";
      CopiaBanco(base, fbase);
      Consulta(fbase, "UPDATE ORVAN_MAT__FORNECEDOR SET ID_LAYOUT_ARQUIVO_EXP_REC = " + std::to_string(f.layout) +
                          " WHERE CODIGO_FORNECEDOR = 101", pasta);
      Resultado r;
      for (int k = 0; k < rodadas; ++k) {
        Medida m = Importa(f, fbase, pasta(), n, true, 0);
        r.nosso = std::min(r.nosso, m.segundos);
        r.picoN = std::max(r.picoN, m.picoMb);
        r.shell = std::min(r.shell, ImportaShell(fbase, pasta(), n));
        r.piso = std::min(r.piso, MedePiso(fbase, pasta(), pasta / ("produtos" + f.extensao), n));
        r.bom = std::min(r.bom, Importa(f, fbase, pasta(), n, false, 0).segundos);
        r.ruim = std::min(r.ruim, Importa(f, fbase, pasta(), n, false, n - 1).segundos);
      }
      r.picoDecimo = Importa(f, fbase, pasta(), n / 10, true, 0).picoMb;
      const double razao = r.shell / r.nosso;
      metas = metas && razao >= 0.5 && r.picoN < 100 && r.ruim <= r.bom;
      std::printf("%-28s %10.0f %10.0f %7.2fx | %10.0f %7.2fx | %9.1f %9.1f | %8.2f %8.2f %6.2f\n", f.nome.c_str(),
                  n / r.nosso, n / r.shell, razao, n / r.piso, r.shell / r.piso, r.picoN, r.picoDecimo, r.bom, r.ruim,
                  r.ruim / r.bom);
      std::fflush(stdout);
    }
    std::printf("\ngoals (ratio >= 0.5, peak < 100 MB, bad <= good): %s\n", metas ? "met" : "NOT met");
    return metas ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_import: %s\n", e.what());
    return 2;
  }
}
