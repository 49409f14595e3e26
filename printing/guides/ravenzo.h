// The Ravenzo guide flow, which the Marvek guide follows step for step with its own page,
// columns, consignee override and footer routine: body on RDprint1, batch marking, the host's
// working fields kept current for the footer routines, and at every page end the alternative
// footer when the company prints its certificate data without the freight, else the edition's.
#pragma once
#include "printing/guides/guide_frame.h"
#include "printing/host_forms.h"

namespace guias {

class GuiaRavenzo : public GuiaLinhasMemo {
 public:
  using Rodape = void (*)(TF_CertificadoInspecao* form);
  GuiaRavenzo(TF_CertificadoInspecao** form, const LayoutGuiaMemo& layout, Rodape rodape,
              bool consignatarioDigitado)
      : GuiaLinhasMemo(form, &TF_CertificadoInspecao::RDprint1, layout),
        rodape_(rodape),
        consignatarioDigitado_(consignatarioDigitado) {}

 protected:
  void Inicia() override;
  void ImprimeRodape(bool naObservacao) override;

 private:
  Rodape rodape_;
  bool consignatarioDigitado_;
};

}  // namespace guias
