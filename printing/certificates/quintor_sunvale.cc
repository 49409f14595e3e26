/*
 * Prints a Quintor certificate from its own position tables plus one hook that adapts the footer.
 * The entry function builds the edition on the host's form and calls the inherited Imprime;
 * AjustaRodape receives the footer items by reference and changes their texts and columns in
 * place, according to the product kind and the footer's place in the run.
 */
#include "printing/certificates/quintor_sunvale.h"

#include "platform/core/text.h"
#include "printing/certificates/quintor_familia.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;

constexpr RodapeQuintor RodapeSunvale(int colGraus, int colCidade) {
  return {.notas = {38, 30},
          .serie = {38, 60},
          .peso = {38, 77},
          .quantidade = {38, 100},
          .graus = {38, colGraus},
          .pontoEmbarque = {40, 37},
          .remetente = {40, 110},
          .marca = {42, 37},
          .consignatario = {42, 112},
          .origem = {44, 40},
          .embarcador = {44, 112},
          .transporte = {46, 34},
          .destino = {46, 112},
          .horaLacre = {48, 49},
          .lacre = {48, 112},
          .vias = {50, 90},
          .cidade = {53, colCidade},
          .dia = {53, 101},
          .mes = {53, 117},
          .ano = {53, 150}};
}

constexpr ModeloQuintor ModeloSunvale(int colGraus, int colCidade) {
  return {.primeiraLinha = 20,
          .linhasPorPagina = 16,
          .colPeso = 77,
          .colQuantidade = 100,
          .colNatureza = 130,
          .rodape = RodapeSunvale(colGraus, colCidade)};
}

const LayoutQuintor kLayoutSunvale = {
    .comestivel = ModeloSunvale(132, 64),
    .outro = ModeloSunvale(130, 62),
    .campoPlacas = "PLACAS",
    .marcadorLotes = "/*PRG# 6111*/",
    .anoDoisDigitos = true,
};

constexpr int kLarguraConsignatario = 36;
constexpr int kColunaDeslocada = 115;

class QuintorSunvale : public EdicaoQuintor {
 public:
  explicit QuintorSunvale(TF_CertificadoInspecao** form) : EdicaoQuintor(form, kLayoutSunvale) {}

 protected:
  void AjustaRodape(ItensRodape& it, LugarRodape lugar) override {
    TF_CertificadoInspecao& f = Form();
    const bool consignatarioDigitado = !f.edit_consignatario->Text().empty();
    if (it.consignatario.texto != "DIVERSOS" || consignatarioDigitado) {
      // At 36 characters a name starting at column 112 ends at 147, or at 150 when it is moved to
      // column 115 below.
      it.consignatario.texto = CharCopy(it.consignatario.texto, 1, kLarguraConsignatario);
    }
    // Without a seal hour the field is filled with X's. The print flag is set along with the text,
    // so the filler does not depend on what the flag held before.
    if (HoraLacre(f).empty()) {
      it.horaLacre.texto = "XXXXXX";
      it.horaLacre.imprime = true;
    }
    // The plant's form has a few items a little further right on some footers.
    if (comestivel_) {
      // For edible products the last footer moves the seal from 112 to 115, and the destination
      // too unless one was typed. For the others a break between records moves the seal, and the
      // last footer moves the consignee when none was typed.
      if (lugar == LugarRodape::Fim) {
        if (f.edit_destino->Text().empty()) it.destino.pos.coluna = kColunaDeslocada;
        it.lacre.pos.coluna = kColunaDeslocada;
      }
    } else if (lugar == LugarRodape::QuebraRegistros) {
      it.lacre.pos.coluna = kColunaDeslocada;
    } else if (lugar == LugarRodape::Fim && !consignatarioDigitado) {
      it.consignatario.pos.coluna = kColunaDeslocada;
    }
  }
};

}  // namespace

void ImprimeCertificadoSanitarioQuintorSunvale(TF_CertificadoInspecao** form) {
  QuintorSunvale(form).Imprime();
}
