// refhost: the reference host. It plays the ERP host of the library: creates the host's
// database, runs SQL scripts on it, loads the library and drives it (UI scripts, prints), and
// runs the built-in demo. Exit codes: 0 done, 1 failed, 2 bad usage.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/demo.h"
#include "host/editions.h"
#include "host/print.h"
#include "host/script.h"
#include "host/session.h"
#include "hostdb/hostdb.h"
#include "hostdb/sql_script.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/db/postgres/connection.h"
#include "platform/db/audit.h"
#include "platform/db/sqlite/connection.h"

namespace refhost {
namespace {

// kFalhou also serves outside the anonymous namespace's commands: Auditado turns a good run into
// it, and main returns it after every caught error except a usage error.
constexpr int kOk = 0, kFalhou = 1, kUso = 2;

// Marks a mistake in the command line, as opposed to a failed run. main answers it with the
// general help and exit code 2, so throw it only for arguments, not for something that went wrong
// while working.
struct ErroDeUso : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Goes to stdout with exit 0 when help is asked for, and to stderr with exit 2 after a usage
// error. Principal parses the options by hand, so a new option must be added both there and here.
const char* const kAjudaGeral =
    "usage: refhost COMMAND ARGS...\n"
    "  init DB [--demo]        create DB with the host schema (and the demo plant)\n"
    "  sql DB FILE             run an SQL script on DB\n"
    "  run DB SCRIPT [--language 1|2|3]\n"
    "                          drive the receiving-order list with a UI script\n"
    "  print DB EXPORT --orders N[,N...] [--set NAME=VALUE]... [--out DIR] [--printer QUEUE]\n"
    "  print --list            the editions, their printers and the --set names each reads\n"
    "                          print a certificate or guide through the library's export\n"
    "                          (stand-alone editions: --item D;W;Q;P... instead of --orders)\n"
    "  demo [DIR] [--db URI] [--printer QUEUE]\n"
    "                          the built-in scenario on a fresh demo database\n"
    "DB is a database file, or the URI of a PostgreSQL database (postgresql://USER@HOST:PORT/NAME)\n"
    "that several workstations share.\n"
    "'refhost COMMAND --help' describes each command.\n";

// Both refusals named here, the existing file and the PostgreSQL database that is not empty, are
// made in CriaBanco.
const char* const kAjudaInit =
    "usage: refhost init DB [--demo]\n"
    "Creates the database file DB (it must not exist) with the host's schemas, views,\n"
    "sequences and reference rows. --demo also loads the demo plant. DB may be the URI of an\n"
    "empty PostgreSQL database (postgresql://USER@HOST:PORT/NAME) instead.\n";

// The output format described here is produced by ExecutaSql and Texto; keep the three in step.
const char* const kAjudaSql =
    "usage: refhost sql DB FILE\n"
    "Runs FILE on DB, split as SQL*Plus splits it: a statement ends with ';'; a block\n"
    "beginning with BEGIN or DECLARE ends at a line holding only '/'. A query prints a line of\n"
    "column names and one line per row, values separated by '|' (null as empty). A failing\n"
    "statement prints the engine's error with the statement's line number and stops (exit 1).\n"
    "Statements outside a block commit one by one.\n";

// Ends with an empty line because Principal prints kAjudaRoteiro directly after it.
const char* const kAjudaRun =
    "usage: refhost run DB SCRIPT [--language 1|2|3]\n"
    "Loads the library on DB and runs SCRIPT on its forms. A failing line stops the run with\n"
    "its line number (exit 1). --language: the language of the library's captions and of the\n"
    "base forms' messages, 1 Portuguese (the default), 2 Spanish, 3 English.\n\n";

// Principal only parses these options and turns the result of Imprime into messages and an exit
// code, so this text has to follow changes in either place.
const char* const kAjudaPrint =
    "usage: refhost print DB EXPORT --orders N[,N...] [--set NAME=VALUE]... [--out DIR]\n"
    "                               [--printer QUEUE]\n"
    "       refhost print --list\n"
    "--list names every edition: the form it prints (a plant's sanitary certificate or transit\n"
    "guide), its printer component and page width, whether it marks the orders' entry lots, and\n"
    "the --set names that change what it prints or marks.\n"
    "Builds the host's certificate form for the orders (SEQUENCIAL_PEDIDO), applies each --set\n"
    "to a control (edObsGeral=TEXT, CheckBox2=1, AdrockRadioGroup1=0), a working field\n"
    "(NumeroDocumento=7) or a printer setting (RDprint1.TamanhoQteColunas=136), opens the job\n"
    "on the edition's printer (at the width the host gives that edition), writes the orders\n"
    "under key 0, calls EXPORT and writes\n"
    "DIR/EXPORT.txt and DIR/EXPORT.pdf (DIR defaults to ./out). Prints one summary line with\n"
    "the lots marked and why the orders' other lots were not; the refusals of every printer\n"
    "component of the form go to stderr.\n"
    "Before the --set values, the host sets the form's working fields from the orders, as the\n"
    "ERP's certificate screen does: ConsignatarioAnterior and UltimoConsignatario to the orders'\n"
    "consignee, DestinoAnterior and UltimoDestino to their destination (\"DIVERSOS\" when the\n"
    "orders differ), QuantidadeRodape and PesoRodape to their quantity and weight totals, and\n"
    "QuantidadeDocumentos to the number of orders.\n"
    "--printer QUEUE also prints the job on that printer (a CUPS queue) as its printer model\n"
    "expects it: RDprint1, an Epson matrix printer, gets the raw ESC/P stream (styles, page\n"
    "length, form feeds): give it a raw queue; RDprint2, an HP, gets a PDF.\n"
    "Only the orders with an invoice generated or issued (situation 'G' or 'I') are printed: the\n"
    "others are left out of key 0 (named on stderr), so no edition checks or marks them.\n"
    "Exit 1 when the edition refuses (\"Não há produtos para imprimir!\"), when no order is left\n"
    "to print (the same refusal, before any edition runs or marks a lot), when the job printed\n"
    "nothing, when its files cannot be written, or when the printer cannot take the job (no print\n"
    "server reachable, an unknown queue, a queue not accepting jobs, a job refused): the lots the\n"
    "edition marked are then rolled back (the summary says how many); they are committed only\n"
    "with the document produced.\n"
    "The stand-alone editions (..._avulso_norvika) print the host's stand-alone form instead:\n"
    "give its items with --item DESCRIPTION;WEIGHT;QUANTITY;PACKAGE (repeatable) and its edits\n"
    "with --set (Edit2=CONSIGNEE, Edit4=DESTINATION, Memo1=TEXT...), no --orders.\n";

// The default directory named here is the literal "demo-out" in Principal's demo branch.
const char* const kAjudaDemo =
    "usage: refhost demo [DIR] [--db URI] [--printer QUEUE]\n"
    "Creates a fresh demo database in DIR (default ./demo-out), or in the empty PostgreSQL\n"
    "database URI, and runs the built-in scenario:\n"
    "the receiving-order list opened modeless and modal through UI scripts; a day of receiving\n"
    "(the morning's order 1010 registered, its supplier's file imported and processed on the\n"
    "screens, the reading consistency shown, the order closed from the file, the afternoon's\n"
    "sale 5030 billed, and its certificate and transit guide printed to DIR/day/out, also on\n"
    "the printer QUEUE when given); and every certificate and guide the library exports (the\n"
    "Bolvane certificate among them) printed to text and PDF in DIR/out. The day's SQL, UI\n"
    "scripts and supplier file stay in DIR/day. Reports each step; exit 1 when one fails.\n";

// Looks at every argument, so help wins wherever it stands and before any other check: "init --bad
// --help" prints the help and exits 0. An option's value that is exactly --help or -h counts as
// well.
bool PedeAjuda(const std::vector<std::string>& a) {
  for (const auto& s : a)
    if (s == "--help" || s == "-h") return true;
  return false;
}

// Reads the file in one piece and in binary, so the text holds the same bytes and newlines as the
// file. ExecutaSql relies on that when it counts lines.
std::string LeArquivo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  // Both callers read their script before they open the database, so a wrong path fails without
  // touching it.
  if (!in) throw Falha("cannot read " + caminho);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Turns one value into the text of a query's output column. Null and an empty string look the same
// there.
std::string Texto(const Variant& v) {
  switch (v.VarType()) {
    case Variant::Type::Empty:
    case Variant::Type::Null:
      return "";
    case Variant::Type::Double: {
      double d = v.AsFloat();
      // Whole numbers print without exponent or decimals: 1010.0 gives "1010". Below 1e15 the cast
      // to long long is exact and in range. Larger values, infinities and NaN fail the test and go
      // to snprintf.
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return std::to_string(static_cast<long long>(d));
      char buf[64];
      // Fifteen significant digits hide the binary tail of a double: 0.1 prints as "0.1", where 17
      // digits would give 0.10000000000000001.
      std::snprintf(buf, sizeof buf, "%.15g", d);
      return buf;
    }
    case Variant::Type::DateTime:
      return DateTimeToIso(v.AsDateTime());
    case Variant::Type::Boolean:
      return v.AsBoolean() ? "1" : "0";
    default:
      return v.AsString();
  }
}

}  // namespace

// Refuses anything that already exists, then builds the schema and, on request, the demo rows on
// the same connection.
void CriaBanco(const std::string& banco, bool demo) {
  // Tested before connecting, because connecting to a new path may itself create the file. A URI
  // is not a path, so it skips this test.
  if (!db::postgres::IsUri(banco) && std::filesystem::exists(banco)) throw Falha(banco + " already exists");
  auto conn = Conecta(banco);
  // Whether a PostgreSQL database already holds the host's schema can only be asked through a
  // connection, so this test comes after Conecta but before anything is written.
  if (db::postgres::IsUri(banco) && TemBancoDoHost(*conn)) throw Falha(Exibivel(banco) + " already holds a host database");
  hostdb::RegisterPackages(*conn);
  hostdb::CreateSchema(*conn);
  // Comes last because the demo rows go into the tables that CreateSchema has just made.
  if (demo) hostdb::LoadDemoData(*conn);
}

// Runs the statements in order and stops at the first failing one, returning 1 with its place in
// the file. Results of the statements before it have already been written to `out`.
int ExecutaSql(const std::string& banco, const std::string& arquivo, std::ostream& out,
               std::ostream& err) {
  const std::string script = LeArquivo(arquivo);
  auto conn = AbreBanco(banco);
  size_t cursor = 0;
  for (const std::string& stmt : hostdb::SplitSqlScript(script)) {
    // Statements are trimmed substrings of the script: find each after the previous one.
    size_t pos = script.find(stmt, cursor);
    // A statement not found as a substring takes the end of the previous one as its place, so its
    // reported line is approximate. The cursor then stays put for the next search.
    if (pos == std::string::npos) pos = cursor;
    else cursor = pos + stmt.size();
    const int linha =
        1 + static_cast<int>(std::count(script.begin(), script.begin() + static_cast<long>(pos), '\n'));
    // Declared outside the try so the rows can be printed after it; the catch covers only the
    // engine's error, not the output.
    db::ResultSet rs;
    try {
      rs = conn->Execute(stmt);
    } catch (const Exception& e) {
      err << arquivo << ":" << linha << ": " << e.Message() << "\n";
      return kFalhou;
    }
    // No columns means the statement was not a query. A query without rows still has columns and
    // prints its header line.
    if (rs.columns.empty()) continue;
    for (size_t i = 0; i < rs.columns.size(); ++i) out << (i ? "|" : "") << rs.columns[i].name;
    out << "\n";
    for (const auto& row : rs.rows) {
      for (size_t i = 0; i < row.size(); ++i) out << (i ? "|" : "") << Texto(row[i]);
      out << "\n";
    }
  }
  // Closes a transaction the script left open. A failing statement returns earlier and never gets
  // here.
  if (conn->InTransaction()) conn->Commit();
  return kOk;
}

// Keeps blank lines in `linhas`, so a line's position in the vector matches its line in the file.
void ExecutaRoteiroArquivo(const std::string& banco, const std::string& arquivo, std::ostream& saida,
                           int idioma) {
  std::vector<std::string> linhas;
  std::istringstream in(LeArquivo(arquivo));
  for (std::string l; std::getline(in, l);) linhas.push_back(l);
  Sessao sessao(banco, idioma);
  ExecutaRoteiro(sessao, linhas, saida);
  // Reached only when the whole script ran: a failing line throws out of ExecutaRoteiro and skips
  // it.
  sessao.Confirma();
}

namespace {

// Parses "1010,5030" into two numbers, keeping order and duplicates. An empty item, as in
// "1010,,5030", is refused, while a single trailing comma adds no item.
std::vector<int64_t> Pedidos(const std::string& lista) {
  std::vector<int64_t> r;
  std::stringstream ss(lista);
  for (std::string item; std::getline(ss, item, ',');) {
    try {
      size_t pos = 0;
      long long v = std::stoll(item, &pos);
      // stoll stops at the first character it cannot use, so the length check is what refuses
      // "12x". The throw jumps to the catch below, which gives letters, overflow, zero and
      // negatives the same message.
      if (pos != item.size() || v <= 0) throw 0;
      r.push_back(v);
    } catch (...) {
      throw ErroDeUso("--orders: '" + item + "' is not an order number");
    }
  }
  if (r.empty()) throw ErroDeUso("--orders needs at least one order");
  return r;
}

// "DESCRIPTION;WEIGHT;QUANTITY;PACKAGE", numbers with "," or "." as the decimal separator.
ItemAvulso Item(const std::string& texto) {
  std::vector<std::string> partes;
  std::stringstream ss(texto);
  for (std::string p; std::getline(ss, p, ';');) partes.push_back(p);
  // A fourth field that is empty is not counted by getline, so "A;1;2;" has three parts and is
  // refused. An empty description passes.
  if (partes.size() != 4) throw ErroDeUso("--item DESCRIPTION;WEIGHT;QUANTITY;PACKAGE");
  // Takes its argument by value because it rewrites the comma: "12,5" becomes 12.5. Thousands
  // separators are refused: "1.234,5" turns into "1.234.5", where stod stops after 5 of 7
  // characters. Both ways of failing reach the single throw at the end.
  auto numero = [&](std::string v) {
    std::replace(v.begin(), v.end(), ',', '.');
    try {
      size_t pos = 0;
      double d = std::stod(v, &pos);
      if (pos == v.size()) return d;
    } catch (...) {
    }
    throw ErroDeUso("--item: '" + v + "' is not a number");
  };
  return {partes[0], numero(partes[1]), numero(partes[2]), partes[3]};
}

// Picks the command and returns its exit code; usage errors leave as ErroDeUso. The arguments are
// taken by value because the command name is erased from them, while main's own list must keep it
// for Auditado.
int Principal(std::vector<std::string> a) {
  if (a.empty()) throw ErroDeUso("no command");
  const std::string cmd = a.front();
  a.erase(a.begin());
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::cout << kAjudaGeral;
    return kOk;
  }
  if (cmd == "init") {
    // The comma operator prints the help first and then returns kOk. The same form is used by the
    // other commands.
    if (PedeAjuda(a)) return std::cout << kAjudaInit, kOk;
    bool demo = false;
    std::vector<std::string> pos;
    for (auto& s : a) {
      if (s == "--demo") demo = true;
      else if (s.rfind("--", 0) == 0) throw ErroDeUso("init: unknown option " + s);
      else pos.push_back(s);
    }
    if (pos.size() != 1) throw ErroDeUso("init DB [--demo]");
    CriaBanco(pos[0], demo);
    std::cout << "created " << Exibivel(pos[0]) << (demo ? " with the demo plant" : "") << "\n";
    return kOk;
  }
  if (cmd == "sql") {
    if (PedeAjuda(a)) return std::cout << kAjudaSql, kOk;
    if (a.size() != 2) throw ErroDeUso("sql DB FILE");
    return ExecutaSql(a[0], a[1], std::cout, std::cerr);
  }
  if (cmd == "run") {
    if (PedeAjuda(a)) return std::cout << kAjudaRun << kAjudaRoteiro, kOk;
    int idioma = 1;
    std::vector<std::string> pos;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] == "--language") {
        if (i + 1 >= a.size() || (a[i + 1] != "1" && a[i + 1] != "2" && a[i + 1] != "3"))
          throw ErroDeUso("--language 1|2|3");
        // The test above lets through only the one-character strings 1, 2 and 3, so subtracting
        // '0' gives the number. The ++i also skips the value, which would otherwise be taken as a
        // positional argument.
        idioma = a[++i][0] - '0';
      } else if (a[i].rfind("--", 0) == 0) {
        throw ErroDeUso("run: unknown option " + a[i]);
      } else {
        pos.push_back(a[i]);
      }
    }
    if (pos.size() != 2) throw ErroDeUso("run DB SCRIPT [--language 1|2|3]");
    // Leaves DB and SCRIPT at positions 0 and 1 wherever --language stood on the line.
    a = pos;
    ExecutaRoteiroArquivo(a[0], a[1], std::cout, idioma);
    std::cout << "script " << a[1] << " done\n";
    return kOk;
  }
  if (cmd == "print") {
    if (PedeAjuda(a)) return std::cout << kAjudaPrint, kOk;
    // Accepted only as the sole argument; next to others, --list reaches the loop below and is
    // refused as unknown.
    if (a.size() == 1 && a[0] == "--list") return ListaEdicoes(std::cout), kOk;
    PedidoImpressao p;
    std::vector<std::string> pos;
    bool temPedidos = false;
    for (size_t i = 0; i < a.size(); ++i) {
      // Returns the argument after the current option and moves i onto it, so the loop's own step
      // then passes it. The error is thrown before i moves and therefore names the option.
      auto valor = [&]() -> const std::string& {
        if (i + 1 >= a.size()) throw ErroDeUso(a[i] + " needs a value");
        return a[++i];
      };
      if (a[i] == "--orders") {
        // A second --orders replaces the first list, whereas --item and --set add to theirs.
        p.pedidos = Pedidos(valor());
        temPedidos = true;
      } else if (a[i] == "--item") {
        p.itens.push_back(Item(valor()));
        temPedidos = true;
      } else if (a[i] == "--set") {
        const std::string& s = valor();
        size_t eq = s.find('=');
        // Splits at the first '=', so a value may contain more of them: "Memo1=a=b" sets Memo1 to
        // "a=b". "Edit2=" gives an empty value, and "=x" is refused for lack of a name.
        if (eq == std::string::npos || eq == 0) throw ErroDeUso("--set NAME=VALUE");
        p.ajustes.emplace_back(s.substr(0, eq), s.substr(eq + 1));
      } else if (a[i] == "--out") {
        p.saida = valor();
      } else if (a[i] == "--printer") {
        p.fila = valor();
      } else if (a[i].rfind("--", 0) == 0) {
        throw ErroDeUso("print: unknown option " + a[i]);
      } else {
        pos.push_back(a[i]);
      }
    }
    if (pos.size() != 2 || !temPedidos) throw ErroDeUso("print DB EXPORT --orders N[,N...] | --item D;W;Q;P...");
    p.banco = pos[0];
    p.exportacao = pos[1];
    ResultadoImpressao r = Imprime(p);
    // Named before the refusal test, so the user sees which orders were dropped even when nothing
    // is printed. Left-out orders alone do not change the exit code.
    for (int64_t d : r.deixados)
      std::cerr << p.exportacao << ": order " << d << " left out: no invoice of it (ORVAN_MAT.NOTA_SAIDA) in "
                << "situation 'G' or 'I' with items\n";
    if (r.recusada) {
      std::cerr << p.exportacao << ": " << (r.mensagem.empty() ? "refused" : r.mensagem) << "\n";
      if (r.linhas == 0)
        std::cerr << p.exportacao << ": the orders have no product lines: no invoice of theirs (ORVAN_MAT.NOTA_SAIDA) "
                     "in situation 'G' or 'I' with items (ORVAN_VEN.ITEM_SAIDA_PRODUTO)\n";
      return kFalhou;
    }
    // These messages are only reported; the exit code depends on the tests around them.
    for (const std::string& e : r.erros) std::cerr << p.exportacao << ": " << e << "\n";
    if (r.vazia) {
      std::cerr << p.exportacao << ": the job on " << r.impressora << " printed nothing\n";
      return kFalhou;
    }
    // The summary is written even when the document could not be produced; the reason follows on
    // stderr and the exit code becomes 1.
    std::cout << p.exportacao << ": " << Resumo(r) << "\n";
    if (!r.naoProduzido.empty()) {
      std::cerr << p.exportacao << ": " << r.naoProduzido << "\n";
      return kFalhou;
    }
    return kOk;
  }
  if (cmd == "demo") {
    if (PedeAjuda(a)) return std::cout << kAjudaDemo, kOk;
    std::string banco, fila;
    std::vector<std::string> pos;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] == "--db") {
        // Checked while parsing, so a file path given to --db is a usage error before the scenario
        // starts.
        if (i + 1 >= a.size() || !db::postgres::IsUri(a[i + 1])) throw ErroDeUso("demo --db needs a postgresql:// URI");
        banco = a[++i];
      } else if (a[i] == "--printer") {
        if (i + 1 >= a.size()) throw ErroDeUso("demo --printer needs a queue");
        fila = a[++i];
      } else if (a[i].rfind("--", 0) == 0) {
        throw ErroDeUso("demo: unknown option " + a[i]);
      } else {
        pos.push_back(a[i]);
      }
    }
    if (pos.size() > 1) throw ErroDeUso("demo [DIR] [--db URI] [--printer QUEUE]");
    return ExecutaDemo(pos.empty() ? "demo-out" : pos[0], std::cout, banco, fila) ? kOk : kFalhou;
  }
  throw ErroDeUso("unknown command '" + cmd + "'");
}

}  // namespace
}  // namespace refhost

// With REFHOST_SQL_AUDIT set, a library run whose statements the engine could not translate or
// prepare fails, naming them (the end-to-end suite runs so).
int Auditado(int codigo, const std::vector<std::string>& args) {
  // The sql command is exempt, since ExecutaSql already reports a failing statement itself. The
  // empty test must stand before args[0] is read. The variable only has to be set; its value is
  // not looked at.
  if (!std::getenv("REFHOST_SQL_AUDIT") || args.empty() || args[0] == "sql") return codigo;
  const std::vector<std::string> recusados = db::RefusedStatements();
  for (const std::string& r : recusados) std::cerr << "refhost: the engine refused a statement: " << r << "\n";
  return recusados.empty() ? codigo : refhost::kFalhou;
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    // Principal runs to its end before Auditado is entered, so the list of refused statements
    // covers the whole run. If Principal throws, the audit is skipped and a catch below decides
    // the code.
    return Auditado(refhost::Principal(args), args);
  } catch (const refhost::ErroDeUso& e) {
    std::cerr << "refhost: " << e.what() << "\n" << refhost::kAjudaGeral;
    // This handler must stay ahead of the std::exception one, which would also match ErroDeUso and
    // lose the help text and exit code 2. The other handlers only print, then fall through to the
    // last return.
    return refhost::kUso;
  } catch (const refhost::Falha& e) {
    std::cerr << "refhost: " << e.what() << "\n";
  } catch (const Exception& e) {
    std::cerr << "refhost: " << e.Message() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "refhost: " << e.what() << "\n";
  }
  return refhost::kFalhou;
}
