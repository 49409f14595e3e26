// Selvori sanitary inspection certificate.
#pragma once

class TF_CertificadoInspecao;

// `form` is the address of the host's variable holding its certificate form.
void ImprimeCertificadoSanitarioSelvori(TF_CertificadoInspecao** form);
