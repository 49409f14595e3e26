// Selvori guide: RDprint1, columns five to the left, report rows on rows 15 to 35 with an
// optional production and validity row under each, the memo in star-padded slices of 150 down
// to row 36, "CONTINUA..." at every break, and its own footer on rows 38 to 51.
#include "framework/string_routines.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/vcl/stdctrls.h"
#include "printing/guides/guide_frame.h"
#include "printing/guides/guides.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;
using namespace guias;

// Both limits lie above row 38, where the footer begins at fixed rows. Raising them past it would
// let body or observation text print over the footer.
const LayoutGuiaFatiada kLayout = {
    .primeiraLinha = 15, .limiteCorpo = 36, .limiteObservacao = 37,
    .corpo = {.colDescricao = 7, .colPeso = 93, .colQuantidade = 113, .larguraQuantidade = 9,
              .colNatureza = 130},
    .colContinua = 135, .colObs = 7, .larguraObs = 150,
};

// Inicia is not overridden, so the sender, consignee, shipper and date that the footer prints are
// the ones the base class stored.
class Selvori : public GuiaFatiada {
 public:
  explicit Selvori(TF_CertificadoInspecao** form)
      : GuiaFatiada(form, &TF_CertificadoInspecao::RDprint1) {}

 protected:
  const LayoutGuiaFatiada& Layout() const override { return kLayout; }

  std::string TextoObservacao() const override { return Trim(Form().Memo1->Text()); }

  // The row is advanced before printing and left on the printed line: a record on row 15 puts its
  // text on 16 and linha_ stays at 16. With blank text or CheckBox1 clear, linha_ does not move
  // and the record takes one row.
  void ImprimeComplementoCorpo() override {
    const std::string producao = Trim(Campo("producao_validade_produto"));
    if (producao.empty() || !Form().CheckBox1->Checked()) return;
    ++linha_;
    ImpF(linha_, kLayout.colObs, PadRightChars(producao, kLayout.larguraObs, U'*'));
  }

  // ImprimeRodapeGuiaSelvori: the weight total alone; Q_SIF reopened but not listed.
  void ImprimeRodape() override {
    TF_CertificadoInspecao& f = Form();
    f.Q_SIF->Close();
    f.Q_SIF->Open();
    ImpF(38, 20, EditaSeNaoVazio(*f.edit_notas, Campo("NOTAS")));
    ImpF(38, 78, f.edSerie->Text());
    ImpF(38, 93, FormataPeso(totalPeso_, 15));
    ImpF(38, 130, f.edGrau1->Text() + " " + f.edGrau2->Text());
    ImpF(41, 29, Transferencia(f, *f.edtPontoEmbarque, Campo("PONTO_EMBARQUE")));
    ImpF(41, 96, Transferencia(f, *f.edtRemetente, remetente_));
    ImpF(42, 28, Transferencia(f, *f.edtMarca, Campo("MARCA")));
    ImpF(42, 98, EditaSeNaoVazio(*f.edit_consignatario, consignatario_));
    // The ticked box makes the typed establishment win, even when it is empty. Otherwise the
    // report's value is used, or brand and number when that is empty, as in "ABC - S.I.F 123".
    // METODO_C with the box clear leaves this place blank.
    if (f.CheckBox2->Checked()) {
      ImpF(43, 35, f.edtEstabelecimentoOrigem->Text());
    } else if (!MetodoC()) {
      std::string origem = Campo("ESTABELECIMENTO_ORIGEM");
      if (origem.empty()) origem = Campo("MARCA") + " - S.I.F " + Campo("SIF");
      ImpF(43, 35, origem);
    }
    ImpF(43, 95, Transferencia(f, *f.edtEmbarcador, embarcador_));
    ImpF(44, 28, Campo("MEIO_TRANSPORTE"));
    ImpF(44, 93, EditaSeNaoVazio(*f.edit_destino, Campo("DESTINO")));
    // An empty hour skips the call, so the place on row 45 is left untouched.
    const std::string hora = HoraLacre(f);
    if (!hora.empty()) ImpF(45, 43, hora);
    ImpF(46, 25, Campo("NUMERO_LACRE"));
    if (f.edVias->Value() > 0) ImpF(47, 94, FormataVias(f.edVias->Value()));
    // Right alignment in 24 places keeps the end of the city name at column 90 whatever its length
    // up to 24, well before the day at 115.
    ImpF(51, 67, AlinhaDireita(Campo("CIDADE"), 24), kEstiloData);
    ImpF(51, 115, DiaData(dataEmissao_), kEstiloData);
    ImpF(51, 124, MesData(dataEmissao_), kEstiloData);
    ImpF(51, 152, AnoData4(dataEmissao_), kEstiloData);
  }
};

}  // namespace

void ImprimeGuiaTransitoSelvori(TF_CertificadoInspecao** form) { Selvori(form).Imprime(); }
