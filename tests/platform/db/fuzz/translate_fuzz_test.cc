// Mutations of the case files' statements (cut short, spans dropped or doubled, words of the
// dialect put in, two statements spliced) through both engines' translators and the block
// parser: each text translates or fails with the dialect's error, never with anything else.
// Seeded, so a run is repeatable: ORACLE_FUZZ_ITERATIONS sets its length (default 5000),
// ORACLE_FUZZ_SEED its seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include "platform/core/exceptions.h"
#include "platform/db/postgres/translate.h"
#include "platform/db/sqlite/oracle_dialect.h"

namespace {

namespace fs = std::filesystem;

// The text being translated, shown when a sanitizer stops the run on it.
const std::string* gCurrent = nullptr;
void ShowCurrent() {
  if (gCurrent) std::fprintf(stderr, "\n--- the text that stopped the run:\n%s\n---\n", gCurrent->c_str());
}

// The statements of every case file: the lines of each record after its keyword line.
std::vector<std::string> SeedCorpus() {
  std::vector<std::string> seeds;
  for (const auto& e : fs::directory_iterator(fs::path(SOURCE_DIR) / "tests/platform/db/cases")) {
    if (e.path().extension() != ".test") continue;
    std::ifstream in(e.path());
    std::string line, sql;
    bool inSql = false;
    auto flush = [&]() {
      if (!sql.empty()) seeds.push_back(sql);
      sql.clear();
      inSql = false;
    };
    while (std::getline(in, line)) {
      if (line.empty()) {
        flush();
      } else if (line == "----") {
        inSql = false;
      } else if (line.rfind("statement", 0) == 0 || line == "query") {
        flush();
        inSql = true;
      } else if (inSql) {
        sql += (sql.empty() ? "" : "\n") + line;
      }
    }
    flush();
  }
  return seeds;
}

const char* const kWords[] = {"(", ")", "'", "\"", ",", ";", ".", ":", ":=", "(+)", "/*", "*/", "--", "\n",
                              " SELECT ", " FROM ", " WHERE ", " AND ", " OR ", " IN ", " BETWEEN ", " CASE ",
                              " WHEN ", " THEN ", " END", " END;", " BEGIN ", " DECLARE ", " IF ", " ELSIF ",
                              " LOOP ", " FOR ", " OF ", " ON ", " EACH ", " ROW ", " EXCEPTION ", " OTHERS ",
                              " NVL(", " DECODE(", " ORVAN.", " ORVAN.TA ", " :P ", " '1,5' ", " 1.5 ", " NULL ",
                              " = ", " <> ", " || ", " * ", " - ", " UNION ", " INTO ", " VALUES ", " SET ",
                              " TRIGGER ", " UPDATE ", " OF ", " AS ", " DUAL ", " ROWID ", " NEXTVAL "};

// A column lookup that types every table alike, so the typing step runs on every mutant.
const db::oracle::TableColumns& AnyTable() {
  static const db::oracle::TableColumns t = [] {
    db::oracle::TableColumns c;
    const char* cols[][2] = {{"ID", "NUMBER(10)"},         {"PESO", "NUMBER(12,3)"},      {"NOME", "VARCHAR2(3)"},
                             {"DATA", "DATE"},             {"TEXTO", "VARCHAR2(10)"},     {"DESCRICAO", "VARCHAR2(60)"},
                             {"CODIGO_EMPRESA", "NUMBER(4)"}, {"DATA_CADASTRO", "DATE"}, {"SIF", "NUMBER(6)"},
                             {"SEQUENCIAL_PRODUTO", "NUMBER(10)"}, {"CODIGO_SIF", "VARCHAR2(10)"}};
    for (auto& [name, decl] : cols) {
      c.names.push_back(name);
      db::oracle::ColumnType type = db::oracle::ColumnTypeFromDecl(decl);
      type.name = std::string("\"ORVAN\".\"T\".\"") + name + "\"";
      c.types.push_back(type);
    }
    return c;
  }();
  return t;
}

std::string Mutate(const std::vector<std::string>& seeds, std::mt19937& rng) {
  auto pick = [&](size_t n) { return n ? static_cast<size_t>(rng() % n) : 0; };
  std::string s = seeds[pick(seeds.size())];
  const int steps = 1 + static_cast<int>(pick(3));
  for (int k = 0; k < steps; ++k) {
    const size_t at = pick(s.size() + 1);
    switch (pick(5)) {
      case 0:  // cut short
        s.resize(at);
        break;
      case 1:  // a span dropped
        s.erase(at, pick(16) + 1);
        break;
      case 2:  // a word put in
        s.insert(at, kWords[pick(std::size(kWords))]);
        break;
      case 3: {  // a span doubled
        const std::string span = s.substr(at, pick(24) + 1);
        s.insert(at, span);
        break;
      }
      default: {  // spliced with another statement
        const std::string& other = seeds[pick(seeds.size())];
        s = s.substr(0, at) + other.substr(pick(other.size() + 1));
        break;
      }
    }
  }
  return s;
}

TEST(TranslateFuzz, MutatedStatementsTranslateOrFailWithTheDialectsError) {
  const std::vector<std::string> seeds = SeedCorpus();
  ASSERT_GT(seeds.size(), 50u);
  const char* env = std::getenv("ORACLE_FUZZ_ITERATIONS");
  const long iterations = env ? std::atol(env) : 5000;
  const char* seed = std::getenv("ORACLE_FUZZ_SEED");
  std::mt19937 rng(seed ? static_cast<unsigned>(std::atol(seed)) : 20261218u);
  auto isRoutine = [](const std::string& name) { return name.find("PKG") != std::string::npos; };
  auto noSessionTable = [](const std::string& name) { return name == "ORVAN.CLAUSULA_IN"; };
  db::oracle::ColumnLookup columns = [](const std::string& table) -> const db::oracle::TableColumns* {
    return table.rfind("ORVAN", 0) == 0 ? &AnyTable() : nullptr;
  };
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(ShowCurrent);
#endif
  long translated = 0;
  for (long n = 0; n < iterations; ++n) {
    const std::string text = n < static_cast<long>(seeds.size()) ? seeds[static_cast<size_t>(n)] : Mutate(seeds, rng);
    gCurrent = &text;
    for (int engine = 0; engine < 2; ++engine) {
      try {
        auto program = engine == 0 ? db::oracle::Translate(text, isRoutine, columns)
                                   : db::postgres::Translate(text, isRoutine, noSessionTable, columns);
        translated += program != nullptr;
      } catch (const Exception&) {
        // the dialect's own error: expected for most mutants
      } catch (const std::exception& e) {
        ADD_FAILURE() << (engine ? "postgres" : "sqlite") << " translator threw " << e.what() << " on:\n" << text;
      }
    }
  }
  gCurrent = nullptr;
  EXPECT_GT(translated, 0);
}

}  // namespace
