// The demo plant's first load through the Quintor, Tressal, Tressal north and Norvika editions,
// on the form as the reference host builds it: every edition prints without a refusal or a
// printer error, and the Quintor edition marks the load's lots.
#include <gtest/gtest.h>

#include <functional>

#include "fixture.h"
#include "platform/db/query.h"
#include "printing/certificates/norvika.h"
#include "printing/certificates/quintor.h"
#include "printing/certificates/tressal.h"
#include "printing/certificates/tressal_norte.h"
#include "printing/host_certificate_form.h"

namespace certs_test {
namespace {

TEST(DemoEditionsTest, DemoLoadPrintsOnEveryEdition) {
  struct Caso {
    const char* edicao;
    std::function<void(TF_CertificadoInspecao**)> imprime;
    bool segundaImpressora;
  };
  const Caso casos[] = {
      {"Quintor", ImprimeCertificadoSanitarioQuintor, false},
      {"Tressal", ImprimeCertificadoSanitarioTressal, true},
      {"TressalNorte", ImprimeCertificadoSanitarioTressalNorte, true},
      {"Norvika", ImprimeCertificadoSanitarioNorvika, true},
  };
  for (const Caso& c : casos) {
    auto conn = hostdb::OpenMemory();
    hostdb::LoadDemoData(*conn);
    TDatabase database;
    database.SetDatabaseName("Data_Base");
    database.SetHandle(conn);
    TApplication app;
    TApplication::SetCurrent(&app);
    Clock::Pin(EncodeDate(2026, 3, 5));

    std::unique_ptr<TF_CertificadoInspecao> form(CriaFormCertificadoHost(nullptr, 1, 1, {5001, 5002}));
    form->NumeroDocumento = 77;
    form->DBGrid2->SelectedRows().SelectAll();
    TRDprint& impressora = c.segundaImpressora ? *form->RDprint2 : *form->RDprint1;
    impressora.SetTamanhoQteColunas(160);  // the host widens the page for these editions
    impressora.Abrir();
    TF_CertificadoInspecao* variavel = form.get();
    c.imprime(&variavel);

    EXPECT_TRUE(impressora.Erros().empty()) << c.edicao;
    EXPECT_TRUE(app.Responder().Shown().empty()) << c.edicao;
    EXPECT_FALSE(impressora.Chamadas().empty()) << c.edicao;
    // The first body line holds a description of the load.
    const auto linhas = impressora.Paginas().at(0).Lines();
    const int primeira = c.segundaImpressora ? 11 : 16;
    EXPECT_GT(linhas.at(static_cast<size_t>(primeira - 1)).size(), 8u) << c.edicao;
    const int64_t marcados =
        conn->Execute("SELECT COUNT(*) FROM ORVAN_PCP.LOTE_ENTRADA WHERE NUMERO_DOCUMENTO = 77")
            .rows.at(0).at(0).AsInteger();
    if (std::string(c.edicao) == "Quintor") {
      EXPECT_GT(marcados, 0);
    } else {
      EXPECT_EQ(marcados, 0) << c.edicao;
    }

    form.reset();
    TApplication::SetCurrent(nullptr);
    Clock::Unpin();
  }
}

}  // namespace
}  // namespace certs_test
