// Ferdal Para guide: RDprint2, columns two to the left, body rows 15 to 28, its own footer on
// rows 30 to 36 and the date on row 40; observation in the date style, justified to 72.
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

// The 14 body rows are 15 to 28, and a row due at 29 breaks the page first. Weight starts at 66
// and is 15 wide, ending at 80, before the quantity at 85; the footer repeats both columns for the
// totals.
const LayoutGuiaMemo kLayout = {
    .primeiraLinha = 15, .linhasPorPagina = 14, .linhasAteQuebra = 0,
    .corpo = {.colDescricao = 4, .colPeso = 66, .colQuantidade = 85, .larguraQuantidade = 9,
              .colNatureza = 108},
    .estrelasFechamento = 74, .colFechamento = 4,
    .prefixoObs = "OBS:", .colPrefixoObs = 4, .colLinhaObs = 10,
    .formaObs = FormaLinhaObs::Justifica72, .estiloObs = kEstiloData,
    .marcaLotes = false, .informaHost = false,
};

// Supplies the start, footer and end steps that GuiaLinhasMemo::Imprime calls; the paging and the
// row counter stay in the base.
class FerdalPara : public GuiaLinhasMemo {
 public:
  explicit FerdalPara(TF_CertificadoInspecao** form)
      : GuiaLinhasMemo(form, &TF_CertificadoInspecao::RDprint2, kLayout) {}

 protected:
  // The names and the date are fixed from the first row, before the report moves on. EstendeMemo
  // changes Memo1 and memoSalvo_ alone, so its place among these lines is free, but it has to run
  // before the memo lines are counted.
  void Inicia() override {
    TF_CertificadoInspecao& f = Form();
    f.RDprint2->SetFonteTamanhoPadrao(TFonteTamanhoPadrao::S17cpp);
    EstendeMemo();
    consignatario_ = Sobrepoe(*f.edit_consignatario, "CONSIGNATARIO");
    remetente_ = Sobrepoe(*f.edit_remetente, "REMETENTE");
    embarcador_ = Sobrepoe(*f.edit_embarcador, "EMBARCADOR");
    dataEmissao_ = DataEmissaoOu(Relatorio().FieldByName("DATA_EMISSAO")->AsDateTime());
  }

  // naObservacao is true just for a break inside the observation loop; the last footer gets false
  // even when its page holds nothing but observation. With 14 report rows and 20 memo lines, three
  // footers print: false after the body, true after 14 memo lines, false after the last 6. The
  // invoices then stand at columns 23, 27 and 23.
  void ImprimeRodape(bool naObservacao) override {
    TF_CertificadoInspecao& f = Form();
    const std::string sifEmpresa = Campo("SIF_EMPRESA");
    // A page of the observation carries the invoices and series a little apart.
    ImpF(30, naObservacao ? 27 : 23, Campo("NOTAS"));
    ImpF(30, naObservacao ? 50 : 53, f.edSerie->Text());
    ImpF(30, 108, "Temp.: " + f.edGrau1->Text() + " " + f.edGrau2->Text());
    ImpF(30, 66, FormataPeso(totalPeso_, 15));
    ImpF(30, 85, FormataQuantidade(totalQuantidade_, 10));
    ImpF(32, 88, Transferencia(f, *f.edtRemetente, sifEmpresa + " - " + remetente_));
    ImpF(33, 88, consignatario_);
    ImpF(34, 90, Transferencia(f, *f.edtEmbarcador, sifEmpresa + " - " + embarcador_));
    ImpF(35, 50, Campo("PLACA_VEICULO"));
    ImpF(35, 88, Campo("DESTINO"));
    const std::string hora = HoraLacre(f);
    // An empty sealing time sends nothing to the printer, leaving the place on the form blank.
    if (!hora.empty()) ImpF(36, 35, hora);
    ImpF(36, 88, Campo("NUMERO_LACRE") + " / S.I.F " + Campo("SIF"));
    ImpF(40, 75, DiaData(dataEmissao_), kEstiloData);
    ImpF(40, 98, MesData(dataEmissao_), kEstiloData);
    ImpF(40, 125, AnoData4(dataEmissao_), kEstiloData);
  }

  // The memo comes back trimmed.
  void Termina() override { Form().Memo1->SetText(Trim(memoSalvo_)); }
};

}  // namespace

void ImprimeGuiaTransitoFerdalPara(TF_CertificadoInspecao** form) { FerdalPara(form).Imprime(); }
