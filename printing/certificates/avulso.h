// Stand-alone sanitary inspection certificate: every value comes from what the user typed into
// the host's stand-alone form and its item grid; printed on that form's RDprint1 with the
// Tressal page. Runs no SQL, checks and marks nothing.
#pragma once

class TF_CertificadoInspecaoAvulsa;

// `form` is the address of the host's variable holding its stand-alone certificate form.
void ImprimeCertificadoSanitarioAvulso(TF_CertificadoInspecaoAvulsa** form);
