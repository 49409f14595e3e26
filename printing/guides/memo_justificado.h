// The flow shared by the Tressal north and Capvela guides on RDprint2: body rows from the
// report query page by page, each page closed by the edition's footer; after the records a
// closing row of '*' (when the page holds rows); then one observation row per line of the
// host memo as the memo shows it, each " " + the line justified to 74 characters, labelled
// "OBS:" on the first row and on the first row of every new page; the final footer.
//
// The run reaches the host form through the host's variable on every access. Errors propagate
// to the caller with the pages printed so far.
#pragma once
#include <string>

class TF_CertificadoInspecao;
class TQuery;
class TRDprint;

namespace guias {

struct LayoutMemoJustificado {
  int primeiraLinha;
  int linhasPorPagina;
  int colFechamento;  // closing row: 74 '*', style 16 (Capvela: 78)
  int larguraFechamento;
  int colRotulo, estiloRotulo;  // "OBS:"
  int colObs, estiloObs;        // " " + JustificaTexto(line, 74)
};

// Where a footer is printed.
enum class LugarRodapeMemo { QuebraRegistros, QuebraFechamento, QuebraObservacao, Fim };

class EdicaoMemoJustificado {
 public:
  EdicaoMemoJustificado(TF_CertificadoInspecao** form, const LayoutMemoJustificado& layout)
      : layout_(layout), form_(form) {}
  virtual ~EdicaoMemoJustificado() = default;

  // The whole run, from the report's first row.
  void Imprime();

 protected:
  // With the report on its first row, before any row is printed.
  virtual void LeCabecalho() {}
  // Prints the current record at linha_ and adds it to the page totals.
  virtual void ImprimeCorpo() = 0;
  // After the closing row, before the memo's lines are printed.
  virtual void PreparaMemo() {}
  virtual void ImprimeRodape(LugarRodapeMemo lugar) = 0;

  TF_CertificadoInspecao& Form() const { return **form_; }
  TQuery& Relatorio() const;
  TRDprint& Impressora() const;
  std::string Campo(const char* nome) const;  // report's current row, as text

  const LayoutMemoJustificado& layout_;
  int linha_ = 0;
  double totalPeso_ = 0;
  double totalQuantidade_ = 0;

 private:
  bool PaginaCheia() const { return linha_ - layout_.primeiraLinha == layout_.linhasPorPagina; }
  void QuebraPagina(LugarRodapeMemo lugar);

  TF_CertificadoInspecao** form_;
};

}  // namespace guias
