// The summary of `bash scripts/test`: a suite whose tests skipped themselves passes in CTest's
// count, so the summary must name it, with how many were skipped and why. Checked on a CTest run
// of the reference host's suite: on PostgreSQL without a server (every test skips), without a
// CUPS daemon (its test skips, the others run), and in full.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Le(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Executa(const std::string& cmd, int& codigo) {
  const std::string saida = (fs::temp_directory_path() / ("summary-" + std::to_string(getpid()) + ".out")).string();
  const int st = std::system((cmd + " >'" + saida + "' 2>&1").c_str());
  codigo = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::string r = Le(saida);
  fs::remove(saida);
  return r;
}

TEST(TestSummary, NamesEverySuiteWhoseTestsWereSkippedAndWhy) {
  char modelo[] = "/tmp/summary-XXXXXX";
  ASSERT_NE(mkdtemp(modelo), nullptr);
  const fs::path dir = modelo;
  // One skip each way, and a suite that runs in full.
  const std::string host = TEST_HOST_PATH;
  std::ofstream(dir / "CTestTestfile.cmake")
      << "add_test(no_server \"" << host << "\" \"--gtest_filter=RefhostTest.InitRefusesAnExistingDatabase\")\n"
      << "set_tests_properties(no_server PROPERTIES ENVIRONMENT \"R52806_TEST_ENGINE=postgresql;R52806_PG_URI=\")\n"
      << "add_test(no_cups \"" << host
      << "\" \"--gtest_filter=RefhostTest.InitRefusesAnExistingDatabase:RefhostCupsTest.*\")\n"
      << "set_tests_properties(no_cups PROPERTIES ENVIRONMENT \"R52806_TEST_ENGINE=sqlite;ORVAN_TEST_CUPS=\")\n"
      << "add_test(full \"" << host << "\" \"--gtest_filter=RefhostTest.InitRefusesAnExistingDatabase\")\n"
      << "set_tests_properties(full PROPERTIES ENVIRONMENT \"R52806_TEST_ENGINE=sqlite\")\n";
  int codigo = -1;
  const std::string ctest = Executa("ctest --test-dir '" + dir.string() + "'", codigo);
  ASSERT_EQ(codigo, 0) << ctest;
  const std::string resumo =
      Executa("bash '" SOURCE_DIR "/scripts/test-summary' '" + (dir / "Testing/Temporary/LastTest.log").string() + "'", codigo);
  EXPECT_EQ(codigo, 0);
  EXPECT_NE(resumo.find("SKIPPED no_server: 1 of 1 test(s) skipped: no PostgreSQL server (set R52806_PG_URI)\n"),
            std::string::npos)
      << resumo;
  EXPECT_NE(resumo.find("partly skipped no_cups: 1 of 2 test(s) skipped: no private CUPS daemon: ORVAN_TEST_CUPS is not "
                        "set (see scripts/cupsd-private)\n"),
            std::string::npos)
      << resumo;
  EXPECT_EQ(resumo.find(" full:"), std::string::npos) << resumo;
  fs::remove_all(dir);
}

TEST(TestSummary, SaysSoWhenNothingWasSkippedOrNothingRan) {
  char modelo[] = "/tmp/summary-XXXXXX";
  ASSERT_NE(mkdtemp(modelo), nullptr);
  const fs::path dir = modelo;
  std::ofstream(dir / "CTestTestfile.cmake")
      << "add_test(full \"" << TEST_HOST_PATH << "\" \"--gtest_filter=RefhostTest.InitRefusesAnExistingDatabase\")\n"
      << "set_tests_properties(full PROPERTIES ENVIRONMENT \"R52806_TEST_ENGINE=sqlite\")\n";
  int codigo = -1;
  const std::string ctest = Executa("ctest --test-dir '" + dir.string() + "'", codigo);
  ASSERT_EQ(codigo, 0) << ctest;
  const std::string log = (dir / "Testing/Temporary/LastTest.log").string();
  EXPECT_EQ(Executa("bash '" SOURCE_DIR "/scripts/test-summary' '" + log + "'", codigo),
            "no test was skipped: every suite ran in full\n");
  EXPECT_EQ(Executa("bash '" SOURCE_DIR "/scripts/test-summary' '" + (dir / "none.log").string() + "'", codigo),
            "no test log in " + (dir / "none.log").string() + ": no test ran\n");
  fs::remove_all(dir);
}

}  // namespace
