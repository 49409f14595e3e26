// Kelvora guide: the Zandel flow on one page model (body rows 12 to 23) whatever
// LayoutGuiaAlternativo holds, slices of 125, and a footer on rows 24 to 33 that leaves the
// current row where it is, so "CONTINUA..." shares row 24 with the temperature.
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

// Both limits equal the footer's first row, so a page takes 24 - 12 = 12 rows, body or observation
// alike. If the footer in ImprimeRodape moves, both limits have to move with it.
const LayoutGuiaFatiada kLayout = {
    .primeiraLinha = 12, .limiteCorpo = 24, .limiteObservacao = 24,
    .corpo = {.colDescricao = 13, .colPeso = 75, .colQuantidade = 95, .larguraQuantidade = 9,
              .colNatureza = 119},
    .colContinua = 125, .colObs = 13, .larguraObs = 125,
};

class Kelvora : public GuiaFatiada {
 public:
  explicit Kelvora(TF_CertificadoInspecao** form)
      : GuiaFatiada(form, &TF_CertificadoInspecao::RDprint1) {}

 protected:
  const LayoutGuiaFatiada& Layout() const override { return kLayout; }

  // The three texts are trimmed one by one and joined with nothing between them, so "A " and " B"
  // come out as "AB". When all three are blank the result is empty.
  std::string TextoObservacao() const override {
    TF_CertificadoInspecao& f = Form();
    return Trim(f.edObsGeral->Text()) + Trim(f.Memo1->Text()) + Trim(f.DBMemo1->Text());
  }

  // ImprimeRodapeGuiaKelvora and its alternative print the same items at the same places.
  void ImprimeRodape() override {
    TF_CertificadoInspecao& f = Form();
    ImpF(24, 33, EditaSeNaoVazio(*f.edit_notas, Campo("NOTAS")));
    ImpF(24, 64, f.edSerie->Text());
    ImpF(24, 75, FormataPeso(totalPeso_, 15));
    // Grouped thousands and three decimals: 1234.5 becomes four digits, three decimals and two
    // separators, which fills the nine columns 95 to 103 exactly.
    ImpF(24, 95, AlinhaDireita(FormatFloat(",0.000", totalQuantidade_), 9));
    ImpF(24, 119, f.edGrau1->Text() + " " + f.edGrau2->Text());
    ImpF(25, 36, Transferencia(f, *f.edtPontoEmbarque, Campo("PONTO_EMBARQUE")));
    ImpF(25, 100, Transferencia(f, *f.edtRemetente, remetente_));
    // With the box ticked the typed text is printed four columns further left, and an empty edit
    // prints as empty: the report's MARCA does not step in.
    if (f.CheckBox2->Checked()) {
      ImpF(26, 30, f.edtMarca->Text());
    } else {
      ImpF(26, 34, Campo("MARCA"));
    }
    const std::string digitado = f.edit_consignatario->Text();
    // The cut to 34 characters applies to a typed consignee; the one held by the run goes out as
    // it is.
    ImpF(26, 104, digitado.empty() ? consignatario_ : CharCopy(digitado, 1, 34));
    std::string origem = Campo("ESTABELECIMENTO_ORIGEM");
    // Stands in for an empty establishment: MARCA "X" with SIF "12" gives "X - S.I.F 12".
    if (origem.empty()) origem = Campo("MARCA") + " - S.I.F " + Campo("SIF");
    ImpF(27, 44, Transferencia(f, *f.edtEstabelecimentoOrigem, origem));
    ImpF(27, 102, Transferencia(f, *f.edtEmbarcador, embarcador_));
    ImpF(28, 36, "RODOVIARIO - " + Campo("PLACA_VEICULO"));
    ImpF(28, 97, EditaSeNaoVazio(*f.edit_destino, Campo("DESTINO")));
    const std::string hora = HoraLacre(f);
    if (!hora.empty()) ImpF(29, 45, hora);
    ImpF(29, 101, Campo("NUMERO_LACRE"));
    if (f.edVias->Value() > 0) ImpF(30, 87, FormataVias(f.edVias->Value()));
    // Right-aligned in 24 columns from 38, so the comma stands in column 61 for city names of up
    // to 23 characters.
    ImpF(33, 38, AlinhaDireita(Campo("CIDADE") + ",", 24), kEstiloData);
    ImpF(33, 84, DiaData(dataEmissao_), kEstiloData);
    ImpF(33, 95, MesData(dataEmissao_), kEstiloData);
    ImpF(33, 132, AnoData2(dataEmissao_), kEstiloData);
  }
};

}  // namespace

void ImprimeGuiaTransitoKelvora(TF_CertificadoInspecao** form) { Kelvora(form).Imprime(); }
