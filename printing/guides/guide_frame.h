// The print frame shared by the transit guide editions: access to the host form through the
// host's variable, the body row, the page totals, the values fixed at the start, the host's
// working fields kept current after every row, and the two page flows the editions share:
//
//  - GuiaLinhasMemo: body rows page by page (footer and new page when the page is full), the
//    closing row of '*', the memo's lines as the observation, the final footer;
//  - GuiaFatiada: body rows with "CONTINUA..." at each break, the observation joined into one
//    line and cut in star-padded slices, star rows to the end of the body, the final footer.
//
// An edition gives its positions as a layout next to it and writes its footer. Every access
// to the form goes through the host's variable. Nothing is caught: database and printer
// failures, and the silent abort of a refusal, travel to the host. No transaction is started.
#pragma once
#include <string>

#include "platform/core/datetime.h"
#include "printing/certificates/print_rules.h"

class TF_CertificadoInspecao;
class TRDprint;
class TQuery;
class TEdit;

namespace guias {

// The printer component of the form an edition prints on.
using ImpressoraDoForm = TRDprint* TF_CertificadoInspecao::*;

// Columns of a body row. The weight is right-aligned to 15, the quantity to its width.
struct CorpoGuia {
  int colDescricao;
  int colPeso;
  int colQuantidade;
  int larguraQuantidade;
  int colNatureza;
};

// The billing method switch (calculo_faturamento is "METODO_C"), read afresh at every test.
bool MetodoC();

class Guia {
 public:
  Guia(TF_CertificadoInspecao** form, ImpressoraDoForm impressora)
      : form_(form), impressora_(impressora) {}
  virtual ~Guia() = default;
  Guia(const Guia&) = delete;
  Guia& operator=(const Guia&) = delete;

 protected:
  TF_CertificadoInspecao& Form() const { return **form_; }
  TRDprint& Impressora() const;
  TQuery& Relatorio() const;
  void ImpF(int linha, int coluna, const std::string& texto, int estilo = kEstiloPadrao) const;
  // A column of the report's current row, as text (null: empty) or as a number (null: 0).
  std::string Campo(const char* nome) const;
  double Numero(const char* nome) const;

  // Prints the current report row at linha_ and adds it to the page totals.
  void ImprimeLinhaCorpo(const CorpoGuia& corpo);
  // Writes the fixed consignee and destination and the page totals into the form's working
  // fields, then lets AvaliaConsignatarioDestinoDiversos evaluate them.
  void InformaHost();
  void ZeraTotais() { totalPeso_ = 0; totalQuantidade_ = 0; }

  // Override taken at the start: the edit's text as typed when its trim is not empty.
  std::string Sobrepoe(const TEdit& edit, const char* coluna) const;
  // The date of edit_data_emissao when greater than 0, else `senao`.
  TDateTime DataEmissaoOu(TDateTime senao) const;
  // Memo1 extended by the first row's order observation; its text is saved first.
  void EstendeMemo();
  std::string memoSalvo_;

  int linha_ = 0;
  double totalPeso_ = 0;
  double totalQuantidade_ = 0;
  std::string consignatario_;
  std::string destino_;
  std::string remetente_;
  std::string embarcador_;
  TDateTime dataEmissao_ = 0;

 private:
  TF_CertificadoInspecao** form_;
  ImpressoraDoForm impressora_;
};

// How an observation line of the memo is laid out after its prefix.
enum class FormaLinhaObs {
  Corta72,      // " " + the first 72 characters
  Justifica72,  // " " + JustificaTexto(line, 72)
  Inteira,      // six blanks + the whole line, at the prefix's column
};

struct LayoutGuiaMemo {
  int primeiraLinha;
  int linhasPorPagina;  // the body; the closing row's test
  // Rows a page takes before it breaks, when more than the body (0: the body's rows).
  int linhasAteQuebra;
  CorpoGuia corpo;
  int estrelasFechamento;
  int colFechamento;
  std::string prefixoObs;
  int colPrefixoObs;
  int colLinhaObs;
  FormaLinhaObs formaObs;
  int estiloObs;
  bool marcaLotes;   // batch marking before the first row
  bool informaHost;  // working fields written after every row
};

class GuiaLinhasMemo : public Guia {
 public:
  GuiaLinhasMemo(TF_CertificadoInspecao** form, ImpressoraDoForm impressora,
                 const LayoutGuiaMemo& layout)
      : Guia(form, impressora), layout_(layout) {}

  // The whole run.
  void Imprime();

 protected:
  // Values fixed at the start, with the report on its first row.
  virtual void Inicia() = 0;
  // The footer block; `naObservacao` when it closes a page of the observation.
  virtual void ImprimeRodape(bool naObservacao) = 0;
  // After the final footer.
  virtual void Termina() {}

  const LayoutGuiaMemo& layout_;

 private:
  bool PaginaCheia() const {
    const int n = layout_.linhasAteQuebra > 0 ? layout_.linhasAteQuebra : layout_.linhasPorPagina;
    return linha_ - layout_.primeiraLinha >= n;
  }
  bool CorpoCheio() const { return linha_ - layout_.primeiraLinha >= layout_.linhasPorPagina; }
  void QuebraPagina(bool naObservacao);
  std::string LinhaObservacao(const std::string& linha) const;
};

struct LayoutGuiaFatiada {
  int primeiraLinha;
  int limiteCorpo;       // a report row at this row (or beyond) breaks the page
  int limiteObservacao;  // an observation slice at this row breaks the page; fill rows end here
  CorpoGuia corpo;
  int colContinua;
  int colObs;
  int larguraObs;
};

class GuiaFatiada : public Guia {
 public:
  GuiaFatiada(TF_CertificadoInspecao** form, ImpressoraDoForm impressora)
      : Guia(form, impressora) {}

  void Imprime();

 protected:
  // The page layout, chosen once at the start.
  virtual const LayoutGuiaFatiada& Layout() const = 0;
  // Values fixed at the start (report on its first row). By default: consignee, sender and
  // shipper overrides, the first row's destination, the issue date or today's date.
  virtual void Inicia();
  // The observation before it is labelled and cut.
  virtual std::string TextoObservacao() const = 0;
  // The footer; it may move linha_ (where "CONTINUA..." then falls).
  virtual void ImprimeRodape() = 0;
  // Rows under a body row (the production row of one edition).
  virtual void ImprimeComplementoCorpo() {}

 private:
  void QuebraPagina();
};

}  // namespace guias
