// The translator every engine's emitter is built on: the parse of an Oracle text (lexer.h), its
// structural rewrites ((+) joins, DELETE without FROM, UPDATE targets: query.cc), the host
// database's typing of its values (types.cc) and its anonymous blocks (block.cc). An engine's
// emitter derives from it and writes each parenthesis level in its own SQL (Emit). Internal to
// the dialect layer and its emitters.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/db/oracle/lexer.h"
#include "platform/db/oracle/program.h"

namespace db::oracle::detail {

// A block's names visible to the statements inside it (upper case).
struct Scope {
  std::set<std::string> vars;     // declared variables
  std::set<std::string> records;  // FOR loop records
  std::map<std::string, ColumnType> types;  // declared variables' types (Other when not known)
};

// Replaces l[b, e) by ORACLE_STORE(value, kind, precision, scale, length, store, 'name'): the
// value converted as `type` takes it (and, with `store`, kept to its limits).
void WrapStore(Nodes& l, size_t b, size_t e, const ColumnType& type, bool store);

// Replaces l[b, e), a value among a call's arguments, by ORACLE_LIKE(value, model): the value
// converted to the type of the call's argument number `model` (from 0), for a call whose
// deciding value has a type only the engine knows. An engine that cannot tell writes the value.
void WrapLike(Nodes& l, size_t b, size_t e, size_t model);
// Whether the argument `arg` is such a mark; gives its value and model.
bool IsLike(const Nodes& arg, Nodes& value, size_t& model);

// What a synthesized parameter stands for: a variable, or a column of a loop record.
struct Binding {
  enum Kind { Var, Field } kind = Var;
  std::string name;
  std::string column;
};

// Programs: one statement, or several run in order (a trigger per event).
std::shared_ptr<const Program> MakeStatementProgram(TranslatedStatement st);
std::shared_ptr<const Program> MakeScriptProgram(std::vector<TranslatedStatement> list);

// A row trigger's text, CREATE [OR REPLACE] TRIGGER S.T {BEFORE|AFTER} event [OR event] ON
// S.TABLE FOR EACH ROW [WHEN (cond)] BEGIN dml; ... END;, taken apart for an engine to write.
struct TriggerText {
  Chain name;
  std::string timing;               // BEFORE or AFTER
  std::vector<std::string> events;  // INSERT, DELETE, UPDATE, "UPDATE OF A, B"
  Chain table;
  size_t when = 0;                  // index of WHEN's parenthesis in the text (0: none)
  std::vector<Nodes> body;          // its statements, trimmed: INSERT, UPDATE, DELETE or SELECT
};

class Translator {
 public:
  // With `columns`, values written into typed columns and texts compared with them get rules.
  Translator(const std::string& sql, const RoutineLookup& isRoutine, const ColumnLookup* columns = nullptr)
      : sql_(sql), isRoutine_(isRoutine), columns_(columns) {}
  virtual ~Translator() = default;

  // The program of the whole text.
  virtual std::shared_ptr<const Program> TranslateText() = 0;

  // Emits one parenthesis level (after its structural rewrites) in the engine's SQL.
  virtual std::string Emit(Nodes l) = 0;
  // The statement emitted since the last call, with its parameters (written ":name" by
  // ParamRef); resets the parameters.
  virtual TranslatedStatement TakeStatement(std::string sql);
  // The callable name of a host routine ("ORVAN.PKG.FN") in a block's procedure call.
  virtual std::string RoutineCall(const std::string& dotted) const = 0;
  std::map<std::string, Binding> TakeBindings() { return std::move(bindings_); }

  void SetScope(const Scope* s) { scope_ = s; }
  const RoutineLookup& IsRoutine() const { return isRoutine_; }

  [[noreturn]] void Fail(const std::string& construct) const;

  // The host database's typing of a DML statement or query `l` (head included): rules for the
  // parameters written into or compared with typed columns, conversions wrapped around other
  // values written, and the kinds of a query's result columns. No-op without a column lookup.
  // With `callsOnly`, only the values of calls answering in another value's type (NVL, DECODE...),
  // for a text typed no further (a view's query, a trigger's or a loop's statement).
  void ApplyTypes(Nodes& l, bool callsOnly = false);

 protected:
  std::shared_ptr<const Program> TranslateBlock(Nodes& l);
  // The trigger whose name starts at l[nameAt]; fails naming what is missing or not supported.
  TriggerText ParseTrigger(const Nodes& l, size_t nameAt) const;
  void Structural(Nodes& l);
  void CollectOuterAliases(const Nodes& l, std::string& alias, bool& found);
  void RewriteQueryBlock(Nodes& l, size_t selectAt, size_t blockEnd);
  void AliasTable(Nodes& l, size_t i, bool withAs);
  std::string ParamRef(const std::string& spelled);
  std::string BindingRef(const std::string& name, Binding b);

  const std::string& sql_;
  const RoutineLookup& isRoutine_;
  const ColumnLookup* columns_;
  std::map<std::string, ValueRule> rules_;   // by upper parameter name
  std::set<std::string> ruleConflicts_;      // parameters given two different rules
  std::vector<ColumnType::Kind> resultKinds_;
  bool locks_ = false;  // the text had FOR UPDATE
  // The engine locks rows (a server keeps FOR UPDATE); the embedded one locks the whole file.
  bool rowLocks_ = false;
  const Scope* scope_ = nullptr;
  bool createTable_ = false;
  bool createIndex_ = false;
  bool inTrigger_ = false;
  std::vector<std::string> params_;
  std::map<std::string, std::string> paramSpelling_;  // upper name -> first spelling
  std::map<std::string, Binding> bindings_;
};

}  // namespace db::oracle::detail
