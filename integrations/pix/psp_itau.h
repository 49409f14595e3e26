// TPixCDPSPItau: the PSP of bank 341. OAuth2 client-credentials token, API base by
// environment, a correlation header and a sandbox header, the optional sandbox status query,
// client certificate and key only with production requests (never with a certificate request),
// and the request and renewal of the client certificate by a CSR built from the receiver.
// The three hosts are settings; their defaults are the bank's published addresses.
#pragma once
#include <functional>
#include <string>

#include "integrations/pix/openssl_utils.h"
#include "integrations/pix/psp_certificate.h"

using TPagQuandoNecessitarCredencial = std::function<void(TPagOpenSSLCredential TipoCredencial, std::string& Resposta)>;

class TPixCDPSPItau : public TPagPSPCertificate {
 public:
  explicit TPixCDPSPItau(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TPixCDPSPItau"; }

  std::string SandboxStatusCode;
  std::string xCorrelationID;
  TPagQuandoNecessitarCredencial QuandoNecessitarCredenciais;
  // Hosts as "https://name[:port]".
  std::string HostAutorizacao = "https://sts.itau.com.br";
  std::string HostAPI = "https://secure.api.itau";
  std::string HostSandbox = "https://devportal.itau.com.br";

  void Autenticar() override;
  std::string SolicitarCertificado(const std::string& TokenTemporario);
  std::string RenovarCertificado();
  std::string GerarCertificadoCSR();
  std::string ObterURLAmbiente(TPagPixCDAmbienteLoc ambiente) override;
  bool DeveIncluirCertificado(const std::string& method, const std::string& url) override;
  bool DeveIncluirChavePrivada(const std::string& method, const std::string& url) override;

  std::string URLToken() const;

 protected:
  void ConfigurarHeaders(const std::string& method, const std::string& url) override;
  void ConfigurarParametrosConsulta(const std::string& method, const std::string& endPoint) override;

 private:
  bool Producao() const;
  std::string Host(const std::string& h) const;
  std::string CarregarChavePrivadaItau();
  std::string EnviarCSR(const std::string& url);
  TPagOpenSSLUtils* fOpenSSL;  // owned as a component
};
