// Quintor Brisota guide: the Quintor family's flow on the family's own page (body rows 16 to 33,
// footer on rows 35 to 50) in both copies of the sequence, with the edition's marker in the
// product-class query and the batch marking. The edible copy moves two footer items.
#include "printing/certificates/quintor_familia.h"
#include "printing/guides/guides.h"

namespace {

using namespace certificados;

const LayoutQuintor kLayoutQuintorBrisotaGuia = {
    .comestivel = kPaginaQuintorComestivel,
    .outro = kPaginaQuintorComestivel,
    .campoPlacas = "PLACAS",
    .marcadorLotes = "/*PRG# 8273*/",
    .marcadorLotesUpdate = "/*PRG# 8273*/",
    .marcadorProdutos = "/*PRG# 8273*/",
};

class GuiaQuintorBrisota : public EdicaoQuintor {
 public:
  explicit GuiaQuintorBrisota(TF_CertificadoInspecao** form)
      : EdicaoQuintor(form, kLayoutQuintorBrisotaGuia) {}

 protected:
  // The edible copy prints the date line a row lower at a break of the closing phase, and the
  // year at column 148 on the last page when the company prints its certificate data.
  void AjustaRodape(ItensRodape& it, LugarRodape lugar) override {
    if (!comestivel_) return;
    if (lugar == LugarRodape::QuebraFechamento) {
      for (ItemRodape* item : {&it.cidade, &it.dia, &it.mes, &it.ano}) item->pos.linha = 51;
    }
    if (lugar == LugarRodape::Fim && ImprimeDados()) it.ano.pos.coluna = 148;
  }
};

}  // namespace

void ImprimeGuiaTransitoQuintorBrisota(TF_CertificadoInspecao** form) {
  GuiaQuintorBrisota(form).Imprime();
}
