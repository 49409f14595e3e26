// Ravenzo guide: RDprint1, columns five to the left, body rows 11 to 22; footers of their own
// routines; memo lines printed whole in the date style.
#include "printing/guides/ravenzo.h"

#include "platform/db/query.h"
#include "printing/guides/alternative_footer.h"
#include "printing/guides/guides.h"
#include "printing/guides/ravenzo_marvek_footers.h"
#include "printing/host_forms.h"

namespace guias {

// Settles the consignee and destination before the rows are printed; the flag given to the
// constructor decides whether the form's consignee edit is consulted at all.
void GuiaRavenzo::Inicia() {
  consignatario_ = consignatarioDigitado_ ? Sobrepoe(*Form().edit_consignatario, "CONSIGNATARIO")
                                          : Campo("CONSIGNATARIO");
  destino_ = Campo("DESTINO");
}

// The unnamed argument is ignored, so footers in the body and in the observation are alike. Flags
// 1 and 0 choose the alternative routine; 1 and 1, or 0 and 0, choose rodape_.
void GuiaRavenzo::ImprimeRodape(bool) {
  TQuery& flags = *Form().Q_Verifica_Imprime_Dados;
  const bool alternativo = flags.FieldByName("IMPRIME_DADOS_CERTIFICADO")->AsFloat() == 1 &&
                           flags.FieldByName("SOMA_FRETE_NOTA")->AsFloat() == 0;
  (alternativo ? ImprimeRodapeGuiaAlternativo : rodape_)(&Form());
}

}  // namespace guias

namespace {

using namespace guias;

// Twelve rows from 11 end at row 22, just above the footer's row 23. informaHost matters here
// because the footer routines receive nothing but the form and take their totals from its fields.
const LayoutGuiaMemo kLayout = {
    .primeiraLinha = 11, .linhasPorPagina = 12, .linhasAteQuebra = 0,
    .corpo = {.colDescricao = 10, .colPeso = 68, .colQuantidade = 92, .larguraQuantidade = 9,
              .colNatureza = 108},
    .estrelasFechamento = 73, .colFechamento = 8,
    .prefixoObs = "OBS : ", .colPrefixoObs = 6, .colLinhaObs = 6,
    .formaObs = FormaLinhaObs::Inteira, .estiloObs = kEstiloData,
    .marcaLotes = true, .informaHost = true,
};

}  // namespace

void ImprimeGuiaTransitoRavenzo(TF_CertificadoInspecao** form) {
  GuiaRavenzo(form, kLayout, ImprimeRodapeGuiaRavenzo, false).Imprime();
}
