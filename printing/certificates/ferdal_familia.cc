/*
 * Drives the printing of a Ferdal certificate and leaves the content of each part to the derived
 * edition. Imprime goes through the report query once, printing a body row per record, then closes
 * the body and asks for the observation, temperature and final footer. Page turns go through
 * TestaQuebra, which is called before a row is printed. The row cursor, the last product row and
 * the two totals are members because these methods and the editions' overrides all work on them.
 */
#include "printing/certificates/ferdal_familia.h"

#include "framework/string_routines.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/host_forms.h"

namespace certificados {

TQuery& EdicaoFerdal::Relatorio() const { return *Form().Q_Relatorio; }

TRDprint& EdicaoFerdal::Impressora() const {
  // ImpF, Imp and the page turn all come through here, so one layout flag moves the whole
  // certificate to the other printer.
  return layout_.impressora2 ? *Form().RDprint2 : *Form().RDprint1;
}

std::string EdicaoFerdal::Campo(const char* nome) const {
  return Relatorio().FieldByName(nome)->AsString();
}

void EdicaoFerdal::ImpF(int linha, int coluna, const std::string& texto, int estilo) const {
  Impressora().ImpF(linha, coluna, texto, estilo, clNone);
}

void EdicaoFerdal::Imp(int linha, int coluna, const std::string& texto) const {
  Impressora().Imp(linha, coluna, texto, clNone);
}

TDateTime EdicaoFerdal::DataDigitadaOu(TDateTime outra) const {
  const TDateTime digitada = Form().edit_data_emissao->Date();
  // A date of zero or less means that nothing was typed.
  return digitada > 0 ? digitada : outra;
}

std::string EdicaoFerdal::ObservacaoPedido() const {
  // Trimmed after joining, so when one of the two notes is empty the joining space does not
  // remain.
  return Trim(Form().Memo1->Text() + " " + Form().Q_Pedidos->FieldByName("OBSERVACAO_CERTIFICADO")->AsString());
}

void EdicaoFerdal::Imprime() {
  Prepara();
  const int P = layout_.primeiraLinha;
  linha_ = P;
  // Before any product line the continuation goes beside the page's last body line.
  ultimaLinha_ = P + layout_.linhasPorPagina - 1;
  totalPeso_ = 0;
  totalQuantidade_ = 0;
  // The query must stand on its first record before LeValores, which may read from it.
  Relatorio().First();
  LeValores();

  while (!Relatorio().Eof()) {
    // Tested before the row is printed, so records that exactly fill a page do not cause a break
    // by themselves.
    TestaQuebra(LugarFerdal::QuebraRegistros);
    ImprimeCorpo();
    totalQuantidade_ += Relatorio().FieldByName("QUANTIDADE")->AsFloat();
    totalPeso_ += Relatorio().FieldByName("PESO")->AsFloat();
    Relatorio().Next();
    // Remembers the product row before moving on, for the continuation mark.
    ultimaLinha_ = linha_;
    ++linha_;
    AvaliaConsignatarioDestinoDiversos(&Form());
  }

  // Three records starting on row 15 put the asterisks on row 18. A full page without an
  // observation gets none, and neither does a page that is still empty, as after a break or with
  // no records.
  if (TemObservacao() || !Cheia()) {
    TestaQuebra(LugarFerdal::QuebraAposRegistros);
    if (linha_ != P) {
      const std::string asteriscos(static_cast<size_t>(layout_.larguraFechamento), '*');
      if (layout_.comImp) {
        Imp(linha_, layout_.colFechamento, asteriscos);
      } else {
        ImpF(linha_, layout_.colFechamento, asteriscos, kEstiloData);
      }
      ++linha_;
    }
  }
  // The order matters: the observation may turn pages and move linha_, the temperature uses the
  // row it leaves, and the final footer closes whichever page is then open.
  ImprimeObservacao();
  ImprimeTemperatura();
  ImprimeRodape(LugarFerdal::Fim);
}

void EdicaoFerdal::TestaQuebra(LugarFerdal lugar) {
  if (!Cheia()) return;
  // The footer may print the totals and belongs to the page being left, so it comes before the
  // page turn and before they are zeroed.
  ImprimeRodape(lugar);
  linha_ = layout_.primeiraLinha;
  // Relative to the last product row, not to linha_, which has already been reset.
  const int linhaContinua = ultimaLinha_ + layout_.linhaContinua;
  if (layout_.comImp) {
    Imp(linhaContinua, layout_.colContinua, "CONTINUA...");
  } else {
    ImpF(linhaContinua, layout_.colContinua, "CONTINUA...");
  }
  Impressora().NovaPagina();
  totalPeso_ = 0;
  totalQuantidade_ = 0;
}

// Prints up to three rows of largura characters and returns true only if it printed all three.
// With a width of 100, a text of 250 gives characters 1-100, 101-200 and 201-250 and returns true;
// one of 150 gives two rows and returns false. Text beyond three widths is not printed.
bool EdicaoFerdal::ImprimeTresFatias(const std::string& texto, int largura, int coluna, bool comImp) {
  const int64_t n = CharLength(texto);
  const int64_t limites[] = {1, largura, 2 * static_cast<int64_t>(largura) + 1};
  for (int i = 0; i < 3; ++i) {
    if (n <= limites[i]) return false;
    // The third slice reports its own place, so an edition can give that break a different footer.
    TestaQuebra(i == 2 ? LugarFerdal::QuebraTerceiraFatia : LugarFerdal::QuebraObservacao);
    const std::string fatia =
        SubstituiQuebrasDeLinha(&Form(), Trim(CharCopy(texto, 1 + i * static_cast<int64_t>(largura), largura)));
    if (comImp) {
      Imp(linha_, coluna, fatia);
    } else {
      ImpF(linha_, coluna, fatia);
    }
    ++linha_;
  }
  return true;
}

// Reads the record the query stands on, so the caller positions it first.
ValoresFerdal LeValoresFerdal(TF_CertificadoInspecao& f) {
  TQuery& r = *f.Q_Relatorio;
  const std::string sif = r.FieldByName("SIF_EMPRESA")->AsString();
  ValoresFerdal v;
  v.remetente = sif + " - " + EditaSeNaoBranco(*f.edit_remetente, r.FieldByName("REMETENTE")->AsString());
  const std::string consignatario = Trim(f.edit_consignatario->Text());
  // An edit holding only blanks counts as empty. The typed name is used trimmed, the column's
  // value as it is.
  v.consignatario = consignatario.empty() ? r.FieldByName("CONSIGNATARIO")->AsString() : consignatario;
  // The shipper falls back on the sender's column.
  v.embarcador = sif + " - " + EditaSeNaoBranco(*f.edit_embarcador, r.FieldByName("REMETENTE")->AsString());
  const TDateTime digitada = f.edit_data_emissao->Date();
  v.dataEmissao = digitada > 0 ? digitada : r.FieldByName("data_emissao")->AsDateTime();
  return v;
}

}  // namespace certificados
