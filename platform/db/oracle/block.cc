// Anonymous PL/SQL blocks: parsed once into a small program that runs its statements through
// the engine's Executor.
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "platform/core/exceptions.h"
#include "platform/db/nls.h"
#include "platform/db/oracle/translator.h"

namespace db::oracle::detail {
namespace {

using ParamFn = std::function<Variant(const std::string&)>;

// One translated statement and the sources of its parameters: `binds` leads from a parameter name
// to a variable or a record field. A name missing there is asked of the block's caller.
struct Sql {
  TranslatedStatement st;
  std::map<std::string, Binding> binds;
};

// One node of the parsed program; `kind` decides which of the other fields count. Nested
// statements are held by value, so the tree owns all its parts, and running it changes none of
// them.
struct Stmt {
  enum Kind { Exec, Commit, Rollback, Loop, If, Assign, SelectInto, Block } kind = Exec;
  Sql sql;
  std::string name;               // loop record, assignment target
  std::vector<std::string> into;  // SELECT ... INTO targets
  std::vector<ColumnType> types;  // the declared types of the assignment's target or the INTO targets
  std::vector<Stmt> body;
  std::vector<std::pair<Sql, std::vector<Stmt>>> branches;  // IF / ELSIF
  std::vector<Stmt> otherwise;                              // ELSE
  bool handles = false;                                     // EXCEPTION WHEN OTHERS
  std::vector<Stmt> handler;
};

// The state of one run, built afresh by BlockProgram::Run. A Rec only points at the columns and
// current row of a loop, whose result set lives in ExecOne, so it must not be read after that
// loop.
struct Env {
  Executor& ex;
  const ParamFn& outer;
  std::map<std::string, Variant> vars;
  struct Rec {
    const std::vector<std::string>* columns;
    const std::vector<Variant>* row;
  };
  std::map<std::string, Rec> records;
  int handled = 0;  // blocks with a handler around the statement running
};

// Only `a` is folded; `upper` must already be in upper case.
bool SameUpper(const std::string& a, const std::string& upper) {
  if (a.size() != upper.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != upper[i]) return false;
  }
  return true;
}

// Looks a parameter up while its statement is being run, so each pass of a loop sees the current
// row and variables. A variable not yet assigned gives a default Variant; an unknown record or
// field raises.
Variant Resolve(const Sql& s, Env& env, const std::string& name) {
  auto it = s.binds.find(name);
  if (it == s.binds.end()) return env.outer(name);
  const Binding& b = it->second;
  if (b.kind == Binding::Var) return env.vars[b.name];
  auto r = env.records.find(b.name);
  if (r == env.records.end()) throw EDatabaseError("Record " + b.name + " is not open");
  const auto& cols = *r->second.columns;
  for (size_t k = 0; k < cols.size(); ++k) {
    if (SameUpper(cols[k], b.column)) return (*r->second.row)[k];
  }
  throw EDatabaseError("Record " + b.name + " has no field " + b.column);
}

Executor::Rows RunSql(const Sql& s, Env& env) {
  auto resolve = [&](const std::string& name) -> Variant { return Resolve(s, env, name); };
  return env.handled ? env.ex.RunHandled(s.st, resolve) : env.ex.Run(s.st, resolve);
}

// A statement whose outcome nothing reads. Under a handler it is waited for: the handler takes
// exactly its error, and nothing after it runs.
void SendSql(const Sql& s, Env& env) {
  if (env.handled) {
    RunSql(s, env);
    return;
  }
  auto resolve = [&](const std::string& name) -> Variant { return Resolve(s, env, name); };
  env.ex.Send(s.st, resolve);
}

void Exec(const std::vector<Stmt>& list, Env& env);

[[noreturn]] void ValueError(const char* detail) {
  throw EDatabaseError(std::string("ORA-06502: PL/SQL: numeric or value error: ") + detail);
}

// A value assigned to a variable, kept to the variable's declared limits: VARCHAR2(n) takes n
// characters, NUMBER(p,s) rounds to s decimals and takes p digits.
Variant Keep(const ColumnType& t, Variant v) {
  if (v.IsNull()) return v;
  if (t.kind == ColumnType::Text && t.length > 0) {
    const std::string text = v.IsString() ? v.AsBlob() : v.AsString();
    size_t chars = 0;
    // Counts characters rather than bytes by skipping UTF-8 continuation bytes: "ação" has six
    // bytes but four characters, so it fits a VARCHAR2(4).
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
    if (chars > static_cast<size_t>(t.length)) ValueError("character string buffer too small");
  } else if (t.kind == ColumnType::Number && t.scale >= 0 && v.IsNumeric()) {
    // NUMBER(5,2) leaves three digits before the point, so the limit is 1000: 999 passes and 1000
    // raises.
    const double limit = t.precision > 0 ? PowerOfTen(t.precision - t.scale) : HUGE_VAL;
    // With a scale of zero or more an integer has nothing to round, so it is only checked and goes
    // back with its own type.
    if (v.VarType() != Variant::Type::Double) {
      const int64_t i = v.AsInteger();
      if (std::fabs(static_cast<double>(i)) >= limit) ValueError("number precision too large");
      return v;
    }
    double d = v.AsFloat();
    if (!NlsFitNumberScaled(d, PowerOfTen(t.scale), limit)) ValueError("number precision too large");
    return Variant(d);
  }
  return v;
}

void ExecOne(const Stmt& s, Env& env) {
  switch (s.kind) {
    case Stmt::Exec:
      SendSql(s.sql, env);
      break;
    case Stmt::Commit:
      env.ex.Commit();
      break;
    case Stmt::Rollback:
      env.ex.Rollback();
      break;
    case Stmt::Assign: {
      Executor::Rows r = RunSql(s.sql, env);
      // The expression was compiled as a SELECT; its value is the first column of the first row,
      // and Null when there is no row.
      Variant v = r.rows.empty() || r.rows[0].empty() ? Variant::Null() : r.rows[0][0];
      env.vars[s.name] = s.types.empty() ? std::move(v) : Keep(s.types[0], std::move(v));
      break;
    }
    case Stmt::SelectInto: {
      Executor::Rows r = RunSql(s.sql, env);
      if (r.rows.empty()) throw EDatabaseError("ORA-01403: no data found");
      if (r.rows.size() > 1) throw EDatabaseError("ORA-01422: exact fetch returns more than requested number of rows");
      // All targets are checked before any is set, as a failed fetch leaves them as they were.
      std::vector<Variant> kept;
      for (size_t k = 0; k < s.into.size() && k < r.rows[0].size(); ++k)
        kept.push_back(k < s.types.size() ? Keep(s.types[k], r.rows[0][k]) : r.rows[0][k]);
      for (size_t k = 0; k < kept.size(); ++k) env.vars[s.into[k]] = std::move(kept[k]);
      break;
    }
    case Stmt::If: {
      for (const auto& [cond, body] : s.branches) {
        // A condition runs as SELECT 1 WHERE (...), so a row means true. False and NULL both give
        // no row and pass on to the next branch.
        if (!RunSql(cond, env).rows.empty()) {
          Exec(body, env);
          return;
        }
      }
      Exec(s.otherwise, env);
      break;
    }
    case Stmt::Loop: {
      // Rows are read before the body runs, as Oracle's cursor sees the data as of its opening.
      Executor::Rows rows = RunSql(s.sql, env);
      // An inner loop may reuse the record name of an outer one, so the outer row is set aside and
      // put back after the last inner row.
      auto saved = env.records.find(s.name) != env.records.end() ? std::optional<Env::Rec>(env.records[s.name])
                                                                  : std::optional<Env::Rec>();
      for (const auto& row : rows.rows) {
        // The pointers stay good through the body because `rows` is a local that nothing changes
        // while the loop runs.
        env.records[s.name] = Env::Rec{&rows.columns, &row};
        Exec(s.body, env);
      }
      if (saved) env.records[s.name] = *saved;
      else env.records.erase(s.name);
      break;
    }
    case Stmt::Block:
      if (!s.handles) {
        Exec(s.body, env);
        break;
      }
      // A failure of a statement sent before is not this handler's to take.
      env.ex.Wait();
      // `handled` is raised for the body only and lowered again before the handler runs, so an
      // error inside the handler goes to an enclosing block. What the body did before it failed is
      // not undone here.
      try {
        ++env.handled;
        Exec(s.body, env);
        --env.handled;
      } catch (const EAbort&) {
        // An abort is passed on rather than given to the handler, which is why it is caught ahead
        // of the general Exception.
        --env.handled;
        throw;
      } catch (const Exception&) {
        --env.handled;
        Exec(s.handler, env);
      }
      break;
  }
}

void Exec(const std::vector<Stmt>& list, Env& env) {
  for (const Stmt& s : list) ExecOne(s, env);
}

// Searches nested blocks, loops, branches and handlers too. TranslateBlock uses the answer to
// decide on a savepoint, because a COMMIT inside the block would end the transaction and the
// savepoint with it.
bool HasTransactionControl(const std::vector<Stmt>& list) {
  for (const Stmt& s : list) {
    if (s.kind == Stmt::Commit || s.kind == Stmt::Rollback) return true;
    if (HasTransactionControl(s.body) || HasTransactionControl(s.otherwise) || HasTransactionControl(s.handler)) {
      return true;
    }
    for (const auto& b : s.branches) {
      if (HasTransactionControl(b.second)) return true;
    }
  }
  return false;
}

// Holds the parsed block apart from the state of its runs: Run is const and keeps the variables in
// a local Env, so one program can be run again with other parameters.
class BlockProgram final : public Program {
 public:
  BlockProgram(std::vector<Stmt> body, bool atomic) : body_(std::move(body)), atomic_(atomic) {}
  bool IsBlock() const override { return true; }
  const TranslatedStatement& Statement() const override {
    throw EDatabaseError("An anonymous block has no single statement");
  }
  void Run(Executor& ex, const ParamFn& param) const override {
    Env env{ex, param, {}, {}, 0};
    if (!atomic_) {
      Exec(body_, env);
      return;
    }
    static const TranslatedStatement kSave{"SAVEPOINT oracle_block", {}};
    static const TranslatedStatement kUndo{"ROLLBACK TO oracle_block", {}};
    static const TranslatedStatement kRelease{"RELEASE oracle_block", {}};
    ex.Send(kSave, param);
    try {
      Exec(body_, env);
    } catch (...) {
      // Oracle undoes the work of a block that fails; the original error is what matters.
      try {
        // ROLLBACK TO undoes the work but leaves the savepoint standing, so RELEASE must follow.
        // An error from either is swallowed, so that the rethrow below carries the first failure.
        ex.Run(kUndo, param);
        ex.Run(kRelease, param);
      } catch (...) {
      }
      throw;
    }
    ex.Send(kRelease, param);
  }

 private:
  std::vector<Stmt> body_;
  bool atomic_;
};

// Recursive descent over a node list in which a parenthesised part is a single Group, so a scan
// for ';' or a keyword does not look inside parentheses. The methods share the read position
// `pos_`, and `scope_` gathers the declared names as parsing goes on, so declarations must be read
// before the statements that use them.
class BlockParser {
 public:
  BlockParser(Translator& t, Nodes& l) : t_(t), l_(l) {}

  std::vector<Stmt> ParseTop() {
    std::vector<Stmt> out;
    out.push_back(ParseBlock());
    size_t k = Sig();
    // SQL*Plus's "/" line after a block is tolerated.
    if (k < l_.size() && l_[k].IsOp("/")) k = NextSig(l_, k + 1);
    if (k < l_.size()) t_.Fail("text after END of the block");
    return out;
  }

  std::vector<Stmt> ParseSimpleTop() {
    std::vector<Stmt> out;
    const std::string u = Peek();
    if (u == "SET") {
      Advance();
      if (Peek() != "ROLE") t_.Fail("SET " + Peek());
      return out;  // roles mean nothing to the embedded engine
    }
    Stmt s;
    s.kind = u == "COMMIT" ? Stmt::Commit : Stmt::Rollback;
    Advance();
    if (Peek() == "WORK") Advance();
    if (Peek() == ";") Advance();
    if (Sig() < l_.size()) t_.Fail(u + " " + Peek());
    out.push_back(std::move(s));
    return out;
  }

 private:
  // Moves `pos_` itself forward to the node it returns, which is why callers may read l_[pos_]
  // once they have tested the result against the size.
  size_t Sig() { return pos_ = NextSig(l_, pos_); }
  // Consumes nothing. An identifier comes back in upper case, a whole group as "(" and the end of
  // the text as an empty string, so callers can compare words without a bounds check.
  std::string Peek() {
    size_t k = Sig();
    if (k >= l_.size()) return "";
    const Node& n = l_[k];
    if (n.kind == T::Ident) return UpperAscii(n.text);
    if (n.kind == T::Group) return "(";
    return n.text;
  }
  void Advance() { pos_ = Sig() + 1; }
  void Expect(const std::string& w) {
    if (Peek() != w) t_.Fail("expected " + w + " but found \"" + Peek() + "\"");
    Advance();
  }
  size_t FindSemi(size_t from) {
    for (size_t k = from; k < l_.size(); ++k) {
      if (l_[k].IsOp(";")) return k;
    }
    t_.Fail("statement without ';' in block");
  }
  // A value assigned to a variable: converted to the variable's declared type, as Oracle
  // converts it (a text under the session's NLS into a NUMBER or DATE variable).
  Sql CompileAssign(const std::string& var, Nodes expr) {
    Nodes value{Node{T::Group, "", std::move(expr)}};
    t_.SetScope(&scope_);
    t_.ApplyTypes(value[0].kids);
    t_.SetScope(nullptr);
    auto type = scope_.types.find(var);
    if (type != scope_.types.end() &&
        (type->second.kind == ColumnType::Number || type->second.kind == ColumnType::Date)) {
      // Only the kind goes into the conversion; length, precision and scale are enforced by Keep
      // when the assignment runs.
      ColumnType plain;
      plain.kind = type->second.kind;
      WrapStore(value, 0, 1, plain, false);
    }
    return Compile("SELECT ", std::move(value));
  }

  // Drops trivia and puts the parentheses of nested groups back, so "10 , 2" becomes "10,2".
  static std::string Text(const Nodes& l) {
    std::string t;
    for (const Node& n : l)
      if (!n.Trivia()) t += n.kind == T::Group ? "(" + Text(n.kids) + ")" : n.text;
    return t;
  }

  // The scope is set just for the emission, where names in the text may turn into bindings. Text
  // and bindings are then taken together, since they belong to the same statement.
  Sql Compile(const std::string& head, Nodes nodes) {
    t_.SetScope(&scope_);
    std::string text = head + t_.Emit(std::move(nodes));
    t_.SetScope(nullptr);
    Sql s{t_.TakeStatement(std::move(text)), t_.TakeBindings()};
    return s;
  }

  Stmt ParseBlock() {
    Stmt b;
    b.kind = Stmt::Block;
    if (Peek() == "DECLARE") {
      Advance();
      while (Peek() != "BEGIN") {
        if (Sig() >= l_.size() || l_[pos_].kind != T::Ident) t_.Fail("declaration");
        const std::string name = UpperAscii(l_[pos_].text);
        Advance();
        size_t semi = FindSemi(pos_);
        size_t init = semi;
        for (size_t k = pos_; k < semi; ++k) {
          if (l_[k].IsOp(":=") || (l_[k].kind == T::Ident && UpperAscii(l_[k].text) == "DEFAULT")) {
            init = k;
            break;
          }
          if (l_[k].kind == T::Ident && UpperAscii(l_[k].text) == "CURSOR") t_.Fail("CURSOR");
        }
        std::string declared;
        for (size_t k = pos_; k < init; ++k)
          if (!l_[k].Trivia()) declared += l_[k].kind == T::Group ? "(" + Text(l_[k].kids) + ")" : l_[k].text;
        ColumnType type = ColumnTypeFromDecl(declared);
        type.name = name;
        // The type must be known before the initial value is compiled, because CompileAssign looks
        // it up. The name joins `vars` only after that, so its own initial value is compiled
        // without it there.
        scope_.types[name] = type;
        if (init < semi) {
          // An initial value becomes an ordinary assignment at the head of the body, so it is
          // computed on each run, in the order of the declarations.
          Stmt a;
          a.kind = Stmt::Assign;
          a.name = name;
          a.types = {type};
          a.sql = CompileAssign(name, Nodes(l_.begin() + init + 1, l_.begin() + semi));
          b.body.push_back(std::move(a));
        }
        scope_.vars.insert(name);
        pos_ = semi + 1;
      }
    }
    Expect("BEGIN");
    auto stmts = ParseStatements({"END", "EXCEPTION"});
    b.body.insert(b.body.end(), std::make_move_iterator(stmts.begin()), std::make_move_iterator(stmts.end()));
    if (Peek() == "EXCEPTION") {
      Advance();
      Expect("WHEN");
      Expect("OTHERS");
      Expect("THEN");
      b.handles = true;
      b.handler = ParseStatements({"END"});
      if (Peek() == "WHEN") t_.Fail("exception handler other than WHEN OTHERS");
    }
    Expect("END");
    if (Peek() != ";" && Sig() < l_.size() && l_[pos_].kind == T::Ident) Advance();  // END label
    Expect(";");
    return b;
  }

  std::vector<Stmt> ParseStatements(std::set<std::string> until) {
    // The destructor lowers the count on a normal return and also when Fail throws. The limit
    // keeps deeply nested text from using up the stack, as each level is a recursive call.
    struct Depth {
      size_t& d;
      ~Depth() { --d; }
    } depth{++depth_};
    if (depth_ > kMaxNesting) t_.Fail("statements nested deeper than " + std::to_string(kMaxNesting));
    std::vector<Stmt> out;
    for (;;) {
      const std::string u = Peek();
      if (u.empty()) t_.Fail("block without END");
      // The closing word is left unread, so the caller can see which one ended the list.
      if (until.count(u)) return out;
      ParseStatement(out);
    }
  }

  void ParseStatement(std::vector<Stmt>& out) {
    const std::string u = Peek();
    const size_t start = Sig();
    if (u == "NULL") {
      Advance();
      Expect(";");
      return;
    }
    if (u == "COMMIT" || u == "ROLLBACK") {
      Stmt s;
      s.kind = u == "COMMIT" ? Stmt::Commit : Stmt::Rollback;
      Advance();
      if (Peek() == "WORK") Advance();
      Expect(";");
      out.push_back(std::move(s));
      return;
    }
    if (u == "BEGIN" || u == "DECLARE") {
      out.push_back(ParseBlock());
      return;
    }
    if (u == "FOR") {
      Advance();
      if (Sig() >= l_.size() || l_[pos_].kind != T::Ident) t_.Fail("FOR without a record");
      Stmt s;
      s.kind = Stmt::Loop;
      s.name = UpperAscii(l_[pos_].text);
      Advance();
      Expect("IN");
      if (Sig() >= l_.size() || l_[pos_].kind != T::Group) t_.Fail("FOR loop over anything but a query");
      Nodes query = l_[pos_].kids;
      t_.SetScope(&scope_);
      t_.ApplyTypes(query, true);
      t_.SetScope(nullptr);
      // The query is compiled before its record enters the scope, as it cannot refer to the rows
      // it is about to produce.
      s.sql = Compile("", std::move(query));
      Advance();
      Expect("LOOP");
      // When an outer loop already has this record name, the inner loop must leave it in scope on
      // its way out.
      const bool had = scope_.records.count(s.name) != 0;
      scope_.records.insert(s.name);
      s.body = ParseStatements({"END"});
      if (!had) scope_.records.erase(s.name);
      Expect("END");
      Expect("LOOP");
      Expect(";");
      out.push_back(std::move(s));
      return;
    }
    if (u == "IF") {
      Stmt s;
      s.kind = Stmt::If;
      Advance();
      for (;;) {
        size_t then = pos_;
        while (then < l_.size() && !(l_[then].kind == T::Ident && UpperAscii(l_[then].text) == "THEN")) ++then;
        if (then >= l_.size()) t_.Fail("IF without THEN");
        Nodes cond{Node{T::Group, "", Nodes(l_.begin() + pos_, l_.begin() + then)}};
        t_.SetScope(&scope_);
        t_.ApplyTypes(cond);
        t_.SetScope(nullptr);
        Sql c = Compile("SELECT 1 WHERE ", std::move(cond));
        pos_ = then + 1;
        auto body = ParseStatements({"ELSIF", "ELSE", "END"});
        s.branches.emplace_back(std::move(c), std::move(body));
        if (Peek() == "ELSIF") {
          // The next round reads the ELSIF condition up to its THEN, just as it did for the IF.
          Advance();
          continue;
        }
        if (Peek() == "ELSE") {
          Advance();
          s.otherwise = ParseStatements({"END"});
        }
        break;
      }
      Expect("END");
      Expect("IF");
      Expect(";");
      out.push_back(std::move(s));
      return;
    }
    if (u == "WHILE" || u == "LOOP" || u == "RAISE" || u == "GOTO" || u == "EXIT" || u == "OPEN" || u == "FETCH" ||
        u == "CLOSE" || u == "EXECUTE" || u == "RETURN" || u == "CASE" || u == "PRAGMA" || u == "MERGE") {
      // Refusing these while parsing means the block fails before a single statement of it has
      // run.
      t_.Fail(u);
    }
    const size_t semi = FindSemi(start);
    if (u == "INSERT" || u == "UPDATE" || u == "DELETE" || u == "SELECT") {
      Stmt s;
      s.kind = Stmt::Exec;
      Nodes nodes(l_.begin() + start, l_.begin() + semi);
      if (u == "SELECT") {
        // SELECT list INTO v1, v2 FROM ...
        size_t into = 0, fromAt = 0;
        // Zero can stand for "not found" because node 0 is the word SELECT. A FROM counts only
        // after INTO, and those of subqueries in parentheses are hidden inside groups.
        for (size_t k = 0; k < nodes.size(); ++k) {
          if (nodes[k].kind != T::Ident) continue;
          const std::string w = UpperAscii(nodes[k].text);
          if (w == "INTO" && !into) into = k;
          if (w == "FROM" && into && !fromAt) fromAt = k;
        }
        if (!into || !fromAt) t_.Fail("SELECT without INTO in a block");
        for (size_t k = into + 1; k < fromAt; ++k) {
          if (nodes[k].kind == T::Ident) {
            const std::string v = UpperAscii(nodes[k].text);
            if (!scope_.vars.count(v)) t_.Fail("INTO " + nodes[k].text + " (not a declared variable)");
            s.into.push_back(v);
            // Added in step with `into`, as ExecOne pairs target and type by index.
            s.types.push_back(scope_.types.count(v) ? scope_.types[v] : ColumnType{});
          }
        }
        // SELECT A, B INTO V1, V2 FROM T is sent as SELECT A, B FROM T, with V1 and V2 kept in
        // `into`. The blank keeps the list and FROM apart.
        nodes.erase(nodes.begin() + into, nodes.begin() + fromAt);
        nodes.insert(nodes.begin() + into, Node{T::Space, " ", {}});
        s.kind = Stmt::SelectInto;
      }
      t_.SetScope(&scope_);
      t_.ApplyTypes(nodes);
      t_.SetScope(nullptr);
      s.sql = Compile("", std::move(nodes));
      pos_ = semi + 1;
      out.push_back(std::move(s));
      return;
    }
    if (l_[start].kind != T::Ident) t_.Fail(l_[start].kind == T::Group ? "(" : l_[start].text);
    // Assignment or procedure call.
    size_t k = NextSig(l_, start + 1);
    if (k < l_.size() && l_[k].IsOp(":=")) {
      Stmt s;
      s.kind = Stmt::Assign;
      s.name = u;
      if (!scope_.vars.count(u)) t_.Fail(l_[start].text + " := (not a declared variable)");
      s.types = {scope_.types[u]};
      s.sql = CompileAssign(u, Nodes(l_.begin() + k + 1, l_.begin() + semi));
      pos_ = semi + 1;
      out.push_back(std::move(s));
      return;
    }
    // A procedure: the dotted name, then its arguments.
    std::string dotted = UpperAscii(l_[start].text);
    size_t j = start + 1;
    while (j + 1 < semi && l_[j].IsOp(".") && l_[j + 1].kind == T::Ident) {
      dotted += "." + UpperAscii(l_[j + 1].text);
      j += 2;
    }
    size_t g = NextSig(l_, j);
    std::string call = t_.RoutineCall(dotted);
    t_.SetScope(&scope_);
    if (g < semi && l_[g].kind == T::Group) {
      call += "(" + t_.Emit(l_[g].kids) + ")";
      g = NextSig(l_, g + 1);
    } else {
      // The call is sent as a SELECT of a function, so a procedure written without arguments still
      // gets its parentheses.
      call += "()";
    }
    t_.SetScope(nullptr);
    // Only the ';' may follow the arguments: PKG.PROC(1) + 2; is refused rather than cut short.
    if (g != semi) t_.Fail(dotted + " followed by unexpected text");
    Stmt s;
    s.kind = Stmt::Exec;
    s.sql = Sql{t_.TakeStatement("SELECT " + call), t_.TakeBindings()};
    pos_ = semi + 1;
    out.push_back(std::move(s));
  }

  Translator& t_;
  Nodes& l_;
  size_t pos_ = 0;
  size_t depth_ = 0;
  Scope scope_;
};

}  // namespace

// `l` must hold at least one significant node, as the first one picks the parser: BEGIN or DECLARE
// leads to a full block, other words to a single command.
std::shared_ptr<const Program> Translator::TranslateBlock(Nodes& l) {
  BlockParser p(*this, l);
  size_t first = NextSig(l, 0);
  const std::string head = UpperAscii(l[first].text);
  std::vector<Stmt> body = head == "BEGIN" || head == "DECLARE" ? p.ParseTop() : p.ParseSimpleTop();
  // An empty body, which SET ROLE leaves, has nothing to undo and so takes no savepoint.
  const bool atomic = !body.empty() && !HasTransactionControl(body);
  return std::make_shared<BlockProgram>(std::move(body), atomic);
}

}  // namespace db::oracle::detail
