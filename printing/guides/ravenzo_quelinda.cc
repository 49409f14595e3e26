// Ravenzo Quelinda guide: RDprint1, columns five to the left, body rows 11 to 22, and its own
// footer on rows 24 to 36 with a "METODO_C" layout (totals kept in the host form, two lines of
// the order's observation, no origin) and the shipment's establishment numbers.
#include "framework/string_routines.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "printing/guides/guide_frame.h"
#include "printing/guides/guides.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;
using namespace guias;

// The body ends at 11 + 12 - 1 = row 22, which leaves row 23 free above the footer. Footer rows
// are fixed numbers from 24 on, so a larger linhasPorPagina would print records over the totals.
const LayoutGuiaMemo kLayout = {
    .primeiraLinha = 11, .linhasPorPagina = 12, .linhasAteQuebra = 0,
    .corpo = {.colDescricao = 2, .colPeso = 68, .colQuantidade = 92, .larguraQuantidade = 9,
              .colNatureza = 108},
    .estrelasFechamento = 76, .colFechamento = 2,
    .prefixoObs = "OBS : ", .colPrefixoObs = 6, .colLinhaObs = 6,
    .formaObs = FormaLinhaObs::Inteira, .estiloObs = kEstiloData,
    .marcaLotes = true, .informaHost = true,
};

// Observacao uses this width both to copy a slice and to delete it. The two must agree, or
// characters repeat or vanish between its rows.
constexpr int kLarguraObs = 82;

// The base class runs the guide from kLayout and the chosen printer member; this class supplies
// the header values and the footer. The footer reads what Inicia stored, so Inicia has to come
// first.
class RavenzoQuelinda : public GuiaLinhasMemo {
 public:
  explicit RavenzoQuelinda(TF_CertificadoInspecao** form)
      : GuiaLinhasMemo(form, &TF_CertificadoInspecao::RDprint1, kLayout) {}

 protected:
  void Inicia() override {
    TF_CertificadoInspecao& f = Form();
    consignatario_ = Sobrepoe(*f.edit_consignatario, "CONSIGNATARIO");
    remetente_ = Sobrepoe(*f.edit_remetente, "REMETENTE");
    embarcador_ = Sobrepoe(*f.edit_embarcador, "EMBARCADOR");
    destino_ = Campo("DESTINO");
    // Today is handed over as the fallback issue date. Both date layouts of the footer read the
    // result.
    dataEmissao_ = DataEmissaoOu(Date());
  }

  // ImprimeRodapeGuiaRavenzoQuelinda: works on this run's values.
  void ImprimeRodape(bool) override {
    TF_CertificadoInspecao& f = Form();
    // This comes before the totals are printed because rows 24 onwards read the members. The run's
    // own sums are overwritten here, not just hidden.
    if (MetodoC()) {
      totalQuantidade_ = f.TotalQuantidade;
      totalPeso_ = f.TotalPeso;
    }
    ImpF(24, 20, EditaSeNaoVazio(*f.edit_notas, Campo("NOTAS")));
    ImpF(24, 50, f.edSerie->Text());
    ImpF(24, 68, FormataPeso(totalPeso_, 15));
    ImpF(24, 91, FormataQuantidade(totalQuantidade_, 9));
    ImpF(24, 107, f.edGrau1->Text() + " " + f.edGrau2->Text());
    ImpF(26, 21, Transferencia(f, *f.edtPontoEmbarque, Campo("PONTO_EMBARQUE")));
    ImpF(26, 84, Transferencia(f, *f.edtRemetente, remetente_));
    ImpF(27, 20, Transferencia(f, *f.edtMarca, Campo("MARCA")));
    ImpF(27, 85, EditaSeNaoVazio(*f.edit_consignatario, consignatario_));
    if (f.CheckBox2->Checked()) {
      ImpF(28, 22, f.edtEstabelecimentoOrigem->Text());
    } else if (!MetodoC()) {
      // With no establishment in the report the text is built from brand and number: MARCA "ABC"
      // and SIF "123" give "ABC - S.I.F 123". In METODO_C with CheckBox2 clear, neither branch
      // runs and column 22 stays empty.
      std::string origem = Campo("ESTABELECIMENTO_ORIGEM");
      if (origem.empty()) origem = Campo("MARCA") + " - S.I.F " + Campo("SIF");
      ImpF(28, 22, origem);
    }
    ListaSif();
    ImpF(28, 84, Transferencia(f, *f.edtEmbarcador, embarcador_));
    ImpF(29, 20, Campo("MEIO_TRANSPORTE"));
    ImpF(29, 79, EditaSeNaoVazio(*f.edit_destino, Campo("DESTINO")));
    ImpF(30, 83, Campo("NUMERO_LACRE"));
    const std::string hora = HoraLacre(f);
    if (!hora.empty()) ImpF(30, 31, hora);
    if (f.edVias->Value() > 0) ImpF(31, MetodoC() ? 55 : 59, FormataVias(f.edVias->Value()));
    if (MetodoC()) Observacao();
    const std::string cidade = AlinhaDireita(Campo("CIDADE"), 24);
    if (MetodoC()) {
      ImpF(34, 20, cidade, kEstiloData);
      ImpF(34, 70, DiaData(dataEmissao_), kEstiloData);
      ImpF(34, 90, MesData(dataEmissao_), kEstiloData);
      ImpF(34, 115, AnoData2(dataEmissao_), kEstiloData);
    } else {
      ImpF(35, 40, cidade, kEstiloData);
      ImpF(35, 81, DiaData(dataEmissao_), kEstiloData);
      ImpF(35, 91, MesData(dataEmissao_), kEstiloData);
      ImpF(36, 120, AnoData4(dataEmissao_), kEstiloData);
    }
  }

 private:
  // Five columns apart for each number, whatever its length.
  void ListaSif() {
    TQuery& sif = *Form().Q_SIF;
    sif.Close();
    sif.Open();
    const bool m = MetodoC();
    if (m) ImpF(28, 28, "S.I.F.");
    // Three numbers land at columns 33, 38 and 43 in METODO_C, otherwise at 47, 52 and 57. The
    // separator takes one place of the five, so four characters of a number fit before the next
    // one starts.
    int coluna = m ? 33 : 47;
    for (sif.First(); !sif.Eof(); sif.Next()) {
      ImpF(28, coluna, (m ? " " : ",") + sif.FieldByName("SIF")->AsString());
      coluna += 5;
    }
  }

  // A text of 200 characters puts 1 to 82 on row 32 and 83 to 164 on row 33; the rest is not
  // printed. A blank text leaves both rows empty. Line breaks are replaced after the cut, so they
  // count towards the 82.
  void Observacao() {
    std::string obs = Campo("OBSERVACAO_CERTIFICADO");
    if (Trim(obs).empty()) return;
    ImpF(32, 10, SubstituiQuebrasDeLinha(&Form(), Trim(CharCopy(obs, 1, kLarguraObs))));
    obs = CharDelete(obs, 1, kLarguraObs);
    if (!Trim(obs).empty()) {
      ImpF(33, 10, SubstituiQuebrasDeLinha(&Form(), Trim(CharCopy(obs, 1, kLarguraObs))));
    }
  }
};

}  // namespace

void ImprimeGuiaTransitoRavenzoQuelinda(TF_CertificadoInspecao** form) {
  RavenzoQuelinda(form).Imprime();
}
