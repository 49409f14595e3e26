// The built library as a host loads it: the dynamic symbol table holds exactly the entry points
// exported today, and the version script lists them in ordinal order.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/entry_points.h"

namespace {

// Keeps table order, which the version script test compares directly; the symbol table test turns
// the result into a set first.
std::vector<std::string> Exportadas() {
  std::vector<std::string> r;
  for (const TEntryPoint& e : TabelaEntryPoints())
    if (e.Exported) r.push_back(e.Name);
  return r;
}

TEST(ExportTable, HoldsEveryOrdinalOnceInOrder) {
  const auto& t = TabelaEntryPoints();
  ASSERT_EQ(t.size(), 41u);
  std::set<std::string> nomes;
  for (size_t i = 0; i < t.size(); ++i) {
    // Ordinals start at 4, so index 0 holds 4 and index 40 holds 44; a gap or a swapped row fails
    // here.
    EXPECT_EQ(t[i].Ordinal, static_cast<int>(i) + 4);
    EXPECT_TRUE(nomes.insert(t[i].Name).second) << t[i].Name;
  }
  EXPECT_STREQ(t.front().Name, "Ex_F_OrdemRecebimento");
  EXPECT_STREQ(t[t.size() - 2].Name, "DBSync");
  EXPECT_STREQ(t.back().Name, "LibExit");
}

TEST(ExportTable, VersionScriptListsTheExportedNamesInOrdinalOrder) {
  std::ifstream in(SOURCE_DIR "/shell/exports.map");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string texto = ss.str();
  const size_t global = texto.find("global:"), local = texto.find("local:");
  ASSERT_NE(global, std::string::npos);
  ASSERT_NE(local, std::string::npos);
  // Skips the seven characters of "global:" and stops at "local:", so the script has to keep the
  // global section first.
  std::string bloco = texto.substr(global + 7, local - global - 7);
  std::vector<std::string> nomes;
  // Group 1 captures the identifier without its semicolon: "DBSync;" yields "DBSync".
  std::regex nome(R"(([A-Za-z_][A-Za-z0-9_]*)\s*;)");
  for (std::sregex_iterator it(bloco.begin(), bloco.end(), nome), fim; it != fim; ++it)
    nomes.push_back((*it)[1]);
  EXPECT_EQ(nomes, Exportadas());
}

TEST(SharedLibrary, ResolvesExactlyTheExportedEntryPoints) {
  // RTLD_NOW binds undefined functions during the load, so an unresolved dependency fails here and
  // not at a later call. RTLD_LOCAL keeps the library's names out of global lookup.
  void* h = dlopen(LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  for (const TEntryPoint& e : TabelaEntryPoints()) {
    void* s = dlsym(h, e.Name);
    if (e.Exported)
      EXPECT_NE(s, nullptr) << e.Name;
    else
      EXPECT_EQ(s, nullptr) << e.Name << " is exported before its edition exists";
  }
  // Nothing of the library's own code is reachable by name.
  for (const char* interno : {"IniciaBiblioteca", "_Z16IniciaBibliotecav", "LeParametrosSessao",
                              "ImprimeCertificadoSanitarioBolvane"})
    EXPECT_EQ(dlsym(h, interno), nullptr) << interno;
  dlclose(h);
}

TEST(SharedLibrary, DynamicSymbolTableDefinesNothingElse) {
  // --defined-only drops imported symbols, which would otherwise appear among the library's own
  // names.
  FILE* p = popen("nm -D --defined-only '" LIBRARY_PATH "'", "r");
  ASSERT_NE(p, nullptr);
  std::set<std::string> definidos;
  char linha[4096];
  while (fgets(linha, sizeof linha, p)) {
    std::istringstream ls(linha);
    std::string endereco, tipo, nome;
    // A defined symbol prints as address, type and name; lines with fewer than three fields are
    // skipped.
    if (ls >> endereco >> tipo >> nome) definidos.insert(nome);
  }
  // Checked before the comparison so that a failed nm run is not mistaken for a library with
  // missing exports.
  ASSERT_EQ(pclose(p), 0) << "nm failed";
  const auto lista = Exportadas();
  EXPECT_EQ(definidos, std::set<std::string>(lista.begin(), lista.end()));
}

}  // namespace
