// What the guide page footers called with the form object share: printing on RDprint1 with
// every column moved by the form's ColunaBase, report columns of the current row, and the
// consignee and destination rules (typed edit, else "DIVERSOS", else the form's value).
#pragma once
#include <string>

#include "printing/certificates/print_rules.h"
#include "platform/core/datetime.h"

class TF_CertificadoInspecao;

namespace guias {

// A place of a footer item; row 0 means not printed.
struct Pos {
  int linha = 0;
  int coluna = 0;
};

class RodapeForm {
 public:
  explicit RodapeForm(TF_CertificadoInspecao* form) : f_(*form) {}

 protected:
  // Column = ColunaBase + p.coluna.
  void Imp(const Pos& p, const std::string& texto, int estilo = kEstiloPadrao) const;
  std::string Campo(const char* nome) const;
  // edit_consignatario when not empty; "DIVERSOS" when Diversos; else ConsignatarioAnterior.
  std::string Consignatario() const;
  // edit_destino when not empty; "DIVERSOS" when Diversos; else DESTINO.
  std::string Destino() const;
  // City right-aligned to 24, day, month name and year of today's date, in the date style.
  void LocalData(const Pos& cidade, const Pos& dia, const Pos& mes, const Pos& ano,
                 bool anoQuatroDigitos) const;

  TF_CertificadoInspecao& f_;
};

}  // namespace guias
