/*
 * Runs a whole certificate from Imprime, which picks the page model first because every later
 * position and limit depends on it. Reserva turns the observation's length into limite_, the row
 * that separates records and filler from observation slices. From there linha_ tracks the next row
 * to print and obs_ the text still to print, and the record loop and the closing loop both work on
 * them. Footers are first collected as items, then offered to the edition, then printed.
 */
#include "printing/certificates/quintor_familia.h"

#include "framework/string_routines.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/host_forms.h"

namespace certificados {

TQuery& EdicaoQuintor::Relatorio() const { return *Form().Q_Relatorio; }

TRDprint& EdicaoQuintor::Impressora() const { return *Form().RDprint1; }

void EdicaoQuintor::ImpF(Posicao p, const std::string& texto) const {
  // Only the column is shifted: with an offset of 4, column 8 prints at 12 and the row stays.
  Impressora().ImpF(p.linha, modelo_->deslocamento + p.coluna, texto, kEstiloPadrao, clNone);
}

std::string EdicaoQuintor::Campo(const char* nome) const {
  return Relatorio().FieldByName(nome)->AsString();
}

void EdicaoQuintor::Imprime() {
  comestivel_ = VerificaProdutosPedido(Relatorio().FieldByName("SEQUENCIAL_PEDIDO")->AsInteger(),
                                       layout_.marcadorProdutos);
  AposVerificacao();
  // The model is taken after the hook, so an edition that changes comestivel_ in AposVerificacao
  // still gets the matching page.
  modelo_ = comestivel_ ? &layout_.comestivel : &layout_.outro;
  const int P = modelo_->primeiraLinha;
  const int N = modelo_->linhasPorPagina;
  const std::string sqlLotes = SqlMarcaLotesItem(layout_.marcadorLotes, layout_.marcadorLotesUpdate);
  linha_ = P;
  registros_ = 0;
  reservadas_ = 0;
  limite_ = P;
  totalPeso_ = 0;
  totalQuantidade_ = 0;

  Relatorio().First();
  // Needs the report on its first record, as do the observation and the reservation, which must be
  // settled before any body line is printed.
  LeCabecalho();
  obs_ = Observacao();
  Reserva(CharLength(obs_));

  while (!Relatorio().Eof()) {
    ++registros_;
    MarcaLotesItem(Form(), Relatorio().FieldByName("SEQUENCIAL_PEDIDO")->AsInteger(),
                   Relatorio().FieldByName("SEQUENCIAL_PRODUTO")->AsInteger(), sqlLotes);
    // registros_ counts the whole document, not the page. Testing before printing means a full
    // page is broken only when another record follows; otherwise the final footer closes it.
    if (registros_ + reservadas_ > N && linha_ - P == N) QuebraPagina(LugarRodape::QuebraRegistros);
    ImprimeCorpo();
    totalQuantidade_ += Relatorio().FieldByName("QUANTIDADE")->AsFloat();
    totalPeso_ += Relatorio().FieldByName("PESO")->AsFloat();
    // The report moves on before the evaluation below, which compares against the next record.
    Relatorio().Next();
    ++linha_;
    AvaliaConsignatarioDestinoDiversos(&Form());
    // The record that fills the lines above the reserved ones prints the observation there.
    AvancoDoLaco avanco(linha_, CharLength(obs_));
    // On the edible Quintor page (P 16, N 18), 250 characters reserve 3 lines and set limite_ to
    // 30: record 15 prints on row 30 and the slices on rows 31 to 33.
    while (!obs_.empty() && registros_ == N - reservadas_ && linha_ > limite_ && linha_ - P < N) {
      ImprimeFatiaObs();
      avanco.Passo(linha_, CharLength(obs_));
    }
  }

  // With lines reserved, equality means the text has just been printed below the last record, and
  // reading it again would print it twice.
  if (registros_ != N - reservadas_) {
    obs_ = Observacao();
    // Without reserved lines every body line up to the page's last is a filler row, so a text
    // that only the last record brings would start page after page of filler rows and never be
    // printed: it reserves its own lines instead.
    if (!obs_.empty() && reservadas_ == 0 && limite_ == P + N - 1) Reserva(CharLength(obs_));
  }

  AvancoDoLaco avanco(linha_, CharLength(obs_));
  // Goes on until the text is used up and the page is full. With 3 reserved lines and 17 records
  // on the last edible page, one slice fits on row 33; the next page gets filler on rows 16 to 30
  // and the rest of the text below.
  while (!obs_.empty() || linha_ - P < N) {
    if (!obs_.empty() && linha_ - P == N) {
      avanco.NovaPagina(CharLength(obs_));
      QuebraPagina(LugarRodape::QuebraFechamento);
      if (reservadas_ > 0) limite_ = P + N - 1 - reservadas_;
    }
    if (linha_ - P < N && linha_ <= limite_) {
      ImpF({linha_, layout_.colObs}, StringOfChar(layout_.enchimento, layout_.larguraObs));
      ++linha_;
    }
    if (linha_ > limite_ && linha_ - P < N) ImprimeFatiaObs();
    avanco.Passo(linha_, CharLength(obs_));
  }
  ImprimeRodape(LugarRodape::Fim);
}

// These values hold for the whole run, so later records do not change them in the footers.
void EdicaoQuintor::LeCabecalho() {
  TF_CertificadoInspecao& f = Form();
  consignatario_ = EditaSeNaoBranco(*f.edit_consignatario, Campo("CONSIGNATARIO"));
  embarcador_ = EditaSeNaoBranco(*f.edit_embarcador, Campo("EMBARCADOR"));
  remetente_ = EditaSeNaoBranco(*f.edit_remetente, Campo("REMETENTE"));
  const TDateTime digitada = f.edit_data_emissao->Date();
  if (digitada > 0) {
    dataEmissao_ = digitada;
  } else {
    dataEmissao_ = layout_.dataEmissaoDoRelatorio
                       ? Relatorio().FieldByName("DATA_EMISSAO")->AsDateTime()
                       : Date();
  }
}

std::string EdicaoQuintor::Observacao() const {
  const std::string memo = Form().Memo1->Text();
  // The outer trim removes breaks only at the ends. An untrimmed memo "A\r\n" with report text "B"
  // gives "A\r\n B", 5 characters instead of the 3 of "A B", and that length feeds Reserva.
  return Trim((layout_.memoSemTrim ? memo : Trim(memo)) + " " + Campo("OBSERVACAO_CERTIFICADO"));
}

void EdicaoQuintor::Reserva(int64_t comprimento) {
  const int P = modelo_->primeiraLinha;
  const int N = modelo_->linhasPorPagina;
  const int64_t largura = layout_.larguraObs;
  if (comprimento == 0) {
    reservadas_ = 0;
    limite_ = P + N - 1;
  } else if ((comprimento == 1 && layout_.umCaractereNaoReserva) ||
             comprimento > largura * layout_.maxLinhasReserva) {
    // Reserves nothing: the text follows the records directly, without filler rows.
    reservadas_ = 0;
    limite_ = P;
  } else {
    // Rounds up to whole slices: 120 characters take 1 line, 121 take 2. With the default 8
    // slices, 960 characters still reserve lines and 961 do not.
    reservadas_ = static_cast<int>((comprimento + largura - 1) / largura);
    limite_ = P + N - 1 - reservadas_;
  }
}

void EdicaoQuintor::QuebraPagina(LugarRodape lugar) {
  // The footer belongs to the page being closed, so it must print before NovaPagina and before the
  // totals are cleared; each footer then shows its own page's totals.
  ImprimeRodape(lugar);
  linha_ = modelo_->primeiraLinha;
  Impressora().NovaPagina();
  totalPeso_ = 0;
  totalQuantidade_ = 0;
}

void EdicaoQuintor::ImprimeCorpo() {
  const ModeloQuintor& m = *modelo_;
  ImpF({linha_, m.colDescricao}, Campo("DESCRICAO"));
  ImpF({linha_, m.colPeso},
       FormataPeso(Relatorio().FieldByName("PESO")->AsFloat(), layout_.larguraPeso));
  ImpF({linha_, m.colQuantidade},
       FormataQuantidade(Relatorio().FieldByName("QUANTIDADE")->AsFloat(), layout_.larguraQuantidade));
  ImpF({linha_, m.colNatureza}, Campo("NATUREZA_VOLUME"));
}

void EdicaoQuintor::ImprimeFatiaObs() {
  // Once the text is used up the remaining reserved lines stay empty.
  const std::string fatia = Trim(CharCopy(obs_, 1, layout_.larguraObs));
  if (!fatia.empty()) ImpF({linha_, layout_.colObs}, SubstituiQuebrasDeLinha(&Form(), fatia));
  // The text advances by the full slice width even when the trimmed slice is shorter or blank, and
  // the row always moves on.
  obs_ = CharDelete(obs_, 1, layout_.larguraObs);
  ++linha_;
}

// Changes only the three texts, so an edition can call it again from AjustaRodape with another
// date and keep the positions.
void EdicaoQuintor::DataNoRodape(ItensRodape& itens, TDateTime data) const {
  itens.dia.texto = DiaData(data);
  itens.mes.texto = MesData(data);
  itens.ano.texto = layout_.anoDoisDigitos ? AnoData2(data) : AnoData4(data);
}

bool EdicaoQuintor::ImprimeDados() const {
  return Form().Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO")->AsFloat() == 1;
}

void EdicaoQuintor::ImprimeRodape(LugarRodape lugar) {
  TF_CertificadoInspecao& f = Form();
  const RodapeQuintor& r = modelo_->rodape;
  ItensRodape it;
  auto poe = [](ItemRodape& item, Posicao pos, std::string texto) {
    item.pos = pos;
    item.texto = std::move(texto);
  };

  poe(it.notas, r.notas, EditaSeNaoVazio(*f.edit_notas, Campo("NOTAS")));
  poe(it.serie, r.serie, f.edSerie->Text());
  poe(it.peso, r.peso, FormataPeso(totalPeso_, layout_.larguraPeso));
  poe(it.quantidade, r.quantidade, FormataQuantidade(totalQuantidade_, layout_.larguraQuantidade));
  poe(it.graus, r.graus, f.edGrau1->Text() + " " + f.edGrau2->Text());
  // The first edit holding exactly "0" drops the whole item, the second value included.
  it.graus.imprime = f.edGrau1->Text() != "0";
  poe(it.pontoEmbarque, r.pontoEmbarque, Transferencia(f, *f.edtPontoEmbarque, Campo("PONTO_EMBARQUE")));
  poe(it.remetente, r.remetente, Transferencia(f, *f.edtRemetente, remetente_));
  poe(it.marca, r.marca, Transferencia(f, *f.edtMarca, Campo("MARCA")));
  // Typed text comes first, then "DIVERSOS" when the documents vary, then the value kept by
  // LeCabecalho.
  poe(it.consignatario, r.consignatario,
      !f.edit_consignatario->Text().empty() ? f.edit_consignatario->Text()
      : f.Diversos                          ? std::string("DIVERSOS")
                                            : consignatario_);
  std::string origem;
  if (f.CheckBox2->Checked()) {
    origem = f.edtEstabelecimentoOrigem->Text();
  } else {
    origem = Campo("ESTABELECIMENTO_ORIGEM");
    // Without an establishment in the report the SIF number stands in, the typed one before the
    // report's.
    if (origem.empty()) {
      const std::string sif = Trim(f.EdtSIF->Text());
      origem = "SIF - " + (sif.empty() ? Campo("SIF") : sif);
    }
  }
  poe(it.origem, r.origem, origem);
  poe(it.embarcador, r.embarcador, Transferencia(f, *f.edtEmbarcador, embarcador_));
  poe(it.transporte, r.transporte, "ROD: " + Campo(layout_.campoPlacas));
  poe(it.destino, r.destino,
      !f.edit_destino->Text().empty() ? f.edit_destino->Text()
      : f.Diversos                    ? std::string("DIVERSOS")
                                      : Campo("DESTINO"));
  poe(it.horaLacre, r.horaLacre, HoraLacre(f));
  it.horaLacre.imprime = !it.horaLacre.texto.empty();
  poe(it.lacre, r.lacre, Campo("NUMERO_LACRE"));
  poe(it.vias, r.vias, FormataVias(f.edVias->Value()));
  it.vias.imprime = f.edVias->Value() > 0;
  // Right alignment ends the city at a fixed column: 30 characters from column 64 end at 93, ahead
  // of the day at 101 on the edible page.
  poe(it.cidade, r.cidade, AlinhaDireita(f.Q_Empresa->FieldByName("CIDADE")->AsString(), layout_.larguraCidade));
  it.dia.pos = r.dia;
  it.mes.pos = r.mes;
  it.ano.pos = r.ano;
  DataNoRodape(it, dataEmissao_);

  // Runs once every item is filled and before any is printed, so an edition can replace text, move
  // an item or clear imprime.
  AjustaRodape(it, lugar);

  for (const ItemRodape* item :
       {&it.notas, &it.serie, &it.peso, &it.quantidade, &it.graus, &it.pontoEmbarque, &it.remetente,
        &it.marca, &it.consignatario, &it.origem, &it.embarcador, &it.transporte, &it.destino,
        &it.horaLacre, &it.lacre, &it.vias, &it.cidade, &it.dia, &it.mes, &it.ano}) {
    if (item->imprime) ImpF(item->pos, item->texto);
  }
}

}  // namespace certificados
