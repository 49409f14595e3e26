// Transit guide editions of the frame family. Each takes the address of the host's variable
// that holds its certificate form, prints on the print job the host opened on the printer the
// edition uses (RDprint2: Holvast, Ferdal, Ferdal Para; RDprint1: the others), and returns; the
// host closes the job. Failures travel to the host with the pages printed so far.
#pragma once

class TF_CertificadoInspecao;

void ImprimeGuiaTransitoHolvast(TF_CertificadoInspecao** form);
void ImprimeGuiaTransitoFerdal(TF_CertificadoInspecao** form);
void ImprimeGuiaTransitoFerdalPara(TF_CertificadoInspecao** form);
void ImprimeGuiaTransitoRavenzo(TF_CertificadoInspecao** form);
void ImprimeGuiaTransitoRavenzoQuelinda(TF_CertificadoInspecao** form);
void ImprimeGuiaTransitoBrisota(TF_CertificadoInspecao** form);
void ImprimeGuiaTransitoMarvek(TF_CertificadoInspecao** form);
void ImprimeGuiaTransitoSelvori(TF_CertificadoInspecao** form);
void ImprimeGuiaTransitoZandel(TF_CertificadoInspecao** form);
void ImprimeGuiaTransitoKelvora(TF_CertificadoInspecao** form);

// The Quintor family's guides print on RDprint1 and mark the lots of every printed line; with
// no product for the first order they show "Não há produtos para imprimir!" and raise the
// silent abort before anything is printed. Durmel first sets RDprint1 to 48 lines of 136
// columns at 8 lines per inch and 17 cpi and leaves it so, also when the print is refused.
void ImprimeGuiaTransitoQuintor(TF_CertificadoInspecao** form);
void ImprimeGuiaTransitoQuintorBrisota(TF_CertificadoInspecao** form);
void ImprimeGuiaTransitoQuintorLoreda(TF_CertificadoInspecao** form);
void ImprimeGuiaTransitoDurmel(TF_CertificadoInspecao** form);

// Tressal: one guide on RDprint2 for the orders of key 0, from the edition's own report
// statement (left on the host's Q_Relatorio); no edible check, no lot marking.
void ImprimeGuiaTransitoTressal(TF_CertificadoInspecao** form);

// Tressal north: RDprint2, the host's report as it stands; the memo keeps the filler and its
// first 8 lines after the call.
void ImprimeGuiaTransitoTressalNorte(TF_CertificadoInspecao** form);

// Capvela: RDprint2 set to 68 lines at 8 lines per inch and 17 cpi (left so); the memo is
// extended with the order's observation for the print and given back trimmed, also on failure;
// Diversos and DiversosAvaliado end false.
void ImprimeGuiaTransitoCapvela(TF_CertificadoInspecao** form);

// Norvika: writes the orders selected in DBGrid2 under key 0, gives Q_Relatorio the edition's
// statement (left so) and prints one guide per invoice on RDprint2; the memo keeps the filler
// and its first 10 lines after the call.
void ImprimeGuiaTransitoNorvika(TF_CertificadoInspecao** form);

// Bolvane: the small editions' flow on RDprint1 (edible check, lot marking of the orders of
// key 0 once, "CONTINUA..." at page breaks), dated the day of printing.
void ImprimeGuiaTransitoBolvane(TF_CertificadoInspecao** form);

class TF_CertificadoInspecaoAvulsa;

// Stand-alone guide: the items and typed values of the host's stand-alone form, on its
// RDprint1; no SQL of its own.
void ImprimeGuiaTransitoAvulso(TF_CertificadoInspecaoAvulsa** form);
