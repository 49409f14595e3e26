// The supplier files of the import benchmarks: each built-in format the reader knows, written at
// any number of lines, the demo's supplier set up to read them, and the UI script that adds a
// file to demo order 1001 and processes it through the screens.
#pragma once
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

// A line of `tamanho` blanks with the texts at their 1-based positions.
inline std::string Fixa(int tamanho, const std::vector<std::pair<int, std::string>>& campos) {
  std::string l(static_cast<size_t>(tamanho), ' ');
  for (const auto& [pos, texto] : campos) l.replace(static_cast<size_t>(pos - 1), texto.size(), texto);
  return l;
}

inline std::string Num(long v, int largura) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%0*ld", largura, v);
  return buf;
}

struct Formato {
  std::string nome;
  int layout;           // supplier 101's layout during the run
  std::string extensao;
  bool linhaDeZero;     // the inconsistency report counts lines from 0
  // Line i (from 1) of the file; `produto` is the supplier's product code written in it.
  std::function<std::string(long i, const std::string& produto)> linha;
  std::string produto;  // a code configured for the supplier
  std::string cabeca, separador = "\n", pe;  // around the lines (JSON's brackets and commas)

  Formato(std::string n, int l, std::string e, bool zero,
          std::function<std::string(long, const std::string&)> g, std::string p)
      : nome(std::move(n)), layout(l), extensao(std::move(e)), linhaDeZero(zero), linha(std::move(g)),
        produto(std::move(p)) {}
};

inline std::vector<Formato> Formatos() {
  std::vector<Formato> f;
  f.emplace_back("fixed-width (Vestrano ERP)", 2, ".txt", false,
               [](long i, const std::string& p) {
                 return Fixa(376, {{4, "001"}, {7, "000045821"}, {19, Num(i % 1000000, 6)}, {37, p},
                                   {53, "01032025"}, {61, "01062025"}, {85, "053500"}, {91, "000100"},
                                   {97, "001000"}, {150, "054600"}, {175, "002000"},
                                   {182, Num(7000000000L + i, 25)}, {329, "1234"},
                                   {333, "00000000000000000000"}, {353, "000000000000000000000000"}});
               },
               "941");
  f.emplace_back("fixed-width 218 positions", 4, ".txt", false,
               [](long i, const std::string& p) {
                 return Fixa(218, {{5, Num(7000000000L + i, 10)}, {48, p}, {103, "PICANHA BOVINA"},
                                   {158, "21358"}, {168, "21858"}, {173, "01032025"}, {181, "01062025"}});
               },
               "10010");
  f.emplace_back("fixed-width 251 positions", 5, ".txt", false,
               [](long i, const std::string& p) {
                 return Fixa(251, {{4, "002"}, {7, "045821"}, {34, p}, {50, "01032025"}, {58, "01062025"},
                                   {82, "053500"}, {88, "000100"}, {94, "001000"}, {138, "002"},
                                   {179, Num(700000000000000L + i, 15)}});
               },
               "941");
  f.emplace_back("CSV (built-in)", 3, ".csv", true,
               [](long i, const std::string& p) {
                 return Num(7000000000L + i, 10) + ";" + p + ";01032025;01062025;53,500;0,100;1,000;54,600;2,000;1234";
               },
               "941");
  auto delimitado = [](char d) {
    return [d](long i, const std::string& p) {
      std::string s = Num(7000000000L + i, 10) + ";" + p + ";10/12/2026;10/03/2027;20.050;21.000;4;45821;1;1711";
      std::replace(s.begin(), s.end(), ';', d);
      return s;
    };
  };
  f.emplace_back("delimited ';' (layout)", 1, ".txt", true, delimitado(';'), "RP-PIC-01");
  f.emplace_back("delimited ',' (layout)", 21, ".txt", true, delimitado(','), "RP-PIC-01");
  f.emplace_back("Excel ';' .CSV (layout)", 22, ".csv", true, delimitado(';'), "RP-PIC-01");
  Formato json("JSON (layout)", 6, ".json", false,
               [](long i, const std::string& p) {
                 return "{\"NUMERO_CAIXA\": \"" + Num(700000000000L + i, 12) + "\", \"CODIGO_PRODUTO\": \"" + p +
                        "\", \"DATA_PRODUCAO\": \"2026-12-10\", \"DATA_VALIDADE\": \"2027-03-10\", \"PESO\": 20.05, "
                        "\"TARA_TOTAL\": 0.95, \"QTDE_PC_CX\": \"4\", \"NUMERO_DOCUMENTO\": \"45821\", "
                        "\"SERIE_DOCUMENTO\": \"1\"}";
               },
               "BE7001");
  json.cabeca = "[\n";
  json.separador = ",\n";
  json.pe = "\n]\n";
  f.push_back(json);
  f.emplace_back("fixed-width (layout)", 7, ".txt", true,
               [](long i, const std::string& p) {
                 return Num(7000000000L + i, 10) + p + "10122026" + "09122026" + "000020.050" + "000042" + "1" +
                        "01" + "02" + "M";
               },
               "000000001001");
  return f;
}

// Supplier 101 (order 1001's) reads this format, knows every product code the files use, and
// two more layouts copy Rio Pardo's fields as comma-delimited and "Excel" files.
const char* const kPreparo =
    "INSERT INTO ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, EXPEDICAO, RECEPCAO, "
    "FORMATO, ATIVO, USO_INTERNO) VALUES (21, 'Rio Pardo - Vírgula', 0, 1, 'T', 1, 0);\n"
    "INSERT INTO ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, EXPEDICAO, RECEPCAO, "
    "FORMATO, ATIVO, USO_INTERNO) VALUES (22, 'Rio Pardo - Excel', 0, 1, 'E', 1, 0);\n"
    "INSERT INTO ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, "
    "FORMATO, ORDEM) SELECT ID_LAYOUT_EXP_REC_CAMPOS + 1000, 21, CAMPO, FORMATO, ORDEM "
    "FROM ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS WHERE ID_LAYOUT_ARQUIVO_EXP_REC = 1;\n"
    "INSERT INTO ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, "
    "FORMATO, ORDEM) SELECT ID_LAYOUT_EXP_REC_CAMPOS + 2000, 22, CAMPO, FORMATO, ORDEM "
    "FROM ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS WHERE ID_LAYOUT_ARQUIVO_EXP_REC = 1;\n"
    "INSERT INTO ORVAN_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR) "
    "VALUES (5010, 101, '941');\n"
    "INSERT INTO ORVAN_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR) "
    "VALUES (5010, 101, '10010');\n"
    "INSERT INTO ORVAN_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR) "
    "VALUES (5020, 101, 'BE7001');\n"
    "INSERT INTO ORVAN_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR) "
    "VALUES (5001, 101, '000000001001');\n";

inline void EscreveArquivo(const fs::path& p, const Formato& f, long n, long ruim) {
  std::ofstream out(p, std::ios::binary);
  out << f.cabeca;
  for (long i = 1; i <= n; ++i) {
    if (i > 1) out << f.separador;
    // The bad line names a product the supplier does not have, in a code of the same width.
    out << f.linha(i, i == ruim ? std::string(f.produto.size(), '9') : f.produto);
  }
  out << f.pe;
  if (f.pe.empty()) out << "\n";
}

inline std::string Roteiro(const fs::path& arquivo, bool processa, long linhaRuim, bool linhaDeZero) {
  std::ostringstream s;
  s << "open modal\n"
       "  row View_OrdemRecebimento 5\n"
       "  when F_OrdemRecebimentoDetalhe\n"
       "    select PageControl1 tsConsistenciaLeitura\n"
       "    when F_OrdemRecebimentoImportarProdutoDetalhe\n"
       "      type edtCaminhoArquivo " << arquivo.string() << "\n"
       "      answer yes\n";
  // A refused run opens the inconsistency report.
  if (linhaRuim > 0) s << "      when F_Preview\n      end\n";
  s << "      click btnAdicionaArquivo\n";
  if (linhaRuim > 0) {
    s << "      expect rows Q_Inconsistencia 1\n"
         "      expect cell Q_Inconsistencia 1 LINHA " << (linhaDeZero ? linhaRuim - 1 : linhaRuim) << "\n";
  }
  if (processa) s << "      click B_Importar\n";
  s << "      click B_Sair\n"
       "    end\n"
       "    click btn_importar\n"
       "    answer yes\n"
       "    click B_Sair\n"
       "  end\n"
       "  click B_Altera\n"
       "  click B_Sair\n"
       "end\n";
  return s.str();
}

}  // namespace bench
