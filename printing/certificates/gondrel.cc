/*
 * Prints an edition of the Ferdal flow on RDprint1, after setting that printer to 44 lines of 94
 * columns. The sender, consignee, observation and issue date are fixed once on the first record;
 * the shared run then calls the body, observation and footer methods, and the footer reads its
 * remaining fields from the form and the report's current row. The issue date is the typed one or,
 * failing that, the result of a database function, with today's date as the last resort.
 */
#include "printing/certificates/gondrel.h"

#include <memory>
#include <string>

#include "framework/string_routines.h"
#include "platform/core/exceptions.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/certificates/ferdal_familia.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;

// Ten body rows, 12 to 21, leave the footer rows from 24 on free. After a full page of products
// "CONTINUA..." falls one row below the last, on row 22, and the 90 asterisks from column 3 end at
// column 92, inside the 94-column page.
const LayoutFerdal kLayoutGondrel = {
    .impressora2 = false,
    .primeiraLinha = 12,
    .linhasPorPagina = 10,
    .linhaContinua = 1,
    .colContinua = 4,
    .colFechamento = 3,
    .larguraFechamento = 90,
    .comImp = true,
};

constexpr int kLarguraObs = 86;
constexpr int kColObs = 4;

class Gondrel : public EdicaoFerdal {
 public:
  explicit Gondrel(TF_CertificadoInspecao** form) : EdicaoFerdal(form, kLayoutGondrel) {}

 protected:
  // The plant's form is 94 columns wide at 10 characters per inch; the host's printer keeps
  // these settings after the call.
  void Prepara() override {
    TRDprint& p = Impressora();
    p.SetTamanhoQteLinhas(44);
    p.SetTamanhoQteColunas(94);
    p.SetFonteTamanhoPadrao(TFonteTamanhoPadrao::S10cpp);
  }

  void LeValores() override {
    TF_CertificadoInspecao& f = Form();
    // 0 stands for no typed date, so the billing function is queried only when edit_data_emissao
    // gives none.
    dataEmissao_ = DataDigitadaOu(0);
    if (dataEmissao_ <= 0) dataEmissao_ = DataFaturamento();
    obs_ = ObservacaoPedido();
    remetente_ = EditaSeNaoBranco(*f.edit_remetente, Campo("REMETENTE"));
    consignatario_ = EditaSeNaoBranco(*f.edit_consignatario, Campo("CONSIGNATARIO"));
  }

  bool TemObservacao() const override { return !obs_.empty(); }

  void ImprimeCorpo() override {
    // Cut to 50 characters, so the text ends at column 53, before the weight at 55.
    ImpF(linha_, 4, CharCopy(Campo("DESCRICAO"), 1, 50));
    Imp(linha_, 55, FormataPeso(Relatorio().FieldByName("PESO")->AsFloat(), 10));
    Imp(linha_, 66, FormataQuantidade(Relatorio().FieldByName("QUANTIDADE")->AsFloat(), 7));
    Imp(linha_, 78, Campo("NATUREZA_VOLUME"));
  }

  // The result is dropped: no extra line follows a third slice, as the footer prints the degrees.
  void ImprimeObservacao() override { ImprimeTresFatias(obs_, kLarguraObs, kColObs, true); }

  void ImprimeRodape(LugarFerdal /*lugar*/) override {
    TF_CertificadoInspecao& f = Form();
    Imp(24, 12, Campo("NOTAS"));
    Imp(24, 45, f.edSerie->Text());
    Imp(24, 75, f.edGrau1->Text() + " " + f.edGrau2->Text());
    Imp(26, 18, remetente_);
    Imp(26, 56, f.Diversos ? std::string("DIVERSOS") : consignatario_);
    Imp(27, 17, "GONDREL - SIF " + Campo("SIF"));
    Imp(28, 23, "GONDREL");
    Imp(28, 56, f.Q_Empresa->FieldByName("NOME_EMPRESA")->AsString());
    Imp(29, 18, Campo("PLACA_VEICULO"));
    Imp(29, 53, f.Diversos ? std::string("DIVERSOS") : Campo("DESTINO"));
    const std::string hora = HoraLacre(f);
    if (!hora.empty()) Imp(30, 24, hora);
    Imp(31, 13, Campo("NUMERO_LACRE"));
    if (f.edVias->Value() > 0) Imp(32, 55, f.edVias->Text());
    ImpF(34, 47, CharCopy(Campo("PONTO_EMBARQUE"), 1, 21));
    Imp(34, 66, DiaData(dataEmissao_));
    Imp(34, 71, MesData(dataEmissao_));
    Imp(34, 89, AnoData2(dataEmissao_));
  }

 private:
  // The company's billing date; today's date when the function yields nothing or fails.
  TDateTime DataFaturamento() const {
    try {
      // The company code is the one value written into the text; it is read as a number.
      const int64_t empresa = Relatorio().FieldByName("CODIGO_EMPRESA")->AsInteger();
      auto q = std::make_unique<TQuery>();
      q->SetDatabaseName("Data_Base");
      q->SQL().SetText("SELECT ORVAN_ven.pkg_nota_saida.data_faturamento(" + std::to_string(empresa) +
                       ") Data_Faturamento   FROM dual ");
      q->Open();
      if (q->IsEmpty() || q->FieldByName("Data_Faturamento")->IsNull()) return Date();
      return q->FieldByName("Data_Faturamento")->AsDateTime();
    } catch (const std::exception&) {
      // An error from reading the company code or running the query ends here, so the print goes
      // on with today's date.
      return Date();
    }
  }

  TDateTime dataEmissao_ = 0;
  std::string obs_, remetente_, consignatario_;
};

}  // namespace

void ImprimeCertificadoSanitarioGondrel(TF_CertificadoInspecao** form) { Gondrel(form).Imprime(); }
