/*
 * Feeds scripts to the SQL splitter and compares the full list of statements it returns, in order
 * and character for character. An ordinary statement ends at a semicolon outside literals, quoted
 * names and comments, whereas a block opened by BEGIN, DECLARE or CREATE TRIGGER runs on to a line
 * holding just a slash, or to the end of the script. Each row of the table runs as a test of its
 * own, so one failing script does not hide the others.
 */
#include "hostdb/sql_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One script and the statements expected from it. An ordinary statement loses its closing
// semicolon, a block keeps the one after END, and the slash line that ends a statement belongs to
// neither.
struct SplitCase {
  const char* name;
  std::string script;
  std::vector<std::string> statements;
};

class SplitSqlScriptTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitSqlScriptTest, SplitsAsSqlPlus) {
  EXPECT_EQ(hostdb::SplitSqlScript(GetParam().script), GetParam().statements);
}

// Several rows differ by one detail to mark a boundary. A slash alone on its line ends "SELECT 1
// FROM DUAL", but in "SELECT 4\n/ 2" text follows it and it stays a division. Comments before a
// statement are dropped and those within it kept. Line ends inside a block stay as they were, CR
// included.
const SplitCase kCases[] = {
    {"SemicolonEndsStatements", "SELECT 1 FROM DUAL;\nSELECT 2 FROM DUAL;\n",
     {"SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL"}},
    {"StatementSpansLines", "INSERT INTO T (A,\n  B)\nVALUES (1, 2);", {"INSERT INTO T (A,\n  B)\nVALUES (1, 2)"}},
    {"SemicolonInsideLiteralDoesNotEnd", "INSERT INTO T VALUES ('a;b', 'it''s; fine');",
     {"INSERT INTO T VALUES ('a;b', 'it''s; fine')"}},
    {"SemicolonInsideQuotedNameDoesNotEnd", "SELECT 1 \"A;B\" FROM DUAL;", {"SELECT 1 \"A;B\" FROM DUAL"}},
    {"SemicolonInsideCommentsDoesNotEnd", "SELECT 1 -- one; two\n FROM /* x; y */ DUAL;",
     {"SELECT 1 -- one; two\n FROM /* x; y */ DUAL"}},
    {"LeadingCommentsAndBlankLinesDropped", "-- header; with semicolon\n\n/* block */\nSELECT 1 FROM DUAL;",
     {"SELECT 1 FROM DUAL"}},
    {"MarkerCommentInsideStatementKept", "UPDATE /*PRG# 8274*/ ORVAN_PCP.LOTE_ENTRADA SET A = 1;",
     {"UPDATE /*PRG# 8274*/ ORVAN_PCP.LOTE_ENTRADA SET A = 1"}},
    {"BlockEndsAtSlashLine",
     "BEGIN\n  DELETE T WHERE A = 1;\n  COMMIT;\nEND;\n/\nSELECT 1 FROM DUAL;",
     {"BEGIN\n  DELETE T WHERE A = 1;\n  COMMIT;\nEND;", "SELECT 1 FROM DUAL"}},
    {"DeclareBlockLowerCaseWithBlanksAroundSlash",
     "declare\n  x number;\nbegin\n  null;\nend;\n  /  \n",
     {"declare\n  x number;\nbegin\n  null;\nend;"}},
    {"CreateOrReplaceTriggerIsABlock",
     "CREATE OR REPLACE TRIGGER S.TRG AFTER INSERT ON S.T FOR EACH ROW\nBEGIN\n  UPDATE S.U SET A = :NEW.A;\nEND;\n/\n",
     {"CREATE OR REPLACE TRIGGER S.TRG AFTER INSERT ON S.T FOR EACH ROW\nBEGIN\n  UPDATE S.U SET A = :NEW.A;\nEND;"}},
    {"BlockLeadCommentStillABlock", "-- marks the lots\nBEGIN\n  X;\nEND;\n/", {"BEGIN\n  X;\nEND;"}},
    {"SlashAfterEndedStatementDoesNotRepeat", "SELECT 1 FROM DUAL;\n/\n", {"SELECT 1 FROM DUAL"}},
    {"SlashEndsUnterminatedStatement", "SELECT 1 FROM DUAL\n/\nSELECT 2 FROM DUAL;",
     {"SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL"}},
    {"DivisionIsNotASlashLine", "SELECT 4\n/ 2 FROM DUAL;", {"SELECT 4\n/ 2 FROM DUAL"}},
    {"SlashLineInsideLiteralIsText", "INSERT INTO T VALUES ('a\n/\nb');", {"INSERT INTO T VALUES ('a\n/\nb')"}},
    {"UnterminatedLastStatementReturned", "SELECT 1 FROM DUAL;\nSELECT 2 FROM DUAL", {"SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL"}},
    {"UnterminatedBlockAtEndReturned", "BEGIN\n  NULL;\nEND;", {"BEGIN\n  NULL;\nEND;"}},
    {"EmptyStatementsSkipped", ";;\n  ;\nSELECT 1 FROM DUAL;;", {"SELECT 1 FROM DUAL"}},
    {"CrLfLineEnds", "SELECT 1 FROM DUAL;\r\nBEGIN\r\n  NULL;\r\nEND;\r\n/\r\n", {"SELECT 1 FROM DUAL", "BEGIN\r\n  NULL;\r\nEND;"}},
    {"EmptyScript", "  \n-- nothing here\n", {}},
};

// The row's name becomes the test's name, so GoogleTest needs it unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SplitSqlScriptTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

}  // namespace
