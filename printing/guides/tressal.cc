/*
 * Prints the guide from its own SQL statement: the query is opened, header values are taken from
 * the first record, and each record then fills one body row. The memo is cut into slices of 126
 * characters, and rows are held back for them at the foot of each full page. Totals belong to the
 * page, since a page break prints the footer and then clears them. The row counter linha_ ties
 * these steps together: it decides when slices, breaks and the closing line fall.
 */
#include "printing/guides/tressal.h"

#include "framework/string_routines.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/certificates/print_rules.h"
#include "printing/certificates/tressal.h"
#include "printing/guides/guia_norvika_pagina.h"
#include "printing/guides/guides.h"
#include "printing/host_forms.h"

namespace guias {

namespace {

// One line, the pieces joined with nothing between them.
const char* const kSqlRelatorioTressal =
    "SELECT TMP.*"
    "      , DECODE(NOTA_INI, NOTA_FIM, TO_CHAR(NOTA_INI), NOTA_INI||' a '||NOTA_FIM) NOTAS"
    "      , DECODE(CONSIGNATARIO_INI, CONSIGNATARIO_FIM, CONSIGNATARIO_INI, 'DIVERSOS') CONSIGNATARIO"
    "      , DECODE(DESTINO_INI, DESTINO_FIM, DESTINO_INI, 'DIVERSOS') DESTINO"
    "      , DECODE(ENDERECO_DESTINO_INI, ENDERECO_DESTINO_FIM, ENDERECO_DESTINO_INI, 'DIVERSOS') ENDERECO_DESTINO"
    "   FROM ("
    "           SELECT"
    "                DECODE(C.DESCRICAO,NULL,NVL(PROD.DESCRICAO_CERTIFICADO,PROD.DESCRICAO_FATURAMENTO), C.DESCRICAO) DESCRICAO"
    "                , PROD.ESPECIE_VOLUME NATUREZA_VOLUME"
    "                , EMPRESA.CIDADE||' - '||EMPRESA.UF PONTO_EMBARQUE"
    "                , EMPRESA.CIDADE"
    "                , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO ENDERECO_ORIGEM"
    "                , EMPRESA.RAZAO_SOCIAL REMETENTE"
    "                , MAX(NVL(NOTA.MARCA, ' ')) MARCA"
    "                , MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI"
    "                , MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM"
    "                , EMPRESA.ESTABELECIMENTO_ORIGEM"
    "                , EMPRESA.RAZAO_SOCIAL EMBARCADOR"
    "                , SUBSTR(ORVAN_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO),1,100)||' PLACA: '||ROMANEIO.PLACA_VEICULO MEIO_TRANSPORTE"
    "                , ROMANEIO.PLACA_VEICULO"
    "                , MIN(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_INI"
    "                , MAX(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_FIM"
    "                , MIN(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_INI"
    "                , MAX(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_FIM"
    "                , TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE"
    "                , ROMANEIO.NUMERO_LACRE"
    "                , MIN(MIN(NOTA.NOTA_SAIDA)) OVER() NOTA_INI"
    "                , MAX(MAX(NOTA.NOTA_SAIDA)) OVER() NOTA_FIM"
    "                , DECODE(NVL(C.QUANTIDADE,0), 0, SUM(ITEM.QUANTIDADE), SUM(ITEM.QUANTIDADE) * NVL(C.QUANTIDADE,0)) QUANTIDADE"
    "                , DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100)) PESO"
    "                , COUNT(*) OVER() QUANTIDADE_TOTAL"
    "                , SUM(DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100))) OVER() PESO_TOTAL"
    "                , NOTA.DATA_EMISSAO"
    "                , EMPRESA.SIF"
    "                , PROD.SEQUENCIAL_PRODUTO"
    "                , PED.SEQUENCIAL_PEDIDO"
    "                , PROD.CODIGO_PRODUTO"
    "             FROM ORVAN_MAT.NOTA_SAIDA NOTA"
    "                , ORVAN_FIN.CLIENTE"
    "                , ORVAN_FIS.EMPRESA"
    "                , ORVAN_VEN.ROMANEIO"
    "                , ORVAN_VEN.ITEM_SAIDA_PRODUTO ITEM"
    "                , ORVAN_VEN.PRODUTO PROD"
    "                , ORVAN_VEN.PEDIDO PED"
    "                , ORVAN_VEN.COMPOSICAO_CERTIFICADO C"
    "            WHERE NOTA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE"
    "              AND NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA"
    "              AND NOTA.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO"
    "              AND NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA"
    "              AND NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO"
    "              AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO"
    "              AND PED.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO"
    "              AND ITEM.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO(+)"
    "              AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ORVAN.CLAUSULA_IN WHERE CHAVE=0)"
    "              AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')"
    "            GROUP BY PROD.DESCRICAO_CERTIFICADO"
    "                  , PROD.DESCRICAO_FATURAMENTO"
    "                   , PROD.ESPECIE_VOLUME"
    "                   , PROD.SEQUENCIAL_PRODUTO"
    "                   , PROD.CODIGO_PRODUTO"
    "                   , EMPRESA.CIDADE||' - '||EMPRESA.UF"
    "                   , EMPRESA.CIDADE"
    "                   , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO"
    "                   , EMPRESA.RAZAO_SOCIAL"
    "                   , EMPRESA.ESTABELECIMENTO_ORIGEM"
    "                   , EMPRESA.RAZAO_SOCIAL"
    "                   , ROMANEIO.NUMERO_LACRE"
    "                   , ROMANEIO.DATA_SAIDA"
    "                   , ROMANEIO.CODIGO_VEICULO"
    "                   , ROMANEIO.PLACA_VEICULO"
    "                   , NOTA.DATA_EMISSAO"
    "                   , PED.SEQUENCIAL_PEDIDO"
    "                   , EMPRESA.SIF"
    "                   , C.QUANTIDADE"
    "                   , C.PERCENTUAL"
    "                   , C.DESCRICAO"
    "           ) TMP ORDER BY CODIGO_PRODUTO"
    ;

}  // namespace

// The statement picks its orders from CLAUSULA_IN rows with CHAVE 0, so those must be in place
// before the call or no record comes back. Notes 5 to 9 come out as "5 a 9", a single note as its
// number, and differing consignees or destinations as "DIVERSOS". A composition percentage scales
// the weight: 200 at 25 percent gives 50, while none or zero leaves 200. Clearing the old SQL
// first keeps a second call from appending to it.
void AbreRelatorioGuiaTressal(TQuery& relatorio) {
  relatorio.Close();
  relatorio.SQL().Clear();
  relatorio.SQL().Add(kSqlRelatorioTressal);
  relatorio.Open();
}

}  // namespace guias

namespace {

using namespace guias;
using certificados::EditaSeNaoBranco;
using certificados::Transferencia;

// linha_ - F is the number of body rows already used on the page; the page is full when it equals
// N.
constexpr int F = kPaginaNorvikaPrimeiraLinha;
constexpr int N = kPaginaNorvikaLinhas;

// Serves one run only: Imprime does not reset linha_ or the totals, which start from their initial
// values.
class GuiaTressal {
 public:
  explicit GuiaTressal(TF_CertificadoInspecao** form) : form_(form) {}

  void Imprime() {
    obs_ = Observacao();
    // Rounds up to whole slices. A memo of 100 characters makes obs_ 126 + 4 + 100 = 230 long, and
    // (230 + 125) / 126 gives 2. An empty memo gives 0, so no rows are held back, although obs_
    // still holds the stars and the label.
    contagemObs_ = MemoAparado().empty() ? 0 : static_cast<int>((CharLength(obs_) + 125) / 126);
    AbreRelatorioGuiaTressal(Relatorio());
    Relatorio().First();
    LeCabecalho();

    while (!Relatorio().Eof()) {
      // Tested before printing, so a new page starts only when another record is waiting. The
      // footer of the full page therefore reads its report fields from that waiting record, while
      // the totals cover the printed ones.
      if (linha_ - F == N) QuebraPagina();
      TQuery& r = Relatorio();
      ImprimeLinhaPaginaNorvika(Impressora(), linha_, Campo("DESCRICAO"), r.FieldByName("PESO")->AsFloat(),
                                r.FieldByName("QUANTIDADE")->AsFloat(), Campo("NATUREZA_VOLUME"));
      totalQuantidade_ += r.FieldByName("QUANTIDADE")->AsFloat();
      totalPeso_ += r.FieldByName("PESO")->AsFloat();
      ++linha_;
      // With N at 12 and two slices, this is met after the tenth record: the slices take rows 11
      // and 12, and the next record finds the page full. The test must follow ++linha_, as it
      // counts the row just printed.
      if (contagemObs_ > 0 && linha_ - F == N - contagemObs_) {
        // Exactly the counted slices: a text one character past a multiple of 126 would
        // otherwise lose that character and let the next record into the last reserved row.
        for (int i = 0; i < contagemObs_; ++i) ImprimeFatia();
        // The slices used up obs_; refilling it lets the following page, or the loop after the
        // records, print the observation from its beginning.
        obs_ = Observacao();
      }
      r.Next();
      AvaliaConsignatarioDestinoDiversos(&Form());
    }

    const std::string memo = MemoAparado();
    // The closing line is for guides without a memo. It needs a free row and at least one row used
    // on the page, so an empty report gets none.
    if (memo.empty() && linha_ - F < N && linha_ != F) {
      ImprimeFechamentoPaginaNorvika(Impressora(), linha_);
      ++linha_;
    }
    certificados::AvancoDoLaco avanco(linha_, 0);
    // memo does not change here, so the row count ends the loop: slices go on until the last body
    // row is used, even past the end of the text. If the last page was already filled inside the
    // record loop, nothing is printed.
    while (CharLength(memo) >= 2 && linha_ - F < N) {
      ImprimeFatia();
      avanco.Passo(linha_, 0);
    }
    // Unconditional, so a report without records still gets a footer.
    ImprimeRodape();
  }

 private:
  // Goes through the host's variable at each use, so that variable must keep pointing to a live
  // form for the whole run.
  TF_CertificadoInspecao& Form() const { return **form_; }
  TQuery& Relatorio() const { return *Form().Q_Relatorio; }
  TRDprint& Impressora() const { return *Form().RDprint2; }
  std::string Campo(const char* nome) const { return Relatorio().FieldByName(nome)->AsString(); }
  std::string MemoAparado() const { return Trim(Form().Memo1->Text()); }
  // The 126 stars are exactly one slice, so the observation opens with a full row of stars and
  // "Obs:" begins the next one.
  std::string Observacao() const { return ReplicaTexto("*", 126) + "Obs:" + MemoAparado(); }

  // Runs once, after First and before the loop, so every page's footer shows the names and date
  // read from the first record.
  void LeCabecalho() {
    TF_CertificadoInspecao& f = Form();
    consignatario_ = EditaSeNaoBranco(*f.edit_consignatario, Campo("CONSIGNATARIO"));
    // A zero date counts as not typed, and today's date takes its place.
    const TDateTime digitada = f.edit_data_emissao->Date();
    dataEmissao_ = digitada > 0 ? digitada : Date();
    // For this one sender both names come from fixed sources, and the two edit fields are not
    // looked at here. The comparison is exact, so a difference in case or spacing takes the other
    // branch.
    if (Campo("REMETENTE") == certificados::kRemetentePradomar) {
      remetente_ = certificados::RazaoSocialEmpresa3();
      embarcador_ = certificados::kEmbarcadorPradomar;
    } else {
      remetente_ = EditaSeNaoBranco(*f.edit_remetente, Campo("REMETENTE"));
      embarcador_ = EditaSeNaoBranco(*f.edit_embarcador, Campo("EMBARCADOR"));
    }
  }

  // Takes the next slice off obs_ and uses one row. It does not check for room, so callers must
  // know that a row is free.
  void ImprimeFatia() {
    Impressora().ImpF(linha_, kPaginaNorvikaColObs, SubstituiQuebrasDeLinha(&Form(), TiraFatiaX(obs_)),
                      kEstiloPadrao, clNone);
    ++linha_;
  }

  // The footer goes first because it prints the totals that are cleared below. contagemObs_ stays
  // as it is, since the memo is the same for every page.
  void QuebraPagina() {
    ImprimeRodape();
    linha_ = F;
    Impressora().NovaPagina();
    totalPeso_ = 0;
    totalQuantidade_ = 0;
  }

  void ImprimeRodape() {
    TF_CertificadoInspecao& f = Form();
    ValoresRodapeNorvika v;
    v.notas = Campo("NOTAS");
    v.serie = f.edSerie->Text();
    v.graus = f.edGrau1->Text() + " " + f.edGrau2->Text();
    v.peso = totalPeso_;
    v.quantidade = totalQuantidade_;
    v.pontoEmbarque = Transferencia(f, *f.edtPontoEmbarque, Campo("PONTO_EMBARQUE"));
    v.remetente = Transferencia(f, *f.edtRemetente, remetente_);
    v.consignatario = consignatario_;
    // The ticked box uses the typed establishment as it stands, empty or not. Otherwise an empty
    // report value becomes the number alone, for example "S.I.F 123", with no brand before it.
    if (f.CheckBox2->Checked()) {
      v.origem = f.edtEstabelecimentoOrigem->Text();
    } else {
      v.origem = Campo("ESTABELECIMENTO_ORIGEM");
      if (v.origem.empty()) v.origem = "S.I.F " + Campo("SIF");
    }
    v.embarcador = Transferencia(f, *f.edtEmbarcador, embarcador_);
    v.meioTransporte = Campo("MEIO_TRANSPORTE");
    v.destino = Campo("DESTINO");
    v.horaLacre = TimeToStr(f.AdrockDateTimeEdit3->Time());
    v.lacre = Campo("NUMERO_LACRE") + " / S.I.F " + Campo("SIF");
    // With zero copies v.vias keeps its initial value.
    if (f.edVias->Value() > 0) v.vias = certificados::FormataVias(f.edVias->Value());
    v.cidade = Campo("CIDADE");
    v.data = dataEmissao_;
    ImprimeRodapePaginaNorvika(Impressora(), v);
  }

  TF_CertificadoInspecao** form_;
  int linha_ = F;
  // Sums for the current page, not for the whole guide.
  double totalPeso_ = 0, totalQuantidade_ = 0;
  // What is still to be printed of the observation; it shrinks with each slice.
  std::string obs_;
  // Rows held back for the observation on each page, fixed at the start of the run.
  int contagemObs_ = 0;
  std::string consignatario_, remetente_, embarcador_;
  TDateTime dataEmissao_ = 0;
};

}  // namespace

void ImprimeGuiaTransitoTressal(TF_CertificadoInspecao** form) { GuiaTressal(form).Imprime(); }
