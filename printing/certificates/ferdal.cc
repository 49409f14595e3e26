/*
 * Fills in the steps that EdicaoFerdal::Imprime calls for this certificate: one body row per
 * record, then the observation, the temperature and the footer. The body follows linha_, while the
 * footer sits on fixed rows from 25 to 35. Values in v_ are read once before the first record is
 * printed and reused in every footer; the other footer fields come from the record current at that
 * moment.
 */
#include "printing/certificates/ferdal.h"

#include "framework/string_routines.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/certificates/ferdal_familia.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;

// The body covers rows 15 to 24, so it ends just above the footer's first row, 25. With
// linhaContinua at 0 the continuation mark goes on the row of the last product itself.
const LayoutFerdal kLayoutFerdal = {
    .impressora2 = false,
    .primeiraLinha = 15,
    .linhasPorPagina = 10,
    .linhaContinua = 0,
    .colContinua = 124,
    .colFechamento = 6,
    .larguraFechamento = 73,
    .comImp = false,
};

// From column 6, a slice of 126 characters reaches column 131.
constexpr int kLarguraObs = 126;
constexpr int kColObs = 6;

class Ferdal : public EdicaoFerdal {
 public:
  explicit Ferdal(TF_CertificadoInspecao** form) : EdicaoFerdal(form, kLayoutFerdal) {}

 protected:
  // The setting the Ferdal Para edition needs on the second printer; nothing prints there.
  void Prepara() override { Form().RDprint2->SetFonteTamanhoPadrao(TFonteTamanhoPadrao::S17cpp); }

  void LeValores() override { v_ = LeValoresFerdal(Form()); }

  bool TemObservacao() const override { return Form().Memo1->Lines().Count() >= 1; }

  // Prints at linha_ without moving it; Imprime adds the totals and advances the row afterwards.
  void ImprimeCorpo() override {
    ImpF(linha_, 6, Campo("DESCRICAO"));
    ImpF(linha_, 68, FormataPeso(Relatorio().FieldByName("PESO")->AsFloat(), 15));
    ImpF(linha_, 92, FormataQuantidade(Relatorio().FieldByName("QUANTIDADE")->AsFloat(), 10));
    ImpF(linha_, 110, Campo("NATUREZA_VOLUME"));
  }

  void ImprimeObservacao() override {
    TF_CertificadoInspecao& f = Form();
    std::string texto = ObservacaoPedido();
    // Counts both notes trimmed separately, without the space that joins them in texto. Fewer than
    // two characters in all means there is nothing to print.
    const int64_t conta = CharLength(
        Trim(f.Memo1->Text()) + Trim(f.Q_Pedidos->FieldByName("OBSERVACAO_CERTIFICADO")->AsString()));
    if (conta < 2) return;
    AvancoDoLaco avanco(linha_, CharLength(texto));
    while (!Trim(texto).empty()) {
      // Before each slice, so a long text continues on a new page. A text of 300 characters takes
      // three rows, of 126, 126 and 48.
      TestaQuebra(LugarFerdal::QuebraObservacao);
      ImpF(linha_, kColObs, SubstituiQuebrasDeLinha(&f, Trim(CharCopy(texto, 1, kLarguraObs))));
      texto = CharDelete(texto, 1, kLarguraObs);
      ++linha_;
      avanco.Passo(linha_, CharLength(texto));
    }
  }

  // Uses the next free row and leaves linha_ alone; the footer does not depend on it.
  void ImprimeTemperatura() override {
    ImpF(linha_, kColObs, "Temp.: " + Form().edGrau1->Text() + " " + Form().edGrau2->Text());
  }

  void ImprimeRodape(LugarFerdal lugar) override {
    TF_CertificadoInspecao& f = Form();
    const bool fim = lugar == LugarFerdal::Fim;
    ImpF(25, 22, Campo("NOTAS"));
    ImpF(25, 52, f.edSerie->Text());
    // Footers at a page break leave the totals blank. TestaQuebra zeroes both sums at each break,
    // so the final figures cover the records printed since the last one.
    if (fim) {
      ImpF(25, 68, FormataPeso(totalPeso_, 15));
      ImpF(25, 92, FormataQuantidade(totalQuantidade_, 10));
    }
    ImpF(27, 90, Transferencia(f, *f.edtRemetente, v_.remetente));
    ImpF(28, 90, v_.consignatario);
    ImpF(28, 28, Transferencia(f, *f.edtMarca, Campo("NOME_FANTASIA") + " - S.I.F.: " + Campo("SIF_EMPRESA")));
    ImpF(29, 35, Transferencia(f, *f.edtEstabelecimentoOrigem, Campo("ESTABELECIMENTO_ORIGEM")));
    ImpF(29, 90, Transferencia(f, *f.edtEmbarcador, v_.embarcador));
    ImpF(30, 52, Campo("PLACA_VEICULO"));
    ImpF(30, 90, Campo("DESTINO"));
    const std::string hora = HoraLacre(f);
    if (!hora.empty()) ImpF(31, 35, hora);
    ImpF(31, 90, Campo("NUMERO_LACRE"));
    // A count of zero or less leaves the place empty.
    if (f.edVias->Value() > 0) Imp(33, 71, FormataVias(f.edVias->Value()));
    // Only a page break of the record loop takes the transfer edit's place of loading.
    const std::string ponto = lugar == LugarFerdal::QuebraRegistros
                                  ? Transferencia(f, *f.edtPontoEmbarque, Campo("PONTO_EMBARQUE"))
                                  : Campo("PONTO_EMBARQUE");
    // Cut to 21 characters, columns 54 to 74, to stay clear of the date.
    ImpF(35, 54, CharCopy(ponto, 1, 21), kEstiloData);
    ImpF(35, 92, DiaData(v_.dataEmissao), kEstiloData);
    ImpF(35, 102, MesData(v_.dataEmissao), kEstiloData);
    ImpF(35, 132, AnoData2(v_.dataEmissao), kEstiloData);
  }

 private:
  ValoresFerdal v_;
};

}  // namespace

void ImprimeCertificadoSanitarioFerdal(TF_CertificadoInspecao** form) { Ferdal(form).Imprime(); }
