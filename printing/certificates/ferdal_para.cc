/*
 * Feeds the shared Ferdal run with one page geometry and prints the parts of the page on RDprint2
 * at fixed columns. The observation, the parties and the issue date are stored before printing
 * starts, while other footer fields are read from the report's current row as the page closes. The
 * base class keeps the line and the totals, which the footer only formats. Body rows 15 to 28 stay
 * clear of the footer, which starts at row 30.
 */
#include "printing/certificates/ferdal_para.h"

#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/certificates/ferdal_familia.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;

// The Ferdal page moved two columns left and one footer row down, fourteen lines a page.
const LayoutFerdal kLayoutFerdalPara = {
    .impressora2 = true,
    .primeiraLinha = 15,
    .linhasPorPagina = 14,
    .linhaContinua = 0,
    .colContinua = 122,
    .colFechamento = 4,
    .larguraFechamento = 73,
    .comImp = false,
};

constexpr int kLarguraObs = 126;
constexpr int kColObs = 4;

class FerdalPara : public EdicaoFerdal {
 public:
  // The base keeps a reference to the layout, so the layout must outlive the object; a constant at
  // namespace scope does.
  explicit FerdalPara(TF_CertificadoInspecao** form) : EdicaoFerdal(form, kLayoutFerdalPara) {}

 protected:
  void Prepara() override { Impressora().SetFonteTamanhoPadrao(TFonteTamanhoPadrao::S17cpp); }

  void LeValores() override {
    obs_ = ObservacaoPedido();
    v_ = LeValoresFerdal(Form());
  }

  bool TemObservacao() const override { return !obs_.empty(); }

  void ImprimeCorpo() override {
    ImpF(linha_, 4, Campo("DESCRICAO"));
    ImpF(linha_, 66, FormataPeso(Relatorio().FieldByName("PESO")->AsFloat(), 15));
    ImpF(linha_, 85, FormataQuantidade(Relatorio().FieldByName("QUANTIDADE")->AsFloat(), 10));
    ImpF(linha_, 108, Campo("NATUREZA_VOLUME"));
  }

  void ImprimeObservacao() override {
    // True means a third slice went out, which takes more than 2 * 126 + 1 = 253 characters. Only
    // then do the degrees get a line here, below that slice.
    if (ImprimeTresFatias(obs_, kLarguraObs, kColObs, false)) {
      ImpF(linha_, kColObs, Form().edGrau1->Text() + " " + Form().edGrau2->Text());
      ++linha_;
    }
  }

  void ImprimeTemperatura() override {
    ImpF(linha_, kColObs, "Temp.: " + Form().edGrau1->Text() + " " + Form().edGrau2->Text());
  }

  void ImprimeRodape(LugarFerdal lugar) override {
    TF_CertificadoInspecao& f = Form();
    ImpF(30, 23, Campo("NOTAS"));
    ImpF(30, 53, f.edSerie->Text());
    ImpF(30, 66, FormataPeso(totalPeso_, 15));
    ImpF(30, 85, FormataQuantidade(totalQuantidade_, 10));
    ImpF(32, 88, Transferencia(f, *f.edtRemetente, v_.remetente));
    ImpF(33, 88, v_.consignatario);
    ImpF(34, 36, Transferencia(f, *f.edtEstabelecimentoOrigem, Campo("ESTABELECIMENTO_ORIGEM")));
    // A break before the third slice builds the shipper from the current row's SIF_EMPRESA and the
    // company's name; the other places use the value stored at the start.
    const std::string embarcador =
        lugar == LugarFerdal::QuebraTerceiraFatia
            ? Campo("SIF_EMPRESA") + " - " + f.Q_Empresa->FieldByName("NOME_EMPRESA")->AsString()
            : v_.embarcador;
    ImpF(34, 88, Transferencia(f, *f.edtEmbarcador, embarcador));
    ImpF(35, 50, Campo("PLACA_VEICULO"));
    ImpF(35, 88, Campo("DESTINO"));
    const std::string hora = HoraLacre(f);
    if (!hora.empty()) ImpF(36, 35, hora);
    ImpF(36, 88, Campo("NUMERO_LACRE"));
    ImpF(40, 75, DiaData(v_.dataEmissao), kEstiloData);
    ImpF(40, 98, MesData(v_.dataEmissao), kEstiloData);
    ImpF(40, 125, AnoData4(v_.dataEmissao), kEstiloData);
  }

 private:
  std::string obs_;
  ValoresFerdal v_;
};

}  // namespace

void ImprimeCertificadoSanitarioFerdalPara(TF_CertificadoInspecao** form) { FerdalPara(form).Imprime(); }
