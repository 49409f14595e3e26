// Page footer of the Marvek certificate, on RDprint1 of the host form, at fixed rows 22 to 34,
// every column shifted by the form's ColunaBase. Two layouts: B when the billing method
// (`calculo_faturamento`) is "METODO_C", A otherwise; the method is read afresh for every block.
// Leaves ColunaBase as it found it; in both layouts it first copies TotalQuantidade/TotalPeso
// into QuantidadeRodape/PesoRodape and prints those. Reopens Q_SIF. Does not move the caller's line nor break pages.
#pragma once

class TF_CertificadoInspecao;

// Takes the form itself, not the address of the host's variable.
void ImprimeRodapeCertificadoMarvek(TF_CertificadoInspecao* form);
