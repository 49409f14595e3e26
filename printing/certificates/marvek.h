// Marvek sanitary inspection certificate.
#pragma once

class TF_CertificadoInspecao;

// `form` is the address of the host's variable holding its certificate form.
void ImprimeCertificadoSanitarioMarvek(TF_CertificadoInspecao** form);
