// Holvast guide: RDprint2, body rows 14 to 23, its own footer on rows 24 to 35 with the
// company's billing date; memo lines cut to 72 characters; no batch marking.
#include <exception>
#include <memory>

#include "framework/string_routines.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/guides/guide_frame.h"
#include "printing/guides/guides.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;
using namespace guias;

const LayoutGuiaMemo kLayout = {
    .primeiraLinha = 14, .linhasPorPagina = 10, .linhasAteQuebra = 0,
    .corpo = {.colDescricao = 6, .colPeso = 70, .colQuantidade = 90, .larguraQuantidade = 9,
              .colNatureza = 110},
    .estrelasFechamento = 74, .colFechamento = 6,
    .prefixoObs = "OBS:", .colPrefixoObs = 6, .colLinhaObs = 12,
    .formaObs = FormaLinhaObs::Corta72, .estiloObs = kEstiloPadrao,
    .marcaLotes = false, .informaHost = false,
};

// The customer's trade name and its plant registration.
const char* const kMarcaHolvast = "HOLVAST - S.I.F.: 2841";

// The company is bound, not pasted into the statement.
const char* const kSqlDataFaturamento =
    "SELECT Orvan_ven.pkg_nota_saida.data_faturamento(:CODIGO_EMPRESA) Data_Faturamento   FROM dual ";

class Holvast : public GuiaLinhasMemo {
 public:
  explicit Holvast(TF_CertificadoInspecao** form)
      : GuiaLinhasMemo(form, &TF_CertificadoInspecao::RDprint2, kLayout) {}

 protected:
  void Inicia() override {
    Form().RDprint2->SetFonteTamanhoPadrao(TFonteTamanhoPadrao::S17cpp);
    consignatario_ = Campo("CONSIGNATARIO");
    EstendeMemo();
    dataEmissao_ = DataFaturamento();
  }

  void ImprimeRodape(bool) override {
    TF_CertificadoInspecao& f = Form();
    ImpF(24, 25, Campo("NOTAS"));
    ImpF(24, 52, f.edSerie->Text());
    ImpF(24, 70, FormataPeso(totalPeso_, 15));
    ImpF(24, 90, FormataQuantidade(totalQuantidade_, 9));
    ImpF(24, 110, "Temp.: " + f.edGrau1->Text() + " " + f.edGrau2->Text());
    ImpF(27, 31, CharCopy(Transfere(*f.edtPontoEmbarque, Campo("PONTO_EMBARQUE")), 1, 21));
    ImpF(27, 90, Transfere(*f.edtRemetente, Campo("REMETENTE")));
    ImpF(28, 25, Transfere(*f.edtMarca, kMarcaHolvast));
    ImpF(28, 90, consignatario_);
    ImpF(29, 35, Transfere(*f.edtEstabelecimentoOrigem, Campo("ESTABELECIMENTO_ORIGEM")));
    ImpF(29, 90, Transfere(*f.edtEmbarcador, Campo("EMBARCADOR")));
    ImpF(30, 50, Campo("PLACA_VEICULO"));
    ImpF(30, 90, Campo("DESTINO"));
    const std::string hora = HoraLacre(f);
    if (!hora.empty()) ImpF(31, 39, hora);
    ImpF(31, 90, Campo("NUMERO_LACRE") + " / S.I.F " + Campo("SIF"));
    ImpF(32, 80, f.edVias->Text());
    ImpF(35, 33, AlinhaDireita(f.Q_Empresa->FieldByName("CIDADE")->AsString(), 30), kEstiloData);
    ImpF(35, 88, DiaData(dataEmissao_), kEstiloData);
    ImpF(35, 99, MesData(dataEmissao_), kEstiloData);
    ImpF(35, 126, AnoData2(dataEmissao_), kEstiloData);
  }

  void Termina() override { Form().Memo1->SetText(memoSalvo_); }

 private:
  // The transfer edit only when the box is ticked and the edit holds text.
  std::string Transfere(const TEdit& edit, const std::string& valor) const {
    return Form().CheckBox2->Checked() && !edit.Text().empty() ? edit.Text() : valor;
  }

  // The company's billing date; today's when the server gives none or fails.
  TDateTime DataFaturamento() const {
    try {
      auto q = std::make_unique<TQuery>();
      q->SetDatabaseName("Data_Base");
      q->SQL().SetText(kSqlDataFaturamento);
      q->ParamByName("CODIGO_EMPRESA").SetAsInteger(Relatorio().FieldByName("CODIGO_EMPRESA")->AsInteger());
      q->Open();
      if (!q->IsEmpty() && !q->FieldByName("Data_Faturamento")->IsNull()) {
        return q->FieldByName("Data_Faturamento")->AsDateTime();
      }
    } catch (const std::exception&) {
      // The guide still prints, with today's date.
    }
    return Date();
  }
};

}  // namespace

void ImprimeGuiaTransitoHolvast(TF_CertificadoInspecao** form) { Holvast(form).Imprime(); }
