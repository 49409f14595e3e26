/*
 * Prints the Selvori certificate by overriding steps of the EdicaoPequena run. LeCabecalho stores
 * the header values and the issue date once, and the footer reuses most of them on every page. The
 * body may add a validity line under a product, which is why the page break here works out its own
 * line for "CONTINUA...". The layout switches the product check off, so the run takes the
 * comestivel model and the other one stays idle.
 */
#include "printing/certificates/selvori.h"

#include <algorithm>

#include "framework/sql_routines.h"
#include "framework/sql_routines_db.h"
#include "framework/string_routines.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/certificates/small_edition.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;

// Columns before the run's offset of -5; the year (column 152 as printed) needs the host to
// widen RDprint1.
const LayoutEdicaoPequena kLayoutSelvori = {
    .marcadorProdutos = "",
    .comestivel = {.primeiraLinha = 15, .linhasPorPagina = 22, .deslocamento = 0},
    .outro = {.primeiraLinha = 15, .linhasPorPagina = 22, .deslocamento = 0},
    .colDescricao = 12,
    .colPeso = 98,
    .colQuantidade = 118,
    .colNatureza = 135,
    .larguraPeso = 15,
    .larguraQuantidade = 12,
    .colContinua = 140,
    .separadorObs = "",
    .rotuloObs = "OBS: ",
    .colObs = 12,
    .larguraObs = 150,
    .enchimento = "*",
    .verificaProdutos = false,
    .marcadorLotes = "/*PRG# 6111*/",
};

constexpr int kDeslocamento = -5;

class Selvori : public EdicaoPequena {
 public:
  explicit Selvori(TF_CertificadoInspecao** form) : EdicaoPequena(form, kLayoutSelvori) {}

 protected:
  int Deslocamento() override { return kDeslocamento; }

  // The consignee, sender and shipper come from the form's edits when these are not blank,
  // otherwise from the report's first record. The destination is stored as the report has it; the
  // footer looks at its edit separately.
  void LeCabecalho() override {
    TF_CertificadoInspecao& f = Form();
    consignatario_ = EditaSeNaoBranco(*f.edit_consignatario, Campo("CONSIGNATARIO"));
    remetente_ = EditaSeNaoBranco(*f.edit_remetente, Campo("REMETENTE"));
    embarcador_ = EditaSeNaoBranco(*f.edit_embarcador, Campo("EMBARCADOR"));
    const TDateTime digitada = f.edit_data_emissao->Date();
    // A date of zero or less counts as not typed. Today's date is then taken once, so all footers
    // of a run agree even if it passes midnight.
    dataEmissao_ = digitada > 0 ? digitada : Date();
    destino_ = Campo("DESTINO");
  }

  // The production and validity line goes under its product when asked for.
  void ImprimeCorpo() override {
    // The base prints the product at the current line and leaves that line unchanged, so the extra
    // text belongs one line below. Moving linha_ here lets Imprime record the extra line as the
    // last one and continue under it. A product on the last body line, 36 (15 + 22 - 1), puts its
    // validity on 37, still above the footer's row 38.
    EdicaoPequena::ImprimeCorpo();
    const std::string validade = Trim(Campo("producao_validade_produto"));
    if (validade.empty() || !Form().CheckBox1->Checked()) return;
    ++linha_;
    ImpF(linha_, layout_.colObs, PadRightChars(validade, layout_.larguraObs, U'*'));
  }

  std::string TextoObservacao() const override {
    std::string texto = JuntaLinhas(Trim(Form().Memo1->Text()));
    if (!Trim(texto).empty()) texto = layout_.rotuloObs + texto;
    return texto;
  }

  void QuebraPagina(bool registros) override {
    const int P = modelo_.primeiraLinha;
    // The footer comes first because it prints the page totals, which are cleared below, and
    // because it must land on the page being closed.
    ImprimeRodape();
    // In the record loop the mark goes beside the last product; among the observation lines on
    // the line under the body (a product's extra line may have left the current line lower).
    const int linhaContinua = registros ? ultimaLinha_ : std::min(linha_, P + modelo_.linhasPorPagina);
    // The line for the mark has been worked out by now, since this reset would lose it. With a
    // last product line on 37 the current line is 38, and an observation break takes the smaller
    // of 38 and 15 + 22 = 37.
    linha_ = P;
    ImpF(linhaContinua, layout_.colContinua, "CONTINUA...");
    Impressora().NovaPagina();
    totalPeso_ = 0;
    totalQuantidade_ = 0;
  }

  // At fixed rows; the current line stays.
  void ImprimeRodape() override {
    TF_CertificadoInspecao& f = Form();
    ImpF(38, 25, EditaSeNaoVazio(*f.edit_notas, Campo("NOTAS")));
    ImpF(38, 83, f.edSerie->Text());
    ImpF(38, 98, FormataPeso(totalPeso_, 15));
    ImpF(38, 135, f.edGrau1->Text() + " " + f.edGrau2->Text());
    ImpF(41, 34, Transferencia(f, *f.edtPontoEmbarque, Campo("PONTO_EMBARQUE")));
    ImpF(41, 101, Transferencia(f, *f.edtRemetente, remetente_));
    ImpF(42, 33, Transferencia(f, *f.edtMarca, Campo("MARCA")));
    ImpF(42, 103, EditaSeNaoVazio(*f.edit_consignatario, consignatario_));
    // The ticked box takes the typed establishment, even an empty one. Otherwise the item is
    // printed under METODO_C alone, from the report or, when that is empty, built from brand and
    // number: brand "ALFA" and SIF "12" give "ALFA - S.I.F 12".
    if (f.CheckBox2->Checked()) {
      ImpF(43, 40, f.edtEstabelecimentoOrigem->Text());
    } else if (VarToStr(LeConfiguracao("calculo_faturamento")) == "METODO_C") {
      std::string origem = Campo("ESTABELECIMENTO_ORIGEM");
      if (origem.empty()) origem = Campo("MARCA") + " - S.I.F " + Campo("SIF");
      ImpF(43, 40, origem);
    }
    ImpF(43, 100, Transferencia(f, *f.edtEmbarcador, embarcador_));
    ImpF(44, 33, Campo("MEIO_TRANSPORTE"));
    ImpF(44, 98, EditaSeNaoVazio(*f.edit_destino, Campo("DESTINO")));
    const std::string hora = HoraLacre(f);
    if (!hora.empty()) ImpF(45, 48, hora);
    ImpF(46, 30, Campo("NUMERO_LACRE"));
    if (f.edVias->Value() > 0) ImpF(47, 99, FormataVias(f.edVias->Value()));
    // Right alignment in 24 characters makes shorter city names end at the same column, 90 (72 - 5
    // + 24 - 1), next to the day at 115.
    ImpF(51, 72, AlinhaDireita(Campo("CIDADE"), 24), kEstiloData);
    ImpF(51, 120, DiaData(dataEmissao_), kEstiloData);
    ImpF(51, 129, MesData(dataEmissao_), kEstiloData);
    ImpF(51, 157, AnoData4(dataEmissao_), kEstiloData);
  }

 private:
  std::string remetente_, embarcador_;
  TDateTime dataEmissao_ = 0;
};

}  // namespace

void ImprimeCertificadoSanitarioSelvori(TF_CertificadoInspecao** form) { Selvori(form).Imprime(); }
