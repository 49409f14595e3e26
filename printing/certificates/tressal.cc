/*
 * Supplies the header and footer of the Tressal certificate to the EdicaoTressal run. LeCabecalho
 * stores the party names, replacing two of them for one sender, and ImprimeRodape gathers these,
 * the page totals, the form's edits and the report's current row into one record that
 * ImprimeRodapeTressal prints.
 */
#include "printing/certificates/tressal.h"

#include <memory>

#include "platform/core/format.h"
#include "platform/db/query.h"
#include "printing/certificates/tressal_pagina.h"
#include "printing/host_forms.h"

namespace certificados {

// Uses a query of its own, so the host's report query keeps its position. The unique_ptr frees it
// even when Open throws.
std::string RazaoSocialEmpresa3() {
  auto q = std::make_unique<TQuery>();
  q->SetDatabaseName("Data_Base");
  q->SQL().Add("Select Razao_Social");
  q->SQL().Add("  from orvan_fis.empresa");
  q->SQL().Add(" where codigo_empresa = 3");
  q->Open();
  return q->FieldByName("Razao_Social")->AsString();
}

}  // namespace certificados

namespace {

using namespace certificados;

class Tressal : public EdicaoTressal {
 public:
  using EdicaoTressal::EdicaoTressal;

 protected:
  void LeCabecalho() override {
    consignatario_ = Campo("CONSIGNATARIO");
    remetente_ = Campo("REMETENTE");
    embarcador_ = Campo("EMBARCADOR");
    // The match is exact, and both names change together. Doing it here keeps the company query
    // out of the footer, which prints once per page.
    if (remetente_ == kRemetentePradomar) {
      remetente_ = RazaoSocialEmpresa3();
      embarcador_ = kEmbarcadorPradomar;
    }
  }

  // The invoice text is chosen by the caller, while the totals are read from the run's state, so
  // they must not be cleared before this call.
  void ImprimeRodape(const std::string& notas) override {
    TF_CertificadoInspecao& f = Form();
    ValoresRodapeTressal v;
    v.notas = notas;
    v.serie = f.edSerie->Text();
    v.peso = totalPeso_;
    v.quantidade = totalQuantidade_;
    v.graus = f.edGrau1->Text() + " " + f.edGrau2->Text();
    v.remetente = Transferencia(f, *f.edtRemetente, remetente_);
    v.consignatario = consignatario_;
    v.embarcador = Transferencia(f, *f.edtEmbarcador, embarcador_);
    v.meioTransporte = Campo("MEIO_TRANSPORTE");
    v.destino = Campo("DESTINO");
    v.horaLacre = TimeToStr(f.AdrockDateTimeEdit3->Time());
    v.lacre = Campo("NUMERO_LACRE");
    v.vias = FormataVias(f.edVias->Value());
    v.data = Date();
    ImprimeRodapeTressal(Impressora(), kRodapeTressal, v);
  }

 private:
  std::string consignatario_, remetente_, embarcador_;
};

}  // namespace

void ImprimeCertificadoSanitarioTressal(TF_CertificadoInspecao** form) {
  Tressal(form).Imprime();
}
