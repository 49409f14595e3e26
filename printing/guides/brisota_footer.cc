#include "printing/guides/brisota_footer.h"

#include "platform/db/query.h"
#include "printing/guides/footer_base.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;
using guias::Pos;

struct LayoutBrisota {
  Pos notas, serie, peso, quantidade, temperatura;
  Pos pontoEmbarque, remetente, marca, consignatario;
  Pos origem, embarcador, meioTransporte, destino;
  Pos horaLacreCarga, horaLacre, lacre, vias;
  Pos cidade, dia, mes, ano;
};

const LayoutBrisota kLayout = {
    .notas = {27, 26}, .serie = {27, 53}, .peso = {27, 80}, .quantidade = {27, 101},
    .temperatura = {27, 116},
    .pontoEmbarque = {29, 40}, .remetente = {29, 104}, .marca = {30, 40}, .consignatario = {30, 104},
    .origem = {31, 40}, .embarcador = {31, 104}, .meioTransporte = {32, 39}, .destino = {32, 104},
    .horaLacreCarga = {33, 49}, .horaLacre = {33, 49}, .lacre = {33, 105}, .vias = {34, 89},
    .cidade = {40, 49}, .dia = {40, 99}, .mes = {40, 113}, .ano = {40, 143},
};

class RodapeBrisota : public guias::RodapeForm {
 public:
  using RodapeForm::RodapeForm;

  void Imprime() {
    const LayoutBrisota& L = kLayout;
    Imp(L.notas, EditaSeNaoVazio(*f_.edit_notas, Campo("NOTAS")));
    Imp(L.serie, f_.edSerie->Text());
    Imp(L.peso, FormataPeso(f_.PesoRodape, 15));
    Imp(L.quantidade, FormataQuantidade(f_.QuantidadeRodape, 9));
    Imp(L.temperatura, f_.edGrau1->Text() + " " + f_.edGrau2->Text());
    Imp(L.pontoEmbarque, Campo("PONTO_EMBARQUE"));
    Imp(L.remetente, Campo("REMETENTE"));
    Imp(L.marca, Transferencia(f_, *f_.edtMarca, Campo("MARCA")));
    Imp(L.consignatario, Consignatario());
    std::string origem = Campo("ESTABELECIMENTO_ORIGEM");
    if (origem.empty()) origem = " - S.I.F " + Campo("SIF");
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

void ImprimeRodapeGuiaBrisota(TF_CertificadoInspecao* form) { RodapeBrisota(form).Imprime(); }
