// The commands of refhost as functions, so the demo can run them in one process.
#pragma once
#include <iosfwd>
#include <string>

namespace refhost {

// init: creates the database file (refused when it exists), or the host database on an empty
// PostgreSQL database (a URI), optionally with the demo plant.
void CriaBanco(const std::string& banco, bool demo);
// sql: runs a script; returns the exit code (1 on a failing statement, reported on `err`).
int ExecutaSql(const std::string& banco, const std::string& arquivo, std::ostream& out,
               std::ostream& err);
// run: runs a UI script file on the library's forms in the language `idioma` (1 Portuguese,
// 2 Spanish, 3 English); what it prints goes to `saida`; Falha "line N: ..." on a failing line.
void ExecutaRoteiroArquivo(const std::string& banco, const std::string& arquivo, std::ostream& saida,
                           int idioma = 1);
// demo: the built-in scenario in `pasta` (on the database `banco` when given, a PostgreSQL URI;
// else `pasta`/demo.db); reports each step on `out`; true when all passed. The day's certificate
// and guide are also printed on the printer `fila` when one is given.
bool ExecutaDemo(const std::string& pasta, std::ostream& out, const std::string& banco = "",
                 const std::string& fila = "");

}  // namespace refhost
