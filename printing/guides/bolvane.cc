/*
 * Prints the Bolvane transit guide by giving the small-edition run a layout and its own header and
 * footer steps. The run supplies the current line and the two totals; the footer reads them, takes
 * typed values or report fields for the rest, and places each item by its distance from the line
 * where it started. Header values come from the report alone, and what the host typed is
 * considered only when the footer is printed.
 */
#include "framework/string_routines.h"
#include "platform/core/format.h"
#include "platform/db/query.h"
#include "printing/certificates/small_edition.h"
#include "printing/guides/guides.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;

// Ten lines from row 15 end at row 24 for both product kinds, so a full body leaves the current
// line at 25.
const LayoutEdicaoPequena kLayoutGuiaBolvane = {
    .marcadorProdutos = "/*PRG#8637*/",
    .comestivel = {.primeiraLinha = 15, .linhasPorPagina = 10, .deslocamento = 0},
    .outro = {.primeiraLinha = 15, .linhasPorPagina = 10, .deslocamento = 0},
    .colDescricao = 5,
    .colPeso = 77,
    .colQuantidade = 97,
    .colNatureza = 114,
    .larguraPeso = 15,
    .larguraQuantidade = 9,
    .colContinua = 125,
    .separadorObs = "",
    .rotuloObs = "OBS: ",
    .colObs = 5,
    .larguraObs = 132,
    .enchimento = "*",
};

// Footer rows are counted from the line the footer starts on (L); the footer first moves the
// run's current line to L + 1, where "CONTINUA..." then stands.
struct ItemRodape {
  int linha;  // from L
  int coluna;
};

struct RodapeGuiaBolvane {
  ItemRodape notas, serie, peso, quantidade, graus;
  ItemRodape pontoEmbarque, remetente, marca, consignatario, origem, embarcador;
  ItemRodape transporte, destino, horaLacre, lacre, vias;
  ItemRodape dia, mes, ano;  // style 16
};

// The offsets start at 1, so line L itself stays free of footer items.
constexpr RodapeGuiaBolvane kRodape = {.notas = {1, 20},
                                       .serie = {1, 53},
                                       .peso = {1, 77},
                                       .quantidade = {1, 97},
                                       .graus = {1, 114},
                                       .pontoEmbarque = {3, 34},
                                       .remetente = {3, 90},
                                       .marca = {4, 34},
                                       .consignatario = {4, 90},
                                       .origem = {5, 34},
                                       .embarcador = {5, 90},
                                       .transporte = {6, 34},
                                       .destino = {6, 90},
                                       .horaLacre = {7, 34},
                                       .lacre = {7, 90},
                                       .vias = {9, 70},
                                       .dia = {11, 95},
                                       .mes = {11, 108},
                                       .ano = {11, 131}};

class GuiaBolvane : public EdicaoPequena {
 public:
  explicit GuiaBolvane(TF_CertificadoInspecao** form) : EdicaoPequena(form, kLayoutGuiaBolvane) {}

 protected:
  void LeCabecalho() override {
    // Kept as the fallback for the footer, where a consignee typed on the form takes precedence.
    consignatario_ = Campo("CONSIGNATARIO");
    destino_ = Campo("DESTINO");
  }

  void ImprimeRodape() override {
    TF_CertificadoInspecao& f = Form();
    // L keeps the starting line, because linha_ has already moved when the items are printed.
    // Starting at 25, the notes go to row 26 and the date to row 36, while linha_ stays at 26.
    const int L = linha_;
    ++linha_;
    const RodapeGuiaBolvane& r = kRodape;
    auto poe = [&](ItemRodape item, const std::string& texto, int estilo = kEstiloPadrao) {
      ImpF(L + item.linha, item.coluna, texto, estilo);
    };

    poe(r.notas, EditaSeNaoVazio(*f.edit_notas, Campo("NOTAS")));
    poe(r.serie, f.edSerie->Text());
    // The widths 15 and 9 here repeat larguraPeso and larguraQuantidade of the layout, and the
    // columns 77 and 97 repeat its body columns. Change them together, or the totals no longer
    // line up under the figures they add up.
    poe(r.peso, FormataPeso(totalPeso_, 15));
    poe(r.quantidade, AlinhaDireita(FormatFloat(",0.000", totalQuantidade_), 9));
    poe(r.graus, f.edGrau1->Text() + " " + f.edGrau2->Text());
    poe(r.pontoEmbarque, Transferencia(f, *f.edtPontoEmbarque, Campo("PONTO_EMBARQUE")));
    poe(r.remetente, Transferencia(f, *f.edtRemetente, Campo("REMETENTE")));
    poe(r.marca, Transferencia(f, *f.edtMarca, Campo("MARCA")));
    poe(r.consignatario, EditaSeNaoVazio(*f.edit_consignatario, consignatario_));
    std::string origem = Campo("ESTABELECIMENTO_ORIGEM");
    // The brand and number stand in only when the establishment field is empty, and they are
    // settled before Transferencia gets the text as its report value.
    if (origem.empty()) origem = Campo("MARCA") + " - S.I.F " + Campo("SIF");
    poe(r.origem, Transferencia(f, *f.edtEstabelecimentoOrigem, origem));
    // Reopening runs the query's statement again for each footer, so a cursor position held in
    // Q_SIF before the call is lost.
    f.Q_SIF->Close();
    f.Q_SIF->Open();
    poe(r.embarcador, Transferencia(f, *f.edtEmbarcador, Campo("EMBARCADOR")));
    poe(r.transporte, "RODOVIARIO - " + Campo("PLACA_VEICULO"));
    poe(r.destino, EditaSeNaoVazio(*f.edit_destino, Campo("DESTINO")));
    const std::string hora = HoraLacre(f);
    // An empty hour is not sent to the printer at all, unlike the copies below, which are printed
    // for any value, zero included.
    if (!hora.empty()) poe(r.horaLacre, hora);
    poe(r.lacre, Campo("NUMERO_LACRE"));
    poe(r.vias, FormataVias(f.edVias->Value()));
    // The date is read once, so day, month and year agree even if midnight passes while the footer
    // is printed.
    const TDateTime hoje = Date();
    poe(r.dia, DiaData(hoje), kEstiloData);
    poe(r.mes, MesData(hoje), kEstiloData);
    poe(r.ano, AnoData2(hoje), kEstiloData);
  }
};

}  // namespace

void ImprimeGuiaTransitoBolvane(TF_CertificadoInspecao** form) { GuiaBolvane(form).Imprime(); }
