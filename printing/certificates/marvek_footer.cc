/*
 * Prints the footer block by block, each block taking its positions from one of two constant
 * tables and its values from the form's edits, flags and queries. One print helper adds ColunaBase
 * to the column and drops whatever has row 0, so the same sequence of calls serves both tables and
 * a field is left out by leaving its position empty. The company-data flag switches the company
 * fields on and chooses the transport and date positions. The report, company and flag queries
 * must already be open, as only Q_SIF is opened here.
 */
#include "printing/certificates/marvek_footer.h"

#include "framework/sql_routines.h"
#include "framework/sql_routines_db.h"
#include "framework/string_routines.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/certificates/print_rules.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;

struct Pos {
  int linha = 0;  // 0: not printed in this layout
  int coluna = 0;
};

// Positions of one layout, columns before ColunaBase.
struct LayoutMarvek {
  Pos rotuloTotais, peso, quantidade;
  int larguraQuantidade;
  Pos notas, serie, temperatura, obsGeral;
  Pos pontoEmbarque, remetente;
  Pos cidade, nomeEmpresa;  // the company's data, with IMPRIME_DADOS_CERTIFICADO = 1
  Pos marca, consignatario;
  Pos origem, embarcador, rotuloSif;
  Pos sifDados, nomeEmpresaSif;  // with IMPRIME_DADOS_CERTIFICADO = 1
  Pos listaSif;
  Pos meioTransporte, meioTransporteDados;  // without / with IMPRIME_DADOS_CERTIFICADO = 1
  Pos destino;
  Pos obs1, obs2;
  Pos horaLacre, numeroLacre, vias;
  Pos cidadeData;  // without IMPRIME_DADOS_CERTIFICADO = 1
  Pos dia, mes, ano;            // without IMPRIME_DADOS_CERTIFICADO = 1
  Pos diaDados, mesDados, anoDados;  // with IMPRIME_DADOS_CERTIFICADO = 1
};

// With no position for the loading point, sender, origin, shipper or order observation, this table
// leaves them out even when they have values.
const LayoutMarvek kLayoutA = {
    .rotuloTotais = {}, .peso = {23, 77}, .quantidade = {23, 97}, .larguraQuantidade = 10,
    .notas = {23, 30}, .serie = {23, 60}, .temperatura = {23, 113}, .obsGeral = {25, 15},
    .pontoEmbarque = {}, .remetente = {},
    .cidade = {26, 37}, .nomeEmpresa = {26, 103},
    .marca = {27, 33}, .consignatario = {27, 103},
    .origem = {}, .embarcador = {}, .rotuloSif = {},
    .sifDados = {28, 47}, .nomeEmpresaSif = {28, 103},
    .listaSif = {28, 52},
    .meioTransporte = {29, 35}, .meioTransporteDados = {29, 39},
    .destino = {29, 96},
    .obs1 = {}, .obs2 = {},
    .horaLacre = {30, 47}, .numeroLacre = {30, 100}, .vias = {31, 87},
    .cidadeData = {34, 55},
    .dia = {34, 94}, .mes = {34, 106}, .ano = {34, 135},
    .diaDados = {34, 94}, .mesDados = {34, 106}, .anoDados = {34, 135},
};

// The date moves with the company-data flag: day, month and year are on row 33 without it, and on
// row 34, 25 columns further left, with it. The company's name has no position here, so of the
// flagged company fields only the city and the SIF text appear.
const LayoutMarvek kLayoutB = {
    .rotuloTotais = {22, 80}, .peso = {22, 88}, .quantidade = {22, 107}, .larguraQuantidade = 12,
    .notas = {23, 25}, .serie = {23, 75}, .temperatura = {23, 129}, .obsGeral = {24, 5},
    .pontoEmbarque = {25, 28}, .remetente = {25, 92},
    .cidade = {26, 37}, .nomeEmpresa = {},
    .marca = {26, 27}, .consignatario = {26, 96},
    .origem = {27, 36}, .embarcador = {27, 93}, .rotuloSif = {27, 52},
    .sifDados = {28, 47}, .nomeEmpresaSif = {},
    .listaSif = {27, 58},
    .meioTransporte = {28, 27}, .meioTransporteDados = {28, 27},
    .destino = {28, 88},
    .obs1 = {29, 74}, .obs2 = {30, 74},
    .horaLacre = {29, 39}, .numeroLacre = {30, 20}, .vias = {31, 93},
    .cidadeData = {33, 71},
    .dia = {33, 109}, .mes = {33, 121}, .ano = {33, 150},
    .diaDados = {34, 84}, .mesDados = {34, 96}, .anoDados = {34, 125},
};

constexpr int kLarguraObsB = 82;

class RodapeMarvek {
 public:
  explicit RodapeMarvek(TF_CertificadoInspecao* form) : f_(*form) {}

  void Imprime() {
    // Totals: the page's, in both layouts. Copied only under "METODO_C", the other layout
    // printed whatever the host had left in the footer fields (0 on a fresh form).
    f_.QuantidadeRodape = f_.TotalQuantidade;
    f_.PesoRodape = f_.TotalPeso;
    const LayoutMarvek* L = &Layout();
    Imp(L->rotuloTotais, "Totais");
    Imp(L->peso, FormataPeso(f_.PesoRodape, 15));
    Imp(L->quantidade, FormataQuantidade(f_.QuantidadeRodape, L->larguraQuantidade));

    // Invoices, series and temperature.
    L = &Layout();
    Imp(L->notas, EditaSeNaoVazio(*f_.edit_notas, Campo("NOTAS")));
    Imp(L->serie, f_.edSerie->Text());
    Imp(L->temperatura, f_.edGrau1->Text() + " " + f_.edGrau2->Text());

    L = &Layout();
    Imp(L->obsGeral, f_.edObsGeral->Text(), kEstiloObsRodape);

    L = &Layout();
    Imp(L->pontoEmbarque, Transferencia(f_, *f_.edtPontoEmbarque, Campo("PONTO_EMBARQUE")));
    Imp(L->remetente, Remetente());

    // The company's city and name.
    L = &Layout();
    if (ImprimeDados()) {
      Imp(L->cidade, Empresa("CIDADE"));
      Imp(L->nomeEmpresa, Empresa("NOME_EMPRESA"));
    }

    // Brand and consignee.
    L = &Layout();
    Imp(L->marca, Transferencia(f_, *f_.edtMarca, MetodoC() ? std::string("MARVEK") : Campo("MARCA")));
    Imp(L->consignatario, Consignatario());

    // Origin and shipper.
    L = &Layout();
    Imp(L->origem, Transferencia(f_, *f_.edtEstabelecimentoOrigem, Campo("ESTABELECIMENTO_ORIGEM")));
    Imp(L->embarcador, Transferencia(f_, *f_.edtEmbarcador, Campo("EMBARCADOR")));
    Imp(L->rotuloSif, "S.I.F.");

    // The "S.I.F. " line.
    L = &Layout();
    if (ImprimeDados()) {
      Imp(L->sifDados, "S.I.F. " + Campo("SIF"));
      Imp(L->nomeEmpresaSif, Empresa("NOME_EMPRESA"));
    }

    // Establishment list.
    L = &Layout();
    // Reopened for every footer, so each page runs the establishment query again.
    f_.Q_SIF->Close();
    f_.Q_SIF->Open();
    if (!f_.Q_SIF->IsEmpty()) ListaSif(L->listaSif);

    // Transport and destination.
    L = &Layout();
    if (ImprimeDados()) {
      // The prefix is printed only with the flag on and outside "METODO_C"; without the flag the
      // transport goes out as stored.
      Imp(L->meioTransporteDados,
          (MetodoC() ? std::string() : std::string("Rodoviário - ")) + Campo("MEIO_TRANSPORTE"));
    } else {
      Imp(L->meioTransporte, Campo("MEIO_TRANSPORTE"));
    }
    Imp(L->destino, Destino());

    // Observation of the order (layout B).
    L = &Layout();
    // Tests the table rather than the method: an empty first position skips reading the text as
    // well as printing it.
    if (L->obs1.linha != 0) ImprimeObservacao(*L);

    // Seal time, seal number and copies.
    L = &Layout();
    const std::string hora = HoraLacre(f_);
    if (!hora.empty()) Imp(L->horaLacre, hora);
    Imp(L->numeroLacre, Campo("NUMERO_LACRE"));
    if (f_.edVias->Value() > 0) Imp(L->vias, FormataVias(f_.edVias->Value()));

    // Place and date.
    L = &Layout();
    const TDateTime data = DataEmissao();
    if (ImprimeDados()) {
      Imp(L->diaDados, DiaData(data), kEstiloData);
      Imp(L->mesDados, MesData(data), kEstiloData);
      Imp(L->anoDados, AnoData4(data), kEstiloData);
    } else {
      Imp(L->cidadeData, Empresa("CIDADE"), kEstiloData);
      Imp(L->dia, DiaData(data), kEstiloData);
      Imp(L->mes, MesData(data), kEstiloData);
      Imp(L->ano, AnoData4(data), kEstiloData);
    }
  }

 private:
  bool MetodoC() const { return VarToStr(LeConfiguracao("calculo_faturamento")) == "METODO_C"; }
  const LayoutMarvek& Layout() const { return MetodoC() ? kLayoutB : kLayoutA; }

  bool ImprimeDados() const {
    return f_.Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO")->AsFloat() == 1;
  }
  std::string Campo(const char* nome) const { return f_.Q_Relatorio->FieldByName(nome)->AsString(); }
  std::string Empresa(const char* nome) const { return f_.Q_Empresa->FieldByName(nome)->AsString(); }

  void Imp(const Pos& p, const std::string& texto, int estilo = kEstiloPadrao) const {
    // Row 0 ends here, before the printer is touched. Otherwise the offset is added: quantity
    // column 107 with a ColunaBase of -10 prints at 97.
    if (p.linha == 0) return;
    f_.RDprint1->ImpF(p.linha, f_.ColunaBase + p.coluna, texto, estilo, clNone);
  }

  std::string Remetente() const {
    // A checked CheckBox2 prints edtRemetente even when it is empty; otherwise edit_remetente and
    // the report's REMETENTE are the two candidates.
    if (f_.CheckBox2->Checked()) return f_.edtRemetente->Text();
    return EditaSeNaoVazio(*f_.edit_remetente, Campo("REMETENTE"));
  }
  std::string Consignatario() const {
    // A typed consignee wins over the Diversos flag. Without either, the name comes from the
    // form's ConsignatarioAnterior, so it does not depend on the row where the report stands.
    if (!f_.edit_consignatario->Text().empty()) return f_.edit_consignatario->Text();
    return f_.Diversos ? std::string("DIVERSOS") : f_.ConsignatarioAnterior;
  }
  std::string Destino() const {
    // Same order as for the consignee, but the last choice is the report's current row.
    if (!f_.edit_destino->Text().empty()) return f_.edit_destino->Text();
    return f_.Diversos ? std::string("DIVERSOS") : Campo("DESTINO");
  }
  TDateTime DataEmissao() const {
    const TDateTime d = f_.edit_data_emissao->Date();
    return d > 0 ? d : f_.Q_Relatorio->FieldByName("DATA_EMISSAO")->AsDateTime();
  }

  // One blank and the SIF per row, ColunaBase moving 5 to the right after each.
  void ListaSif(const Pos& p) {
    // The position stays the same and ColunaBase moves instead: from column 58 with a ColunaBase
    // of 0, three rows print at 58, 63 and 68. The saved value is put back at the end, since the
    // later blocks of the footer add ColunaBase to their own columns.
    const int32_t salvo = f_.ColunaBase;
    f_.Q_SIF->First();
    while (!f_.Q_SIF->Eof()) {
      Imp(p, " " + f_.Q_SIF->FieldByName("SIF")->AsString());
      f_.ColunaBase += 5;
      f_.Q_SIF->Next();
    }
    f_.ColunaBase = salvo;
  }

  // Two slices of 82 characters at most; the rest is not printed.
  void ImprimeObservacao(const LayoutMarvek& L) {
    std::string obs = Campo("OBSERVACAO_CERTIFICADO");
    if (Trim(obs).empty()) return;
    Imp(L.obs1, SubstituiQuebrasDeLinha(&f_, Trim(CharCopy(obs, 1, kLarguraObsB))));
    // Drops what the first row took, so the second slice starts at character 1 again: of 100
    // characters, 18 are left for the second row. A remainder of blanks alone prints nothing.
    obs = CharDelete(obs, 1, kLarguraObsB);
    if (!Trim(obs).empty()) {
      Imp(L.obs2, SubstituiQuebrasDeLinha(&f_, Trim(CharCopy(obs, 1, kLarguraObsB))));
    }
  }

  TF_CertificadoInspecao& f_;
};

}  // namespace

void ImprimeRodapeCertificadoMarvek(TF_CertificadoInspecao* form) { RodapeMarvek(form).Imprime(); }
