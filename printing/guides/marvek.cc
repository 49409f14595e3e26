// Marvek guide: the Ravenzo flow with body rows 13 to 21, its own columns, the typed consignee
// and the Marvek footer routine.
#include "printing/guides/guides.h"
#include "printing/guides/ravenzo.h"
#include "printing/guides/ravenzo_marvek_footers.h"

namespace {

using namespace guias;

const LayoutGuiaMemo kLayout = {
    .primeiraLinha = 13, .linhasPorPagina = 9, .linhasAteQuebra = 0,
    .corpo = {.colDescricao = 10, .colPeso = 71, .colQuantidade = 92, .larguraQuantidade = 9,
              .colNatureza = 108},
    .estrelasFechamento = 73, .colFechamento = 8,
    .prefixoObs = "OBS : ", .colPrefixoObs = 6, .colLinhaObs = 6,
    .formaObs = FormaLinhaObs::Inteira, .estiloObs = kEstiloData,
    .marcaLotes = true, .informaHost = true,
};

}  // namespace

void ImprimeGuiaTransitoMarvek(TF_CertificadoInspecao** form) {
  GuiaRavenzo(form, kLayout, ImprimeRodapeGuiaMarvek, true).Imprime();
}
