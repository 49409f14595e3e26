// The Oracle case files (tests/platform/db/cases/*.test): statements in the host's dialect with
// the rows or the ORA error Oracle gives, run through db::Connection on every engine at hand (the
// embedded one always, PostgreSQL when the tests have a server). Each file runs on a fresh
// database with the host schema, the session's Brazilian NLS and the clock pinned.
//
// Format (after sqllogictest). A record ends at a blank line; '#' starts a comment line.
//   statement ok                  the statement runs
//   statement error [TEXT]        it fails, its message holding TEXT
//   query                         its rows follow a line "----": one a line, columns joined by
//                                 '|', NULL as NULL, numbers and dates as `refhost sql` prints them,
//                                 a line break in a value written \n (\r for a carriage return)
// Before the record's keyword:
//   bind NAME=VALUE               a parameter: a machine number binds as a number, 'text' (quoted)
//                                 or anything else as text
//   skipif ENGINE REASON          not on ENGINE (sqlite, postgres); the reason is required
//   onlyif ENGINE REASON          only on ENGINE
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hostdb/hostdb.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/db/driver.h"
#include "platform/db/postgres/connection.h"
#include "platform/db/postgres/pg_server.h"

namespace {

namespace fs = std::filesystem;

const TDateTime kNow = EncodeDate(2026, 12, 17) + EncodeTime(10, 20, 30, 0);

struct Record {
  int line = 0;  // of the keyword
  enum Kind { Ok, Error, Query } kind = Ok;
  std::string expectedError;
  std::string sql;
  std::vector<std::string> rows;
  std::vector<db::BoundParam> binds;
  std::vector<std::string> skip, only;  // engines
};

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

bool IsMachineNumber(const std::string& v) {
  if (v.empty()) return false;
  size_t i = v[0] == '-' ? 1 : 0, digits = 0, dots = 0;
  for (; i < v.size(); ++i) {
    if (v[i] == '.') ++dots;
    else if (v[i] >= '0' && v[i] <= '9') ++digits;
    else return false;
  }
  return digits > 0 && dots <= 1;
}

Variant BindValue(const std::string& v) {
  if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') return Variant(v.substr(1, v.size() - 2));
  if (IsMachineNumber(v)) {
    if (v.find('.') == std::string::npos) return Variant(static_cast<int64_t>(std::stoll(v)));
    return Variant(std::stod(v));
  }
  return Variant(v);
}

// Raises std::runtime_error naming the line on a malformed record.
std::vector<Record> ReadCases(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  std::vector<Record> out;
  auto fail = [&](size_t i, const std::string& what) {
    throw std::runtime_error(file.filename().string() + ":" + std::to_string(i + 1) + ": " + what);
  };
  size_t i = 0;
  while (i < lines.size()) {
    if (Trim(lines[i]).empty() || lines[i][0] == '#') {
      ++i;
      continue;
    }
    Record r;
    // Marks before the keyword.
    for (; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      if (l[0] == '#') continue;
      std::istringstream words(l);
      std::string word, arg;
      words >> word;
      if (word == "bind") {
        const std::string rest = Trim(l.substr(4));
        const size_t eq = rest.find('=');
        if (eq == std::string::npos || eq == 0) fail(i, "bind NAME=VALUE");
        r.binds.push_back({rest.substr(0, eq), BindValue(rest.substr(eq + 1))});
      } else if (word == "skipif" || word == "onlyif") {
        std::string reason;
        words >> arg;
        std::getline(words, reason);
        if ((arg != "sqlite" && arg != "postgres") || Trim(reason).empty())
          fail(i, word + " ENGINE REASON (sqlite or postgres, and why)");
        (word == "skipif" ? r.skip : r.only).push_back(arg);
      } else {
        break;
      }
    }
    if (i >= lines.size()) fail(i - 1, "marks without a record");
    r.line = static_cast<int>(i + 1);
    const std::string head = Trim(lines[i]);
    if (head == "statement ok") {
      r.kind = Record::Ok;
    } else if (head.rfind("statement error", 0) == 0) {
      r.kind = Record::Error;
      r.expectedError = Trim(head.substr(15));
    } else if (head == "query") {
      r.kind = Record::Query;
    } else {
      fail(i, "expected 'statement ok', 'statement error TEXT' or 'query', not: " + head);
    }
    ++i;
    bool inRows = false;
    for (; i < lines.size() && !Trim(lines[i]).empty(); ++i) {
      if (r.kind == Record::Query && lines[i] == "----") {
        inRows = true;
      } else if (inRows) {
        r.rows.push_back(lines[i]);
      } else {
        r.sql += (r.sql.empty() ? "" : "\n") + lines[i];
      }
    }
    if (r.sql.empty()) fail(static_cast<size_t>(r.line - 1), "record without a statement");
    if (r.kind == Record::Query && !inRows) fail(static_cast<size_t>(r.line - 1), "query without '----'");
    out.push_back(std::move(r));
  }
  return out;
}

// As `refhost sql` prints a value, NULL spelled out.
std::string Render(const Variant& v) {
  switch (v.VarType()) {
    case Variant::Type::Empty:
    case Variant::Type::Null:
      return "NULL";
    case Variant::Type::Integer:
    case Variant::Type::Int64:
      return std::to_string(v.AsInteger());
    case Variant::Type::Double: {
      const double d = v.AsFloat();
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return std::to_string(static_cast<long long>(d));
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.15g", d);
      return buf;
    }
    case Variant::Type::DateTime:
      return DateTimeToIso(v.AsDateTime());
    case Variant::Type::Boolean:
      return v.AsBoolean() ? "1" : "0";
    default: {
      std::string out;
      for (char c : v.AsString()) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
      }
      return out;
    }
  }
}

fs::path CasesDir() { return fs::path(SOURCE_DIR) / "tests" / "platform" / "db" / "cases"; }

std::vector<std::string> CaseFiles() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(CasesDir()))
    if (e.path().extension() == ".test") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// One engine's fresh host database for one file.
struct Engine {
  std::string name;  // as skipif/onlyif name it
  std::unique_ptr<pgtest::Database> server;
  std::shared_ptr<db::Connection> conn;
};

std::unique_ptr<Engine> OpenEngine(const std::string& name) {
  auto e = std::make_unique<Engine>();
  e->name = name;
  if (name == "sqlite") {
    e->conn = db::OpenSqlite(":memory:");
  } else {
    e->server = std::make_unique<pgtest::Database>("cases");
    e->conn = db::postgres::Open(e->server->Uri());
  }
  hostdb::RegisterPackages(*e->conn);
  hostdb::CreateSchema(*e->conn);
  if (name == "postgres")  // the server's clock, pinned as the process's is
    db::postgres::ExecuteNative(*e->conn, "SET oracle_compat.sysdate = '" + DateTimeToIso(kNow) + "'");
  e->conn->SetUser("ORVAN");
  return e;
}

bool Applies(const Record& r, const std::string& engine) {
  if (std::find(r.skip.begin(), r.skip.end(), engine) != r.skip.end()) return false;
  return r.only.empty() || std::find(r.only.begin(), r.only.end(), engine) != r.only.end();
}

void RunFile(const std::string& file, const std::string& engine) {
  const std::vector<Record> records = ReadCases(CasesDir() / file);
  Clock::Pin(kNow);
  auto e = OpenEngine(engine);
  for (const Record& r : records) {
    if (!Applies(r, engine)) continue;
    SCOPED_TRACE(file + ":" + std::to_string(r.line) + " on " + engine + "\n" + r.sql);
    try {
      db::ResultSet rs = e->conn->Execute(r.sql, r.binds);
      if (r.kind == Record::Error) {
        ADD_FAILURE() << "ran, expected an error holding: " << r.expectedError;
      } else if (r.kind == Record::Query) {
        std::vector<std::string> rows;
        for (const auto& row : rs.rows) {
          std::string line;
          for (size_t c = 0; c < row.size(); ++c) line += (c ? "|" : "") + Render(row[c]);
          rows.push_back(line);
        }
        EXPECT_EQ(rows, r.rows);
      }
    } catch (const Exception& ex) {
      if (r.kind != Record::Error) ADD_FAILURE() << ex.Message();
      else EXPECT_NE(ex.Message().find(r.expectedError), std::string::npos) << ex.Message();
    }
    if (e->conn->InTransaction()) e->conn->Commit();
  }
  e.reset();
  Clock::Unpin();
}

class OracleCases : public ::testing::TestWithParam<std::string> {};

TEST_P(OracleCases, OnTheEmbeddedEngine) { RunFile(GetParam(), "sqlite"); }

TEST_P(OracleCases, OnPostgres) {
  SKIP_WITHOUT_PG();
  RunFile(GetParam(), "postgres");
}

INSTANTIATE_TEST_SUITE_P(Files, OracleCases, ::testing::ValuesIn(CaseFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string n = fs::path(info.param).stem().string();
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// The reader refuses what it cannot read rather than skip it silently.
TEST(OracleCaseFormat, MalformedRecordsAreRefused) {
  const char* bad[] = {"query\nSELECT 1 FROM DUAL\n", "skipif postgres\nstatement ok\nSELECT 1 FROM DUAL\n",
                       "statment ok\nSELECT 1 FROM DUAL\n", "statement ok\n", "bind X\nstatement ok\nSELECT 1 FROM DUAL\n"};
  const fs::path file = fs::temp_directory_path() / ("cases-" + std::to_string(::getpid()) + ".test");
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    std::ofstream(file) << text;
    EXPECT_THROW(ReadCases(file), std::runtime_error);
  }
  fs::remove(file);
}

}  // namespace
