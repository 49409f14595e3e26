/*
 * Prints the footer of a guide page in one fixed sequence of items, with the positions taken from
 * one of two tables, so both editions share the same logic. Values come from the report's current
 * row, the form's edits and the form's working fields, which therefore have to be current before
 * the call. The METODO_C mode selects other positions, refreshes the footer totals first, and adds
 * the origin from the report and the observation rows. The list of S.I.F. numbers borrows the
 * form's ColunaBase as a moving offset and returns it before the next item.
 */
#include "printing/guides/ravenzo_marvek_footers.h"

#include "framework/string_routines.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "printing/guides/footer_base.h"
#include "printing/guides/guide_frame.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;
using guias::Pos;

// Positions before ColunaBase; "M" for the METODO_C mode.
struct LayoutRodape {
  Pos notas, serie, peso, quantidade, temperatura;
  Pos pontoEmbarque, remetente, marca, consignatario, origem;
  // The list has one row for both modes. colSifM is its start in METODO_C mode, which prints no
  // label; colRotuloSif and colSif serve the other mode.
  int linhaSif, colSifM, colRotuloSif, colSif;
  Pos embarcador, meioTransporte, destino, numeroLacre, horaLacre;
  Pos viasM, vias;
  Pos obs1, obs2;
  Pos cidadeM, diaM, mesM, anoM;
  Pos cidade, dia, mes, ano;
};

// Both modes leave rows 30 and 31 free of other items. Outside METODO_C the year is placed one row
// below the rest of the date.
const LayoutRodape kRavenzo = {
    .notas = {23, 25}, .serie = {23, 55}, .peso = {23, 71}, .quantidade = {23, 92},
    .temperatura = {23, 107},
    .pontoEmbarque = {24, 31}, .remetente = {24, 95}, .marca = {25, 28},
    .consignatario = {25, 98}, .origem = {26, 39},
    .linhaSif = 26, .colSifM = 52, .colRotuloSif = 45, .colSif = 50,
    .embarcador = {26, 97}, .meioTransporte = {27, 30}, .destino = {27, 92},
    .numeroLacre = {28, 96}, .horaLacre = {28, 40},
    .viasM = {29, 80}, .vias = {29, 75},
    .obs1 = {30, 15}, .obs2 = {31, 15},
    .cidadeM = {32, 25}, .diaM = {32, 77}, .mesM = {32, 95}, .anoM = {32, 126},
    .cidade = {33, 45}, .dia = {33, 86}, .mes = {33, 96}, .ano = {34, 125},
};

// Row 32 holds both vias and obs1, but they belong to different modes: METODO_C prints the
// observation there and puts the copies at viasM, on row 31. The date positions outside METODO_C
// equal those of kRavenzo.
const LayoutRodape kMarvek = {
    .notas = {23, 25}, .serie = {23, 49}, .peso = {23, 71}, .quantidade = {23, 92},
    .temperatura = {23, 107},
    .pontoEmbarque = {26, 31}, .remetente = {26, 95}, .marca = {27, 28},
    .consignatario = {27, 98}, .origem = {28, 39},
    .linhaSif = 28, .colSifM = 52, .colRotuloSif = 52, .colSif = 58,
    .embarcador = {28, 97}, .meioTransporte = {29, 30}, .destino = {29, 92},
    .numeroLacre = {30, 96}, .horaLacre = {31, 40},
    .viasM = {31, 80}, .vias = {32, 75},
    .obs1 = {32, 15}, .obs2 = {33, 15},
    .cidadeM = {34, 45}, .diaM = {34, 90}, .mesM = {34, 100}, .anoM = {34, 130},
    .cidade = {33, 45}, .dia = {33, 86}, .mes = {33, 96}, .ano = {34, 125},
};

// Two rows of this width show the first 164 characters of an observation; what follows is not
// printed.
constexpr int kLarguraObs = 82;

class RodapeRavenzoMarvek : public guias::RodapeForm {
 public:
  RodapeRavenzoMarvek(TF_CertificadoInspecao* form, const LayoutRodape& layout)
      : RodapeForm(form), L(layout) {}

  void Imprime() {
    // In METODO_C mode the running totals become the footer's figures, and stay in the form
    // afterwards. In the other mode the footer prints whatever PesoRodape and QuantidadeRodape
    // already hold.
    if (M()) {
      f_.QuantidadeRodape = f_.TotalQuantidade;
      f_.PesoRodape = f_.TotalPeso;
    }
    const bool marcado = f_.CheckBox2->Checked();
    Imp(L.notas, EditaSeNaoVazio(*f_.edit_notas, Campo("NOTAS")));
    Imp(L.serie, f_.edSerie->Text());
    Imp(L.peso, FormataPeso(f_.PesoRodape, 15));
    Imp(L.quantidade, FormataQuantidade(f_.QuantidadeRodape, 9));
    Imp(L.temperatura, f_.edGrau1->Text() + " " + f_.edGrau2->Text());
    Imp(L.pontoEmbarque, Transferencia(f_, *f_.edtPontoEmbarque, Campo("PONTO_EMBARQUE")));
    Imp(L.remetente, Transferencia(f_, *f_.edtRemetente, Campo("REMETENTE")));
    Imp(L.marca, Transferencia(f_, *f_.edtMarca, Campo("MARCA")));
    Imp(L.consignatario, Consignatario());
    // A ticked box prints the typed origin even when it is empty. Unticked, the origin is printed
    // in METODO_C mode alone; the other mode leaves its place blank and goes on to the S.I.F. list
    // on the same row.
    if (marcado) {
      Imp(L.origem, f_.edtEstabelecimentoOrigem->Text());
    } else if (M()) {
      std::string origem = Campo("ESTABELECIMENTO_ORIGEM");
      if (origem.empty()) origem = Campo("MARCA") + " - S.I.F " + Campo("SIF");
      Imp(L.origem, origem);
    }

    // Reopened so that this footer lists the rows as they are now, not those fetched for an
    // earlier page.
    f_.Q_SIF->Close();
    f_.Q_SIF->Open();
    ListaSif();

    Imp(L.embarcador, Transferencia(f_, *f_.edtEmbarcador, Campo("EMBARCADOR")));
    Imp(L.meioTransporte, Campo("MEIO_TRANSPORTE"));
    Imp(L.destino, Destino());
    Imp(L.numeroLacre, Campo("NUMERO_LACRE"));
    const std::string hora = HoraLacre(f_);
    if (!hora.empty()) Imp(L.horaLacre, hora);
    Imp(M() ? L.viasM : L.vias, FormataVias(f_.edVias->Value()));

    if (M()) Observacao();

    if (M()) {
      LocalData(L.cidadeM, L.diaM, L.mesM, L.anoM, true);
    } else {
      LocalData(L.cidade, L.dia, L.mes, L.ano, true);
    }
  }

 private:
  bool M() const { return guias::MetodoC(); }

  // Five columns apart whatever their length, through ColunaBase, which is put back after.
  void ListaSif() {
    // Read once, so that label, start column and separator agree for the whole list.
    const bool m = M();
    if (!m) Imp({L.linhaSif, L.colRotuloSif}, "S.I.F.");
    const Pos p{L.linhaSif, m ? L.colSifM : L.colSif};
    const int32_t salvo = f_.ColunaBase;
    f_.Q_SIF->First();
    while (!f_.Q_SIF->Eof()) {
      // p stays fixed and ColunaBase moves: Ravenzo outside METODO_C, with a base of 0, starts its
      // entries at columns 50, 55 and 60. The separator takes one of the five columns, so a number
      // of four digits fills its place.
      Imp(p, (m ? "," : " ") + f_.Q_SIF->FieldByName("SIF")->AsString());
      f_.ColunaBase += 5;
      f_.Q_SIF->Next();
    }
    // The shipper and all later items use the same base; after three numbers they would otherwise
    // land 15 columns too far right.
    f_.ColunaBase = salvo;
  }

  // Called in METODO_C mode only. A blank text prints nothing, and the second row is printed only
  // if something other than blanks is left.
  void Observacao() {
    std::string obs = Campo("OBSERVACAO_CERTIFICADO");
    if (Trim(obs).empty()) return;
    // The cut counts the characters as stored, before trimming and before line breaks are
    // replaced: a text of 100 characters gives slices of 82 and 18.
    Imp(L.obs1, SubstituiQuebrasDeLinha(&f_, Trim(CharCopy(obs, 1, kLarguraObs))));
    obs = CharDelete(obs, 1, kLarguraObs);
    if (!Trim(obs).empty()) Imp(L.obs2, SubstituiQuebrasDeLinha(&f_, Trim(CharCopy(obs, 1, kLarguraObs))));
  }

  // Held by reference, so the table has to outlive the object; both tables are constants of this
  // namespace.
  const LayoutRodape& L;
};

}  // namespace

void ImprimeRodapeGuiaRavenzo(TF_CertificadoInspecao* form) { RodapeRavenzoMarvek(form, kRavenzo).Imprime(); }

void ImprimeRodapeGuiaMarvek(TF_CertificadoInspecao* form) { RodapeRavenzoMarvek(form, kMarvek).Imprime(); }
