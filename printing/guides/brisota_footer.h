// Footer of the Brisota transit guide, on RDprint1 of the host form, every column moved by
// ColunaBase, rows 27 to 40. Prints the form's footer totals (QuantidadeRodape/PesoRodape) as
// the host left them; only the brand has a transfer edit. Writes nothing on the form. The year
// stands at ColunaBase + 143, which a 136-column page refuses unless the host shifts the base.
#pragma once

class TF_CertificadoInspecao;

// Takes the form itself, not the address of the host's variable.
void ImprimeRodapeGuiaBrisota(TF_CertificadoInspecao* form);
