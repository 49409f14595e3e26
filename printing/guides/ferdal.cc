// Ferdal guide: RDprint2, body rows 15 to 24, its own footer on rows 25 to 35; sender and
// shipper behind the company's registration; memo lines justified to 72; no batch marking.
#include "framework/string_routines.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/guides/guide_frame.h"
#include "printing/guides/guides.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;
using namespace guias;

// With linhasAteQuebra at 0 the break test falls back to the 10 body rows: rows 15 to 24 are
// filled and row 25 breaks the page. The base class keeps a reference to this object, so it must
// outlive the guide.
const LayoutGuiaMemo kLayout = {
    .primeiraLinha = 15, .linhasPorPagina = 10, .linhasAteQuebra = 0,
    .corpo = {.colDescricao = 6, .colPeso = 70, .colQuantidade = 90, .larguraQuantidade = 9,
              .colNatureza = 110},
    .estrelasFechamento = 74, .colFechamento = 6,
    .prefixoObs = "OBS:", .colPrefixoObs = 6, .colLinhaObs = 12,
    .formaObs = FormaLinhaObs::Justifica72, .estiloObs = kEstiloPadrao,
    .marcaLotes = false, .informaHost = false,
};

class Ferdal : public GuiaLinhasMemo {
 public:
  explicit Ferdal(TF_CertificadoInspecao** form)
      : GuiaLinhasMemo(form, &TF_CertificadoInspecao::RDprint2, kLayout) {}

 protected:
  // Runs once with the report on its first row, so the names and the date taken here hold for all
  // pages, whatever row the report has reached when a footer prints.
  void Inicia() override {
    TF_CertificadoInspecao& f = Form();
    f.RDprint2->SetFonteTamanhoPadrao(TFonteTamanhoPadrao::S17cpp);
    consignatario_ = Sobrepoe(*f.edit_consignatario, "CONSIGNATARIO");
    remetente_ = Sobrepoe(*f.edit_remetente, "REMETENTE");
    embarcador_ = Sobrepoe(*f.edit_embarcador, "EMBARCADOR");
    // Must run before the base flow counts the lines of Memo1, or the order's observation would be
    // missing from the print.
    EstendeMemo();
    dataEmissao_ = DataEmissaoOu(Relatorio().FieldByName("DATA_EMISSAO")->AsDateTime());
  }

  // Closes each page with that page's totals, since the base zeroes them after a break; a page
  // holding just observation lines therefore shows totals of 0. Campo reads the row current at
  // that moment, which at a break in the body is the row about to open the next page.
  void ImprimeRodape(bool) override {
    TF_CertificadoInspecao& f = Form();
    const std::string sifEmpresa = Campo("SIF_EMPRESA");
    ImpF(25, 22, Campo("NOTAS"));
    ImpF(25, 52, f.edSerie->Text());
    ImpF(25, 70, FormataPeso(totalPeso_, 15));
    ImpF(25, 90, FormataQuantidade(totalQuantidade_, 9));
    ImpF(25, 110, "Temp.: " + f.edGrau1->Text() + " " + f.edGrau2->Text());
    ImpF(27, 90, Transferencia(f, *f.edtRemetente, sifEmpresa + " - " + remetente_));
    ImpF(28, 25, Transferencia(f, *f.edtMarca, Campo("NOME_FANTASIA") + " - S.I.F.: " + sifEmpresa));
    ImpF(28, 90, consignatario_);
    ImpF(29, 35, Transferencia(f, *f.edtEstabelecimentoOrigem, Campo("ESTABELECIMENTO_ORIGEM")));
    ImpF(29, 90, Transferencia(f, *f.edtEmbarcador, sifEmpresa + " - " + embarcador_));
    ImpF(30, 50, Campo("PLACA_VEICULO"));
    ImpF(30, 90, Campo("DESTINO"));
    const std::string hora = HoraLacre(f);
    if (!hora.empty()) ImpF(31, 35, hora);
    ImpF(31, 90, Campo("NUMERO_LACRE") + " / S.I.F " + Campo("SIF"));
    // Cut to 21 characters, so from column 54 it ends at 74 at the latest, clear of the day at
    // column 91.
    ImpF(35, 54, CharCopy(Transferencia(f, *f.edtPontoEmbarque, Campo("PONTO_EMBARQUE")), 1, 21),
         kEstiloData);
    ImpF(35, 91, DiaData(dataEmissao_), kEstiloData);
    ImpF(35, 103, MesData(dataEmissao_), kEstiloData);
    ImpF(35, 132, AnoData2(dataEmissao_), kEstiloData);
  }

  // Puts back the text saved by EstendeMemo, after the last memo line has been printed. Without
  // it, printing again would append the observation a second time.
  void Termina() override { Form().Memo1->SetText(memoSalvo_); }
};

}  // namespace

void ImprimeGuiaTransitoFerdal(TF_CertificadoInspecao** form) { Ferdal(form).Imprime(); }
