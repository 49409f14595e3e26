// Zandel sanitary inspection certificate, and the Zandel-style small edition that the Kelvora
// certificate shares: header values with the host's overrides, a footer whose rows follow the
// run's current line and move it.
#pragma once
#include <string>

#include "printing/certificates/small_edition.h"

class TF_CertificadoInspecao;

// `form` is the address of the host's variable holding its certificate form.
void ImprimeCertificadoSanitarioZandel(TF_CertificadoInspecao** form);

namespace certificados {

// A footer item: its row below the line where the footer starts, and its column.
struct ItemRodapePequeno {
  int linha, coluna;
};

struct RodapeZandel {
  int avanco;  // lines the footer moves the run's current line
  ItemRodapePequeno notas, serie, peso, quantidade, graus;
  ItemRodapePequeno pontoEmbarque, remetente, marca, consignatario, origem, embarcador;
  ItemRodapePequeno transporte, destino, horaLacre, lacre, vias, dia, mes, ano;
  int larguraConsignatario;  // the consignee is cut to this many characters; 0 keeps it whole
};

class EdicaoZandel : public EdicaoPequena {
 public:
  EdicaoZandel(TF_CertificadoInspecao** form, const LayoutEdicaoPequena& layout, const RodapeZandel& rodape)
      : EdicaoPequena(form, layout), rodape_(rodape) {}

 protected:
  void LeCabecalho() override;
  void ImprimeRodape() override;

 private:
  const RodapeZandel& rodape_;
  std::string remetente_, embarcador_;
  TDateTime dataEmissao_ = 0;
};

}  // namespace certificados
