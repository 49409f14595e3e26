// Page footers of the Ravenzo and Marvek transit guides, on RDprint1 of the host form, every
// column moved by the form's ColunaBase. Both have a "METODO_C" mode (calculo_faturamento,
// read afresh at every test): it first copies TotalQuantidade/TotalPeso into the footer totals
// (QuantidadeRodape/PesoRodape), lists the establishment numbers as ",SIF", prints the origin and
// two lines of the order's observation, and moves the place and date. Q_SIF is reopened;
// ColunaBase is unchanged afterwards. They never start a page. Errors propagate.
#pragma once

class TF_CertificadoInspecao;

// Both take the form itself, not the address of the host's variable.
void ImprimeRodapeGuiaRavenzo(TF_CertificadoInspecao* form);
void ImprimeRodapeGuiaMarvek(TF_CertificadoInspecao* form);
