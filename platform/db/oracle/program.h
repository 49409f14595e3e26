// The Oracle dialect's translated programs, engine-neutral: what every engine's emitter produces
// from a statement text of the host's Oracle dialect (one statement, or a block run as a
// program over the engine's Executor), with what the host database's typing attaches to its
// parameters. The tokenizer, the parse, the structural rewrites, the typing and the blocks
// (translator.h) are shared; each engine has its own emitter (platform/db/sqlite,
// platform/db/postgres).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/variant.h"

namespace db::oracle {

// The key a schema-qualified table goes by ("ORVAN_VEN.ROMANEIO" -> "ORVAN_VEN__ROMANEIO"): its
// name in the embedded engine, and what a ColumnLookup is asked for.
std::string MangleTableName(const std::string& schema, const std::string& name);

// Tells the translator which dotted names are host routines (upper-case dotted name).
using RoutineLookup = std::function<bool(const std::string& upperDottedName)>;

// What the host database's conversions need of a column: its kind and limits.
struct ColumnType {
  enum Kind : unsigned char { Other, Number, Date, Text };
  Kind kind = Other;
  int precision = 0;  // NUMBER(p,s): p (0: none)
  int scale = -1;     // NUMBER(p,s): s (-1: none, the value is kept as it is)
  int length = 0;     // VARCHAR2(n), CHAR(n): n characters (0: none)
  std::string name;   // "SCHEMA"."TABLE"."COLUMN", as the server's messages name it
};

// The columns of a table in their order (upper-case names).
struct TableColumns {
  std::vector<std::string> names;
  std::vector<ColumnType> types;
  const ColumnType* Find(const std::string& upperName) const {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == upperName) return &types[i];
    return nullptr;
  }
};

// A table by its key SCHEMA__TABLE (MangleTableName) -> its columns; nullptr for no table.
using ColumnLookup = std::function<const TableColumns*(const std::string& table)>;

// How a value is converted before it reaches the engine: into a column (`store`: text to number
// or date under the session's NLS, NUMBER(p,s) rounding, VARCHAR2(n) length) or compared with
// one (text to number or date only). Translated texts convert expressions with
// ORACLE_STORE(value, kind, precision, scale, length, store, 'name'), which each engine's
// emitter writes as that engine converts.
struct ValueRule {
  ColumnType type;
  bool store = false;
};

// One statement in the engine's text with the names of its parameters in order of appearance.
// Each name appears once (first spelling; later spellings differing only in case are written
// with the first one in `sql`), so params[i] is the engine's parameter i + 1.
struct TranslatedStatement {
  std::string sql;                  // the engine's text; parameters as the engine writes them
  std::vector<std::string> params;  // names without the colon, as written in the source
  // Conversion of each parameter's value (aligned with params; empty when none applies).
  std::vector<ValueRule> rules = {};
  // Kinds of the result columns as the host database types them (empty when unknown), so a
  // date expression is a date column even when no row comes back.
  std::vector<ColumnType::Kind> resultKinds = {};
  // SELECT ... FOR UPDATE whose clause the engine's text dropped: on the embedded engine it
  // takes the write lock, as a row lock would keep another session's decision out.
  bool locks = false;
};

// What the engine needs in order to run translated statements. Implemented by the engine.
class Executor {
 public:
  virtual ~Executor() = default;
  // Runs one translated statement with values for its parameters (by name); returns the rows
  // of a query as column names + values.
  struct Rows {
    std::vector<std::string> columns;
    std::vector<std::vector<Variant>> rows;
    int64_t rowsAffected = 0;
  };
  virtual Rows Run(const TranslatedStatement& st, const std::function<Variant(const std::string&)>& param) = 0;
  // The same for a statement inside a block with an exception handler: when it fails, only its
  // own work goes and the block goes on in its handler. An engine whose failed statement spoils
  // the whole transaction guards it here.
  virtual Rows RunHandled(const TranslatedStatement& st, const std::function<Variant(const std::string&)>& param) {
    return Run(st, param);
  }
  // A statement whose rows and count the block never reads: an engine may send it and go on
  // without waiting. Its error is then raised by the next call here that waits for the server
  // (Run, RunHandled, Wait, Commit, Rollback) or by the end of the block, and always before the
  // error of any statement after it; the statements after a failed one take no effect.
  virtual void Send(const TranslatedStatement& st, const std::function<Variant(const std::string&)>& param) {
    Run(st, param);
  }
  // The statements sent so far done: the error of the first that failed is raised here.
  virtual void Wait() {}
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
};

// A translated text: either a single statement or an anonymous PL/SQL block, which runs as a
// program over the Executor (statement lists, procedure calls, FOR r IN (query) LOOP with
// r.column references, COMMIT, ...).
// A block without COMMIT/ROLLBACK runs inside "SAVEPOINT oracle_block" ... "RELEASE
// oracle_block" (sent through Executor::Run), so a failure undoes all of its work, as Oracle
// undoes a failed block. COMMIT and ROLLBACK in a block call Executor::Commit/Rollback, which
// must be harmless when no transaction is open. A text that is only COMMIT or ROLLBACK, and
// SET ROLE (meaningless here), also translate to blocks, as does CREATE OR REPLACE TRIGGER or
// a trigger on several events (several statements run in order).
class Program {
 public:
  virtual ~Program() = default;
  virtual bool IsBlock() const = 0;
  // For a single statement: the statement (IsBlock() == false).
  virtual const TranslatedStatement& Statement() const = 0;
  // For a block: runs it. Outer parameters come from `param`.
  virtual void Run(Executor& ex, const std::function<Variant(const std::string&)>& param) const = 0;
};

// The column type an Oracle type declaration stands for ("NUMBER(15,3)", "VARCHAR2(40)", "DATE").
ColumnType ColumnTypeFromDecl(const std::string& declared);

}  // namespace db::oracle
