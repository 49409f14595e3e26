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
  Impressora().ImpF(p.linha, p.coluna, texto, kEstiloPadrao, clNone);
}

std::string EdicaoQuintor::Campo(const char* nome) const {
  return Relatorio().FieldByName(nome)->AsString();
}

void EdicaoQuintor::Imprime() {
  comestivel_ = VerificaProdutosPedido(Relatorio().FieldByName("SEQUENCIAL_PEDIDO")->AsInteger());
  modelo_ = comestivel_ ? &layout_.comestivel : &layout_.outro;
  const int P = modelo_->primeiraLinha;
  const int N = modelo_->linhasPorPagina;
  linha_ = P;
  registros_ = 0;
  reservadas_ = 0;
  limite_ = P;
  totalPeso_ = 0;
  totalQuantidade_ = 0;

  Relatorio().First();
  LeCabecalho();
  obs_ = Observacao();
  Reserva(CharLength(obs_));

  while (!Relatorio().Eof()) {
    ++registros_;
    MarcaLotesItem(Form(), Relatorio().FieldByName("SEQUENCIAL_PEDIDO")->AsInteger(),
                   Relatorio().FieldByName("SEQUENCIAL_PRODUTO")->AsInteger());
    if (registros_ + reservadas_ > N && linha_ - P == N) QuebraPagina();
    ImprimeCorpo();
    totalQuantidade_ += Relatorio().FieldByName("QUANTIDADE")->AsFloat();
    totalPeso_ += Relatorio().FieldByName("PESO")->AsFloat();
    Relatorio().Next();
    ++linha_;
    AvaliaConsignatarioDestinoDiversos(&Form());
    // The record that fills the lines above the reserved ones prints the observation there.
    while (!obs_.empty() && registros_ == N - reservadas_ && linha_ > limite_ && linha_ - P < N) {
      ImprimeFatiaObs();
    }
  }

  if (registros_ != N - reservadas_) {
    obs_ = Observacao();
    // Without reserved lines every body line up to the page's last is a filler row, so a text
    // that only the last record brings would start page after page of filler rows and never be
    // printed: it reserves its own lines instead.
    if (!obs_.empty() && reservadas_ == 0 && limite_ == P + N - 1) Reserva(CharLength(obs_));
  }

  while (!obs_.empty() || linha_ - P < N) {
    if (!obs_.empty() && linha_ - P == N) {
      QuebraPagina();
      if (reservadas_ > 0) limite_ = P + N - 1 - reservadas_;
    }
    if (linha_ - P < N && linha_ <= limite_) {
      Impressora().ImpF(linha_, layout_.colObs, StringOfChar(layout_.enchimento, layout_.larguraObs),
                        kEstiloPadrao, clNone);
      ++linha_;
    }
    if (linha_ > limite_ && linha_ - P < N) ImprimeFatiaObs();
  }
  ImprimeRodape();
}

void EdicaoQuintor::LeCabecalho() {
  TF_CertificadoInspecao& f = Form();
  consignatario_ = EditaSeNaoBranco(*f.edit_consignatario, Campo("CONSIGNATARIO"));
  embarcador_ = EditaSeNaoBranco(*f.edit_embarcador, Campo("EMBARCADOR"));
  remetente_ = EditaSeNaoBranco(*f.edit_remetente, Campo("REMETENTE"));
  const TDateTime digitada = f.edit_data_emissao->Date();
  dataEmissao_ = digitada > 0 ? digitada : Relatorio().FieldByName("DATA_EMISSAO")->AsDateTime();
}

std::string EdicaoQuintor::Observacao() const {
  return Trim(Trim(Form().Memo1->Text()) + " " + Campo("OBSERVACAO_CERTIFICADO"));
}

void EdicaoQuintor::Reserva(int64_t comprimento) {
  const int P = modelo_->primeiraLinha;
  const int N = modelo_->linhasPorPagina;
  const int64_t largura = layout_.larguraObs;
  if (comprimento == 0) {
    reservadas_ = 0;
    limite_ = P + N - 1;
  } else if (comprimento == 1 || comprimento > largura * layout_.maxLinhasReserva) {
    // Reserves nothing: the text follows the records directly, without filler rows.
    reservadas_ = 0;
    limite_ = P;
  } else {
    reservadas_ = static_cast<int>((comprimento + largura - 1) / largura);
    limite_ = P + N - 1 - reservadas_;
  }
}

void EdicaoQuintor::QuebraPagina() {
  ImprimeRodape();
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
  // Once the text is used up the remaining reserved lines get an empty slice.
  const std::string fatia = Trim(CharCopy(obs_, 1, layout_.larguraObs));
  ImpF({linha_, layout_.colObs}, SubstituiQuebrasDeLinha(&Form(), fatia));
  obs_ = CharDelete(obs_, 1, layout_.larguraObs);
  ++linha_;
}

void EdicaoQuintor::ImprimeRodape() {
  TF_CertificadoInspecao& f = Form();
  const RodapeQuintor& r = modelo_->rodape;

  ImpF(r.notas, EditaSeNaoVazio(*f.edit_notas, Campo("NOTAS")));
  ImpF(r.serie, f.edSerie->Text());
  ImpF(r.peso, FormataPeso(totalPeso_, layout_.larguraPeso));
  ImpF(r.quantidade, FormataQuantidade(totalQuantidade_, layout_.larguraQuantidade));
  if (f.edGrau1->Text() != "0") ImpF(r.graus, f.edGrau1->Text() + " " + f.edGrau2->Text());
  ImpF(r.pontoEmbarque, Transferencia(f, *f.edtPontoEmbarque, Campo("PONTO_EMBARQUE")));
  ImpF(r.remetente, Transferencia(f, *f.edtRemetente, remetente_));
  ImpF(r.marca, Transferencia(f, *f.edtMarca, Campo("MARCA")));
  ImpF(r.consignatario, !f.edit_consignatario->Text().empty() ? f.edit_consignatario->Text()
                        : f.Diversos                          ? std::string("DIVERSOS")
                                                              : consignatario_);
  std::string origem = Campo("ESTABELECIMENTO_ORIGEM");
  if (origem.empty()) {
    const std::string sif = Trim(f.EdtSIF->Text());
    origem = "SIF - " + (sif.empty() ? Campo("SIF") : sif);
  }
  ImpF(r.origem, Transferencia(f, *f.edtEstabelecimentoOrigem, origem));
  ImpF(r.embarcador, Transferencia(f, *f.edtEmbarcador, embarcador_));
  ImpF(r.transporte, "ROD: " + Campo(layout_.campoPlacas));
  ImpF(r.destino, !f.edit_destino->Text().empty() ? f.edit_destino->Text()
                  : f.Diversos                    ? std::string("DIVERSOS")
                                                  : Campo("DESTINO"));
  const std::string hora = HoraLacre(f);
  if (!hora.empty()) ImpF(r.horaLacre, hora);
  ImpF(r.lacre, Campo("NUMERO_LACRE"));
  if (f.edVias->Value() > 0) ImpF(r.vias, FormataVias(f.edVias->Value()));
  // Both values of the company's print parameter give the same city and date line here.
  (void)f.Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO")->AsInteger();
  ImpF(r.cidade, AlinhaDireita(f.Q_Empresa->FieldByName("CIDADE")->AsString(), layout_.larguraCidade));
  ImpF(r.dia, DiaData(dataEmissao_));
  ImpF(r.mes, MesData(dataEmissao_));
  ImpF(r.ano, AnoData4(dataEmissao_));
}

}  // namespace certificados
