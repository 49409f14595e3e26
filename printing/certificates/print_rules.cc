/*
 * Backs every edition with short routines that read the host form and run their own statements
 * against the database. The checks and lot marking follow one path: a text builder writes the SQL,
 * NovaQuery wraps it, the caller binds the parameters and then opens or executes it. An empty
 * product check ends the run in RecusaSemProdutos, so code after it can count on a first row. The
 * consignee evaluation keeps its state in form fields from call to call, while AvancoDoLaco holds
 * the state of one printing loop and raises when that loop stops moving.
 */
#include "printing/certificates/print_rules.h"

#include <memory>

#include "framework/sql_routines.h"
#include "framework/sql_routines_db.h"
#include "framework/string_routines.h"
#include "platform/core/exceptions.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/vcl/dialogs.h"
#include "printing/host_forms.h"

namespace {

const char* const kDataBase = "Data_Base";
const char* const kSemProdutos = "Não há produtos para imprimir!";

// A statement object of its own, freed when the routine leaves (also on failure).
std::unique_ptr<TQuery> NovaQuery(const std::string& texto) {
  // The query is handed back closed, so callers can bind the parameters before Open or ExecSQL.
  auto q = std::make_unique<TQuery>();
  q->SetDatabaseName(kDataBase);
  q->SQL().SetText(texto);
  return q;
}

// Every line gets a CR LF, the last one included, so the next fragment can be appended directly.
std::string Linhas(std::initializer_list<const char*> linhas) {
  std::string texto;
  for (const char* l : linhas) {
    texto += l;
    texto += "\r\n";
  }
  return texto;
}

// The lot-marking block; the cursor's selection differs between the set and the line forms.
std::string BlocoMarcaLotes(const std::string& marcador, bool porItem,
                            const std::string& marcadorUpdate = "") {
  std::string texto = "BEGIN\r\n";
  texto += "FOR REG IN (SELECT " + (marcador.empty() ? std::string() : marcador + " ") +
           "LE.ID_LOTE_ENTRADA\r\n";
  texto += Linhas({
      "              FROM ORVAN_FIS.EMPRESA E,",
      "                   ORVAN_VEN.PEDIDO P,",
      "                   ORVAN_VEN.ITEM_PEDIDO IP,",
      "                   ORVAN_VEN.ITEM_PEDIDO_LOTE IPL,",
      "                   ORVAN_PCP.LOTE_ENTRADA LE",
      "             WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
      "               AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO",
      "               AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO",
      "               AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE",
      "               AND TO_CHAR(E.SIF) = LE.CODIGO_SIF",
  });
  // Both branches must close the parenthesis opened after "FOR REG IN". Only the line form adds
  // the two SEQUENCIAL parameters, so it has four values to bind and the set form two.
  if (porItem) {
    texto += Linhas({
        "               AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
        "               AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)",
    });
  } else {
    texto += Linhas({
        "               AND IP.SEQUENCIAL_PEDIDO IN (select numero from orvan.clausula_in where chave = 0))",
    });
  }
  texto += " LOOP\r\n";
  // The update does not look at earlier values, so marking a lot again replaces its document type
  // and number.
  texto += "   UPDATE " + (marcadorUpdate.empty() ? std::string() : marcadorUpdate + " ") +
           "ORVAN_PCP.LOTE_ENTRADA\r\n";
  texto += Linhas({
      "      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,",
      "          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO",
      "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;",
      " END LOOP;",
      "END;",
  });
  return texto;
}

// Abort raises after the message is closed; as this never returns, callers read the first row
// without another test.
[[noreturn]] void RecusaSemProdutos() {
  MessageDlg(kSemProdutos, TMsgDlgType::mtError, mbOK, 0);
  Abort();
}

}  // namespace

// The first call settles Diversos, and while DiversosAvaliado stays set later calls refresh only
// the consignee and destination fields. Both values must differ and at least two documents must be
// counted: going from A/X to B/Y with two documents gives true, going from A/X to B/X gives false.
void AvaliaConsignatarioDestinoDiversos(TF_CertificadoInspecao* form) {
  // Only under this setting is the previous pair taken from the Ultimo fields; otherwise the
  // comparison uses the pair the form already holds.
  if (VarToStr(LeConfiguracao("calculo_faturamento")) == "METODO_C") {
    form->ConsignatarioAnterior = form->UltimoConsignatario;
    form->DestinoAnterior = form->UltimoDestino;
  }
  form->ConsignatarioAtual = form->Q_Relatorio->FieldByName("CONSIGNATARIO")->AsString();
  form->DestinoAtual = form->Q_Relatorio->FieldByName("DESTINO")->AsString();
  if (form->DiversosAvaliado) return;
  form->Diversos = form->ConsignatarioAnterior != form->ConsignatarioAtual &&
                   form->DestinoAnterior != form->DestinoAtual && form->QuantidadeDocumentos >= 2;
  form->DiversosAvaliado = true;
}

namespace {

std::string BrancoNasQuebras(const std::string& texto) {
  // Counted in characters: the trim's length bounds the scan, so a break at the very end stays.
  std::u32string s = ToU32(texto);
  const auto n = static_cast<size_t>(CharLength(Trim(texto)));
  for (size_t i = 0; i < n && i < s.size(); ++i) {
    // Each break character becomes one blank, which keeps the length. "A\r\nB\r\n" trims to 4
    // characters, so the inner CR and LF are blanked and the final pair stays.
    if (s[i] == U'\r' || s[i] == U'\n') s[i] = U' ';
  }
  return FromU32(s);
}

}  // namespace

std::string SubstituiQuebrasDeLinha(TF_CertificadoInspecao* /*form*/, const std::string& texto) {
  return BrancoNasQuebras(texto);
}

std::string SubstituiQuebrasDeLinhaAvulso(TF_CertificadoInspecaoAvulsa* /*form*/,
                                          const std::string& texto) {
  return BrancoNasQuebras(texto);
}

namespace certificados {

// DISTINCT over NVL returns one row per different value, with a null COMESTIVEL counted as 0.
std::string SqlProdutosPedido(const std::string& marcador) {
  return "SELECT " + (marcador.empty() ? std::string() : marcador + " ") +
         "DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL \r\n"
         "  FROM ORVAN_MAT.NOTA_SAIDA NOTA \r\n"
         "     , ORVAN_VEN.ITEM_SAIDA_PRODUTO ITEM \r\n"
         "     , ORVAN_VEN.PRODUTO PROD\r\n"
         " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA\r\n"
         "   AND ITEM.SEQUENCIAL_PRODUTO    = PROD.SEQUENCIAL_PRODUTO \r\n"
         "   AND NOTA.SEQUENCIAL_PEDIDO     = :SEQUENCIAL_PEDIDO\r\n";
}

// Takes no parameter: the orders come from the CLAUSULA_IN rows of key 0, which must be filled
// before the query is opened.
std::string SqlProdutosPedidos(const std::string& marcador) {
  return "SELECT " + marcador + " DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL \r\n" +
         Linhas({
             "  FROM ORVAN_MAT.NOTA_SAIDA         NOTA,",
             "       ORVAN_VEN.ITEM_SAIDA_PRODUTO ITEM,",
             "       ORVAN_VEN.PRODUTO            PROD",
             " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
             "   AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO",
             "   AND NOTA.SEQUENCIAL_PEDIDO in (SELECT NUMERO FROM ORVAN.CLAUSULA_IN WHERE CHAVE=0)",
         });
}

std::string SqlMarcaLotesPedidos(const std::string& marcador) { return BlocoMarcaLotes(marcador, false); }
std::string SqlMarcaLotesItem() { return BlocoMarcaLotes("/*PRG# 6111*/", true); }
std::string SqlMarcaLotesItem(const std::string& marcador, const std::string& marcadorUpdate) {
  return BlocoMarcaLotes(marcador, true, marcadorUpdate);
}

char TipoDocumento(const TF_CertificadoInspecao& form) {
  return form.AdrockRadioGroup1->ItemIndex() == 0 ? 'G' : 'C';
}

int VerificaProdutosPedidos(const std::string& marcador) {
  auto q = NovaQuery(SqlProdutosPedidos(marcador));
  q->Open();
  if (q->IsEmpty()) RecusaSemProdutos();
  return static_cast<int>(q->FieldByName("COMESTIVEL")->AsInteger());
}

// Only a value of exactly 1 selects the edible model; 0, null or another number gives false.
bool VerificaProdutosPedido(int64_t sequencialPedido, const std::string& marcador) {
  auto q = NovaQuery(SqlProdutosPedido(marcador));
  q->ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(sequencialPedido);
  q->Open();
  if (q->IsEmpty()) RecusaSemProdutos();
  return q->FieldByName("COMESTIVEL")->AsFloat() == 1;
}

// The form's NumeroDocumento must already hold the number being printed, because it is written to
// the lots as it stands here.
void MarcaLotesPedidos(const TF_CertificadoInspecao& form, const std::string& marcador) {
  auto q = NovaQuery(SqlMarcaLotesPedidos(marcador));
  q->ParamByName("TIPO_DOCUMENTO").SetAsString(std::string(1, TipoDocumento(form)));
  q->ParamByName("NUMERO_DOCUMENTO").SetAsInteger(form.NumeroDocumento);
  q->ExecSQL();
}

void MarcaLotesItem(const TF_CertificadoInspecao& form, int64_t sequencialPedido,
                    int64_t sequencialProduto) {
  MarcaLotesItem(form, sequencialPedido, sequencialProduto, SqlMarcaLotesItem());
}

// The text passed in must contain all four parameters bound below, as the SqlMarcaLotesItem texts
// do.
void MarcaLotesItem(const TF_CertificadoInspecao& form, int64_t sequencialPedido,
                    int64_t sequencialProduto, const std::string& sql) {
  auto q = NovaQuery(sql);
  q->ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(sequencialPedido);
  q->ParamByName("SEQUENCIAL_PRODUTO").SetAsInteger(sequencialProduto);
  q->ParamByName("TIPO_DOCUMENTO").SetAsString(std::string(1, TipoDocumento(form)));
  q->ParamByName("NUMERO_DOCUMENTO").SetAsInteger(form.NumeroDocumento);
  q->ExecSQL();
}

// The pattern groups thousands and always shows three decimals: 1234.5 takes 9 characters, so a
// width of 15 puts 6 blanks in front.
std::string FormataPeso(double peso, int largura) {
  return AlinhaDireita(FormatFloat(",0.000", peso), largura);
}

std::string FormataQuantidade(double qtde, int largura) {
  return AlinhaDireita(FormatFloat(",0.00", qtde), largura);
}

// Pads to two digits, so 3 prints as "03" and 12 stays "12".
std::string FormataVias(double vias) { return FormatFloat("00", vias); }

std::string DiaData(TDateTime data) { return FormatDateTime("dd", data); }

std::string MesData(TDateTime data) { return NomeMes(static_cast<uint8_t>(DecodificaDataHora(data).Mes)); }

std::string AnoData2(TDateTime data) { return FormatDateTime("yy", data); }

std::string AnoData4(TDateTime data) { return FormatDateTime("yyyy", data); }

// An edit holding only blanks counts as filled here and prints those blanks, whereas
// EditaSeNaoBranco falls back to valor for it.
std::string EditaSeNaoVazio(const TEdit& edit, const std::string& valor) {
  return edit.Text().empty() ? valor : edit.Text();
}

std::string EditaSeNaoBranco(const TEdit& edit, const std::string& valor) {
  return Trim(edit.Text()).empty() ? valor : edit.Text();
}

// There is no fallback while the box is checked: an empty edit prints as empty text.
std::string Transferencia(const TF_CertificadoInspecao& form, const TEdit& edit,
                          const std::string& valor) {
  return form.CheckBox2->Checked() ? edit.Text() : valor;
}

// At a width of 120, 250 characters give slices of 120, 120 and 10, the last filled up to 120 when
// there is a filler. Empty text gives no slices.
std::vector<std::string> FatiasObservacao(const std::string& texto, int largura,
                                          const std::string& enchimento) {
  std::vector<std::string> fatias;
  std::string resto = texto;
  // The row is passed as 0 throughout, so only a shrinking text counts as progress.
  AvancoDoLaco avanco(0, CharLength(resto));
  while (!resto.empty()) {
    std::string fatia = CharCopy(resto, 1, largura);
    resto = CharDelete(resto, 1, largura);
    avanco.Passo(0, CharLength(resto));
    // Only the first character of the filler is used.
    if (!enchimento.empty()) fatia = PadRightChars(fatia, largura, ToU32(enchimento)[0]);
    fatias.push_back(std::move(fatia));
  }
  return fatias;
}

namespace {

[[noreturn]] void SemAvanco(int linha, int64_t texto) {
  throw EImpressaoSemAvanco("Impressão interrompida: o fechamento da página não avança (linha " +
                            std::to_string(linha) + ", " + std::to_string(texto) +
                            " caracteres a imprimir).");
}

}  // namespace

void AvancoDoLaco::Passo(int linha, int64_t texto) {
  // Row 33 with 130 characters left, followed by the same pair, raises; row 34 or 10 characters
  // left passes. The pass that began a page is exempt, because its row goes back to the top.
  if (!quebrou_ && linha <= linha_ && texto >= texto_) SemAvanco(linha, texto);
  quebrou_ = false;
  linha_ = linha;
  texto_ = texto;
}

void AvancoDoLaco::NovaPagina(int64_t texto) {
  // The initial -1 lets the first break through. Later breaks need less text than the one before:
  // 240 then 120 passes, 120 then 120 raises.
  if (textoNaQuebra_ >= 0 && texto >= textoNaQuebra_) SemAvanco(linha_, texto);
  textoNaQuebra_ = texto;
  quebrou_ = true;
}

std::string HoraLacre(const TF_CertificadoInspecao& form) {
  TDateTime hora = form.AdrockDateTimeEdit3->Time();
  // Zero is midnight in a TDateTime, so 00:00:00 counts as no seal time.
  return hora != 0 ? TimeToStr(hora) : std::string();
}

}  // namespace certificados
