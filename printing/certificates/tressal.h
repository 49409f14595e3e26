// Tressal sanitary inspection certificate, printed on RDprint2 of the host form from the host's
// open report query. No edible-product check, no lot marking.
#pragma once
#include <string>

class TF_CertificadoInspecao;

// `form` is the address of the host's variable holding its certificate form.
void ImprimeCertificadoSanitarioTressal(TF_CertificadoInspecao** form);

namespace certificados {

// The plant town whose certificates name company 3 as sender and the Tressal plant as shipper.
inline constexpr const char* kRemetentePradomar = "PRADOMAR";
inline constexpr const char* kEmbarcadorPradomar = "FRIGORIFICO TRESSAL LTDA";
// Razao_Social of company 3, read on "Data_Base"; "" when there is no such company.
std::string RazaoSocialEmpresa3();

}  // namespace certificados
