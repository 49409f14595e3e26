/*
 * Prints one footer in a single pass, taking each position from the caller's layout and each text
 * from the report fields or the host form. The totals are read from PesoRodape and
 * QuantidadeRodape, so the host must have set them before the call.
 */
#include "printing/guides/simple_footer.h"

#include "platform/db/query.h"
#include "printing/host_forms.h"

namespace guias {

namespace {

using namespace certificados;

class RodapeSimples : public RodapeForm {
 public:
  RodapeSimples(TF_CertificadoInspecao* form, const LayoutRodapeSimples& layout)
      : RodapeForm(form), L(layout) {}

  void Imprime() {
    // firma must not be null, because a std::string cannot be built from a null pointer. Use ""
    // for no firm word.
    const std::string firma = L.firma;
    Imp(L.notas, EditaSeNaoVazio(*f_.edit_notas, Campo("NOTAS")));
    Imp(L.serie, f_.edSerie->Text());
    Imp(L.peso, FormataPeso(f_.PesoRodape, 15));
    Imp(L.quantidade, FormataQuantidade(f_.QuantidadeRodape, 9));
    Imp(L.temperatura, f_.edGrau1->Text() + " " + f_.edGrau2->Text());
    Imp(L.pontoEmbarque, Campo("PONTO_EMBARQUE"));
    Imp(L.remetente, Campo("REMETENTE"));
    Imp(L.marca, firma.empty() ? Transferencia(f_, *f_.edtMarca, Campo("MARCA")) : firma);
    Imp(L.consignatario, Consignatario());
    std::string origem = Campo("ESTABELECIMENTO_ORIGEM");
    // Firm "ABC" and SIF "12" give "ABC - S.I.F 12".
    if (origem.empty()) origem = firma + " - S.I.F " + Campo("SIF");
    Imp(L.origem, origem);
    Imp(L.embarcador, Campo("EMBARCADOR"));
    Imp(L.meioTransporte, Campo("MEIO_TRANSPORTE"));
    Imp(L.destino, Destino());
    Imp(L.horaLacreCarga, Campo("HORA_LACRE"));
    const std::string hora = HoraLacre(f_);
    if (!hora.empty()) Imp(L.horaLacre, hora);
    Imp(L.lacre, Campo("NUMERO_LACRE") + " / S.I.F " + Campo("SIF"));
    // Printed whatever the number of copies, zero included.
    Imp(L.vias, FormataVias(f_.edVias->Value()));
    LocalData(L.cidade, L.dia, L.mes, L.ano, false);
  }

 private:
  // A reference, not a copy: the layout has to outlive this object, as it does within the one call
  // below.
  const LayoutRodapeSimples& L;
};

}  // namespace

void ImprimeRodapeSimples(TF_CertificadoInspecao* form, const LayoutRodapeSimples& layout) {
  RodapeSimples(form, layout).Imprime();
}

}  // namespace guias
