/*
 * Gives EdicaoPequena the page layout of this certificate and overrides two of its steps, reading
 * the header fields and printing the footer. Printing starts with the inherited Imprime. The flag
 * comestivel_ chooses between two page models, which differ in body rows, column shift, date
 * columns and some footer lines. Footer rows are counted from linha_, so the footer depends on
 * where the body stopped.
 */
#include "printing/certificates/bolvane.h"

#include "framework/string_routines.h"
#include "platform/db/query.h"
#include "printing/certificates/small_edition.h"
#include "printing/host_forms.h"

namespace {

using namespace certificados;

const LayoutEdicaoPequena kLayoutBolvane = {
    .marcadorProdutos = "/*PRG#8641*/",
    .comestivel = {.primeiraLinha = 15, .linhasPorPagina = 10, .deslocamento = -4},
    .outro = {.primeiraLinha = 12, .linhasPorPagina = 12, .deslocamento = 0},
    .colDescricao = 4,
    .colPeso = 76,
    .colQuantidade = 96,
    .colNatureza = 113,
    .larguraPeso = 15,
    .larguraQuantidade = 9,
    .colContinua = 124,
    .separadorObs = "",
    .rotuloObs = "OBS: ",
    .colObs = 4,
    .larguraObs = 132,
    .enchimento = "*",
};

// Footer columns; the date parts move left in the other model.
struct ColunasData {
  int dia, mes, ano;
};
constexpr ColunasData kDataComestivel = {94, 107, 130};
constexpr ColunasData kDataOutro = {75, 103, 121};

class Bolvane : public EdicaoPequena {
 public:
  explicit Bolvane(TF_CertificadoInspecao** form) : EdicaoPequena(form, kLayoutBolvane) {}

 protected:
  // The footer uses consignatario_ as stored here, but reads DESTINO again from the record current
  // at that time.
  void LeCabecalho() override {
    consignatario_ = Campo("CONSIGNATARIO");
    destino_ = Campo("DESTINO");
  }

  void ImprimeRodape() override {
    TF_CertificadoInspecao& f = Form();
    // The other model's body ends a row higher; both footers start on row 25.
    if (!comestivel_) ++linha_;
    // After a full body both models arrive at 25: 15 + 10 for one, and 12 + 12 plus the extra row
    // for the other. All rows below are offsets from it.
    const int F = linha_;
    // The shift is added to the three columns on the right of the totals row: with -4 they start
    // at 72, 92 and 109, with 0 at 76, 96 and 113.
    const int d = modelo_.deslocamento;

    ImpF(F, 22, EditaSeNaoVazio(*f.edit_notas, Campo("NOTAS")));
    ImpF(F, 55, f.edSerie->Text());
    ImpF(F, 76 + d, FormataPeso(totalPeso_, 15));
    ImpF(F, 96 + d, AlinhaDireita(FormatFloat(",0.000", totalQuantidade_), 9));
    ImpF(F, 113 + d, f.edGrau1->Text() + " " + f.edGrau2->Text());
    // These four rows on the left are printed for the comestivel_ model only; the seal time
    // further down is printed for both.
    if (comestivel_) {
      ImpF(F + 2, 33, Transferencia(f, *f.edtPontoEmbarque, Campo("PONTO_EMBARQUE")));
      ImpF(F + 3, 33, Transferencia(f, *f.edtMarca, Campo("MARCA")));
      std::string origem = Campo("ESTABELECIMENTO_ORIGEM");
      // With brand ABC and SIF 12, an empty origin becomes "ABC - S.I.F 12".
      if (origem.empty()) origem = Campo("MARCA") + " - S.I.F " + Campo("SIF");
      ImpF(F + 4, 33, Transferencia(f, *f.edtEstabelecimentoOrigem, origem));
      ImpF(F + 5, 33, "RODOVIARIO - " + Campo("placa_veiculo"));
    }
    const std::string hora = HoraLacre(f);
    if (!hora.empty()) ImpF(F + 6, 33, hora);
    ImpF(F + 6, 89, Campo("NUMERO_LACRE"));
    ImpF(F + 2, 89, Transferencia(f, *f.edtRemetente, Campo("REMETENTE")));
    ImpF(F + 3, 89, EditaSeNaoVazio(*f.edit_consignatario, consignatario_));
    // Closing and opening runs the query again, so its data is fresh for each footer.
    f.Q_SIF->Close();
    f.Q_SIF->Open();
    ImpF(F + 4, 89, Transferencia(f, *f.edtEmbarcador, Campo("EMBARCADOR")));
    ImpF(F + 5, 89, EditaSeNaoVazio(*f.edit_destino, Campo("DESTINO")));
    if (comestivel_) {
      ImpF(F + 8, 71, FormataVias(f.edVias->Value()));
      // Thirty characters from column 62 end at column 91, clear of the day at 94.
      ImpF(F + 10, 62, AlinhaDireita(f.Q_Empresa->FieldByName("CIDADE")->AsString() + ",", 30));
    }
    // The certificate carries the day of printing, not a date from the record.
    const TDateTime hoje = Date();
    const ColunasData& c = comestivel_ ? kDataComestivel : kDataOutro;
    ImpF(F + 10, c.dia, DiaData(hoje), kEstiloData);
    ImpF(F + 10, c.mes, MesData(hoje), kEstiloData);
    ImpF(F + 10, c.ano, AnoData2(hoje), kEstiloData);
  }
};

}  // namespace

void ImprimeCertificadoSanitarioBolvane(TF_CertificadoInspecao** form) {
  Bolvane(form).Imprime();
}
