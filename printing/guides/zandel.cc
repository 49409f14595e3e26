// Zandel guide: RDprint1, two page models for two pre-printed forms (LayoutGuiaAlternativo),
// each with its own footer placed under the body; observation of three host texts in
// star-padded slices of 128; "CONTINUA..." at every break.
#include "framework/string_routines.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "printing/guides/guide_frame.h"
#include "printing/guides/guides.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;
using namespace guias;

// The limit is the row just above this model's footer, 24 against 25; in the second model it is 28
// against 29. Limits and footer rows have to move together, or the body runs into the totals.
const LayoutGuiaFatiada kPrimeiro = {
    .primeiraLinha = 15, .limiteCorpo = 24, .limiteObservacao = 24,
    .corpo = {.colDescricao = 8, .colPeso = 70, .colQuantidade = 90, .larguraQuantidade = 9,
              .colNatureza = 110},
    .colContinua = 125, .colObs = 8, .larguraObs = 128,
};

const LayoutGuiaFatiada kSegundo = {
    .primeiraLinha = 16, .limiteCorpo = 28, .limiteObservacao = 28,
    .corpo = {.colDescricao = 8, .colPeso = 70, .colQuantidade = 90, .larguraQuantidade = 9,
              .colNatureza = 114},
    .colContinua = 125, .colObs = 8, .larguraObs = 128,
};

// The page model is chosen once per run in Inicia, and both the layout and the footer follow that
// choice, so they cannot disagree within a guide.
class Zandel : public GuiaFatiada {
 public:
  explicit Zandel(TF_CertificadoInspecao** form)
      : GuiaFatiada(form, &TF_CertificadoInspecao::RDprint1) {}

 protected:
  const LayoutGuiaFatiada& Layout() const override { return alternativo_ ? kSegundo : kPrimeiro; }

  void Inicia() override {
    // Set before the base Inicia so that a call to Layout() from there on already gets the right
    // model. Zero selects the first model, any other value the second.
    alternativo_ = Form().LayoutGuiaAlternativo != 0;
    GuiaFatiada::Inicia();
  }

  // Each text is trimmed on its own and the three are joined with nothing between them: "AB",
  // blank and "CD" give "ABCD".
  std::string TextoObservacao() const override {
    TF_CertificadoInspecao& f = Form();
    return Trim(f.edObsGeral->Text()) + Trim(f.Memo1->Text()) + Trim(f.DBMemo1->Text());
  }

  // Called with the row under the body; leaves it two rows on, where "CONTINUA..." falls.
  void ImprimeRodape() override {
    if (alternativo_) {
      RodapeAlternativo();
    } else {
      RodapePrimeiro();
    }
    // The footers print on fixed rows and leave linha_ alone. From row 24 it moves to 26, which is
    // free between rows 25 and 27 of the first footer; from 28 it moves to 30, free between 29 and
    // 31 of the second.
    linha_ += 2;
  }

 private:
  // Weight and quantity stay at columns 70 and 90 because both models have their body figures
  // there. Only the other three places differ between the forms.
  void Totais(int linha, int colNotas, int colSerie, int colTemperatura) {
    TF_CertificadoInspecao& f = Form();
    ImpF(linha, colNotas, EditaSeNaoVazio(*f.edit_notas, Campo("NOTAS")));
    ImpF(linha, colSerie, f.edSerie->Text());
    ImpF(linha, 70, FormataPeso(totalPeso_, 15));
    // Three decimals with thousands grouping: 1234.5 becomes nine characters, such as 1,234.500,
    // and just fills the width.
    ImpF(linha, 90, AlinhaDireita(FormatFloat(",0.000", totalQuantidade_), 9));
    ImpF(linha, colTemperatura, f.edGrau1->Text() + " " + f.edGrau2->Text());
  }

  // The brand and number text, such as "ABC - S.I.F 123", is built first and then handed over as
  // the report's value, so the transfer rule treats it like a real establishment.
  std::string Origem() const {
    std::string origem = Campo("ESTABELECIMENTO_ORIGEM");
    if (origem.empty()) origem = Campo("MARCA") + " - S.I.F " + Campo("SIF");
    return Transferencia(Form(), *Form().edtEstabelecimentoOrigem, origem);
  }

  void LocalData(int linha, int colDia, int colMes) {
    // The comma is added before aligning, so it falls at column 73 for any city name that fits.
    ImpF(linha, 50, AlinhaDireita(Campo("CIDADE") + ",", 24), kEstiloData);
    ImpF(linha, colDia, DiaData(dataEmissao_), kEstiloData);
    ImpF(linha, colMes, MesData(dataEmissao_), kEstiloData);
    ImpF(linha, 134, AnoData2(dataEmissao_), kEstiloData);
  }

  // ImprimeRodapeGuiaZandel: the report's shipper in the shipper slot, the fixed one by
  // "RODOVIARIO".
  void RodapePrimeiro() {
    TF_CertificadoInspecao& f = Form();
    Totais(25, 25, 57, 110);
    ImpF(27, 32, Transferencia(f, *f.edtPontoEmbarque, Campo("PONTO_EMBARQUE")));
    ImpF(27, 92, Transferencia(f, *f.edtRemetente, remetente_));
    ImpF(28, 30, Transferencia(f, *f.edtMarca, Campo("MARCA")));
    ImpF(28, 97, EditaSeNaoVazio(*f.edit_consignatario, consignatario_));
    ImpF(29, 37, Origem());
    ImpF(29, 95, Transferencia(f, *f.edtEmbarcador, Campo("EMBARCADOR")));
    ImpF(30, 30, "RODOVIARIO");
    ImpF(30, 55, embarcador_);
    ImpF(30, 90, EditaSeNaoVazio(*f.edit_destino, Campo("DESTINO")));
    const std::string hora = HoraLacre(f);
    if (!hora.empty()) ImpF(31, 39, hora);
    ImpF(31, 92, Campo("NUMERO_LACRE"));
    // Zero copies leave row 33 without text.
    if (f.edVias->Value() > 0) ImpF(33, 78, FormataVias(f.edVias->Value()));
    LocalData(35, 95, 108);
  }

  // ImprimeRodapeGuiaZandelAlternativo: the fixed shipper in its slot, the plate by
  // "RODOVIARIO - ".
  void RodapeAlternativo() {
    TF_CertificadoInspecao& f = Form();
    Totais(29, 32, 63, 114);
    ImpF(31, 27, Transferencia(f, *f.edtPontoEmbarque, Campo("PONTO_EMBARQUE")));
    ImpF(31, 98, Transferencia(f, *f.edtRemetente, remetente_));
    ImpF(33, 26, Transferencia(f, *f.edtMarca, Campo("MARCA")));
    ImpF(33, 103, EditaSeNaoVazio(*f.edit_consignatario, consignatario_));
    ImpF(35, 35, Origem());
    ImpF(35, 102, Transferencia(f, *f.edtEmbarcador, embarcador_));
    // An empty plate still prints the words and the dash.
    ImpF(37, 28, "RODOVIARIO - " + Campo("PLACA_VEICULO"));
    ImpF(37, 97, EditaSeNaoVazio(*f.edit_destino, Campo("DESTINO")));
    const std::string hora = HoraLacre(f);
    if (!hora.empty()) ImpF(39, 36, hora);
    ImpF(39, 100, Campo("NUMERO_LACRE"));
    if (f.edVias->Value() > 0) ImpF(41, 75, FormataVias(f.edVias->Value()));
    LocalData(49, 92, 103);
  }

  // Until Inicia has run, Layout() answers with the first model.
  bool alternativo_ = false;
};

}  // namespace

void ImprimeGuiaTransitoZandel(TF_CertificadoInspecao** form) { Zandel(form).Imprime(); }
