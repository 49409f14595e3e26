/*
 * Supplies the two steps that a small-edition run leaves to its edition: reading the header values
 * and printing the footer. LeCabecalho has to run first, because the footer prints the names and
 * the issue date it stores. The footer is placed relative to the run's current line and then moves
 * that line on. Rows, columns and widths come from two constant tables, so the same class can
 * serve another certificate that brings its own.
 */
#include "printing/certificates/zandel.h"

#include "framework/string_routines.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "printing/host_forms.h"

namespace certificados {

void EdicaoZandel::LeCabecalho() {
  TF_CertificadoInspecao& f = Form();
  consignatario_ = EditaSeNaoBranco(*f.edit_consignatario, Campo("CONSIGNATARIO"));
  // The cut applies to the stored name, whether typed or from the report; a width of 0 must skip
  // it, or the name would be cut to nothing.
  if (rodape_.larguraConsignatario > 0) consignatario_ = CharCopy(consignatario_, 1, rodape_.larguraConsignatario);
  remetente_ = EditaSeNaoBranco(*f.edit_remetente, Campo("REMETENTE"));
  embarcador_ = EditaSeNaoBranco(*f.edit_embarcador, Campo("EMBARCADOR"));
  const TDateTime digitada = f.edit_data_emissao->Date();
  // A date of zero or less counts as not typed, and today's date takes its place. It is settled
  // once here, so all the footers of a run carry the same date.
  dataEmissao_ = digitada > 0 ? digitada : Date();
  destino_ = Campo("DESTINO");
}

void EdicaoZandel::ImprimeRodape() {
  TF_CertificadoInspecao& f = Form();
  const RodapeZandel& r = rodape_;
  // L is the fixed base for the items, and linha_ changes only at the end. With L at 24, the notes
  // print on row 24 and the date on row 33, and linha_ is left at 25.
  const int L = linha_;
  auto imp = [&](const ItemRodapePequeno& item, const std::string& texto, int estilo = kEstiloPadrao) {
    ImpF(L + item.linha, item.coluna, texto, estilo);
  };

  imp(r.notas, EditaSeNaoVazio(*f.edit_notas, Campo("NOTAS")));
  imp(r.serie, f.edSerie->Text());
  imp(r.peso, FormataPeso(totalPeso_, layout_.larguraPeso));
  imp(r.quantidade, AlinhaDireita(FormatFloat(",0.000", totalQuantidade_), layout_.larguraQuantidade));
  imp(r.graus, f.edGrau1->Text() + " " + f.edGrau2->Text());
  imp(r.pontoEmbarque, Transferencia(f, *f.edtPontoEmbarque, Campo("PONTO_EMBARQUE")));
  imp(r.remetente, Transferencia(f, *f.edtRemetente, remetente_));
  imp(r.marca, Transferencia(f, *f.edtMarca, Campo("MARCA")));
  std::string consignatario = EditaSeNaoVazio(*f.edit_consignatario, consignatario_);
  // Cut again because the edit box is read anew here and its text has not passed through the cut
  // in LeCabecalho.
  if (r.larguraConsignatario > 0) consignatario = CharCopy(consignatario, 1, r.larguraConsignatario);
  imp(r.consignatario, consignatario);
  std::string origem = Campo("ESTABELECIMENTO_ORIGEM");
  // Without an establishment name the origin is built from brand and number: brand X with number
  // 10 gives "X - S.I.F 10". A transfer edit is still considered afterwards.
  if (origem.empty()) origem = Campo("MARCA") + " - S.I.F " + Campo("SIF");
  imp(r.origem, Transferencia(f, *f.edtEstabelecimentoOrigem, origem));
  imp(r.embarcador, Transferencia(f, *f.edtEmbarcador, embarcador_));
  imp(r.transporte, "RODOVIARIO - " + Campo("placa_veiculo"));
  imp(r.destino, EditaSeNaoVazio(*f.edit_destino, Campo("DESTINO")));
  const std::string hora = HoraLacre(f);
  if (!hora.empty()) imp(r.horaLacre, hora);
  imp(r.lacre, Campo("NUMERO_LACRE"));
  // Zero copies leave the place blank, as an empty seal hour does above.
  if (f.edVias->Value() > 0) imp(r.vias, FormataVias(f.edVias->Value()));
  imp(r.dia, DiaData(dataEmissao_), kEstiloData);
  imp(r.mes, MesData(dataEmissao_), kEstiloData);
  imp(r.ano, AnoData2(dataEmissao_), kEstiloData);
  linha_ = L + r.avanco;
}

}  // namespace certificados

namespace {

using namespace certificados;

// Both product kinds use the same rows: ten lines from row 14 end at row 23, just above the row
// the footer counts from.
const LayoutEdicaoPequena kLayoutZandel = {
    .marcadorProdutos = "/*PRG#8936*/",
    .comestivel = {.primeiraLinha = 14, .linhasPorPagina = 10, .deslocamento = 0},
    .outro = {.primeiraLinha = 14, .linhasPorPagina = 10, .deslocamento = 0},
    .colDescricao = 5,
    .colPeso = 78,
    .colQuantidade = 95,
    .colNatureza = 111,
    .larguraPeso = 15,
    .larguraQuantidade = 9,
    .colContinua = 125,
    .separadorObs = " ",
    .rotuloObs = "OBS: ",
    .colObs = 5,
    .larguraObs = 132,
    .enchimento = "*",
};

// Rows below the line where the footer starts (row 24 on this edition).
const RodapeZandel kRodapeZandel = {
    .avanco = 1,
    .notas = {0, 20},
    .serie = {0, 54},
    .peso = {0, 78},
    .quantidade = {0, 95},
    .graus = {0, 111},
    .pontoEmbarque = {2, 25},
    .remetente = {2, 93},
    .marca = {3, 24},
    .consignatario = {3, 94},
    .origem = {4, 28},
    .embarcador = {4, 93},
    .transporte = {5, 25},
    .destino = {5, 92},
    .horaLacre = {6, 29},
    .lacre = {6, 93},
    .vias = {7, 61},
    .dia = {9, 95},
    .mes = {9, 105},
    .ano = {9, 134},
    .larguraConsignatario = 0,
};

}  // namespace

// The edition keeps a reference to the footer table, not a copy, so the table must outlive it; one
// at namespace scope does.
void ImprimeCertificadoSanitarioZandel(TF_CertificadoInspecao** form) {
  EdicaoZandel(form, kLayoutZandel, kRodapeZandel).Imprime();
}
