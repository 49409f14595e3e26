// The host's side of a certificate print, as the ERP host prepares its certificate form before
// calling a print export: the form's statements (companies, orders of the load, report query
// over the orders of key 0, company print parameters, establishment numbers) and their
// opening. The reference host's print command builds the form through this.
#pragma once
#include <cstdint>
#include <vector>

class TComponent;
class TF_CertificadoInspecao;

// Statement texts of the host form (host dialect), also used by tests.
extern const char* const kSqlHostEmpresa;
extern const char* const kSqlHostPedidos;
extern const char* const kSqlHostRelatorio;
extern const char* const kSqlHostVerificaImprimeDados;
extern const char* const kSqlHostSif;

// Creates the form (owned by `owner`), writes `pedidos` under key 0 of ORVAN.CLAUSULA_IN
// (replacing what key 0 held), sets the statements and opens them: Q_Empresa positioned on
// `codigoEmpresa`, Q_Pedidos on the orders of the load `sequencialRomaneio`, the report query,
// Q_Verifica_Imprime_Dados and Q_SIF. QuantidadeDocumentos is the number of orders; the caller
// sets NumeroDocumento and the print parameters, and opens the print job. Database errors
// propagate (the form is freed).
TF_CertificadoInspecao* CriaFormCertificadoHost(TComponent* owner, int64_t codigoEmpresa,
                                                int64_t sequencialRomaneio,
                                                const std::vector<int64_t>& pedidos);
