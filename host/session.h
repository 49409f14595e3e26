// The reference host's side of the library: loading it (dlopen), resolving entry points by
// name (dlsym), opening the host's session on a database file, handing it over through the
// session table and DBSync, and the UI driver the host acts on the library's forms with.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/db/database.h"
#include "platform/db/driver.h"
#include "platform/vcl/ui_driver.h"

namespace refhost {

// A failure the host reports and exits with 1.
class Falha : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The library file: $R52806_LIBRARY when set, else libR52806_QT41759.so next to refhost.
std::string CaminhoBiblioteca();

// The loaded library; unloads it when destroyed.
class Biblioteca {
 public:
  explicit Biblioteca(const std::string& caminho = CaminhoBiblioteca());
  ~Biblioteca();
  Biblioteca(const Biblioteca&) = delete;
  Biblioteca& operator=(const Biblioteca&) = delete;

  // The entry point by its exported name; Falha when the library does not export it.
  void* Simbolo(const std::string& nome) const;
  template <class F>
  F* Entrada(const std::string& nome) const {
    return reinterpret_cast<F*>(Simbolo(nome));
  }

 private:
  void* handle_;
};

// The host's session on a database (file or URI): the connection with the host packages registered,
// the host's own "Data_Base" for its forms, the library loaded and attached (session rows
// written, DBSync called). The destructor calls LibExit and unloads the library.
class Sessao {
 public:
  explicit Sessao(const std::string& banco, int idioma = 1);
  ~Sessao();
  Sessao(const Sessao&) = delete;
  Sessao& operator=(const Sessao&) = delete;

  db::Connection& Conexao() { return *conn_; }
  Biblioteca& Lib() { return *lib_; }
  // The driver over the library's application object (attached by DBSync).
  TUiDriver& Driver();
  // Commits what the library left in the host's open transaction.
  void Confirma();
  // Builds the library's form FORM (F_...) of a class the library registers (TF_...), owned
  // by the library's application object, shows it modally and frees it: the list screens no
  // entry point opens. Falha when the library registers no such form.
  void MostraFormulario(const std::string& forma);

 private:
  std::shared_ptr<db::Connection> conn_;
  std::unique_ptr<TDatabase> database_;
  std::unique_ptr<Biblioteca> lib_;
};

// Opens a host database for the host: the connection with the host packages registered.
// `banco` is a database file, or a PostgreSQL connection URI (postgresql://...), the plant's
// server that several workstations share.
std::shared_ptr<db::Connection> AbreBanco(const std::string& banco);

// A connection to `banco` (file or URI) as it is, host database or not.
std::shared_ptr<db::Connection> Conecta(const std::string& banco);

// True when the server's database (a URI's) holds the host's schema.
bool TemBancoDoHost(db::Connection& conn);

// `banco` as it may be shown: a URI's password masked.
std::string Exibivel(const std::string& banco);

}  // namespace refhost
