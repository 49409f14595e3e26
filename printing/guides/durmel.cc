/*
 * Prints a transit guide whose look is fixed by constants: the footer places feed the page model,
 * and the model feeds the layout. The one function prepares RDprint1 of the host's form and then
 * hands the form and the layout to EdicaoQuintor, which does the run. The printer settings come
 * first because the rows and columns in the layout are meant for that page size and font.
 */
#include "platform/print/rdprint.h"
#include "printing/certificates/quintor_familia.h"
#include "printing/guides/guides.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;

// Columns as on the plant's form; the model's offset of -7 moves every item to the left.
constexpr RodapeQuintor kRodapeDurmel = {.notas = {33, 25},
                                         .serie = {33, 48},
                                         .peso = {33, 75},
                                         .quantidade = {33, 93},
                                         .graus = {33, 122},
                                         .pontoEmbarque = {36, 29},
                                         .remetente = {36, 90},
                                         .marca = {38, 29},
                                         .consignatario = {38, 90},
                                         .origem = {40, 39},
                                         .embarcador = {40, 90},
                                         .transporte = {42, 32},
                                         .destino = {42, 90},
                                         .horaLacre = {44, 49},
                                         .lacre = {44, 90},
                                         .vias = {46, 88},
                                         .cidade = {49, 40},
                                         .dia = {49, 80},
                                         .mes = {49, 90},
                                         .ano = {49, 130}};

// The body takes 14 rows from row 17, so it ends at row 30 and stays clear of the footer, which
// starts at row 33. Weight and quantity use columns 75 and 93 here and in the footer, which keeps
// the totals under their columns; change both together.
constexpr ModeloQuintor kModeloDurmel = {.primeiraLinha = 17,
                                         .linhasPorPagina = 14,
                                         .colDescricao = 8,
                                         .colPeso = 75,
                                         .colQuantidade = 93,
                                         .colNatureza = 115,
                                         .rodape = kRodapeDurmel,
                                         .deslocamento = -7};

// Both product kinds get the same model, so the choice between them moves nothing on this form. A
// weight 15 wide from column 75 ends at 89, before the quantity at 93.
const LayoutQuintor kLayoutDurmel = {
    .comestivel = kModeloDurmel,
    .outro = kModeloDurmel,
    .larguraPeso = 15,
    .larguraQuantidade = 10,
    .larguraCidade = 30,
    .colObs = 8,
    .larguraObs = 131,
    .enchimento = U'x',
    .maxLinhasReserva = 8,
    .campoPlacas = "PLACAS",
    .marcadorLotes = "",
    .dataEmissaoDoRelatorio = true,
};

}  // namespace

// Both *form and its RDprint1 must exist, as they are dereferenced without a test.
void ImprimeGuiaTransitoDurmel(TF_CertificadoInspecao** form) {
  // The plant's form is a long page at 8 lines per inch; set before the edible check, so the
  // host's printer keeps it even when the print is refused.
  TRDprint& p = *(*form)->RDprint1;
  p.SetTamanhoQteLinhas(48);
  p.SetTamanhoQteColunas(136);
  p.SetTamanhoQteLPP(TTamanhoQteLPP::Oito);
  p.SetFonteTamanhoPadrao(TFonteTamanhoPadrao::S17cpp);
  EdicaoQuintor(form, kLayoutDurmel).Imprime();
}
