/*
 * Supplies EdicaoQuintor with the two page models of this certificate and adjusts three of its
 * steps: the printer settings, the header values and the footer texts. Most of the behaviour is
 * data, held in the layout table as row and column pairs. The overrides deal with what the table
 * cannot express, which depends on the form's edits, the current record and the place where a
 * footer is printed.
 */
#include "printing/certificates/dovrana.h"

#include "platform/core/datetime.h"
#include "platform/print/rdprint.h"
#include "printing/certificates/quintor_familia.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;

// Footer positions are {row, column} on the page and do not follow the body, so a change in the
// body's size must be checked against them. The first body covers rows 20 to 35 (20 + 16 - 1) and
// its footer starts on 37; the second covers 24 to 34 and its footer starts on 36. In both,
// transporte and horaLacre share a row, at columns 36 and 49, which leaves the first 13 columns.
const LayoutQuintor kLayoutDovrana = {
    .comestivel = {.primeiraLinha = 20,
                   .linhasPorPagina = 16,
                   .colPeso = 80,
                   .colQuantidade = 103,
                   .colNatureza = 122,
                   .rodape = {.notas = {37, 30},
                              .serie = {37, 60},
                              .peso = {37, 80},
                              .quantidade = {37, 103},
                              .graus = {37, 122},
                              .pontoEmbarque = {40, 37},
                              .remetente = {40, 106},
                              .marca = {41, 37},
                              .consignatario = {41, 110},
                              .origem = {43, 49},
                              .embarcador = {43, 110},
                              .transporte = {44, 36},
                              .destino = {44, 106},
                              .horaLacre = {44, 49},
                              .lacre = {45, 106},
                              .vias = {47, 88},
                              .cidade = {53, 64},
                              .dia = {53, 101},
                              .mes = {53, 115},
                              .ano = {53, 150}}},
    .outro = {.primeiraLinha = 24,
              .linhasPorPagina = 11,
              .colPeso = 78,
              .colQuantidade = 100,
              .colNatureza = 119,
              .rodape = {.notas = {36, 30},
                         .serie = {36, 60},
                         .peso = {36, 78},
                         .quantidade = {36, 100},
                         .graus = {39, 120},
                         .pontoEmbarque = {39, 37},
                         .remetente = {39, 106},
                         .marca = {41, 37},
                         .consignatario = {41, 106},
                         .origem = {43, 49},
                         .embarcador = {43, 106},
                         .transporte = {45, 36},
                         .destino = {45, 106},
                         .horaLacre = {45, 49},
                         .lacre = {47, 110},
                         .vias = {50, 88},
                         .cidade = {53, 52},
                         .dia = {53, 86},
                         .mes = {53, 105},
                         .ano = {53, 140}}},
    .campoPlacas = "PLACA_VEICULO",
    .marcadorLotes = "/*PRG# 8165*/",
    .dataEmissaoDoRelatorio = true,
    .memoSemTrim = true,
};

// The overrides write into members inherited from EdicaoQuintor and keep no state of their own.
class Dovrana : public EdicaoQuintor {
 public:
  explicit Dovrana(TF_CertificadoInspecao** form) : EdicaoQuintor(form, kLayoutDovrana) {}

 protected:
  // The plant's form is a long page at 8 lines and 20 characters per inch; the host's printer
  // keeps these settings after the call.
  void AposVerificacao() override {
    TRDprint& p = Impressora();
    // The page must hold the whole layout table: its lowest row is 53 and its rightmost field
    // starts at column 150. At the densities set below, 57 lines take 7.125 inches and 155 columns
    // take 7.75.
    p.SetTamanhoQteLinhas(57);
    p.SetTamanhoQteColunas(155);
    p.SetTamanhoQteLPP(TTamanhoQteLPP::Oito);
    p.SetFonteTamanhoPadrao(TFonteTamanhoPadrao::S20cpp);
  }

  // The sender is a fixed firm name: REMETENTE and edit_remetente are not read.
  void LeCabecalho() override {
    TF_CertificadoInspecao& f = Form();
    consignatario_ = EditaSeNaoBranco(*f.edit_consignatario, Campo("CONSIGNATARIO"));
    embarcador_ = EditaSeNaoBranco(*f.edit_embarcador, Campo("EMBARCADOR"));
    remetente_ = "FRIGORIFICO DOVRANA LTDA";
    // A date of zero or less counts as not typed, and the record's DATA_EMISSAO is used.
    const TDateTime digitada = f.edit_data_emissao->Date();
    dataEmissao_ = digitada > 0 ? digitada : Relatorio().FieldByName("DATA_EMISSAO")->AsDateTime();
  }

  // Changes the footer items in place; an item not touched here keeps the text it came with.
  void AjustaRodape(ItensRodape& it, LugarRodape lugar) override {
    TF_CertificadoInspecao& f = Form();
    // A typed SIF does not count here.
    if (!f.CheckBox2->Checked() && Campo("ESTABELECIMENTO_ORIGEM").empty()) {
      // Replaces the origin only when CheckBox2 is off and the record names no establishment. A
      // SIF of 123 gives "SIF - 123".
      it.origem.texto = "SIF - " + Campo("SIF");
    }
    // Three conditions together: the comestivel_ model, a footer other than the final one, and
    // ImprimeDados() false. The date handed over is today's, not dataEmissao_.
    if (comestivel_ && lugar != LugarRodape::Fim && !ImprimeDados()) DataNoRodape(it, Date());
  }
};

}  // namespace

// The object lives for this one call, so header values do not carry over from one certificate to
// the next.
void ImprimeCertificadoSanitarioDovrana(TF_CertificadoInspecao** form) { Dovrana(form).Imprime(); }
