#include "integrations/pix/psp_itau.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>

#include "integrations/pix/pix_texts.h"
#include "platform/core/text.h"

namespace {
std::string ErroHttp(int code, const std::string& method, const std::string& url) {
  char buf[1024];
  snprintf(buf, sizeof buf, "Erro HTTP: %d, Metodo: %s, URL: %s", code, method.c_str(), url.c_str());
  return buf;
}
}  // namespace

TPixCDPSPItau::TPixCDPSPItau(TComponent* owner) : TPagPSPCertificate(owner), fOpenSSL(new TPagOpenSSLUtils(this)) {}

bool TPixCDPSPItau::Producao() const {
  return PagPixCD() && PagPixCD()->Ambiente() == TPagPixCDAmbienteLoc::ambProducao;
}

std::string TPixCDPSPItau::Host(const std::string& h) const { return UrlSemBarrasFinais(h); }

std::string TPixCDPSPItau::URLToken() const {
  return Producao() ? Host(HostAutorizacao) + "/as/token.oauth2" : Host(HostSandbox) + "/api/jwt";
}

std::string TPixCDPSPItau::ObterURLAmbiente(TPagPixCDAmbienteLoc ambiente) {
  return ambiente == TPagPixCDAmbienteLoc::ambProducao ? Host(HostAPI) + "/pix_recebimentos/v2"
                                                        : Host(HostSandbox) + "/sandboxapi/pix_recebimentos_ext_v2/v2";
}

void TPixCDPSPItau::Autenticar() {
  LimparHTTP();
  std::string url = URLToken();
  TPagQueryParams form;
  form.SetValues("grant_type", "client_credentials");
  form.SetValues("client_id", ClientID());
  form.SetValues("client_secret", ClientSecret());
  Http().Document = Utf8ToCp1252(form.AsURL());
  Http().MimeType = "application/x-www-form-urlencoded";
  std::string resposta;
  int32_t code = 0;
  TransmitirHttp("POST", url, resposta, code);
  if (code != 200) RegistrarEDisparar(EPagPixHttpException(ErroHttp(code, "POST", url)));
  auto j = nlohmann::json::parse(resposta, nullptr, false);
  if (j.is_discarded() || !j.is_object())
    RegistrarEDisparar(EPagPixHttpException("Erro de Autenticação: resposta JSON inválida"));
  auto str = [&](const char* k) {
    auto it = j.find(k);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  auto it = j.find("expires_in");
  int64_t segundos = 0;
  if (it != j.end() && it->is_number()) segundos = it->get<int64_t>();
  if (it != j.end() && it->is_string()) segundos = std::atoll(it->get<std::string>().c_str());
  fpToken = str("access_token");
  fpRefreshToken = str("refresh_token");
  if (Trim(fpToken).empty()) RegistrarEDisparar(EPagPixHttpException("Erro de Autenticação"));
  fpValidadeToken = Now() + static_cast<double>(segundos * 1000) / 86400000.0;
  fpAutenticado = true;
}

void TPixCDPSPItau::ConfigurarHeaders(const std::string& method, const std::string& url) {
  TPagPSPCertificate::ConfigurarHeaders(method, url);
  std::string id = Trim(xCorrelationID);
  if (id.empty()) id = pix::NovoGUID();
  if (!id.empty()) Http().Headers.push_back("x-correlationID: " + id);
  if (PagPixCD() && PagPixCD()->Ambiente() == TPagPixCDAmbienteLoc::ambTeste && !fpToken.empty())
    Http().Headers.push_back("x-sandbox-token: " + fpToken);
}

void TPixCDPSPItau::ConfigurarParametrosConsulta(const std::string& method, const std::string& endPoint) {
  TPagPSPCertificate::ConfigurarParametrosConsulta(method, endPoint);
  if (!SandboxStatusCode.empty()) URLQueryParams().SetValues("status_code", SandboxStatusCode);
}

bool TPixCDPSPItau::DeveIncluirCertificado(const std::string& method, const std::string& url) {
  return TPagPSPCertificate::DeveIncluirCertificado(method, url) && Producao() &&
         url.find("/solicitacao") == std::string::npos;
}

bool TPixCDPSPItau::DeveIncluirChavePrivada(const std::string& method, const std::string& url) {
  return TPagPSPCertificate::DeveIncluirChavePrivada(method, url) && Producao() &&
         url.find("/solicitacao") == std::string::npos;
}

std::string TPixCDPSPItau::EnviarCSR(const std::string& url) {
  std::string resposta;
  int32_t code = 0;
  TransmitirHttp("POST", url, resposta, code);
  if (code != 200) RegistrarEDisparar(EPagPixHttpException(ErroHttp(code, "POST", url)));
  return Http().OutputStream;  // as received, not unpacked
}

std::string TPixCDPSPItau::SolicitarCertificado(const std::string& TokenTemporario) {
  ExigirComponentePix();
  std::string url;
  if (Producao()) {
    url = Host(HostAutorizacao) + "/seguranca/v1/certificado/solicitacao";
  } else {
    VerificarAutenticacao();
    url = Host(HostSandbox) + "/sandboxapi/seguranca/v1/certificado/solicitacao";
  }
  std::string csr = GerarCertificadoCSR();
  LimparHTTP();
  std::string token = Trim(TokenTemporario).empty() ? fpToken : TokenTemporario;
  if (!token.empty()) Http().Headers.insert(Http().Headers.begin(), "Authorization:Bearer " + token);
  Http().Document = csr;
  Http().MimeType = "text/plain";
  return EnviarCSR(url);
}

std::string TPixCDPSPItau::RenovarCertificado() {
  ExigirComponentePix();
  std::string url;
  if (Producao()) {
    url = Host(HostAutorizacao) + "/seguranca/v1/certificado/renovacao";
  } else {
    VerificarAutenticacao();
    url = Host(HostSandbox) + "/sandboxapi/seguranca/v1/certificado/renovacao";
  }
  std::string csr = GerarCertificadoCSR();
  LimparHTTP();
  PrepararHTTP();
  ConfigurarAutenticacao("POST", "/renovacao");
  Http().Document = csr;
  Http().MimeType = "text/plain";
  return EnviarCSR(url);
}

std::string TPixCDPSPItau::CarregarChavePrivadaItau() {
  if (!ArquivoChavePrivada().empty() && std::filesystem::exists(ArquivoChavePrivada())) {
    fOpenSSL->LoadPrivateKeyFromFile(ArquivoChavePrivada());
  } else if (!ChavePrivada().empty()) {
    fOpenSSL->LoadPrivateKeyFromString(ChavePrivada());
  } else {
    std::string resposta;
    if (QuandoNecessitarCredenciais) QuandoNecessitarCredenciais(TPagOpenSSLCredential::crePrivKey, resposta);
    if (!Trim(resposta).empty()) fOpenSSL->LoadCertificateFromString(resposta);
  }
  return fOpenSSL->PrivateKeyAsString();
}

std::string TPixCDPSPItau::GerarCertificadoCSR() {
  ExigirComponentePix();
  CarregarChavePrivadaItau();
  TPixCDLoc* pix = PagPixCD();
  auto exigir = [](const std::string& v, const char* nome) {
    if (Trim(v).empty()) {
      char buf[128];
      snprintf(buf, sizeof buf, "Propriedade %s não atribuida", nome);
      throw EPagPSPException(buf);
    }
  };
  std::string clientId = ClientID();
  exigir(clientId, "ClientID");
  exigir(pix->Recebedor().Nome(), "PagPixCD.Recebedor.Nome");
  exigir(pix->Recebedor().Cidade(), "PagPixCD.Recebedor.Cidade");
  exigir(pix->Recebedor().UF(), "PagPixCD.Recebedor.UF");
  exigir(pix->DadosAutomacao().NomeAplicacao, "PagPixCD.DadosAutomacao.NomeAplicacao");
  return fOpenSSL->CreateCertificateSignRequest(clientId, pix->Recebedor().Nome(), pix->DadosAutomacao().NomeAplicacao,
                                                pix->Recebedor().Cidade(), pix->Recebedor().UF(), "BR", "", "SHA512");
}
