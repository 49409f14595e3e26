#include "platform/db/postgres/connection.h"
#include "platform/db/secrets.h"

#include <libpq-fe.h>
#include <libpq/libpq-fs.h>
#include <strings.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <list>
#include <set>
#include <unordered_map>

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/db/audit.h"
#include "platform/db/postgres/compat.h"
#include "platform/db/postgres/translate.h"
#include "platform/db/oracle/errors.h"
#include "platform/db/oracle/lexer.h"

namespace db::postgres {
namespace {

// Type OIDs of pg_type.
enum : Oid {
  kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26, kTid = 27,
  kFloat4 = 700, kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTimestamp = 1114,
  kTimestamptz = 1184, kNumeric = 1700, kUnknown = 705, kVoid = 2278,
};

const char* const kHostSchemas[] = {"orvan",     "orvan_ven", "orvan_fis", "orvan_mat", "orvan_pcp",
                                    "orvan_pec", "orvan_fin", "orvan_fro", "orvan_rh"};

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

Variant IntVariant(int64_t v) {
  if (v >= INT32_MIN && v <= INT32_MAX) return Variant(static_cast<int>(v));
  return Variant(v);
}

// A whole-number double as the integer it is; others in their shortest exact form.
std::string NumberText(double d) {
  if (d == std::trunc(d) && d > -9.2e18 && d < 9.2e18) return std::to_string(static_cast<int64_t>(d));
  char buf[40];
  for (int prec = 15; prec <= 17; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, d);
    if (std::strtod(buf, nullptr) == d) break;
  }
  return buf;
}

// A statement of the driver's own, in PostgreSQL's text.
oracle::TranslatedStatement Text(std::string sql, std::vector<std::string> params = {}) {
  oracle::TranslatedStatement st;
  st.sql = std::move(sql);
  st.params = std::move(params);
  return st;
}

bool IsNumericOid(Oid t) {
  return t == kNumeric || t == kInt2 || t == kInt4 || t == kInt8 || t == kFloat4 || t == kFloat8 || t == kOid;
}
bool IsDateOid(Oid t) { return t == kTimestamp || t == kDate || t == kTimestamptz; }

// The server's type of a value a block holds (0: none that helps, the server infers it).
Oid ValueType(const Variant& v) {
  switch (v.VarType()) {
    case Variant::Type::Integer:
    case Variant::Type::Int64:
    case Variant::Type::Double:
      return kNumeric;
    case Variant::Type::DateTime:
      return kTimestamp;
    case Variant::Type::String:
      return kText;
    default:
      return 0;
  }
}

// One value as libpq sends it: text (or bytes for bytea), or NULL.
struct Wire {
  bool null = true;
  bool binary = false;
  std::string data;
};

[[noreturn]] void Inconsistent(const char* expected, const char* got) {
  throw EDatabaseError(std::string("ORA-00932: inconsistent datatypes: expected ") + expected + " got " + got);
}

size_t Utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// A value written into a typed column keeps its limits, with the host database's errors naming
// the column (the server's own would not).
void CheckLimits(const Variant& v, const oracle::ValueRule* r) {
  if (!r || !r->store) return;
  if (r->type.kind == oracle::ColumnType::Text && r->type.length > 0 &&
      (v.VarType() == Variant::Type::String || v.VarType() == Variant::Type::Blob)) {
    const size_t n = Utf8Length(v.AsBlob());
    if (n > static_cast<size_t>(r->type.length))
      throw EDatabaseError("ORA-12899: value too large for column " + r->type.name + " (actual: " + std::to_string(n) +
                           ", maximum: " + std::to_string(r->type.length) + ")");
  }
}

// A value as the server receives it for a parameter of type `target`: the host database's
// implicit conversions under the session's NLS (texts into numbers and dates), '' as NULL.
Wire ToWire(const Variant& v, Oid target, FieldType hint, const NlsSettings& nls,
            const oracle::ValueRule* rule = nullptr) {
  CheckLimits(v, rule);
  if (rule && rule->store && rule->type.kind == oracle::ColumnType::Number && rule->type.scale >= 0 &&
      IsNumericOid(target)) {
    // NUMBER(p,s): the digits before the point must fit, as the column rounds the rest.
    double d = 0;
    bool number = true;
    NlsNumber n;
    switch (v.VarType()) {
      case Variant::Type::Integer:
      case Variant::Type::Int64: d = static_cast<double>(v.AsInteger()); break;
      case Variant::Type::Double: d = v.AsFloat(); break;
      case Variant::Type::String:
        number = NlsToNumber(v.AsBlob(), nls, n);
        d = n.AsDouble();
        break;
      default: number = false; break;
    }
    if (number && !NlsFitNumber(d, rule->type.precision, rule->type.scale))
      throw EDatabaseError("ORA-01438: value larger than specified precision allowed for this column (" +
                           rule->type.name + ")");
  }
  Wire w;
  w.null = false;
  switch (v.VarType()) {
    case Variant::Type::Empty:
    case Variant::Type::Null:
      w.null = true;
      return w;
    case Variant::Type::Boolean:
      w.data = target == kBool ? (v.AsBoolean() ? "t" : "f") : (v.AsBoolean() ? "1" : "0");
      return w;
    case Variant::Type::Integer:
    case Variant::Type::Int64:
      if (IsDateOid(target)) Inconsistent("DATE", "NUMBER");
      w.data = std::to_string(v.AsInteger());
      return w;
    case Variant::Type::Double:
      if (IsDateOid(target)) Inconsistent("DATE", "NUMBER");
      w.data = NumberText(v.AsFloat());
      return w;
    case Variant::Type::DateTime: {
      if (IsNumericOid(target)) Inconsistent("NUMBER", "DATE");
      TDateTime dt = v.AsDateTime();
      if (hint == FieldType::Date) dt = static_cast<double>(static_cast<int64_t>(dt));
      w.data = DateTimeToIso(dt);
      return w;
    }
    case Variant::Type::Blob:
    case Variant::Type::String: {
      const std::string& s = v.AsBlob();
      // Oracle: an empty string is NULL.
      if (s.empty()) {
        w.null = true;
        return w;
      }
      if (target == kBytea) {
        w.binary = true;
        w.data = s;
      } else if (IsNumericOid(target)) {
        NlsNumber n;
        if (!NlsToNumber(s, nls, n)) throw EDatabaseError("ORA-01722: invalid number");
        w.data = n.isInt ? std::to_string(n.i) : NumberText(n.d);
      } else if (IsDateOid(target)) {
        TDateTime dt = 0;
        std::string error;
        if (!NlsToDate(s, nls, dt, error)) throw EDatabaseError(error);
        w.data = DateTimeToIso(dt);
      } else {
        w.data = s;
      }
      return w;
    }
  }
  w.null = true;
  return w;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

Variant ReadValue(const PGresult* r, int row, int col, Oid type, FieldType ft) {
  if (PQgetisnull(r, row, col)) return Variant::Null();
  const char* s = PQgetvalue(r, row, col);
  const int len = PQgetlength(r, row, col);
  switch (type) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
      return IntVariant(std::strtoll(s, nullptr, 10));
    case kNumeric: {
      // A whole number beyond a double's 53 bits stays whole (a NUMBER(20) key).
      const double d = std::strtod(s, nullptr);
      if (std::fabs(d) >= 9007199254740992.0 && std::strpbrk(s, ".eE") == nullptr) {
        errno = 0;
        const long long whole = std::strtoll(s, nullptr, 10);
        if (errno != ERANGE) return Variant(static_cast<int64_t>(whole));
      }
      return Variant(d);
    }
    case kFloat4:
    case kFloat8:
      return Variant(std::strtod(s, nullptr));
    case kBool:
      return Variant(s[0] == 't');
    case kTimestamp:
    case kTimestamptz:
    case kDate: {
      TDateTime dt;
      std::string t(s, static_cast<size_t>(len));
      if (type == kTimestamptz && t.size() > 19) t.resize(19);
      if (TryIsoToDateTime(t, dt)) return Variant::FromDateTime(dt);
      return Variant(std::move(t));
    }
    case kBytea: {
      std::string out;
      if (len >= 2 && s[0] == '\\' && s[1] == 'x') {
        out.reserve(static_cast<size_t>(len - 2) / 2);
        for (int k = 2; k + 1 < len; k += 2) out += static_cast<char>(HexDigit(s[k]) * 16 + HexDigit(s[k + 1]));
      }
      return Variant::FromBlob(std::move(out));
    }
    default:
      if (ft == FieldType::Blob) return Variant::FromBlob(std::string(s, static_cast<size_t>(len)));
      return Variant(std::string(s, static_cast<size_t>(len)));
  }
}

// Columns of a result as the data-access layer types its fields. A text column of a table is a
// CLOB (VARCHAR2 columns are varchar); a text expression is a string.
std::vector<ColumnInfo> Describe(const PGresult* r) {
  std::vector<ColumnInfo> cols;
  const int n = PQnfields(r);
  cols.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    ColumnInfo c;
    std::string name = PQfname(r, i);
    // Unquoted names come back in lower case; Oracle gives them in upper case.
    bool anyUpper = false;
    for (char ch : name) anyUpper = anyUpper || (ch >= 'A' && ch <= 'Z');
    c.name = name == "ctid" ? "ROWID" : anyUpper ? name : Upper(name);
    const Oid t = PQftype(r, i);
    const int mod = PQfmod(r, i);
    switch (t) {
      case kInt2:
      case kInt4:
      case kInt8:
      case kOid:
        c.type = FieldType::Integer;
        break;
      case kNumeric:
      case kFloat4:
      case kFloat8:
        c.type = FieldType::Float;
        break;
      case kBool:
        c.type = FieldType::Boolean;
        break;
      case kTimestamp:
      case kTimestamptz:
      case kDate:
        c.type = FieldType::DateTime;
        break;
      case kBytea:
        c.type = FieldType::Blob;
        break;
      case kText:
        c.type = PQftable(r, i) != InvalidOid ? FieldType::Memo : FieldType::String;
        break;
      case kVarchar:
      case kBpchar:
        c.type = FieldType::String;
        c.size = mod > 4 ? mod - 4 : 0;
        break;
      default:
        c.type = FieldType::String;
        break;
    }
    cols.push_back(std::move(c));
  }
  return cols;
}

const char* Field(const PGresult* r, int code) {
  const char* f = PQresultErrorField(r, code);
  return f ? f : "";
}

// The server's error as the host database's. `update`: the statement is an UPDATE (the server
// words a NULL written into a NOT NULL column alike for both).
std::string HostError(const PGresult* r, const std::string& fallback, bool update = false) {
  const std::string state = r ? Field(r, PG_DIAG_SQLSTATE) : "";
  std::string primary = r ? Field(r, PG_DIAG_MESSAGE_PRIMARY) : "";
  if (primary.empty()) {
    primary = fallback;
    while (!primary.empty() && (primary.back() == '\n' || primary.back() == ' ')) primary.pop_back();
  }
  if (primary.rfind("ORA-", 0) == 0) return primary;
  const std::string schema = r ? Field(r, PG_DIAG_SCHEMA_NAME) : "";
  const std::string table = r ? Field(r, PG_DIAG_TABLE_NAME) : "";
  const std::string column = r ? Field(r, PG_DIAG_COLUMN_NAME) : "";
  const std::string constraint = r ? Field(r, PG_DIAG_CONSTRAINT_NAME) : "";
  std::string ora;
  if (state == "23505") {
    ora = oracle::ViolationMessage(oracle::Violation::Unique, Upper(schema), Upper(constraint));
  } else if (state == "23503") {
    ora = oracle::ViolationMessage(primary.rfind("update or delete", 0) == 0 ? oracle::Violation::ChildRecord
                                                                            : oracle::Violation::ParentKey,
                                   Upper(schema), Upper(constraint));
  } else if (state == "23502") {
    ora = oracle::ViolationMessage(oracle::Violation::NotNull, Upper(schema), Upper(table), Upper(column), update);
  } else if (state == "23514") {
    ora = oracle::ViolationMessage(oracle::Violation::Check, Upper(schema), Upper(constraint));
  } else if (state == "22001") {
    ora = "ORA-12899: value too large for column";
    const size_t open = primary.rfind('(');
    if (open != std::string::npos) ora += " (maximum: " + std::string(primary, open + 1, primary.find(')', open) - open - 1) + ")";
  } else if (state == "22P02") {
    ora = "ORA-01722: invalid number";
  } else if (state == "22003") {
    ora = "ORA-01438: value larger than specified precision allowed for this column";
  } else if (state == "22012") {
    ora = "ORA-01476: divisor is equal to zero";
  } else if (state == "22007" || state == "22008") {
    ora = "ORA-01861: literal does not match format string";
  } else if (state == "42P01") {
    ora = "ORA-00942: table or view does not exist";
  } else if (state == "42703") {
    ora = "ORA-00904: invalid identifier";
  } else if (state == "42883" && primary.rfind("operator does not exist", 0) == 0) {
    // No operator for the two types (a DATE compared with a number): Oracle's type mismatch.
    ora = "ORA-00932: inconsistent datatypes";
  } else if (state == "42883") {
    ora = "ORA-00904: invalid identifier";
  } else if (state == "42P07" || state == "42710") {
    ora = "ORA-00955: name is already used by an existing object";
  } else if (state == "40P01") {
    ora = "ORA-00060: deadlock detected while waiting for resource";
  } else if (state == "55P03" && primary.find("lock timeout") != std::string::npos) {
    // Waited lock_timeout for another session, as the embedded engine waits its busy time-out.
    return "ORA-30006: resource busy; acquire with WAIT timeout expired (another session holds the lock; nothing "
           "was written, try again): " + primary;
  } else if (state == "55P03" || state == "57014") {
    ora = "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired";
  } else if (state == "55000" && primary.find("currval") != std::string::npos) {
    ora = "ORA-08002: sequence CURRVAL is not yet defined in this session";
  } else if (state == "42P18" || state == "42P08" || state == "42804" || state == "42725") {
    ora = "ORA-00932: inconsistent datatypes";
  }
  return ora.empty() ? primary : ora + ": " + primary;
}

template <class V>
class Lru {
 public:
  explicit Lru(size_t capacity) : capacity_(capacity ? capacity : 1) {}
  V* Find(const std::string& key) {
    auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    if (it->second != list_.begin()) list_.splice(list_.begin(), list_, it->second);
    return &it->second->second;
  }
  // Puts `value`; the entries pushed out go to `evicted`.
  V& Put(const std::string& key, V value, std::vector<V>& evicted) {
    list_.emplace_front(key, std::move(value));
    map_[key] = list_.begin();
    while (list_.size() > capacity_) {
      evicted.push_back(std::move(list_.back().second));
      map_.erase(list_.back().first);
      list_.pop_back();
    }
    return list_.front().second;
  }
  void Clear() {
    map_.clear();
    list_.clear();
  }

 private:
  size_t capacity_;
  std::list<std::pair<std::string, V>> list_;
  std::unordered_map<std::string, typename std::list<std::pair<std::string, V>>::iterator> map_;
};

// A statement prepared on the server, with what the server said of its parameters and columns.
struct Prepared {
  std::string name;  // empty: run as a simple query (DDL, transaction control)
  std::string sql;
  std::vector<std::string> paramNames;
  std::vector<oracle::ValueRule> rules;  // by parameter; empty when none applies
  std::vector<Oid> paramTypes;
  std::vector<ColumnInfo> columns;
  std::vector<Oid> columnTypes;
  std::vector<Oid> givenTypes;  // by parameter (0: the server infers it); empty: all inferred
  bool described = false;
};
using PreparedPtr = std::shared_ptr<Prepared>;

struct CachedText {
  std::shared_ptr<const oracle::Program> program;
  PreparedPtr prepared;  // single statements
};

// The first word of a text, upper case, leading blanks and comments skipped.
std::string Head(const std::string& pgSql) {
  size_t i = 0;
  while (i < pgSql.size()) {
    if (std::isspace(static_cast<unsigned char>(pgSql[i]))) {
      ++i;
    } else if (pgSql.compare(i, 2, "--") == 0) {
      i = pgSql.find('\n', i);
      if (i == std::string::npos) return "";
    } else if (pgSql.compare(i, 2, "/*") == 0) {
      i = pgSql.find("*/", i);
      if (i == std::string::npos) return "";
      i += 2;
    } else {
      break;
    }
  }
  if (i < pgSql.size() && pgSql[i] == '(') return "(";
  size_t e = i;
  while (e < pgSql.size() && std::isalpha(static_cast<unsigned char>(pgSql[e]))) ++e;
  return Upper(pgSql.substr(i, e - i));
}

bool ChangesCatalog(const std::string& pgSql) {
  const std::string w = Head(pgSql);
  return w == "CREATE" || w == "DROP" || w == "ALTER";
}

bool Preparable(const std::string& pgSql) {
  const std::string w = Head(pgSql);
  return w == "(" || w == "SELECT" || w == "INSERT" || w == "UPDATE" || w == "DELETE" || w == "WITH" || w == "VALUES";
}


class PgCursor;

class PgConnection final : public Connection {
 public:
  PgConnection(const std::string& uri, const Options& opt)
      : lockTimeoutMs_(opt.lockTimeoutMs), texts_(opt.statementCacheSize), stmts_(opt.statementCacheSize) {
    pg_ = PQconnectdb(uri.c_str());
    if (!pg_ || PQstatus(pg_) != CONNECTION_OK) {
      std::string msg = pg_ ? PQerrorMessage(pg_) : "out of memory";
      while (!msg.empty() && msg.back() == '\n') msg.pop_back();
      if (pg_) PQfinish(pg_);
      pg_ = nullptr;
      throw EDatabaseError("Cannot connect to the database: " + msg);
    }
    PQsetNoticeProcessor(pg_, [](void*, const char*) {}, nullptr);
    try {
      Setup();
    } catch (...) {
      PQfinish(pg_);
      pg_ = nullptr;
      throw;
    }
  }

  ~PgConnection() override;

  ResultSet Execute(const std::string& sql, const std::vector<BoundParam>& params) override {
    Quiesce();
    if (trace_) trace_(MaskSecrets(sql), params);
    CachedText& ct = Lookup(sql);
    auto program = ct.program;  // the cache may evict the entry while a block runs
    ResultSet rs;
    auto param = [&](const std::string& name) -> const BoundParam* {
      for (const auto& p : params)
        if (strcasecmp(p.name.c_str(), name.c_str()) == 0) return &p;
      throw EDatabaseError("Parameter '" + name + "' not bound\n" + MaskSecrets(sql));
    };
    if (program->IsBlock()) {
      RunBlock(*program, sql, [&](const std::string& name) {
        const BoundParam* p = param(name);
        if (p->Value().IsString() && p->Value().AsBlob().empty()) return Variant::Null();
        return p->Value();
      }, rs);
      return rs;
    }
    if (!ct.prepared) ct.prepared = MakePrepared(program->Statement());
    PreparedPtr prepared = ct.prepared;
    Run(*prepared, sql, [&](size_t i, Oid type) {
      const BoundParam* p = param(prepared->paramNames[i]);
      return ToWire(p->Value(), type, p->type, nls_, i < prepared->rules.size() ? &prepared->rules[i] : nullptr);
    }, rs, true);
    return rs;
  }

  std::unique_ptr<Cursor> Open(const std::string& sql, const std::vector<BoundParam>& params) override;

  // The value reaches the server in pieces, as a large object of the transaction, and the row
  // takes it from there in one statement: it is never whole in this process's memory. All of it
  // or nothing: in a transaction of its own, or under a savepoint of the session's.
  void WriteLob(const std::string& table, const std::string& column, const std::string& where,
                const std::vector<BoundParam>& params, const LobSource& lob) override {
    Quiesce();
    const bool own = !inTx_;
    Simple(own ? "BEGIN" : "SAVEPOINT oracle_lob");
    try {
      const Oid oid = lo_creat(pg_, INV_READ | INV_WRITE);
      const int fd = oid == InvalidOid ? -1 : lo_open(pg_, oid, INV_WRITE);
      auto fail = [&] { throw EDatabaseError(std::string(PQerrorMessage(pg_)) + "\n" + table + "." + column); };
      if (fd < 0) fail();
      int64_t at = 0;
      lob.produce([&](std::string_view piece) {
        if (at + static_cast<int64_t>(piece.size()) > lob.size) throw EDatabaseError("The value is longer than it said");
        if (!piece.empty() && lo_write(pg_, fd, piece.data(), piece.size()) != static_cast<int>(piece.size())) fail();
        at += static_cast<int64_t>(piece.size());
      });
      if (lo_close(pg_, fd) < 0) fail();
      if (at != lob.size) throw EDatabaseError("The value is shorter than it said");
      std::vector<BoundParam> all = params;
      all.push_back(BoundParam{"LOB_OID", Variant(static_cast<int64_t>(oid)), FieldType::Integer});
      const int64_t rows = Execute("UPDATE " + table + " SET " + column +
                                       " = CONVERT_FROM(LO_GET(:LOB_OID), PG_CLIENT_ENCODING()) WHERE " + where,
                                   all)
                               .rowsAffected;
      if (rows != 1) throw EDatabaseError((rows == 0 ? "No row of " : "Not one row of ") + table + " to write " + column + " into");
      if (lo_unlink(pg_, oid) < 0) fail();
      Simple(own ? "COMMIT" : "RELEASE SAVEPOINT oracle_lob");
    } catch (...) {
      // The large object goes with what is undone.
      const PGTransactionStatusType st = PQtransactionStatus(pg_);
      if (own) {
        if (st != PQTRANS_IDLE) SimpleQuiet("ROLLBACK");
      } else if (st == PQTRANS_INTRANS) {
        SimpleQuiet("ROLLBACK TO SAVEPOINT oracle_lob");
        SimpleQuiet("RELEASE SAVEPOINT oracle_lob");
      } else {
        AfterError();
      }
      throw;
    }
  }

  void StartTransaction() override {
    Quiesce();
    if (inTx_) throw EDatabaseError("A transaction is already active");
    Simple("BEGIN");
    inTx_ = true;
    tx_ = std::make_shared<TransactionMark>();
  }
  void Commit() override {
    Quiesce();
    if (!inTx_) return;
    inTx_ = false;
    TransactionMarkPtr tx = std::move(tx_);
    if (PQtransactionStatus(pg_) != PQTRANS_INTRANS) {
      if (PQtransactionStatus(pg_) == PQTRANS_INERROR) SimpleQuiet("ROLLBACK");
      tx->End(false);
      throw EDatabaseError("The transaction was rolled back by the database after an error; nothing was committed");
    }
    try {
      Simple("COMMIT");
    } catch (...) {
      if (PQtransactionStatus(pg_) != PQTRANS_IDLE) SimpleQuiet("ROLLBACK");
      tx->End(false);
      throw;
    }
    tx->End(true);
  }
  void Rollback() override {
    Quiesce();
    inTx_ = false;
    if (tx_) tx_->End(false);
    tx_.reset();
    if (PQtransactionStatus(pg_) != PQTRANS_IDLE) Simple("ROLLBACK");
  }
  bool InTransaction() const override { return inTx_; }
  TransactionMarkPtr CurrentTransaction() override {
    Quiesce();
    if (inTx_ && tx_ && PQtransactionStatus(pg_) == PQTRANS_INTRANS) return tx_;
    if (tx_) tx_->End(false);
    return committed_;
  }

  void SetTraceHook(TraceHook hook) override { trace_ = std::move(hook); }

  void RegisterRoutine(const std::string& dottedName, HostRoutine) override {
    throw EDatabaseError("Host routines on PostgreSQL are server functions (" + RoutineFunctionName(Upper(dottedName)) +
                         "); a routine of the client cannot be registered");
  }

  void CreateSequence(const std::string& name, int64_t start, int64_t increment) override {
    Simple("CREATE SEQUENCE " + Quoted(name) + " START WITH " + std::to_string(start) + " INCREMENT BY " +
           std::to_string(increment == 0 ? 1 : increment));
  }
  int64_t NextSequenceValue(const std::string& name) override {
    Quiesce();
    if (!nextval_) nextval_ = MakePrepared(Text("SELECT nextval($1)", {"1"}));
    ResultSet rs;
    const std::string n = Quoted(name);
    Run(*nextval_, "nextval", [&](size_t, Oid) {
      Wire w;
      w.null = false;
      w.data = n;
      return w;
    }, rs, false);
    return rs.rows.at(0).at(0).AsInteger();
  }

  std::string User() const override { return user_; }
  // Values bound here convert under them; the server's conversions read them from the session's
  // settings.
  const NlsSettings& Nls() const override { return nls_; }
  void SetNls(const NlsSettings& nls) override {
    Quiesce();
    const std::string decimal(1, nls.decimal), group(1, nls.group);
    const char* values[] = {decimal.c_str(), group.c_str(), nls.dateFormat.c_str()};
    PGresult* r = PQexecParams(pg_,
                               "SELECT pg_catalog.set_config('oracle_compat.nls_decimal', $1, false),"
                               " pg_catalog.set_config('oracle_compat.nls_group', $2, false),"
                               " pg_catalog.set_config('oracle_compat.nls_date_format', $3, false)",
                               3, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) Fail(r, "set NLS");
    PQclear(r);
    nls_ = nls;
  }
  void SetUser(const std::string& user) override {
    ResultSet rs;
    auto p = MakePrepared(Text("SELECT set_config('oracle_compat.user', $1, false)", {"1"}));
    Run(*p, "set user", [&](size_t, Oid) {
      Wire w;
      w.null = false;
      w.data = user;
      return w;
    }, rs, false);
    Deallocate(*p);
    user_ = user;
  }

  void SetServerClockOffset(double days) override {
    ResultSet rs;
    auto p = MakePrepared(Text("SELECT set_config('oracle_compat.sysdate_offset', $1, false)", {"1"}));
    Run(*p, "set server clock", [&](size_t, Oid) {
      Wire w;
      w.null = false;
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.17g", days);
      w.data = buf;
      return w;
    }, rs, false);
    Deallocate(*p);
  }

  void Native(const std::string& sql) {
    Quiesce();
    Simple(sql);
    ForgetTables();
    LoadRoutines();
  }

  // The catalog changed: what was read of it, and the texts translated with it, go (their
  // statements too, prepared on the server).
  void ForgetTables() {
    if (tables_.empty() && !catalogRead_) return;
    catalogRead_ = false;
    tables_.clear();
    ForgetStatements();
  }
  void ForgetStatements() {
    texts_.Clear();
    stmts_.Clear();
    nextval_.reset();
    SimpleQuiet("DEALLOCATE ALL");
  }

  // What anonymous blocks run on.
  class BlockExecutor : public oracle::Executor {
   public:
    explicit BlockExecutor(PgConnection& c) : c_(c) {}
    Rows Run(const oracle::TranslatedStatement& st, const std::function<Variant(const std::string&)>& param) override {
      if (Bracket(st)) return {};
      return c_.RunInBlock(st, param);
    }
    // A failed statement spoils the server's transaction: under a handler it runs under a
    // savepoint, so only its own work goes and the handler's statements run.
    // The savepoint travels with the statement, its release with the next one.
    Rows RunHandled(const oracle::TranslatedStatement& st, const std::function<Variant(const std::string&)>& param) override {
      c_.SendText("SAVEPOINT oracle_statement");
      try {
        Rows rows = c_.RunInBlock(st, param);
        c_.SendText("RELEASE SAVEPOINT oracle_statement");
        return rows;
      } catch (...) {
        c_.SettleQuietly();
        if (PQtransactionStatus(c_.pg_) != PQTRANS_IDLE)
          c_.SimpleQuiet("ROLLBACK TO SAVEPOINT oracle_statement; RELEASE SAVEPOINT oracle_statement");
        throw;
      }
    }
    void Send(const oracle::TranslatedStatement& st, const std::function<Variant(const std::string&)>& param) override {
      if (!Bracket(st)) c_.SendInBlock(st, param);
    }
    void Wait() override { c_.Settle(); }
    void Commit() override { c_.EndInBlock(true); }
    void Rollback() override { c_.EndInBlock(false); }

   private:
    // The program's own savepoint around an atomic block: the session already runs the block
    // between its BEGIN or savepoint and their end, and undoes it whole on failure; a second
    // one would be one more subtransaction a block, which the server pays for in every
    // transaction that runs thousands of blocks.
    static bool Bracket(const oracle::TranslatedStatement& st) {
      return st.params.empty() &&
             (st.sql == "SAVEPOINT oracle_block" || st.sql == "RELEASE oracle_block" || st.sql == "ROLLBACK TO oracle_block");
    }
    PgConnection& c_;
  };

  // A block's statement whose outcome the block does not read: down the pipeline, its outcome
  // read with the block's next read or at the block's end.
  void SendInBlock(const oracle::TranslatedStatement& st, const std::function<Variant(const std::string&)>& param) {
    if (Preparable(st.sql)) {
      PreparedPtr p = InBlock(st, param);
      Send(*p, st.sql, [&](size_t i, Oid type) {
        return ToWire(param(st.params[i]), type, FieldType::Unknown, nls_, i < st.rules.size() ? &st.rules[i] : nullptr);
      });
      return;
    }
    if (!st.params.empty() || ChangesCatalog(st.sql)) {
      RunInBlock(st, param);
      return;
    }
    SendText(st.sql);
  }

  // The prepared statement of a block's statement.
  PreparedPtr InBlock(const oracle::TranslatedStatement& st, const std::function<Variant(const std::string&)>& param) {
    // The block's variables and record fields are typed by what they hold, as Oracle's are by
    // their declarations: a number is a number wherever it stands (the server would take an
    // untyped one in "V * 2" for an integer). One prepared statement per set of types.
    std::vector<Oid> types;
    std::string key = st.sql;
    for (size_t i = 0; i < st.params.size(); ++i) {
      if (!IsBlockValue(st.params[i])) continue;
      const Oid t = ValueType(param(st.params[i]));
      if (t == 0) continue;
      types.resize(st.params.size(), 0);
      types[i] = t;
      key += "\x1f" + std::to_string(i) + ":" + std::to_string(t);
    }
    PreparedPtr p;
    if (PreparedPtr* cached = stmts_.Find(key)) {
      p = *cached;
    } else {
      std::vector<PreparedPtr> evicted;
      PreparedPtr made = MakePrepared(st);
      made->givenTypes = std::move(types);
      p = stmts_.Put(key, std::move(made), evicted);
      for (auto& e : evicted) Deallocate(*e);
    }
    return p;
  }

  oracle::Executor::Rows RunInBlock(const oracle::TranslatedStatement& st, const std::function<Variant(const std::string&)>& param) {
    PreparedPtr p = InBlock(st, param);
    ResultSet rs;
    Run(*p, st.sql, [&](size_t i, Oid type) {
      return ToWire(param(st.params[i]), type, FieldType::Unknown, nls_, i < st.rules.size() ? &st.rules[i] : nullptr);
    }, rs,
        false);
    oracle::Executor::Rows out;
    for (auto& c : rs.columns) out.columns.push_back(c.name);
    out.rows = std::move(rs.rows);
    out.rowsAffected = rs.rowsAffected;
    return out;
  }

  // COMMIT or ROLLBACK inside a block ends the session's transaction, as on the server; the
  // rest of the block (and an explicit transaction the caller holds) goes on in a new one.
  void EndInBlock(bool commit) {
    Quiesce();
    if (PQtransactionStatus(pg_) != PQTRANS_IDLE) Simple(commit ? "COMMIT" : "ROLLBACK");
    if (inTx_ && tx_) {
      tx_->End(commit);
      tx_ = std::make_shared<TransactionMark>();
    }
    Simple("BEGIN");
    for (size_t i = 0; i < blockOwnsTx_.size(); ++i) {
      if (i == 0 && !inTx_) {
        blockOwnsTx_[i] = true;
      } else {
        Simple("SAVEPOINT oracle_block");
        blockOwnsTx_[i] = false;
      }
    }
  }

 private:
  static std::string Quoted(const std::string& dotted) {
    std::string out;
    for (char c : dotted) out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
  }

  void Setup() {
    // One database gets the dialect's schema and the host's schemas once; a second workstation
    // connecting at the same time waits for the first to finish.
    PGresult* r = PQexec(pg_, "SELECT pg_catalog.obj_description(oid, 'pg_namespace') FROM pg_catalog.pg_namespace "
                              "WHERE nspname = 'oracle_compat'");
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
      std::string msg = HostError(r, PQerrorMessage(pg_));
      PQclear(r);
      throw EDatabaseError("Cannot read the database: " + msg);
    }
    const bool installed = PQntuples(r) > 0;
    const std::string mark = installed && !PQgetisnull(r, 0, 0) ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    if (installed && mark != kCompatVersion) {
      throw EDatabaseError("The database carries another version of the dialect's schema oracle_compat (\"" + mark +
                           "\"; this program needs \"" + std::string(kCompatVersion) + "\")");
    }
    if (!installed) Install();
    Simple("SET search_path = oracle_compat, pg_catalog, public; SET datestyle = 'ISO, YMD'; "
           "SET client_encoding = 'UTF8'; SET intervalstyle = 'postgres'; "
           // Outer joins are written as JOINs: let the planner order a few more of them.
           "SET join_collapse_limit = 12; SET from_collapse_limit = 12; "
           // Every wait for another session's lock is bounded, as on the embedded engine.
           "SET lock_timeout = " + std::to_string(lockTimeoutMs_) + "; "
           "CREATE TEMP TABLE clausula_in (chave numeric, numero numeric, data timestamp(0), caracter varchar(4000))");
    r = PQexec(pg_, "SELECT pg_catalog.upper(SESSION_USER::text)");
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) user_ = PQgetvalue(r, 0, 0);
    PQclear(r);
    LoadRoutines();
  }

  void Install() {
    Simple("BEGIN");
    try {
      Simple("SELECT pg_catalog.pg_advisory_xact_lock(52806)");
      PGresult* r = PQexec(pg_, "SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = 'oracle_compat'");
      const bool done = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0;
      PQclear(r);
      if (!done) {
        Simple(kCompatSql);
        Simple(std::string("COMMENT ON SCHEMA oracle_compat IS '") + kCompatVersion + "'");
        std::string schemas;
        for (const char* s : kHostSchemas) schemas += std::string("CREATE SCHEMA IF NOT EXISTS ") + s + ";";
        Simple(schemas);
      }
      Simple("COMMIT");
    } catch (...) {
      SimpleQuiet("ROLLBACK");
      throw;
    }
  }

  // The server functions of the host's schemas, as the dotted names the texts call them by.
  void LoadRoutines() {
    Quiesce();
    std::string list;
    for (const char* s : kHostSchemas) list += std::string(list.empty() ? "'" : ",'") + s + "'";
    PGresult* r = PQexec(pg_, ("SELECT n.nspname, p.proname FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n "
                               "ON n.oid = p.pronamespace WHERE n.nspname IN (" + list + ")").c_str());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
      std::string msg = HostError(r, PQerrorMessage(pg_));
      PQclear(r);
      throw EDatabaseError(msg);
    }
    std::set<std::string> names;
    for (int i = 0; i < PQntuples(r); ++i) {
      std::string fn = Upper(PQgetvalue(r, i, 1));
      const size_t sep = fn.find("__");
      if (sep != std::string::npos) fn = fn.substr(0, sep) + "." + fn.substr(sep + 2);
      names.insert(Upper(PQgetvalue(r, i, 0)) + "." + fn);
    }
    PQclear(r);
    if (names != routines_) {
      routines_ = std::move(names);
      ForgetStatements();  // texts translated before may now mean a call
    }
  }

  CachedText& Lookup(const std::string& sql) {
    if (CachedText* ct = texts_.Find(sql)) return *ct;
    std::shared_ptr<const oracle::Program> program;
    try {
      program = Translate(
          sql, [this](const std::string& name) { return routines_.count(name) > 0; },
          [this](const std::string& name) { return sessionTables_.count(name) > 0; },
          [this](const std::string& table) { return Columns(table); });
      if (!program->IsBlock() && program->Statement().sql.rfind("CREATE TEMP TABLE", 0) == 0) {
        const std::string declared = DeclaredSessionTable(sql);
        if (!declared.empty() && sessionTables_.insert(declared).second) ForgetStatements();
      }
    } catch (const EDatabaseError& e) {
      NoteRefusedStatement(sql, e.Message());
      throw EDatabaseError(MaskSecrets(e.Message()));
    } catch (const std::exception& e) {
      NoteRefusedStatement(sql, e.what());
      throw EDatabaseError(std::string(e.what()) + "\n" + MaskSecrets(sql));
    }
    std::vector<CachedText> evicted;
    CachedText& ct = texts_.Put(sql, CachedText{std::move(program), nullptr}, evicted);
    for (auto& e : evicted)
      if (e.prepared) Deallocate(*e.prepared);
    return ct;
  }

  // The typed columns of a host table ("SCHEMA__TABLE"), from the server's catalog; cached until
  // the next DDL.
  const oracle::TableColumns* Columns(const std::string& table) {
    Quiesce();
    auto it = tables_.find(table);
    if (it != tables_.end()) return it->second.get();
    if (!catalogRead_) {
      ReadCatalog();
      it = tables_.find(table);
      if (it != tables_.end()) return it->second.get();
    }
    const size_t sep = table.find("__");
    std::unique_ptr<oracle::TableColumns> cols;
    if (sep != std::string::npos) {
      const std::string schema = Quoted(table.substr(0, sep)), name = Quoted(table.substr(sep + 2));
      // A table private to the session is its temporary table, in no schema of the host's.
      const bool session = sessionTables_.count(table.substr(0, sep) + "." + table.substr(sep + 2)) > 0;
      // The schema: the host's, or the session's own temporary one (pg_temp_N) for a table
      // private to the session.
      const char* values[] = {schema.c_str(), name.c_str(), session ? "t" : "f"};
      PGresult* r = PQexecParams(pg_,
                                 "SELECT a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod) FROM pg_catalog.pg_attribute a"
                                 " JOIN pg_catalog.pg_class c ON c.oid = a.attrelid"
                                 " WHERE (CASE WHEN $3::boolean THEN c.relnamespace = pg_catalog.pg_my_temp_schema()"
                                 " ELSE c.relnamespace = (SELECT oid FROM pg_catalog.pg_namespace WHERE nspname = $1) END)"
                                 " AND c.relname = $2 AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
                                 3, nullptr, values, nullptr, nullptr, 0);
      if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) {
        cols = std::make_unique<oracle::TableColumns>();
        for (int i = 0; i < PQntuples(r); ++i)
          AddColumn(*cols, Upper(table.substr(0, sep)), Upper(table.substr(sep + 2)), PQgetvalue(r, i, 0), PQgetvalue(r, i, 1));
      }
      PQclear(r);
    }
    return (tables_[table] = std::move(cols)).get();
  }

  // The columns of every table of the host's schemas, in one query a session: a workstation
  // touches dozens of tables, each a round trip of its own otherwise. A name not found here (a
  // table made since, a session's temporary one) is still looked up alone.
  void ReadCatalog() {
    catalogRead_ = true;
    std::string list;
    for (const char* s : kHostSchemas) list += std::string(list.empty() ? "'" : ",'") + s + "'";
    PGresult* r = PQexec(pg_, ("SELECT n.nspname, c.relname, a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod)"
                               " FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = a.attrelid"
                               " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
                               " WHERE n.nspname IN (" + list + ") AND c.relkind NOT IN ('i', 'I')"
                               " AND c.relname = pg_catalog.lower(c.relname) AND a.attnum > 0 AND NOT a.attisdropped"
                               " ORDER BY n.nspname, c.relname, a.attnum").c_str());
    if (PQresultStatus(r) == PGRES_TUPLES_OK) {
      oracle::TableColumns* cols = nullptr;
      std::string current;
      for (int i = 0; i < PQntuples(r); ++i) {
        const std::string schema = Upper(PQgetvalue(r, i, 0)), name = Upper(PQgetvalue(r, i, 1));
        const std::string key = schema + "__" + name;
        if (key != current) {
          current = key;
          auto& slot = tables_[key];
          slot = std::make_unique<oracle::TableColumns>();
          cols = slot.get();
        }
        AddColumn(*cols, schema, name, PQgetvalue(r, i, 2), PQgetvalue(r, i, 3));
      }
    }
    PQclear(r);
  }

  static void AddColumn(oracle::TableColumns& cols, const std::string& schema, const std::string& table,
                        const std::string& attname, const std::string& formatted) {
    const std::string column = Upper(attname);
    std::string type = Upper(formatted);
    // As Oracle declares them: numeric(p,s) is NUMBER(p,s), varchar(n) VARCHAR2(n), bigint INTEGER.
    if (type.rfind("CHARACTER VARYING", 0) == 0) type = "VARCHAR2" + type.substr(17);
    else if (type.rfind("CHARACTER", 0) == 0) type = "CHAR" + type.substr(9);
    else if (type.rfind("NUMERIC", 0) == 0) type = "NUMBER" + type.substr(7);
    else if (type == "BIGINT") type = "INTEGER";
    oracle::ColumnType ct = oracle::ColumnTypeFromDecl(type);
    ct.name = "\"" + schema + "\".\"" + table + "\".\"" + column + "\"";
    cols.names.push_back(column);
    cols.types.push_back(std::move(ct));
  }

  PreparedPtr MakePrepared(const oracle::TranslatedStatement& st) {
    auto p = std::make_shared<Prepared>();
    p->sql = st.sql;
    p->paramNames = st.params;
    p->rules = st.rules;
    if (Preparable(st.sql)) p->name = "s" + std::to_string(++prepareCounter_);
    return p;
  }

  // Prepares on the server and learns the parameters' and columns' types.
  // A parameter the server cannot type from its place (":P IS NULL") is taken as text, as its
  // bound value would be read. A failed attempt inside a transaction must not end it.
  void PrepareOnServer(Prepared& p, const std::string& original) {
    Quiesce();
    std::vector<Oid> types = p.givenTypes;
    types.resize(p.paramNames.size(), 0);
    bool given = !p.givenTypes.empty();
    const bool guard = PQtransactionStatus(pg_) == PQTRANS_INTRANS;
    PGresult* described = nullptr;
    for (;;) {
      // The guard, the statement and its description travel together: one round trip.
      EnterPipeline(original);
      if (guard) SendText("SAVEPOINT oracle_prepare", false);
      if (!PQsendPrepare(pg_, p.name.c_str(), p.sql.c_str(), static_cast<int>(types.size()), types.data()) ||
          !PQsendDescribePrepared(pg_, p.name.c_str()))
        PipelineBroken(original);
      if (guard) SendText("RELEASE SAVEPOINT oracle_prepare", false);
      if (!PQpipelineSync(pg_)) PipelineBroken(original);
      PGresult* saved = guard ? NextResult() : nullptr;
      PGresult* r = NextResult();
      described = NextResult();
      PGresult* released = guard ? NextResult() : nullptr;
      const bool ok = (!guard || PQresultStatus(saved) == PGRES_COMMAND_OK) && PQresultStatus(r) == PGRES_COMMAND_OK &&
                      PQresultStatus(described) == PGRES_COMMAND_OK &&
                      (!guard || PQresultStatus(released) == PGRES_COMMAND_OK);
      PQclear(saved);
      PQclear(released);
      LeavePipeline();
      if (ok) {
        PQclear(r);
        break;
      }
      PQclear(described);
      described = nullptr;
      if (PQresultStatus(r) == PGRES_COMMAND_OK) {
        // The statement was fine, its guard or description not: the moment's fault.
        PQclear(r);
        if (guard && PQtransactionStatus(pg_) == PQTRANS_INERROR)
          SimpleQuiet("ROLLBACK TO SAVEPOINT oracle_prepare; RELEASE SAVEPOINT oracle_prepare");
        Fail(nullptr, original);
      }
      if (guard) SimpleQuiet("ROLLBACK TO SAVEPOINT oracle_prepare; RELEASE SAVEPOINT oracle_prepare");
      const std::string state = Field(r, PG_DIAG_SQLSTATE), msg = Field(r, PG_DIAG_MESSAGE_PRIMARY);
      const size_t dollar = msg.find('$');
      const size_t index = dollar == std::string::npos ? 0 : std::strtoul(msg.c_str() + dollar + 1, nullptr, 10);
      if (given && (state == "42883" || state == "42804" || state == "42725")) {
        // A value's type fits no function or operator where it stands: let the server infer
        // it from its place, as for a bound value.
        PQclear(r);
        types.assign(types.size(), 0);
        given = false;
        continue;
      }
      if ((state != "42P18" && state != "42P08") || index < 1 || index > types.size() || types[index - 1] == kText) {
        // The text's own fault (syntax, names, types), not the moment's (an aborted transaction).
        if (state.rfind("42", 0) == 0 || state.rfind("0A", 0) == 0) NoteRefusedStatement(original, HostError(r, msg));
        Fail(r, original);
      }
      PQclear(r);
      types[index - 1] = kText;
    }
    PGresult* r = described;
    p.paramTypes.clear();
    for (int i = 0; i < PQnparams(r); ++i) p.paramTypes.push_back(PQparamtype(r, i));
    p.columns = Describe(r);
    p.columnTypes.clear();
    for (int i = 0; i < PQnfields(r); ++i) p.columnTypes.push_back(PQftype(r, i));
    PQclear(r);
    p.described = true;
  }

  void Deallocate(Prepared& p) {
    if (!p.described || p.name.empty() || !pg_) return;
    Quiesce();
    PQclear(PQexec(pg_, ("DEALLOCATE " + p.name).c_str()));
    p.described = false;
  }

  // The values of a prepared statement as libpq takes them.
  struct Values {
    std::vector<Wire> wires;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
  };
  // A value refused here (a text that is no number...) is refused after the failure of a
  // statement sent before it, if any: that one came first.
  template <class Binder>
  void BindValues(const Prepared& p, Binder&& bind, Values& v) {
    const size_t n = p.paramTypes.size();
    try {
      v.wires.reserve(n);
      for (size_t i = 0; i < n; ++i) v.wires.push_back(bind(i, p.paramTypes[i]));
    } catch (...) {
      Settle();
      throw;
    }
    v.values.resize(n);
    v.lengths.resize(n);
    v.formats.resize(n);
    for (size_t i = 0; i < n; ++i) {
      v.values[i] = v.wires[i].null ? nullptr : v.wires[i].data.data();
      v.lengths[i] = static_cast<int>(v.wires[i].data.size());
      v.formats[i] = v.wires[i].binary ? 1 : 0;
    }
  }

  // Pipeline mode: statements sent without waiting, their outcomes read in order after a sync.
  void EnterPipeline(const std::string& original) {
    if (piped_) return;
    if (!PQenterPipelineMode(pg_)) throw EDatabaseError(std::string(PQerrorMessage(pg_)) + "\n" + MaskSecrets(original));
    piped_ = true;
  }
  // The connection failed while sending: what was queued is lost with it.
  [[noreturn]] void PipelineBroken(const std::string& original) {
    const std::string msg = PQerrorMessage(pg_);
    queued_.clear();
    DiscardPipeline();
    throw EDatabaseError(msg + "\n" + MaskSecrets(original));
  }
  // One statement's result in pipeline mode (its end read too); nullptr when the connection failed.
  PGresult* NextResult() {
    PGresult* r = PQgetResult(pg_);
    if (r && PQresultStatus(r) != PGRES_PIPELINE_SYNC)
      while (PGresult* rest = PQgetResult(pg_)) PQclear(rest);
    return r;
  }
  // Up to the sync's mark, then out of pipeline mode.
  void LeavePipeline() {
    while (PQstatus(pg_) == CONNECTION_OK) {
      PGresult* r = PQgetResult(pg_);
      if (!r) continue;
      const bool end = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
      PQclear(r);
      if (end) break;
    }
    PQexitPipelineMode(pg_);
    piped_ = false;
  }
  void DiscardPipeline() {
    if (!piped_) return;
    if (PQstatus(pg_) == CONNECTION_OK && PQpipelineSync(pg_)) {
      LeavePipeline();
    } else {
      while (PGresult* r = PQgetResult(pg_)) PQclear(r);
      PQexitPipelineMode(pg_);
      piped_ = false;
    }
  }

  // A statement without values (SAVEPOINT, RELEASE ...) down the pipeline; `queued`: its
  // outcome read by Settle.
  void SendText(const std::string& sql, bool queued = true) {
    DetachCursor();
    EnterPipeline(sql);
    if (!PQsendQueryParams(pg_, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0)) PipelineBroken(sql);
    if (queued) Queued(sql);
  }
  void SendPiped(const Prepared& p, const Values& v, const std::string& original) {
    EnterPipeline(original);
    if (!PQsendQueryPrepared(pg_, p.name.c_str(), static_cast<int>(v.values.size()), v.values.data(), v.lengths.data(),
                             v.formats.data(), 0))
      PipelineBroken(original);
  }
  template <class Binder>
  void Send(Prepared& p, const std::string& original, Binder&& bind) {
    DetachCursor();
    if (!p.described) PrepareOnServer(p, original);
    Values v;
    BindValues(p, bind, v);
    SendPiped(p, v, original);
    Queued(original);
  }
  void Queued(const std::string& original) {
    queued_.push_back(MaskSecrets(original));
    // The server's answers wait in this side's buffers until read: not too many of them.
    if (queued_.size() >= kQueuedAtMost) Settle();
  }

  // The statements sent in pipeline mode: their outcomes read (then the result of the one sent
  // after them, into `carried`), the pipeline left. The first that failed is raised, with its
  // own message and text; those after it were skipped by the server.
  void Settle(PGresult** carried = nullptr) {
    if (!piped_) return;
    std::string error;
    if (!PQpipelineSync(pg_)) error = PQerrorMessage(pg_);
    for (const std::string& text : queued_) {
      if (!error.empty() && PQstatus(pg_) != CONNECTION_OK) break;
      PGresult* r = NextResult();
      if (!r) {
        if (error.empty()) error = std::string(PQerrorMessage(pg_)) + "\n" + text;
        break;
      }
      const ExecStatusType st = PQresultStatus(r);
      if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_PIPELINE_ABORTED && error.empty())
        error = HostError(r, PQerrorMessage(pg_), Head(text) == "UPDATE") + "\n" + text;
      PQclear(r);
    }
    queued_.clear();
    if (carried) *carried = error.empty() ? NextResult() : nullptr;
    LeavePipeline();
    if (!error.empty()) {
      AfterError();
      throw EDatabaseError(error);
    }
  }

  template <class Binder>
  void Run(Prepared& p, const std::string& original, Binder&& bind, ResultSet& rs, bool withColumns) {
    if (p.name.empty()) {
      if (!p.paramNames.empty()) {
        // Statements that cannot be prepared take no parameters on the server either.
        throw EDatabaseError("Parameters in a statement that takes none\n" + MaskSecrets(original));
      }
      Quiesce();
      PGresult* r = PQexec(pg_, p.sql.c_str());
      const ExecStatusType st = PQresultStatus(r);
      if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) Fail(r, original);
      if (st == PGRES_TUPLES_OK) Collect(r, Describe(r), rs, withColumns);
      PQclear(r);
      if (ChangesCatalog(p.sql)) ForgetTables();
      return;
    }
    DetachCursor();
    if (!p.described) PrepareOnServer(p, original);
    Values v;
    BindValues(p, bind, v);
    PGresult* r = nullptr;
    if (piped_) {
      // The statements sent before travel with this one: one round trip for all.
      SendPiped(p, v, original);
      Settle(&r);
    } else {
      r = PQexecPrepared(pg_, p.name.c_str(), static_cast<int>(v.values.size()), v.values.data(), v.lengths.data(),
                         v.formats.data(), 0);
    }
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) Fail(r, original);
    if (st == PGRES_TUPLES_OK) {
      Collect(r, p.columns, rs, withColumns);
    } else {
      const char* t = PQcmdTuples(r);
      rs.rowsAffected = t && *t ? std::strtoll(t, nullptr, 10) : 0;
    }
    PQclear(r);
  }

  static void Collect(const PGresult* r, const std::vector<ColumnInfo>& cols, ResultSet& rs, bool withColumns) {
    const int rows = PQntuples(r), nf = PQnfields(r);
    std::vector<Oid> types(static_cast<size_t>(nf));
    for (int c = 0; c < nf; ++c) types[static_cast<size_t>(c)] = PQftype(r, c);
    rs.rows.reserve(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) {
      std::vector<Variant> row;
      row.reserve(static_cast<size_t>(nf));
      for (int c = 0; c < nf; ++c) {
        const FieldType ft = static_cast<size_t>(c) < cols.size() ? cols[static_cast<size_t>(c)].type : FieldType::Unknown;
        row.push_back(ReadValue(r, i, c, types[static_cast<size_t>(c)], ft));
      }
      rs.rows.push_back(std::move(row));
    }
    rs.columns = cols;
    (void)withColumns;
  }

  void RunBlock(const oracle::Program& program, const std::string& sql,
                const std::function<Variant(const std::string&)>& param, ResultSet& rs) {
    // A block is atomic, as one call of the server: all of it or (on error) none of it.
    Quiesce();
    const bool own = PQtransactionStatus(pg_) == PQTRANS_IDLE;
    blockOwnsTx_.push_back(own);
    // The block's statements whose outcome it does not read go down one pipeline; its end waits
    // for them all, so their errors, and the undoing, are this call's.
    SendText(own ? "BEGIN" : "SAVEPOINT oracle_block");
    try {
      BlockExecutor ex(*this);
      program.Run(ex, param);
      if (piped_ || PQtransactionStatus(pg_) != PQTRANS_IDLE)
        SendText(blockOwnsTx_.back() ? "COMMIT" : "RELEASE SAVEPOINT oracle_block");
      Settle();
    } catch (...) {
      SettleQuietly();
      if (PQtransactionStatus(pg_) != PQTRANS_IDLE) {
        if (blockOwnsTx_.back()) SimpleQuiet("ROLLBACK");
        else SimpleQuiet("ROLLBACK TO SAVEPOINT oracle_block; RELEASE SAVEPOINT oracle_block");
      }
      blockOwnsTx_.pop_back();
      try {
        throw;
      } catch (const EDatabaseError&) {
        throw;
      } catch (const std::exception& e) {
        throw EDatabaseError(std::string(e.what()) + "\n" + MaskSecrets(sql));
      }
    }
    blockOwnsTx_.pop_back();
    rs.rowsAffected = 0;
  }

  // A failed statement inside the caller's transaction leaves the server's transaction unusable:
  // end it now, so later statements run (each committing by itself) and the caller learns of
  // the loss through CurrentTransaction and Commit.
  void AfterError() {
    if (blockOwnsTx_.empty() && PQtransactionStatus(pg_) == PQTRANS_INERROR) SimpleQuiet("ROLLBACK");
  }

  void Simple(const std::string& sql) {
    Quiesce();
    PGresult* r = PQexec(pg_, sql.c_str());
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) Fail(r, sql);
    PQclear(r);
  }
  // Undoing after a failure, whose error is the one that counts.
  void SimpleQuiet(const char* sql) {
    DetachCursor();
    SettleQuietly();
    PQclear(PQexec(pg_, sql));
  }
  void SettleQuietly() {
    try {
      Settle();
    } catch (...) {
    }
  }

  // A cursor streaming its rows holds the connection: before anything else runs, its consumer
  // takes what it wants and the cursor keeps the rest.
  void DetachCursor();
  // The connection free for any call: no cursor streaming, no statement waiting in the pipeline.
  void Quiesce() {
    DetachCursor();
    Settle();
  }

  [[noreturn]] void Fail(PGresult* r, const std::string& original) {
    std::string msg = HostError(r, PQerrorMessage(pg_), Head(original) == "UPDATE");
    PQclear(r);
    AfterError();
    throw EDatabaseError(msg + "\n" + MaskSecrets(original));
  }

  PGconn* pg_ = nullptr;
  int lockTimeoutMs_;
  bool inTx_ = false;
  TransactionMarkPtr tx_;
  const TransactionMarkPtr committed_ = std::make_shared<TransactionMark>(TransactionMark::State::Committed);
  std::vector<bool> blockOwnsTx_;
  std::string user_ = "ORVAN";
  NlsSettings nls_;
  TraceHook trace_;
  Lru<CachedText> texts_;
  Lru<PreparedPtr> stmts_;
  PreparedPtr nextval_;
  std::set<std::string> routines_;
  std::set<std::string> sessionTables_{"ORVAN.CLAUSULA_IN"};
  PgCursor* streaming_ = nullptr;  // the cursor whose rows are on their way, if any
  // A block's statements sent in pipeline mode whose outcome is not read yet (their texts).
  static constexpr size_t kQueuedAtMost = 256;
  std::vector<std::string> queued_;
  bool piped_ = false;
  bool detaching_ = false;
  friend class PgCursor;
  std::unordered_map<std::string, std::unique_ptr<oracle::TableColumns>> tables_;  // nullptr: no table
  bool catalogRead_ = false;  // the host's tables are in tables_
  uint64_t prepareCounter_ = 0;
};

// A query's rows read as they are asked for: the server sends them one by one (libpq's
// single-row mode). The first rows are read at once; a result that ends there leaves the
// connection free, a longer one keeps it until the rows are read or the session needs the
// connection for something else (then the consumer takes what it wants and the rest is kept).
class PgCursor final : public Cursor {
 public:
  static constexpr size_t kAhead = 256;

  PgCursor(PgConnection& c, PreparedPtr p, std::string sql) : conn_(&c), p_(std::move(p)), sql_(std::move(sql)) {
    columns_ = p_->columns;
  }
  ~PgCursor() override {
    if (!live_ || !conn_) return;
    // The rest is not wanted: a query outside the session's transaction is cancelled, one inside
    // is read to its end (a cancel would end the transaction).
    if (!conn_->inTx_ && conn_->blockOwnsTx_.empty()) {
      if (PGcancel* c = PQgetCancel(conn_->pg_)) {
        char err[256];
        PQcancel(c, err, sizeof err);
        PQfreeCancel(c);
      }
    }
    while (PGresult* r = PQgetResult(conn_->pg_)) PQclear(r);
    Done();
  }

  // Sends the statement with its values and reads the first rows.
  void Start(const std::vector<Wire>& wires) {
    const size_t n = wires.size();
    std::vector<const char*> values(n);
    std::vector<int> lengths(n), formats(n);
    for (size_t i = 0; i < n; ++i) {
      values[i] = wires[i].null ? nullptr : wires[i].data.data();
      lengths[i] = static_cast<int>(wires[i].data.size());
      formats[i] = wires[i].binary ? 1 : 0;
    }
    if (!PQsendQueryPrepared(conn_->pg_, p_->name.c_str(), static_cast<int>(n), values.data(), lengths.data(),
                             formats.data(), 0))
      throw EDatabaseError(std::string(PQerrorMessage(conn_->pg_)) + "\n" + sql_);
    PQsetSingleRowMode(conn_->pg_);
    live_ = true;
    conn_->streaming_ = this;
    std::vector<Variant> row;
    while (ahead_.size() < kAhead && Next(row)) ahead_.push_back(std::move(row));
  }

  bool Fetch(std::vector<Variant>& row) override {
    if (!ahead_.empty()) {
      row = std::move(ahead_.front());
      ahead_.pop_front();
      return true;
    }
    return Next(row);
  }

  // The session needs its connection: the consumer takes what it wants, the rest is kept here.
  void Detach() {
    if (OnDetach) OnDetach();
    std::vector<Variant> row;
    while (Next(row)) ahead_.push_back(std::move(row));
  }

  // The session closes: rows not yet read are gone with it.
  void Orphan() {
    live_ = false;
    conn_ = nullptr;
  }

 private:
  bool Next(std::vector<Variant>& row) {
    if (!live_ || !conn_) return false;
    PGresult* r = PQgetResult(conn_->pg_);
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_TUPLES_OK;
    if (st == PGRES_SINGLE_TUPLE) {
      const int nf = PQnfields(r);
      row.resize(static_cast<size_t>(nf));
      for (int c = 0; c < nf; ++c) {
        const size_t k = static_cast<size_t>(c);
        row[k] = ReadValue(r, 0, c, k < p_->columnTypes.size() ? p_->columnTypes[k] : kText,
                           k < columns_.size() ? columns_[k].type : FieldType::Unknown);
      }
      PQclear(r);
      return true;
    }
    std::string error;
    if (st != PGRES_TUPLES_OK) error = HostError(r, PQerrorMessage(conn_->pg_));
    PQclear(r);
    while (PGresult* rest = PQgetResult(conn_->pg_)) PQclear(rest);
    Done();
    if (!error.empty()) {
      conn_->AfterError();
      throw EDatabaseError(error + "\n" + sql_);
    }
    return false;
  }
  void Done() {
    live_ = false;
    if (conn_ && conn_->streaming_ == this) conn_->streaming_ = nullptr;
  }

  PgConnection* conn_;
  PreparedPtr p_;
  std::string sql_;
  std::deque<std::vector<Variant>> ahead_;
  bool live_ = false;
};

void PgConnection::DetachCursor() {
  PgCursor* c = streaming_;
  if (!c || detaching_) return;
  detaching_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{detaching_};
  c->Detach();
}

PgConnection::~PgConnection() {
  queued_.clear();
  DiscardPipeline();
  if (streaming_) {
    while (PGresult* r = PQgetResult(pg_)) PQclear(r);
    streaming_->Orphan();
    streaming_ = nullptr;
  }
  texts_.Clear();
  stmts_.Clear();
  if (pg_) PQfinish(pg_);
}

// Queries stream; writes, blocks and statements that draw from sequences run at once.
std::unique_ptr<Cursor> PgConnection::Open(const std::string& sql, const std::vector<BoundParam>& params) {
  Quiesce();
  CachedText& ct = Lookup(sql);
  const std::string head = ct.program->IsBlock() ? "" : Head(ct.program->Statement().sql);
  // Execute traces the statement itself: once per statement run.
  if ((head != "SELECT" && head != "WITH") || ct.program->Statement().sql.find("nextval(") != std::string::npos)
    return std::make_unique<BufferedCursor>(Execute(sql, params));
  if (trace_) trace_(MaskSecrets(sql), params);
  if (!ct.prepared) ct.prepared = MakePrepared(ct.program->Statement());
  PreparedPtr prepared = ct.prepared;
  if (!prepared->described) PrepareOnServer(*prepared, sql);
  std::vector<Wire> wires;
  for (size_t i = 0; i < prepared->paramTypes.size(); ++i) {
    const BoundParam* p = nullptr;
    for (const auto& b : params)
      if (strcasecmp(b.name.c_str(), prepared->paramNames[i].c_str()) == 0) p = &b;
    if (!p) throw EDatabaseError("Parameter '" + prepared->paramNames[i] + "' not bound\n" + MaskSecrets(sql));
    wires.push_back(ToWire(p->Value(), prepared->paramTypes[i], p->type, nls_,
                           i < prepared->rules.size() ? &prepared->rules[i] : nullptr));
  }
  auto cursor = std::make_unique<PgCursor>(*this, prepared, MaskSecrets(sql));
  cursor->Start(wires);
  return cursor;
}

}  // namespace

bool IsUri(const std::string& target) {
  return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0;
}

std::shared_ptr<Connection> Open(const std::string& uri, const Options& options) {
  return std::make_shared<PgConnection>(uri, options);
}

bool IsPostgres(const Connection& conn) { return dynamic_cast<const PgConnection*>(&conn) != nullptr; }

void ExecuteNative(Connection& conn, const std::string& sql) {
  auto* c = dynamic_cast<PgConnection*>(&conn);
  if (!c) throw EDatabaseError("Not a PostgreSQL connection");
  c->Native(sql);
}

}  // namespace db::postgres
