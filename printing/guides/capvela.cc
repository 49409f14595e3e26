/*
 * Prints the Capvela transit guide on the form's RDprint2. The entry function sets up the page and
 * starts a run for which GuiaCapvela supplies the header, body and footer steps. The header step
 * stores names and date and lengthens the form's memo with the report's observation, so the text
 * is on the form when the run goes on. Body rows add to the totals that the footer prints. The
 * memo is a loan: its former text is put back, trimmed, whether the run ends or throws.
 */
#include <memory>
#include <optional>

#include "framework/string_routines.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/print/rdprint.h"
#include "printing/certificates/print_rules.h"
#include "printing/guides/guides.h"
#include "printing/guides/memo_justificado.h"
#include "printing/host_forms.h"

namespace {

using namespace guias;
using certificados::Posicao;

// The plant's registration as the form prints it; configuration of the edition.
constexpr const char* kFirmaCapvela = "CAPVELA";
constexpr const char* kRegistroCapvela = "S.I.F.: 2583";

// Nineteen lines from row 19 end at row 37. The footer has fixed rows from 39 on, so a longer body
// would run into it unless the footer table moves too.
constexpr LayoutMemoJustificado kLayoutCapvela = {.primeiraLinha = 19,
                                                  .linhasPorPagina = 19,
                                                  .colFechamento = 2,
                                                  .larguraFechamento = 78,
                                                  .colRotulo = 4,
                                                  .estiloRotulo = kEstiloPadrao,
                                                  .colObs = 8,
                                                  .estiloObs = kEstiloPadrao};

struct RodapeCapvela {
  Posicao notas, serie, peso, volumes;
  Posicao pontoEmbarque, remetente, firma, consignatario, registro, embarcador;
  Posicao transporte, destino, horaLacre, lacre;  // style 128
  Posicao vias, cidade, dia, mes, ano;
};

constexpr RodapeCapvela kRodape = {.notas = {39, 19},
                                   .serie = {39, 56},
                                   .peso = {39, 73},
                                   .volumes = {39, 95},
                                   .pontoEmbarque = {42, 23},
                                   .remetente = {42, 84},
                                   .firma = {44, 23},
                                   .consignatario = {44, 88},
                                   .registro = {46, 33},
                                   .embarcador = {46, 88},
                                   .transporte = {48, 26},
                                   .destino = {48, 84},
                                   .horaLacre = {50, 23},
                                   .lacre = {50, 84},
                                   .vias = {51, 71},
                                   .cidade = {54, 66},
                                   .dia = {54, 97},
                                   .mes = {54, 107},
                                   .ano = {54, 127}};

struct CorpoCapvela {
  int descricao, peso, volumes, embalagem;
};
// Weight and volumes use the same columns as their totals in the footer, 73 and 95; move both
// tables together.
constexpr CorpoCapvela kCorpo = {4, 73, 95, 115};

constexpr int kEstiloRodapeEmbarque = 128;

// The company's billing date; the workstation's date when there is none or the query fails.
TDateTime DataFaturamento(const TQuery& relatorio) {
  try {
    // The company code is the one value written into the text; it is read as a number.
    const int64_t empresa = relatorio.FieldByName("CODIGO_EMPRESA")->AsInteger();
    auto q = std::make_unique<TQuery>();
    q->SetDatabaseName("Data_Base");
    q->SQL().Add("SELECT ORVAN_ven.pkg_nota_saida.data_faturamento(" + std::to_string(empresa) +
                 ") Data_Faturamento   FROM dual ");
    q->Open();
    // An empty result and a null are both tested before the value is read, because a null read as
    // a date would give date zero instead of today.
    if (q->IsEmpty() || q->FieldByName("Data_Faturamento")->IsNull()) return Date();
    return q->FieldByName("Data_Faturamento")->AsDateTime();
  } catch (const std::exception&) {
    // Errors derived from std::exception stop here so that the guide can still be printed; the
    // query object is freed on every way out.
    return Date();
  }
}

class GuiaCapvela : public EdicaoMemoJustificado {
 public:
  explicit GuiaCapvela(TF_CertificadoInspecao** form) : EdicaoMemoJustificado(form, kLayoutCapvela) {}

  // The memo as it was before the run, once it has been saved.
  const std::optional<std::string>& MemoSalvo() const { return memoSalvo_; }

 protected:
  void LeCabecalho() override {
    TF_CertificadoInspecao& f = Form();
    consignatario_ = certificados::EditaSeNaoBranco(*f.edit_consignatario, Campo("CONSIGNATARIO"));
    remetente_ = certificados::EditaSeNaoBranco(*f.edit_remetente, Campo("REMETENTE"));
    embarcador_ = certificados::EditaSeNaoBranco(*f.edit_embarcador, Campo("EMBARCADOR"));
    // Has to come before the memo is changed below. If reading the names above fails, nothing is
    // saved yet and the memo is still as the host left it.
    memoSalvo_ = f.Memo1->Text();
    const std::string obs = Trim(Campo("OBSERVACAO_CERTIFICADO"));
    // The outer Trim removes the joining space when the memo is empty: "A" and "B" give "A B",
    // while an empty memo and "B" give "B".
    if (!obs.empty()) f.Memo1->SetText(Trim(f.Memo1->Text() + " " + obs));
    const TDateTime digitada = f.edit_data_emissao->Date();
    // The database is asked only when no date was typed, and only once per guide, so all pages
    // show the same date.
    data_ = digitada > 0 ? digitada : DataFaturamento(Relatorio());
  }

  void ImprimeCorpo() override {
    TQuery& r = Relatorio();
    const double peso = r.FieldByName("PESO")->AsFloat();
    const double volumes = r.FieldByName("NUMERO_VOLUMES")->AsFloat();
    Poe({linha_, kCorpo.descricao}, Campo("DESCRICAO"));
    Poe({linha_, kCorpo.peso}, certificados::FormataPeso(peso, 15));
    Poe({linha_, kCorpo.volumes}, certificados::FormataQuantidade(volumes, 9));
    Poe({linha_, kCorpo.embalagem}, Campo("EMBALAGEM"));
    // totalQuantidade_ holds volumes in this guide, and the footer prints it in the volumes
    // column.
    totalQuantidade_ += volumes;
    totalPeso_ += peso;
  }

  // The place is ignored, so the same footer is printed wherever the run asks for one.
  void ImprimeRodape(LugarRodapeMemo /*lugar*/) override {
    TF_CertificadoInspecao& f = Form();
    const RodapeCapvela& r = kRodape;
    const int e = kEstiloRodapeEmbarque;
    Poe(r.notas, Campo("NOTAS"));
    Poe(r.serie, f.edSerie->Text());
    Poe(r.peso, certificados::FormataPeso(totalPeso_, 15));
    Poe(r.volumes, certificados::FormataQuantidade(totalQuantidade_, 10));
    Poe(r.pontoEmbarque, Campo("PONTO_EMBARQUE"), e);
    Poe(r.remetente, remetente_, e);
    Poe(r.firma, kFirmaCapvela, e);
    // The flag is read from the form as the footer is printed. While it is set, the word replaces
    // both consignee and destination, typed names included.
    Poe(r.consignatario, f.Diversos ? std::string("DIVERSOS") : consignatario_, e);
    Poe(r.registro, kRegistroCapvela, e);
    Poe(r.embarcador, embarcador_, e);
    Poe(r.transporte, Campo("MEIO_TRANSPORTE"), e);
    Poe(r.destino, f.Diversos ? std::string("DIVERSOS") : Campo("DESTINO"), e);
    const std::string hora = certificados::HoraLacre(f);
    if (!hora.empty()) Poe(r.horaLacre, hora, e);
    // Without a seal number the whole item is left out, so that " / S.I.F" does not stand there
    // with nothing before it.
    if (!Campo("NUMERO_LACRE").empty()) {
      Poe(r.lacre, Campo("NUMERO_LACRE") + " / S.I.F " + Campo("SIF"), e);
    }
    Poe(r.vias, certificados::FormataVias(f.edVias->Value()));
    // Twenty characters from column 66 end at column 85, clear of the day at column 97 on the same
    // row.
    Poe(r.cidade, CharCopy(Campo("CIDADE"), 1, 20));
    Poe(r.dia, certificados::DiaData(data_));
    Poe(r.mes, certificados::MesData(data_));
    Poe(r.ano, certificados::AnoData4(data_));
  }

 private:
  void Poe(Posicao p, const std::string& texto, int estilo = kEstiloPadrao) {
    Impressora().ImpF(p.linha, p.coluna, texto, estilo, clNone);
  }

  std::string consignatario_, remetente_, embarcador_;
  TDateTime data_ = 0;
  std::optional<std::string> memoSalvo_;
};

}  // namespace

void ImprimeGuiaTransitoCapvela(TF_CertificadoInspecao** form) {
  // 17 characters per inch at 8 lines per inch on a 68-line page; the host's printer keeps it.
  TRDprint& p = *(*form)->RDprint2;
  // Set before the run prints its first line, since the layout counts on this page: 68 lines at 8
  // per inch make 8.5 inches, and the footer reaches row 54.
  p.SetFonteTamanhoPadrao(TFonteTamanhoPadrao::S17cpp);
  p.SetTamanhoQteLPP(TTamanhoQteLPP::Oito);
  p.SetTamanhoQteLinhas(68);

  // Declared outside the try so that the handler can still reach the saved memo. The restore after
  // a normal end does not test for it and relies on LeCabecalho having run.
  GuiaCapvela guia(form);
  try {
    guia.Imprime();
  } catch (...) {
    // The test covers a failure before the memo was saved, when there is nothing to put back. The
    // error then goes on to the caller unchanged.
    if (guia.MemoSalvo()) (*form)->Memo1->SetText(Trim(*guia.MemoSalvo()));
    throw;
  }
  (*form)->DiversosAvaliado = false;
  (*form)->Diversos = false;
  (*form)->Memo1->SetText(Trim(*guia.MemoSalvo()));
}
