#include "printing/guides/alternative_footer.h"

#include "platform/db/query.h"
#include "printing/guides/footer_base.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;
using guias::Pos;

struct LayoutAlternativo {
  Pos notas, serie, peso, quantidade, temperatura;
  Pos pontoEmbarque, remetente, firma, consignatario;
  Pos origem, embarcador, meioTransporte, destino;
  Pos horaLacreCarga, horaLacre, lacre, vias;
  Pos cidade, dia, mes, ano;
};

const LayoutAlternativo kLayout = {
    .notas = {22, 25}, .serie = {22, 49}, .peso = {22, 71}, .quantidade = {22, 92},
    .temperatura = {22, 107},
    .pontoEmbarque = {25, 31}, .remetente = {25, 95}, .firma = {26, 31}, .consignatario = {26, 95},
    .origem = {28, 31}, .embarcador = {28, 95}, .meioTransporte = {29, 30}, .destino = {29, 95},
    .horaLacreCarga = {30, 40}, .horaLacre = {31, 40}, .lacre = {31, 96}, .vias = {33, 71},
    .cidade = {36, 48}, .dia = {36, 92}, .mes = {36, 104}, .ano = {36, 134},
};

class RodapeAlternativo : public guias::RodapeForm {
 public:
  using RodapeForm::RodapeForm;

  void Imprime() {
    const LayoutAlternativo& L = kLayout;
    Imp(L.notas, EditaSeNaoVazio(*f_.edit_notas, Campo("NOTAS")));
    Imp(L.serie, f_.edSerie->Text());
    Imp(L.peso, FormataPeso(f_.PesoRodape, 15));
    Imp(L.quantidade, FormataQuantidade(f_.QuantidadeRodape, 9));
    Imp(L.temperatura, f_.edGrau1->Text() + " " + f_.edGrau2->Text());
    Imp(L.pontoEmbarque, Campo("PONTO_EMBARQUE"));
    Imp(L.remetente, Campo("REMETENTE"));
    Imp(L.firma, "MARVEK");
    Imp(L.consignatario, Consignatario());
    std::string origem = Campo("ESTABELECIMENTO_ORIGEM");
    if (origem.empty()) origem = "MARVEK - S.I.F " + Campo("SIF");
    Imp(L.origem, origem);
    Imp(L.embarcador, Campo("EMBARCADOR"));
    Imp(L.meioTransporte, Campo("MEIO_TRANSPORTE"));
    Imp(L.destino, Destino());
    Imp(L.horaLacreCarga, Campo("HORA_LACRE"));
    const std::string hora = HoraLacre(f_);
    if (!hora.empty()) Imp(L.horaLacre, hora);
    Imp(L.lacre, Campo("NUMERO_LACRE") + " / S.I.F " + Campo("SIF"));
    Imp(L.vias, FormataVias(f_.edVias->Value()));
    LocalData(L.cidade, L.dia, L.mes, L.ano, false);
  }
};

}  // namespace

void ImprimeRodapeGuiaAlternativo(TF_CertificadoInspecao* form) { RodapeAlternativo(form).Imprime(); }
