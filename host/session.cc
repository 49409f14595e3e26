#include "host/session.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "hostdb/hostdb.h"
#include "platform/core/exceptions.h"
#include "platform/core/datetime.h"
#include "platform/db/postgres/connection.h"

namespace refhost {
namespace {

std::unique_ptr<TUiDriver> g_driver;

// With REFHOST_SQL_TRACE=FILE, each statement the session runs is appended to FILE with its
// bound values and whether the session's transaction was open (the benchmarks replay it):
//   S <in transaction 0|1> <values> <bytes>\n<text>\n   then per value
//   P <name> <N|I|D|T|S|B> <bytes>\n<value>\n            (null, integer, number, date, text, bytes)
void Rastreia(db::Connection& conn) {
  const char* arquivo = std::getenv("REFHOST_SQL_TRACE");
  if (!arquivo || !*arquivo) return;
  auto out = std::make_shared<std::ofstream>(arquivo, std::ios::binary | std::ios::app);
  if (!*out) throw Falha(std::string("cannot write ") + arquivo);
  db::Connection* c = &conn;
  conn.SetTraceHook([out, c](const std::string& sql, const std::vector<db::BoundParam>& params) {
    *out << "S " << (c->InTransaction() ? 1 : 0) << ' ' << params.size() << ' ' << sql.size() << '\n' << sql << '\n';
    for (const auto& p : params) {
      const Variant& v = p.Value();
      char tipo = 'S';
      std::string dado;
      switch (v.VarType()) {
        case Variant::Type::Empty:
        case Variant::Type::Null: tipo = 'N'; break;
        case Variant::Type::Boolean: tipo = 'I', dado = v.AsBoolean() ? "1" : "0"; break;
        case Variant::Type::Integer:
        case Variant::Type::Int64: tipo = 'I', dado = std::to_string(v.AsInteger()); break;
        case Variant::Type::Double: {
          char buf[40];
          std::snprintf(buf, sizeof buf, "%.17g", v.AsFloat());
          tipo = 'D', dado = buf;
          break;
        }
        case Variant::Type::DateTime: tipo = 'T', dado = DateTimeToIso(v.AsDateTime()); break;
        case Variant::Type::Blob: tipo = 'B', dado = v.AsBlob(); break;
        case Variant::Type::String: dado = v.AsBlob(); break;
      }
      *out << "P " << p.name << ' ' << tipo << ' ' << dado.size() << '\n' << dado << '\n';
    }
  });
}

}  // namespace

std::string CaminhoBiblioteca() {
  if (const char* env = std::getenv("R52806_LIBRARY"); env && *env) return env;
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string pasta = n > 0 ? std::filesystem::path(std::string(buf, static_cast<size_t>(n)))
                                  .parent_path()
                                  .string()
                            : ".";
  return pasta + "/libR52806_QT41759.so";
}

Biblioteca::Biblioteca(const std::string& caminho) {
  handle_ = dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw Falha(std::string("cannot load the library: ") + dlerror());
}

Biblioteca::~Biblioteca() {
  g_driver.reset();
  dlclose(handle_);
}

void* Biblioteca::Simbolo(const std::string& nome) const {
  dlerror();
  void* s = dlsym(handle_, nome.c_str());
  if (!s) throw Falha("the library does not export " + nome);
  return s;
}

std::string Exibivel(const std::string& banco) {
  if (!db::postgres::IsUri(banco)) return banco;
  // postgresql://user:password@host/db
  const size_t scheme = banco.find("://") + 3;
  const size_t at = banco.find('@', scheme);
  const size_t colon = banco.find(':', scheme);
  if (at == std::string::npos || colon == std::string::npos || colon > at) return banco;
  return banco.substr(0, colon + 1) + "****" + banco.substr(at);
}

std::shared_ptr<db::Connection> Conecta(const std::string& banco) {
  if (!db::postgres::IsUri(banco)) return db::OpenSqlite(banco);
  try {
    return db::postgres::Open(banco);
  } catch (const Exception& e) {
    throw Falha(Exibivel(banco) + ": " + e.Message());
  }
}

bool TemBancoDoHost(db::Connection& conn) {
  // Asked of the catalog: a statement on a missing table would count as one the engine refused.
  return conn.Execute("SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES"
                      " WHERE TABLE_SCHEMA = 'orvan' AND TABLE_NAME = 'config_orvan'")
             .rows.at(0).at(0).AsInteger() > 0;
}

std::shared_ptr<db::Connection> AbreBanco(const std::string& banco) {
  namespace fs = std::filesystem;
  if (db::postgres::IsUri(banco)) {
    auto conn = Conecta(banco);
    if (!TemBancoDoHost(*conn))
      throw Falha(Exibivel(banco) + " holds no host database (create one with 'refhost init')");
    hostdb::RegisterPackages(*conn);
    hostdb::ApplyServerSettings(*conn);
    Rastreia(*conn);
    return conn;
  }
  if (!fs::exists(banco)) throw Falha("database not found: " + banco);
  const std::string naoEBanco = banco + " is not a host database (create one with 'refhost init')";
  // Look before opening: the engine would turn any empty file into a database of its own.
  if (!fs::is_regular_file(banco)) throw Falha(naoEBanco);
  if (fs::file_size(banco) == 0) {
    if (!fs::exists(banco + "-wal")) throw Falha(naoEBanco);
  } else {
    char cabecalho[16] = {};
    std::ifstream in(banco, std::ios::binary);
    in.read(cabecalho, sizeof cabecalho);
    if (std::string(cabecalho, static_cast<size_t>(in.gcount())) != std::string("SQLite format 3", 16))
      throw Falha(naoEBanco);
  }
  auto conn = db::OpenSqlite(banco);
  hostdb::RegisterPackages(*conn);
  try {
    conn->Execute("SELECT COUNT(*) FROM orvan.config_orvan WHERE 1 = 0");
  } catch (const Exception&) {
    throw Falha(naoEBanco);
  }
  hostdb::ApplyServerSettings(*conn);
  Rastreia(*conn);
  return conn;
}

Sessao::Sessao(const std::string& banco, int idioma) {
  conn_ = AbreBanco(banco);
  database_ = std::make_unique<TDatabase>();
  database_->SetDatabaseName("Data_Base");
  database_->SetHandle(conn_);

  // The host's connection parameters go to the library through the session table.
  const std::pair<std::string, std::string> parametros[] = {
      {"PATH", Exibivel(banco)},
      {"USER NAME", conn_->User()},
      {"LANGUAGE", std::to_string(idioma)},
      {"DEFAULT COMPANY", "1"},
  };
  int ordem = 0;
  for (const auto& [nome, valor] : parametros)
    conn_->Execute(
        "INSERT INTO orvan.orvan_session (name, c_value, n_value) VALUES (:n, :c, :o)",
        {{"n", Variant("*BDE*" + nome)}, {"c", Variant(valor)}, {"o", Variant(int64_t{++ordem})}});

  lib_ = std::make_unique<Biblioteca>();
  lib_->Entrada<void(void*, db::Connection*, void*)>("DBSync")(nullptr, conn_.get(), nullptr);
}

Sessao::~Sessao() {
  try {
    if (lib_) lib_->Entrada<void()>("LibExit")();
  } catch (...) {
  }
  g_driver.reset();
  lib_.reset();
  database_.reset();
}

TUiDriver& Sessao::Driver() {
  if (!g_driver) throw Falha("the library did not attach its user interface");
  return *g_driver;
}

void Sessao::Confirma() {
  if (conn_->InTransaction()) conn_->Commit();
}

void Sessao::MostraFormulario(const std::string& forma) {
  TApplication& app = Driver().App();
  // The application object DBSync handed over carries the library's register of form classes:
  // the form is built by the library's code, as its own callers build it.
  TFormClasses::TFactory cria = forma.rfind("F_", 0) == 0 ? app.FormClasses().Find("T" + forma) : nullptr;
  if (!cria) throw Falha("the library has no form " + forma + " to open");
  TForm* f = cria(&app);
  try {
    f->ShowModal();
  } catch (...) {
    f->Free();
    throw;
  }
  f->Free();
}

}  // namespace refhost

// DBSync hands the library's application object to the host's display: here, the UI driver.
extern "C" __attribute__((visibility("default"))) void HostUiAttach(TApplication* app) {
  if (refhost::g_driver && &refhost::g_driver->App() == app) return;
  refhost::g_driver.reset();
  refhost::g_driver = std::make_unique<TUiDriver>(*app);
}
