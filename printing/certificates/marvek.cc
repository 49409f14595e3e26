/*
 * Prints a certificate on the small-edition flow with its own page break and closing, and hands
 * the footer to a separate routine that works on the form directly. The closing prints the end
 * mark, a row of asterisks, then the observation in slices, each after a page-full test, and the
 * last footer.
 */
#include "printing/certificates/marvek.h"

#include "framework/sql_routines.h"
#include "framework/sql_routines_db.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/certificates/marvek_footer.h"
#include "printing/certificates/small_edition.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;

// Columns before the run's offset (-10 under the billing method "METODO_C"); with offset 0 the
// packing and the marks need the host to widen RDprint1.
const LayoutEdicaoPequena kLayoutMarvek = {
    .marcadorProdutos = "",
    .comestivel = {.primeiraLinha = 12, .linhasPorPagina = 10, .deslocamento = 0},
    .outro = {.primeiraLinha = 12, .linhasPorPagina = 10, .deslocamento = 0},
    .colDescricao = 20,
    .colPeso = 98,
    .colQuantidade = 117,
    .colNatureza = 137,
    .larguraPeso = 15,
    .larguraQuantidade = 12,
    .colContinua = 140,
    .separadorObs = "",
    .rotuloObs = "",
    .colObs = 15,
    .larguraObs = 126,
    .enchimento = "",
    .verificaProdutos = false,
    .marcadorLotes = "/*PRG# 6111*/",
};

constexpr int kColFechamento = 15;
constexpr int kLarguraFechamento = 89;

class Marvek : public EdicaoPequena {
 public:
  explicit Marvek(TF_CertificadoInspecao** form) : EdicaoPequena(form, kLayoutMarvek) {}

 protected:
  int Deslocamento() override {
    return VarToStr(LeConfiguracao("calculo_faturamento")) == "METODO_C" ? -10 : 0;
  }

  // No edit overrides them here; the footer routine prints its own.
  void LeCabecalho() override {
    consignatario_ = Campo("CONSIGNATARIO");
    destino_ = Campo("DESTINO");
  }

  void ImprimeRodape() override { ImprimeRodapeCertificadoMarvek(&Form()); }

  void QuebraPagina(bool /*registros*/) override {
    ImprimeRodape();
    // Only linha_ goes back to the first row; ultimaLinha_ still holds the last product line, so
    // the mark lands beside it, on the page that NovaPagina then leaves.
    linha_ = modelo_.primeiraLinha;
    ImpF(ultimaLinha_, layout_.colContinua, "CONTINUA...");
    Impressora().NovaPagina();
    totalPeso_ = 0;
    totalQuantidade_ = 0;
  }

  // An end mark, a closing row and at most three observation lines; no fill.
  void ImprimeFechamento() override {
    TF_CertificadoInspecao& f = Form();
    const int P = modelo_.primeiraLinha;
    if (registros_ >= 10) ImpF(ultimaLinha_, layout_.colContinua, "FINALIZADO   ");
    // A full page with an empty Memo1 gets no closing row. Otherwise the page test may start a new
    // page, and a line still at the first row has nothing above it to close off, so the asterisks
    // are skipped.
    if (f.Memo1->Lines().Count() >= 1 || linha_ - P < modelo_.linhasPorPagina) {
      TestaQuebraPagina(false);
      if (linha_ != P) {
        ImpF(linha_, kColFechamento, std::string(kLarguraFechamento, '*'), kEstiloData);
        ++linha_;
      }
    }
    const std::string texto = f.Memo1->Text();
    const int64_t n = CharLength(Trim(texto));
    const int64_t largura = layout_.larguraObs;
    // Lengths to exceed for slices 1, 2 and 3: 1, 126 and 253. A text of 200 characters passes the
    // first two and prints characters 1 to 126 and 127 to 200; one of 254 also gets a third.
    const int64_t limites[] = {1, largura, 2 * largura + 1};
    for (int i = 0; i < 3 && n > limites[i]; ++i) {
      TestaQuebraPagina(false);
      ImpF(linha_, layout_.colObs, SubstituiQuebrasDeLinha(&f, Trim(CharCopy(texto, 1 + i * largura, largura))));
      ++linha_;
    }
    ImprimeRodape();
  }
};

}  // namespace

void ImprimeCertificadoSanitarioMarvek(TF_CertificadoInspecao** form) { Marvek(form).Imprime(); }
