// Quintor sanitary inspection certificate, printed on RDprint1 of the host form.
#pragma once

class TF_CertificadoInspecao;

// `form` is the address of the host's variable holding its certificate form.
void ImprimeCertificadoSanitarioQuintor(TF_CertificadoInspecao** form);
