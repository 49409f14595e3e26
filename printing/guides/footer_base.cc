/*
 * Turns footer places and form values into print calls on RDprint1, with typed edits winning over
 * stored values.
 */
#include "printing/guides/footer_base.h"

#include "framework/string_routines.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/host_forms.h"

namespace guias {

using namespace certificados;

// A default Pos has row 0, so a place left unset in a layout drops its item. With ColunaBase 2,
// column 10 prints at 12.
void RodapeForm::Imp(const Pos& p, const std::string& texto, int estilo) const {
  if (p.linha == 0) return;
  f_.RDprint1->ImpF(p.linha, f_.ColunaBase + p.coluna, texto, estilo, clNone);
}

std::string RodapeForm::Campo(const char* nome) const {
  return f_.Q_Relatorio->FieldByName(nome)->AsString();
}

std::string RodapeForm::Consignatario() const {
  // The text is not trimmed, so an edit holding just blanks counts as typed.
  if (!f_.edit_consignatario->Text().empty()) return f_.edit_consignatario->Text();
  return f_.Diversos ? std::string("DIVERSOS") : f_.ConsignatarioAnterior;
}

std::string RodapeForm::Destino() const {
  if (!f_.edit_destino->Text().empty()) return f_.edit_destino->Text();
  return f_.Diversos ? std::string("DIVERSOS") : Campo("DESTINO");
}

void RodapeForm::LocalData(const Pos& cidade, const Pos& dia, const Pos& mes, const Pos& ano,
                           bool anoQuatroDigitos) const {
  // Read once, so day, month and year belong to the same date even around midnight.
  const TDateTime hoje = Date();
  Imp(cidade, AlinhaDireita(Campo("CIDADE"), 24), kEstiloData);
  Imp(dia, DiaData(hoje), kEstiloData);
  Imp(mes, MesData(hoje), kEstiloData);
  Imp(ano, anoQuatroDigitos ? AnoData4(hoje) : AnoData2(hoje), kEstiloData);
}

}  // namespace guias
