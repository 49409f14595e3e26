// Brisota guide: a single page on RDprint1 (body rows 15 to 23), the memo joined into one line
// for good, and the Brisota footer routine once at the end.
#include "framework/sql_routines.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "printing/guides/brisota_footer.h"
#include "printing/guides/guide_frame.h"
#include "printing/guides/guides.h"
#include "printing/host_forms.h"

namespace {

using namespace guias;

// Rows 24 to 26 still lie above the footer; a longer guide breaks the page there rather than
// run its rows into the footer's.
const LayoutGuiaMemo kLayout = {
    .primeiraLinha = 15, .linhasPorPagina = 9, .linhasAteQuebra = 12,
    .corpo = {.colDescricao = 7, .colPeso = 80, .colQuantidade = 101, .larguraQuantidade = 9,
              .colNatureza = 117},
    .estrelasFechamento = 73, .colFechamento = 6,
    .prefixoObs = "OBS : ", .colPrefixoObs = 6, .colLinhaObs = 6,
    .formaObs = FormaLinhaObs::Inteira, .estiloObs = kEstiloData,
    .marcaLotes = true, .informaHost = true,
};

class Brisota : public GuiaLinhasMemo {
 public:
  explicit Brisota(TF_CertificadoInspecao** form)
      : GuiaLinhasMemo(form, &TF_CertificadoInspecao::RDprint1, kLayout) {}

 protected:
  void Inicia() override {
    TF_CertificadoInspecao& f = Form();
    const std::string digitado = Trim(f.edit_consignatario->Text());
    consignatario_ = digitado.empty() ? Campo("CONSIGNATARIO") : digitado;
    destino_ = Campo("DESTINO");
    juntado_ = JuntaLinhas(f.Memo1->Text());
    const std::string obs = Campo("OBSERVACAO_CERTIFICADO");
    if (!Trim(obs).empty()) f.Memo1->SetText(Trim(Trim(f.Memo1->Text()) + " " + obs));
  }

  void ImprimeRodape(bool) override { ImprimeRodapeGuiaBrisota(&Form()); }

  // The memo keeps its starting lines joined into one.
  void Termina() override { Form().Memo1->SetText(JuntaLinhas(juntado_)); }

 private:
  std::string juntado_;
};

}  // namespace

void ImprimeGuiaTransitoBrisota(TF_CertificadoInspecao** form) { Brisota(form).Imprime(); }
