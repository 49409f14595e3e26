// A plant's day on both engines, side by side in one run on one machine: the same work through
// refhost (UI scripts and the print command) on the embedded engine and on a PostgreSQL server,
// and the statements PostgreSQL was sent, replayed alone on raw libpq as the floor:
//   - import: a supplier file of LINES lines (100,000) added to demo order 1001 and processed;
//   - close / undo: order 1002 with a file of BOXES expected boxes (4,000) closed from it, and
//     that close undone;
//   - list: the receiving list opened over ORDERS more orders (100,000) in its period;
//   - print: the sanitary certificate of a load of LOAD orders (40).
// Each item is timed as the difference between a refhost run that does it and one that stops
// just before it (same session, same screens), on a fresh copy of the item's database; the best
// of ROUNDS (1). The floor: the statements of both runs, recorded by refhost (REFHOST_SQL_TRACE),
// each text prepared once on a raw libpq connection and run with its recorded values in the
// recorded transaction shape (a statement outside the session's transaction commits by itself),
// on a fresh copy too; the difference again. Printed per item: both engines' times, the floor,
// PostgreSQL / embedded (goal: at most 3), PostgreSQL / floor (goal: at most 1.3) and refhost's
// peak memory (goal: under 100 MB); for a goal missed, what was reached and the floor's own ratio
// to the embedded engine, what the server allows at best. `trips`: the item's round trips to
// the server on PostgreSQL, counted under strace in the traced run (-1 without strace).
// Usage: bench_plant URI [LINES] [BOXES] [ORDERS] [LOAD] [ROUNDS]
// URI names the server (R52806_PG_URI when omitted); over the local socket it is faster and
// fairer: postgresql://orvan@/postgres?host=DIR&port=PORT (scripts/pg-cluster's DIR and port).
#include <libpq-fe.h>

#include <strings.h>

#include <cctype>
#include <cmath>
#include <set>
#include <sstream>
#include <map>
#include <memory>
#include <unordered_map>

#include "import_files.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/db/oracle/program.h"
#include "platform/db/postgres/translate.h"
#include "processo.h"
#include "servidor_pg.h"

using namespace bench;

namespace {

const std::string kRefhost = REFHOST_PATH;
const char* const kFormato = "CSV (built-in)";

// ---------------------------------------------------------------------------------------------
// The floor: a trace replayed on raw libpq.

struct Valor {
  char tipo = 'N';  // N I D T S B, as refhost writes them
  std::string dado;
};

enum : Oid { kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700,
             kTimestamp = 1114, kText = 25 };

std::string Cabeca(const std::string& sql) {
  size_t i = 0;
  while (i < sql.size() && !std::isalpha(static_cast<unsigned char>(sql[i])) && sql[i] != '(') {
    if (sql.compare(i, 2, "/*") == 0) i = sql.find("*/", i) + 2;
    else if (sql.compare(i, 2, "--") == 0) i = sql.find('\n', i);
    else ++i;
  }
  size_t e = i;
  while (e < sql.size() && std::isalpha(static_cast<unsigned char>(sql[e]))) ++e;
  std::string w = sql.substr(i, e - i);
  for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return i < sql.size() && sql[i] == '(' ? "(" : w;
}

class PisoPg final : public db::oracle::Executor {
 public:
  explicit PisoPg(const std::string& uri) {
    c_ = PQconnectdb(uri.c_str());
    if (PQstatus(c_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c_));
    PQsetNoticeProcessor(c_, [](void*, const char*) {}, nullptr);
    // The session as the driver sets it up.
    Exec("SET search_path = oracle_compat, pg_catalog, public; SET datestyle = 'ISO, YMD'; "
         "SET client_encoding = 'UTF8'; SET intervalstyle = 'postgres'; SET join_collapse_limit = 12; "
         "SET from_collapse_limit = 12; CREATE TEMP TABLE clausula_in (chave numeric, numero numeric, "
         "data timestamp(0), caracter varchar(4000))");
    PGresult* r = PQexec(c_, "SELECT upper(n.nspname) || '.' || upper(replace(p.proname, '__', '.')) FROM pg_proc p "
                             "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname LIKE 'orvan%'");
    for (int i = 0; i < PQntuples(r); ++i) rotinas_.insert(PQgetvalue(r, i, 0));
    PQclear(r);
    // The session table the host makes before its statements are traced.
    Exec(Traduz("CREATE GLOBAL TEMPORARY TABLE ORVAN.ORVAN_SESSION (NAME VARCHAR2(100) NOT NULL, C_VALUE "
                "VARCHAR2(2000), N_VALUE NUMBER) ON COMMIT PRESERVE ROWS")
             ->Statement()
             .sql.c_str());
  }
  ~PisoPg() override { PQfinish(c_); }

  double Segundos() const { return segundos_; }
  long Instrucoes() const { return instrucoes_; }

  void Instrucao(bool emTx, const std::string& sql, const std::map<std::string, Valor>& valores) {
    auto& programa = programas_[sql];
    if (!programa) programa = Traduz(sql);
    valores_ = &valores;
    auto valor = [&](const std::string& nome) {
      for (const auto& [n, v] : valores)
        if (strcasecmp(n.c_str(), nome.c_str()) == 0) return Para(v);
      throw std::runtime_error("floor: '" + nome + "' not bound\n" + sql);
    };
    const auto t0 = std::chrono::steady_clock::now();
    if (emTx != emTx_) Exec(emTx ? "BEGIN" : "COMMIT");
    emTx_ = emTx;
    if (programa->IsBlock()) {
      if (!emTx_) Exec("BEGIN");
      programa->Run(*this, valor);
      if (!emTx_) Exec("COMMIT");
    } else {
      Run(programa->Statement(), valor);
    }
    segundos_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  void Fim() {
    if (emTx_) Exec("COMMIT");
    emTx_ = false;
  }

  Rows Run(const db::oracle::TranslatedStatement& st, const std::function<Variant(const std::string&)>& param) override {
    ++instrucoes_;
    Rows rows;
    const std::string cabeca = Cabeca(st.sql);
    const bool preparavel = cabeca == "SELECT" || cabeca == "INSERT" || cabeca == "UPDATE" || cabeca == "DELETE" ||
                            cabeca == "WITH" || cabeca == "VALUES" || cabeca == "(";
    PGresult* r = nullptr;
    if (!preparavel) {
      r = PQexec(c_, st.sql.c_str());
    } else {
      Preparada& p = Prepara(st);
      std::vector<std::string> textos(st.params.size());
      std::vector<const char*> ptrs(st.params.size());
      std::vector<int> tamanhos(st.params.size()), formatos(st.params.size());
      for (size_t i = 0; i < st.params.size(); ++i) {
        const Variant v = param(st.params[i]);
        const Oid tipo = i < p.tipos.size() ? p.tipos[i] : 0;
        if (v.IsNull() || (v.IsString() && v.AsBlob().empty())) continue;
        textos[i] = Texto(v, tipo);
        ptrs[i] = textos[i].data();
        tamanhos[i] = static_cast<int>(textos[i].size());
        formatos[i] = tipo == kBytea ? 1 : 0;
      }
      r = PQexecPrepared(c_, p.nome.c_str(), static_cast<int>(ptrs.size()), ptrs.data(), tamanhos.data(),
                         formatos.data(), 0);
    }
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
      const std::string m = PQresultErrorMessage(r);
      PQclear(r);
      throw std::runtime_error("floor: " + m + st.sql);
    }
    // Every value read, as a consumer would.
    for (int c = 0; c < PQnfields(r); ++c) rows.columns.push_back(PQfname(r, c));
    for (int i = 0; i < PQntuples(r); ++i) {
      std::vector<Variant> linha;
      for (int c = 0; c < PQnfields(r); ++c) linha.push_back(Le(r, i, c));
      rows.rows.push_back(std::move(linha));
    }
    const char* n = PQcmdTuples(r);
    rows.rowsAffected = n && *n ? std::atoll(n) : 0;
    PQclear(r);
    return rows;
  }
  void Commit() override { Exec("COMMIT; BEGIN"); }
  void Rollback() override { Exec("ROLLBACK; BEGIN"); }

 private:
  std::shared_ptr<const db::oracle::Program> Traduz(const std::string& sql) {
    return db::postgres::Translate(
        sql, [this](const std::string& n) { return rotinas_.count(n) > 0; },
        [](const std::string& n) { return n == "ORVAN.CLAUSULA_IN" || n == "ORVAN.ORVAN_SESSION"; });
  }

  struct Preparada {
    std::string nome;
    std::vector<Oid> tipos;
  };

  // Prepared once per text, outside the time (as a session keeps its statements).
  Preparada& Prepara(const db::oracle::TranslatedStatement& st) {
    auto it = preparadas_.find(st.sql);
    if (it != preparadas_.end()) return it->second;
    const auto t0 = std::chrono::steady_clock::now();
    Preparada p;
    p.nome = "f" + std::to_string(preparadas_.size() + 1);
    std::vector<Oid> tipos(st.params.size(), 0);
    const bool guarda = PQtransactionStatus(c_) == PQTRANS_INTRANS;
    for (;;) {
      if (guarda) Exec("SAVEPOINT floor_prepare");
      PGresult* r = PQprepare(c_, p.nome.c_str(), st.sql.c_str(), static_cast<int>(tipos.size()), tipos.data());
      const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
      const std::string msg = ok ? "" : PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
      PQclear(r);
      if (guarda) Exec(ok ? "RELEASE SAVEPOINT floor_prepare" : "ROLLBACK TO SAVEPOINT floor_prepare");
      if (ok) break;
      // A parameter the server cannot type from its place is text, as the driver takes it.
      const size_t dolar = msg.find('$');
      const size_t k = dolar == std::string::npos ? 0 : std::strtoul(msg.c_str() + dolar + 1, nullptr, 10);
      if (k < 1 || k > tipos.size() || tipos[k - 1] == kText) throw std::runtime_error("floor: " + msg + "\n" + st.sql);
      tipos[k - 1] = kText;
    }
    PGresult* r = PQdescribePrepared(c_, p.nome.c_str());
    for (int i = 0; i < PQnparams(r); ++i) p.tipos.push_back(PQparamtype(r, i));
    PQclear(r);
    preparo_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    segundos_ -= std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return preparadas_.emplace(st.sql, std::move(p)).first->second;
  }

  static Variant Para(const Valor& v) {
    switch (v.tipo) {
      case 'I': return Variant(static_cast<int64_t>(std::atoll(v.dado.c_str())));
      case 'D': return Variant(std::strtod(v.dado.c_str(), nullptr));
      case 'T': {
        TDateTime dt = 0;
        TryIsoToDateTime(v.dado, dt);
        return Variant::FromDateTime(dt);
      }
      case 'B': return Variant::FromBlob(v.dado);
      case 'S': return v.dado.empty() ? Variant::Null() : Variant(v.dado);
      default: return Variant::Null();
    }
  }

  // The value as text for a parameter of `tipo`: the session's texts of numbers and dates
  // (decimal comma, DD/MM/YYYY) written as the server reads them.
  static std::string Texto(const Variant& v, Oid tipo) {
    const bool numero = tipo == kNumeric || tipo == kInt2 || tipo == kInt4 || tipo == kInt8 || tipo == kFloat4 ||
                        tipo == kFloat8;
    switch (v.VarType()) {
      case Variant::Type::Boolean: return v.AsBoolean() ? "1" : "0";
      case Variant::Type::Integer:
      case Variant::Type::Int64: return std::to_string(v.AsInteger());
      case Variant::Type::Double: {
        const double d = v.AsFloat();
        if (d == std::trunc(d) && std::fabs(d) < 9e18) return std::to_string(static_cast<int64_t>(d));
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", d);
        return buf;
      }
      case Variant::Type::DateTime: return DateTimeToIso(v.AsDateTime());
      default: {
        std::string s = v.AsBlob();
        if (numero) {
          s.erase(std::remove(s.begin(), s.end(), '.'), s.end());
          std::replace(s.begin(), s.end(), ',', '.');
        } else if (tipo == kTimestamp && s.size() >= 10 && s[2] == '/' && s[5] == '/') {
          s = s.substr(6, 4) + "-" + s.substr(3, 2) + "-" + s.substr(0, 2) + s.substr(10);
        }
        return s;
      }
    }
  }

  static Variant Le(const PGresult* r, int i, int c) {
    if (PQgetisnull(r, i, c)) return Variant::Null();
    const char* s = PQgetvalue(r, i, c);
    switch (PQftype(r, c)) {
      case kInt2:
      case kInt4:
      case kInt8: return Variant(static_cast<int64_t>(std::atoll(s)));
      case kNumeric:
      case kFloat4:
      case kFloat8: return Variant(std::strtod(s, nullptr));
      case kTimestamp: {
        TDateTime dt = 0;
        TryIsoToDateTime(s, dt);
        return Variant::FromDateTime(dt);
      }
      default: return Variant(std::string(s, static_cast<size_t>(PQgetlength(r, i, c))));
    }
  }

  void Exec(const char* sql) {
    PGresult* r = PQexec(c_, sql);
    const ExecStatusType s = PQresultStatus(r);
    const std::string m = PQresultErrorMessage(r);
    PQclear(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) throw std::runtime_error(std::string("floor: ") + m + sql);
  }

  PGconn* c_ = nullptr;
  std::set<std::string> rotinas_;
  std::unordered_map<std::string, std::shared_ptr<const db::oracle::Program>> programas_;
  std::unordered_map<std::string, Preparada> preparadas_;
  const std::map<std::string, Valor>* valores_ = nullptr;
  bool emTx_ = false;
  double segundos_ = 0, preparo_ = 0;
  long instrucoes_ = 0;
};

// `bench_plant --floor URI TRACE FILE`: the trace replayed (FILE: the supplier file the run
// imported); prints the seconds its statements took and how many ran.
int Piso(const std::string& uri, const std::string& rastro, const std::string& arquivo) {
  std::ifstream in(rastro, std::ios::binary);
  PisoPg piso(uri);
  std::string linha, sql;
  auto le = [&](size_t n) {
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    in.get();  // the line break after it
    return s;
  };
  while (std::getline(in, linha)) {
    int emTx = 0;
    size_t nValores = 0, bytes = 0;
    if (std::sscanf(linha.c_str(), "S %d %zu %zu", &emTx, &nValores, &bytes) != 3)
      throw std::runtime_error("floor: bad trace line: " + linha);
    sql = le(bytes);
    // A file's text reaches the server as a large object the trace does not hold: the floor
    // sends the file itself as the statement's value.
    const std::string lob = "CONVERT_FROM(LO_GET(:LOB_OID), PG_CLIENT_ENCODING())";
    const size_t emLob = sql.find(lob);
    if (emLob != std::string::npos) sql.replace(emLob, lob.size(), ":LOB_OID");
    std::map<std::string, Valor> valores;
    for (size_t k = 0; k < nValores; ++k) {
      std::getline(in, linha);
      char nome[256], tipo = 'N';
      size_t n = 0;
      if (std::sscanf(linha.c_str(), "P %255s %c %zu", nome, &tipo, &n) != 3)
        throw std::runtime_error("floor: bad trace line: " + linha);
      valores[nome] = Valor{tipo, le(n)};
    }
    if (emLob != std::string::npos) {
      std::ifstream f(arquivo, std::ios::binary);
      valores["LOB_OID"] = Valor{'S', std::string(std::istreambuf_iterator<char>(f), {})};
    }
    piso.Instrucao(emTx != 0, sql, valores);
  }
  piso.Fim();
  std::printf("%.6f %ld\n", piso.Segundos(), piso.Instrucoes());
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The databases of the items, on either engine.

class Motor {
 public:
  Motor(const fs::path& pasta, const std::string& servidor) : pasta_(pasta), servidor_(servidor) {}
  bool Pg() const { return !servidor_.empty(); }
  const char* Nome() const { return Pg() ? "PostgreSQL" : "embedded"; }

  // A demo plant, the base of an item (its name).
  std::string Base(const std::string& nome) {
    std::string alvo;
    if (Pg()) {
      bases_.push_back(std::make_unique<pg::Banco>(servidor_, "bench_plant_" + nome));
      alvo = bases_.back()->Uri();
      nomes_[alvo] = bases_.back()->Nome();
    } else {
      alvo = (pasta_ / (nome + ".db")).string();
    }
    Medida m = Executa({kRefhost, "init", alvo, "--demo"}, pasta_ / "init.out");
    if (m.codigo != 0) throw std::runtime_error("refhost init: " + m.saida);
    return alvo;
  }
  void Sql(const std::string& alvo, const std::string& texto) {
    Escreve(pasta_ / "dados.sql", texto);
    Medida m = Executa({kRefhost, "sql", alvo, (pasta_ / "dados.sql").string()}, pasta_ / "dados.out");
    if (m.codigo != 0) throw std::runtime_error("refhost sql: " + m.saida);
  }
  // The planner's statistics of a base gathered, as a plant's database keeps them (rows just
  // loaded in bulk would otherwise be planned for as the demo's few); copies keep them.
  void Estatisticas(const std::string& alvo) {
    if (Pg()) {
      pg::Valor(alvo, "ANALYZE");
      return;
    }
    Medida m = Executa({"sqlite3", alvo, "ANALYZE"}, pasta_ / "analyze.out");
    if (m.codigo != 0) throw std::runtime_error("sqlite3: " + m.saida);
  }
  // A fresh copy of a base, for one run.
  std::string Copia(const std::string& base) {
    if (Pg()) {
      const std::string& modelo = nomes_.at(base);
      copia_.reset();  // same name: the old one goes first
      copia_ = std::make_unique<pg::Banco>(servidor_, "bench_plant_run", modelo);
      return copia_->Uri();
    }
    const fs::path c = pasta_ / "run.db";
    CopiaBanco(base, c);
    return c.string();
  }
  // The first value of a query (PostgreSQL text on the server; SQLite's on a file).
  std::string Valor(const std::string& alvo, const std::string& sqlPg, const std::string& sqlSqlite) {
    if (Pg()) return pg::Valor(alvo, sqlPg);
    Medida m = Executa({"sqlite3", alvo, sqlSqlite}, pasta_ / "consulta.out");
    if (m.codigo != 0) throw std::runtime_error("sqlite3: " + m.saida);
    while (!m.saida.empty() && m.saida.back() == '\n') m.saida.pop_back();
    return m.saida;
  }

 private:
  fs::path pasta_;
  std::string servidor_;
  std::vector<std::unique_ptr<pg::Banco>> bases_;
  std::map<std::string, std::string> nomes_;  // URI -> database name
  std::unique_ptr<pg::Banco> copia_;
};

// A refhost command on a fresh copy of `base`: its time and peak memory; `confere` checks what
// it wrote. With `rastro`, refhost records the statements there.
struct Execucao {
  std::vector<std::string> args;  // refhost's arguments; "{DB}" is the copy
  std::function<void(Motor&, const std::string&)> confere;
};

// With `viagens`, the run (not timed) goes under strace, which counts what refhost sent to the
// server: one send a round trip (-1 when strace is not at hand).
Medida Roda(Motor& motor, const std::string& base, const Execucao& e, const fs::path& pasta, const std::string& rastro = "",
            long* viagens = nullptr) {
  const std::string alvo = motor.Copia(base);
  std::vector<std::string> argv;
  const fs::path envios = pasta / "sends.strace";
  const bool conta = viagens && std::system("strace -V >/dev/null 2>&1") == 0;
  if (conta) argv = {"strace", "-f", "-qq", "-e", "trace=sendto,sendmsg", "-o", envios.string()};
  argv.push_back(kRefhost);
  for (const std::string& a : e.args) argv.push_back(a == "{DB}" ? alvo : a);
  if (!rastro.empty()) {
    fs::remove(rastro);
    setenv("REFHOST_SQL_TRACE", rastro.c_str(), 1);
  }
  Medida m = Executa(argv, pasta / "run.out");
  unsetenv("REFHOST_SQL_TRACE");
  if (m.codigo != 0) throw std::runtime_error(std::string(motor.Nome()) + ": refhost failed: " + m.saida);
  if (e.confere) e.confere(motor, alvo);
  if (viagens) {
    *viagens = -1;
    if (conta) {
      *viagens = 0;
      std::ifstream in(envios);
      for (std::string l; std::getline(in, l);)
        if (l.find("sendto(") != std::string::npos || l.find("sendmsg(") != std::string::npos) ++*viagens;
    }
  }
  return m;
}

double RodaPiso(Motor& motor, const std::string& base, const fs::path& pasta, const std::string& rastro,
               const fs::path& arquivo, long* n) {
  const std::string alvo = motor.Copia(base);
  Medida m = Executa({"/proc/self/exe", "--floor", alvo, rastro, arquivo.string()}, pasta / "floor.out");
  if (m.codigo != 0) throw std::runtime_error(m.saida);
  double s = 0;
  std::sscanf(m.saida.c_str(), "%lf %ld", &s, n);
  return s;
}

// An item: the run that does it and the one that stops just before it.
struct Item {
  std::string nome;
  std::string base[2];  // embedded, PostgreSQL
  Execucao feito, antes;
};

struct Tempo {
  double s = 1e9;
  double picoMb = 0;
};

// n copies of the rows of `tabela` that `onde` selects (alias T), over the numbers N.I from 1,
// with some columns given expressions of T and N.I. The column list comes from a SQLite base.
std::string CopiaLinhas(Motor& sqlite, const std::string& baseSqlite, const std::string& tabela, const std::string& onde,
                        long n, const std::map<std::string, std::string>& novos) {
  const std::string nome = tabela.substr(0, tabela.find('.')) + "__" + tabela.substr(tabela.find('.') + 1);
  const std::string lista =
      sqlite.Valor(baseSqlite, "", "SELECT group_concat(name, ',') FROM pragma_table_info('" + nome + "')");
  std::string colunas, valores;
  std::stringstream ss(lista);
  for (std::string c; std::getline(ss, c, ',');) {
    colunas += (colunas.empty() ? "" : ", ") + c;
    auto it = novos.find(c);
    valores += (valores.empty() ? "" : ", ") + (it == novos.end() ? "T." + c : it->second);
  }
  return "INSERT INTO " + tabela + " (" + colunas + ") SELECT " + valores + " FROM " + tabela +
         " T, ORVAN.BENCH_N N WHERE N.I <= " + std::to_string(n) + " AND " + onde + ";\n";
}

std::string Numeros(long ate) {
  std::string s = "CREATE TABLE ORVAN.BENCH_N (I NUMBER(10) PRIMARY KEY);\nINSERT INTO ORVAN.BENCH_N (I) VALUES (1);\n";
  for (long k = 1; k < ate; k *= 2) s += "INSERT INTO ORVAN.BENCH_N (I) SELECT I + " + std::to_string(k) + " FROM ORVAN.BENCH_N;\n";
  return s;
}

std::string Contagem(Motor& m, const std::string& alvo, const std::string& sql) {
  std::string lite = sql;
  for (const char* s : {"ORVAN_VEN.", "ORVAN_MAT.", "ORVAN_PCP.", "ORVAN."}) {
    std::string de = s, para = std::string(s).substr(0, std::string(s).size() - 1) + "__";
    for (size_t p; (p = lite.find(de)) != std::string::npos;) lite.replace(p, de.size(), para);
  }
  return m.Valor(alvo, sql, lite);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--floor") {
    try {
      return Piso(argv[2], argv[3], argv[4]);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "bench_plant: %s\n", e.what());
      return 2;
    }
  }
  std::string servidor = argc > 1 && pg::EUri(argv[1]) ? argv[1] : "";
  if (!servidor.empty()) --argc, ++argv;
  if (servidor.empty() && std::getenv("R52806_PG_URI")) servidor = std::getenv("R52806_PG_URI");
  if (servidor.empty()) {
    std::fprintf(stderr, "usage: bench_plant URI [LINES] [BOXES] [ORDERS] [LOAD] [ROUNDS] (or set R52806_PG_URI)\n");
    return 2;
  }
  const long linhas = argc > 1 ? std::atol(argv[1]) : 100000;
  const long caixas = argc > 2 ? std::atol(argv[2]) : 4000;
  const long ordens = argc > 3 ? std::atol(argv[3]) : 100000;
  const long carga = argc > 4 ? std::atol(argv[4]) : 40;
  const int rodadas = argc > 5 ? std::atoi(argv[5]) : 1;
  try {
    Pasta pasta("bench-plant");
    Motor motores[2] = {Motor(pasta(), ""), Motor(pasta(), servidor)};
    // The tables' columns, read from a demo plant on the embedded engine.
    const std::string colunas = motores[0].Base("colunas");
    auto copia = [&](const std::string& tabela, const std::string& onde, long n,
                     const std::map<std::string, std::string>& novos) {
      return CopiaLinhas(motores[0], colunas, tabela, onde, n, novos);
    };

    Formato formato = Formatos().front();
    for (const Formato& f : Formatos())
      if (f.nome == kFormato) formato = f;
    const fs::path arquivo = pasta / ("produtos" + formato.extensao);
    EscreveArquivo(arquivo, formato, linhas, 0);
    auto script = [&](const std::string& nome, const std::string& texto) {
      Escreve(pasta / nome, texto);
      return std::vector<std::string>{"run", "{DB}", (pasta / nome).string()};
    };
    // Order 1002 (row 4 of the demo's list) opened, closed k times (close, undo), left.
    auto fechamento = [](int k) {
      std::string s = "open modal\n  row View_OrdemRecebimento 4\n  when F_OrdemRecebimentoDetalhe\n"
                      "    expect value DBEdt_OrdemRecebimento 1002\n";
      for (int i = 0; i < k; ++i) s += "    answer yes\n    click B_EncerrarRecepcao\n";
      return s + "  end\n  click B_Altera\n  click B_Sair\nend\n";
    };
    auto recebidas = [](long esperado) {
      return [esperado](Motor& m, const std::string& alvo) {
        const std::string n = Contagem(m, alvo, "SELECT COUNT(*) FROM ORVAN_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1002");
        if (n != std::to_string(esperado))
          throw std::runtime_error(std::string(m.Nome()) + ": " + n + " boxes received, expected " + std::to_string(esperado));
      };
    };
    std::string pedidos = "5001";
    for (long i = 1; i < carga; ++i) pedidos += "," + std::to_string(100000 + i);

    std::vector<Item> itens(5);
    itens[0].nome = std::to_string(linhas) + "-line import, processed";
    itens[0].feito = {script("importa.script", Roteiro(arquivo, true, 0, formato.linhaDeZero)),
                      [&](Motor& m, const std::string& alvo) {
                        const std::string n = Contagem(m, alvo, "SELECT COUNT(*) FROM ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO C, "
                                                                "ORVAN_VEN.IMPORTACAO_PRODUTO I, ORVAN_VEN.RECEPCAO_PRODUTO R WHERE "
                                                                "R.ID_RECEPCAO_PRODUTO = 1001 AND I.ID_IMPORTACAO_PRODUTO = "
                                                                "R.ID_IMPORTACAO_PRODUTO AND C.SEQUENCIAL_ROMANEIO = I.SEQUENCIAL_ROMANEIO");
                        if (n != std::to_string(linhas)) throw std::runtime_error(std::string(m.Nome()) + ": " + n + " lines processed");
                      }};
    itens[0].antes = {script("importa-antes.script",
                             "open modal\n  row View_OrdemRecebimento 5\n  when F_OrdemRecebimentoDetalhe\n"
                             "    select PageControl1 tsConsistenciaLeitura\n  end\n  click B_Altera\n  click B_Sair\nend\n"),
                      nullptr};
    itens[1].nome = "close of a " + std::to_string(caixas) + "-box order";
    itens[1].feito = {script("fecha.script", fechamento(1)), recebidas(caixas)};
    itens[1].antes = {script("fecha-antes.script", fechamento(0)), recebidas(0)};
    itens[2].nome = "its undo";
    itens[2].feito = {script("desfaz.script", fechamento(2)), recebidas(0)};
    itens[2].antes = itens[1].feito;
    itens[3].nome = "receiving list over " + std::to_string(ordens) + " orders";
    itens[3].feito = {script("lista.script", "open modal\nend\n"), nullptr};
    itens[3].antes = {script("nada.script", ""), nullptr};
    itens[4].nome = "print of a " + std::to_string(carga) + "-order load";
    itens[4].feito = {{"print", "{DB}", "ex_impressao_certificado_sanitario_bolvane", "--orders", pedidos, "--set",
                       "NumeroDocumento=1", "--out", (pasta / "impressao").string()},
                      nullptr};
    itens[4].antes = itens[3].antes;

    std::printf("building the databases...\n");
    std::fflush(stdout);
    const std::string dadosImporta =
        std::string(kPreparo) + "UPDATE ORVAN_MAT.FORNECEDOR SET ID_LAYOUT_ARQUIVO_EXP_REC = " +
        std::to_string(formato.layout) + " WHERE CODIGO_FORNECEDOR = 101;\n";
    // Order 1002's supplier file grown to `caixas` expected boxes (the demo's has 6).
    const std::string dadosFecha =
        Numeros(caixas) +
        copia("ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO",
              "T.ID_CONSISTENCIA_ITEM_RECEPCAO = (SELECT MIN(ID_CONSISTENCIA_ITEM_RECEPCAO) FROM "
              "ORVAN_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE SEQUENCIAL_ROMANEIO = 10)",
              caixas - 6, {{"ID_CONSISTENCIA_ITEM_RECEPCAO", "5000000 + N.I"}, {"NUMERO_CAIXA", "'BX' || LPAD(N.I, 10, '0')"}}) +
        copia("ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM",
              "T.ID_IMPORTACAO_PRODUTO_ITEM = (SELECT MIN(ID_IMPORTACAO_PRODUTO_ITEM) FROM "
              "ORVAN_VEN.IMPORTACAO_PRODUTO_ITEM WHERE ID_IMPORTACAO_PRODUTO_ARQUIVO = 1)",
              caixas - 6, {{"ID_IMPORTACAO_PRODUTO_ITEM", "5000000 + N.I"}, {"NUMERO_CAIXA", "'BX' || LPAD(N.I, 10, '0')"},
                           {"ID_CONSISTENCIA_ITEM_RECEPCAO", "5000000 + N.I"}});
    // Open orders in the list's period: copies of order 1001.
    const std::string dadosLista =
        Numeros(ordens) + copia("ORVAN_VEN.RECEPCAO_PRODUTO", "T.ID_RECEPCAO_PRODUTO = 1001", ordens,
                                {{"ID_RECEPCAO_PRODUTO", "1000000 + N.I"}, {"DATA_RECEPCAO", "TRUNC(SYSDATE) - MOD(N.I, 28)"}});
    // A load of orders: copies of order 5001 with its invoice, items and lots.
    auto chave = [](const std::string& c) { return "1000000 + N.I * 100 + T." + c; };
    const std::string dadosCarga =
        Numeros(carga) +
        copia("ORVAN_VEN.PEDIDO", "T.SEQUENCIAL_PEDIDO = 5001", carga - 1,
              {{"SEQUENCIAL_PEDIDO", "100000 + N.I"}, {"NUMERO_PEDIDO", "900000 + N.I"}}) +
        copia("ORVAN_MAT.NOTA_SAIDA", "T.SEQUENCIAL_PEDIDO = 5001", carga - 1,
              {{"SEQUENCIAL_NOTA_SAIDA", "100000 + N.I"}, {"SEQUENCIAL_PEDIDO", "100000 + N.I"},
               {"NOTA_SAIDA", "900000 + N.I"}}) +
        copia("ORVAN_VEN.ITEM_SAIDA_PRODUTO", "T.SEQUENCIAL_NOTA_SAIDA = 7001", carga - 1,
              {{"SEQUENCIAL_ITEM_SAIDA", chave("SEQUENCIAL_ITEM_SAIDA")}, {"SEQUENCIAL_NOTA_SAIDA", "100000 + N.I"}}) +
        copia("ORVAN_VEN.ITEM_PEDIDO", "T.SEQUENCIAL_PEDIDO = 5001", carga - 1,
              {{"SEQUENCIAL_ITEM_PEDIDO", chave("SEQUENCIAL_ITEM_PEDIDO")}, {"SEQUENCIAL_PEDIDO", "100000 + N.I"}}) +
        copia("ORVAN_VEN.ITEM_PEDIDO_LOTE",
              "T.SEQUENCIAL_ITEM_PEDIDO IN (SELECT SEQUENCIAL_ITEM_PEDIDO FROM ORVAN_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 5001)",
              carga - 1, {{"ID_ITEM_PEDIDO_LOTE", chave("ID_ITEM_PEDIDO_LOTE")}, {"SEQUENCIAL_ITEM_PEDIDO", chave("SEQUENCIAL_ITEM_PEDIDO")}}) +
        copia("ORVAN_PCP.LOTE_ENTRADA",
              "T.ID_ITEM_PEDIDO_LOTE IN (SELECT L.ID_ITEM_PEDIDO_LOTE FROM ORVAN_VEN.ITEM_PEDIDO_LOTE L, ORVAN_VEN.ITEM_PEDIDO P "
              "WHERE L.SEQUENCIAL_ITEM_PEDIDO = P.SEQUENCIAL_ITEM_PEDIDO AND P.SEQUENCIAL_PEDIDO = 5001)",
              carga - 1, {{"ID_LOTE_ENTRADA", chave("ID_LOTE_ENTRADA")}, {"ID_ITEM_PEDIDO_LOTE", chave("ID_ITEM_PEDIDO_LOTE")}});
    const std::string dados[] = {dadosImporta, dadosFecha, "", dadosLista, dadosCarga};
    for (int e = 0; e < 2; ++e)
      for (size_t i = 0; i < itens.size(); ++i) {
        if (i == 2) {  // the undo starts from the close's base
          itens[i].base[e] = itens[1].base[e];
          continue;
        }
        itens[i].base[e] = motores[e].Base("item" + std::to_string(i));
        motores[e].Sql(itens[i].base[e], dados[i]);
        motores[e].Estatisticas(itens[i].base[e]);
      }

    std::printf("\n%s; best of %d; each item: its run minus the run that stops before it\n\n",
                servidor.c_str(), rodadas);
    std::printf("%-34s %10s %10s %10s | %8s %8s | %8s %8s %8s | %s\n", "", "embedded s", "PG s", "floor s", "PG/emb",
                "PG/floor", "stmts", "trips", "peak MB", "goals");
    bool metas = true;
    for (size_t i = 0; i < itens.size(); ++i) {
      const Item& it = itens[i];
      Tempo feito[2], antes[2];
      for (int k = 0; k < rodadas; ++k)
        for (int e = 0; e < 2; ++e) {
          Medida a = Roda(motores[e], it.base[e], it.antes, pasta());
          Medida f = Roda(motores[e], it.base[e], it.feito, pasta());
          antes[e].s = std::min(antes[e].s, a.segundos);
          feito[e].s = std::min(feito[e].s, f.segundos);
          feito[e].picoMb = std::max({feito[e].picoMb, f.picoMb, a.picoMb});
        }
      // The floor: what PostgreSQL was sent, alone.
      const std::string rastroA = (pasta / "antes.trace").string(), rastroF = (pasta / "feito.trace").string();
      long viagensA = -1, viagensF = -1;
      Roda(motores[1], it.base[1], it.antes, pasta(), rastroA, &viagensA);
      Roda(motores[1], it.base[1], it.feito, pasta(), rastroF, &viagensF);
      long nA = 0, nF = 0;
      double pisoA = 1e9, pisoF = 1e9;
      for (int k = 0; k < rodadas; ++k) {
        pisoA = std::min(pisoA, RodaPiso(motores[1], it.base[1], pasta(), rastroA, arquivo, &nA));
        pisoF = std::min(pisoF, RodaPiso(motores[1], it.base[1], pasta(), rastroF, arquivo, &nF));
      }
      const double emb = feito[0].s - antes[0].s, pgs = feito[1].s - antes[1].s, piso = pisoF - pisoA;
      const double rEmb = pgs / std::max(emb, 1e-3), rPiso = pgs / std::max(piso, 1e-3);
      const double pico = std::max(feito[0].picoMb, feito[1].picoMb);
      const bool okEmb = rEmb <= 3, okPiso = rPiso <= 1.3, okPico = pico < 100;
      const bool ok = okEmb && okPiso && okPico;
      metas = metas && ok;
      const long viagens = viagensA < 0 || viagensF < 0 ? -1 : viagensF - viagensA;
      std::printf("%-34s %10.3f %10.3f %10.3f | %7.2fx %7.2fx | %8ld %8ld %8.1f | %s\n", it.nome.c_str(), emb, pgs, piso,
                  rEmb, rPiso, nF - nA, viagens, pico, ok ? "met" : "NOT met");
      // A goal missed: what was reached beside what the floor itself allows.
      if (!okEmb)
        std::printf("%-34s   within 3x embedded: NOT met, reached %.2fx; the floor itself is %.2fx embedded\n", "",
                    rEmb, piso / std::max(emb, 1e-3));
      if (!okPiso)
        std::printf("%-34s   within 1.3x the floor: NOT met, reached %.2fx (floor %.3f s)\n", "", rPiso, piso);
      if (!okPico) std::printf("%-34s   peak under 100 MB: NOT met, reached %.1f MB\n", "", pico);
      std::fflush(stdout);
    }
    std::printf("\ngoals (PostgreSQL within 3x embedded and 1.3x the raw-libpq floor; peak < 100 MB): %s\n",
                metas ? "met" : "NOT met");
    return metas ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_plant: %s\n", e.what());
    return 2;
  }
}
