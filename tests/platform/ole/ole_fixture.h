// What the spreadsheet tests share: temporary workbook files, the installed servers restored
// after each test, and zip packages written in memory by libzip.
#pragma once
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ole/ole.h"

class OleTest : public ::testing::Test {
 protected:
  void SetUp() override { salvos_ = ServidoresOleInstalados(); }
  void TearDown() override {
    ServidoresOleInstalados() = salvos_;
    for (auto& a : arquivos_) std::remove(a.c_str());
  }
  std::string Arquivo(const std::string& nome, const std::string& bytes) {
    std::string p = ::testing::TempDir() + nome;
    std::ofstream(p, std::ios::binary) << bytes;
    arquivos_.push_back(p);
    return p;
  }
  std::vector<std::string> salvos_, arquivos_;
};

// The package `base` (a new one when empty) with the entries added or replaced; `deflate`
// compresses them, else they are stored.
inline std::string Zip(const std::vector<std::pair<std::string, std::string>>& entradas, bool deflate = true,
                       const std::string& base = "") {
  zip_error_t erro;
  zip_error_init(&erro);
  zip_source_t* buf = zip_source_buffer_create(base.empty() ? nullptr : base.data(), base.size(), 0, &erro);
  zip_source_keep(buf);
  zip_t* z = zip_open_from_source(buf, base.empty() ? ZIP_TRUNCATE : 0, &erro);
  for (const auto& [nome, dados] : entradas) {
    const zip_int64_t i =
        zip_file_add(z, nome.c_str(), zip_source_buffer(z, dados.data(), dados.size(), 0), ZIP_FL_OVERWRITE);
    zip_set_file_compression(z, static_cast<zip_uint64_t>(i), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  }
  zip_close(z);
  zip_stat_t st;
  zip_source_stat(buf, &st);
  std::string out(st.size, '\0');
  zip_source_open(buf);
  zip_source_read(buf, out.data(), st.size);
  zip_source_close(buf);
  zip_source_free(buf);
  zip_error_fini(&erro);
  return out;
}
