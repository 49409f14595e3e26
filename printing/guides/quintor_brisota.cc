// Quintor Brisota guide: RDprint1, body rows 16 to 33, footer on rows 35 to 50. The first
// order's product class must exist and picks one of two copies of the sequence (they differ
// only in two footer positions); the observation reserves its rows at the bottom of the page,
// is printed on the first page as soon as the report rows reach them and again at the end when
// the rows ran on; the page is closed with rows of 'x'; batches are marked row by row.
#include <memory>

#include "framework/string_routines.h"
#include "platform/core/exceptions.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "platform/vcl/dialogs.h"
#include "printing/guides/guide_frame.h"
#include "printing/guides/guides.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;
using namespace guias;

constexpr int kPrimeiraLinha = 16;
constexpr int kUltimaLinha = 33;
constexpr int kLinhasPorPagina = 18;
constexpr int kLarguraObs = 120;
constexpr int kMaxLinhasObs = 8;

const CorpoGuia kCorpo = {.colDescricao = 8, .colPeso = 80, .colQuantidade = 103,
                          .larguraQuantidade = 10, .colNatureza = 122};

const char* const kSqlProdutos =
    "SELECT /*PRG# 8273*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL \r\n"
    "  FROM ORVAN_MAT.NOTA_SAIDA NOTA \r\n"
    "     , ORVAN_VEN.ITEM_SAIDA_PRODUTO ITEM \r\n"
    "     , ORVAN_VEN.PRODUTO PROD\r\n"
    " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA\r\n"
    "   AND ITEM.SEQUENCIAL_PRODUTO    = PROD.SEQUENCIAL_PRODUTO \r\n"
    "   AND NOTA.SEQUENCIAL_PEDIDO     = :SEQUENCIAL_PEDIDO\r\n";

const char* const kSqlMarcaLotes =
    "BEGIN\r\n"
    "FOR REG IN (SELECT /*PRG# 8273*/ LE.ID_LOTE_ENTRADA\r\n"
    "              FROM ORVAN_FIS.EMPRESA E,\r\n"
    "                   ORVAN_VEN.PEDIDO P,\r\n"
    "                   ORVAN_VEN.ITEM_PEDIDO IP,\r\n"
    "                   ORVAN_VEN.ITEM_PEDIDO_LOTE IPL,\r\n"
    "                   ORVAN_PCP.LOTE_ENTRADA LE\r\n"
    "             WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\r\n"
    "               AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO\r\n"
    "               AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO\r\n"
    "               AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE\r\n"
    "               AND TO_CHAR(E.SIF) = LE.CODIGO_SIF\r\n"
    "               AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\r\n"
    "               AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)\r\n"
    " LOOP\r\n"
    "   UPDATE /*PRG# 8273*/ ORVAN_PCP.LOTE_ENTRADA\r\n"
    "      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,\r\n"
    "          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO\r\n"
    "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;\r\n"
    " END LOOP;\r\n"
    "END;\r\n";

std::unique_ptr<TQuery> NovaQuery(const char* texto) {
  auto q = std::make_unique<TQuery>();
  q->SetDatabaseName("Data_Base");
  q->SQL().SetText(texto);
  return q;
}

// Where a footer is printed from: a page break of the body, of the closing phase, or the end.
enum class MomentoRodape { QuebraCorpo, QuebraFechamento, Final };

class QuintorBrisota : public Guia {
 public:
  explicit QuintorBrisota(TF_CertificadoInspecao** form)
      : Guia(form, &TF_CertificadoInspecao::RDprint1) {}

  void Imprime() {
    comestivel_ = ClasseProdutos();
    TF_CertificadoInspecao& f = Form();

    Relatorio().First();
    consignatario_ = Sobrepoe(*f.edit_consignatario, "CONSIGNATARIO");
    remetente_ = Sobrepoe(*f.edit_remetente, "REMETENTE");
    embarcador_ = Sobrepoe(*f.edit_embarcador, "EMBARCADOR");
    dataEmissao_ = DataEmissaoOu(Date());
    obs_ = Observacao();
    linha_ = kPrimeiraLinha;
    ZeraTotais();

    // Rows kept free for the observation at the bottom of each page.
    const int64_t tamanho = CharLength(obs_);
    if (tamanho == 0) {
      reservadas_ = 0;
      ultimaFill_ = kUltimaLinha;
    } else if (tamanho <= kMaxLinhasObs * kLarguraObs) {
      reservadas_ = static_cast<int>((tamanho + kLarguraObs - 1) / kLarguraObs);
      ultimaFill_ = kUltimaLinha - reservadas_;
    } else {
      // Too long for any reservation: slices run on below one fill row per page.
      reservadas_ = 0;
      ultimaFill_ = kPrimeiraLinha;
    }

    int n = 0;
    while (!Relatorio().Eof()) {
      ++n;
      MarcaLotes();
      if (linha_ > kUltimaLinha) QuebraPagina(MomentoRodape::QuebraCorpo);
      ImprimeLinhaCorpo(kCorpo);
      Relatorio().Next();
      ++linha_;
      AvaliaConsignatarioDestinoDiversos(&f);
      if (!obs_.empty() && reservadas_ >= 1 && n == kLinhasPorPagina - reservadas_) {
        while (!obs_.empty() && linha_ <= kUltimaLinha) {
          ImpF(linha_, kCorpo.colDescricao, ProximaFatia());
          ++linha_;
        }
      }
    }

    // The observation again for the end, from the last row's order.
    if (n != kLinhasPorPagina - reservadas_) obs_ = Observacao();

    while (!obs_.empty() || linha_ <= kUltimaLinha) {
      if (linha_ > kUltimaLinha && !obs_.empty()) {
        QuebraPagina(MomentoRodape::QuebraFechamento);
        if (reservadas_ >= 1) ultimaFill_ = kUltimaLinha - reservadas_;
      }
      if (linha_ <= kUltimaLinha && linha_ <= ultimaFill_) {
        ImpF(linha_, kCorpo.colDescricao, ReplicaCaractere(U'x', kLarguraObs));
        ++linha_;
      }
      if (linha_ > ultimaFill_ && linha_ <= kUltimaLinha) {
        const std::string fatia = ProximaFatia();
        if (!fatia.empty()) ImpF(linha_, kCorpo.colDescricao, fatia);
        ++linha_;
      }
    }

    Rodape(MomentoRodape::Final);
  }

 private:
  // COMESTIVEL of the order current on entry; no product refuses the print.
  bool ClasseProdutos() {
    auto q = NovaQuery(kSqlProdutos);
    q->ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(Relatorio().FieldByName("SEQUENCIAL_PEDIDO")->AsInteger());
    q->Open();
    if (q->IsEmpty()) {
      MessageDlg("Não há produtos para imprimir!", TMsgDlgType::mtError, mbOK, 0);
      Abort();
    }
    return q->FieldByName("COMESTIVEL")->AsFloat() == 1;
  }

  void MarcaLotes() {
    auto q = NovaQuery(kSqlMarcaLotes);
    q->ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(Relatorio().FieldByName("SEQUENCIAL_PEDIDO")->AsInteger());
    q->ParamByName("SEQUENCIAL_PRODUTO").SetAsInteger(Relatorio().FieldByName("SEQUENCIAL_PRODUTO")->AsInteger());
    q->ParamByName("TIPO_DOCUMENTO").SetAsString(std::string(1, TipoDocumento(Form())));
    q->ParamByName("NUMERO_DOCUMENTO").SetAsInteger(Form().NumeroDocumento);
    q->ExecSQL();
  }

  std::string Observacao() const {
    return Trim(Trim(Form().Memo1->Text()) + " " + Campo("OBSERVACAO_CERTIFICADO"));
  }

  // The next 120 characters, trimmed and without line breaks; empty once nothing is left.
  std::string ProximaFatia() {
    const std::string fatia = SubstituiQuebrasDeLinha(&Form(), Trim(CharCopy(obs_, 1, kLarguraObs)));
    obs_ = CharDelete(obs_, 1, kLarguraObs);
    return fatia;
  }

  void QuebraPagina(MomentoRodape momento) {
    Rodape(momento);
    linha_ = kPrimeiraLinha;
    Impressora().NovaPagina();
    ZeraTotais();
  }

  void Rodape(MomentoRodape momento) {
    TF_CertificadoInspecao& f = Form();
    ImpF(35, 30, EditaSeNaoVazio(*f.edit_notas, Campo("NOTAS")));
    ImpF(35, 60, f.edSerie->Text());
    ImpF(35, 80, FormataPeso(totalPeso_, 15));
    ImpF(35, 103, FormataQuantidade(totalQuantidade_, 10));
    if (f.edGrau1->Text() != "0") ImpF(35, 122, f.edGrau1->Text() + " " + f.edGrau2->Text());
    ImpF(37, 37, Transferencia(f, *f.edtPontoEmbarque, Campo("PONTO_EMBARQUE")));
    ImpF(37, 106, Transferencia(f, *f.edtRemetente, remetente_));
    ImpF(39, 37, Transferencia(f, *f.edtMarca, Campo("MARCA")));
    ImpF(39, 106, !f.edit_consignatario->Text().empty() ? f.edit_consignatario->Text()
                  : f.Diversos                          ? std::string("DIVERSOS")
                                                        : consignatario_);
    ImpF(41, 49, Transferencia(f, *f.edtEstabelecimentoOrigem, Origem()));
    ImpF(41, 106, Transferencia(f, *f.edtEmbarcador, embarcador_));
    ImpF(43, 36, "ROD: " + Campo("PLACAS"));
    ImpF(43, 106, !f.edit_destino->Text().empty() ? f.edit_destino->Text()
                  : f.Diversos                    ? std::string("DIVERSOS")
                                                  : Campo("DESTINO"));
    const std::string hora = HoraLacre(f);
    if (!hora.empty()) ImpF(45, 49, hora);
    ImpF(45, 106, Campo("NUMERO_LACRE"));
    if (f.edVias->Value() > 0) ImpF(47, 99, FormataVias(f.edVias->Value()));

    // The edible copy moves the date line at a closing break and the year on the last page.
    const int linhaData = comestivel_ && momento == MomentoRodape::QuebraFechamento ? 51 : 50;
    const bool imprimeDados =
        f.Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO")->AsFloat() == 1;
    const int colAno = comestivel_ && momento == MomentoRodape::Final && imprimeDados ? 148 : 150;
    ImpF(linhaData, 64, AlinhaDireita(f.Q_Empresa->FieldByName("CIDADE")->AsString(), 30));
    ImpF(linhaData, 101, DiaData(dataEmissao_));
    ImpF(linhaData, 115, MesData(dataEmissao_));
    ImpF(linhaData, colAno, AnoData4(dataEmissao_));
  }

  std::string Origem() const {
    const std::string origem = Campo("ESTABELECIMENTO_ORIGEM");
    if (!origem.empty()) return origem;
    const std::string sif = Trim(Form().EdtSIF->Text());
    return "SIF - " + (sif.empty() ? Campo("SIF") : sif);
  }

  bool comestivel_ = false;
  std::string obs_;
  int reservadas_ = 0;
  int ultimaFill_ = kUltimaLinha;
};

}  // namespace

void ImprimeGuiaTransitoQuintorBrisota(TF_CertificadoInspecao** form) {
  QuintorBrisota(form).Imprime();
}
