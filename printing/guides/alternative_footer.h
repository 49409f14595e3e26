// The second footer layout of the Ravenzo and Marvek transit guides (companies that print
// their certificate data without adding the freight), on RDprint1 of the host form, every
// column moved by ColunaBase, rows 22 to 36. Prints the fixed firm word "MARVEK" whichever
// edition calls it; no billing-method variant, no transfer edits; writes nothing on the form.
#pragma once

class TF_CertificadoInspecao;

// Takes the form itself, not the address of the host's variable.
void ImprimeRodapeGuiaAlternativo(TF_CertificadoInspecao* form);
