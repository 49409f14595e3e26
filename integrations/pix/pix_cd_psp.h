// TPixCDPSP: base of every payment-service provider. Holds the PIX key, scopes, the token
// cycle (manual authentication, own authentication, renewal after expiry) and the request
// machinery: URL from the environment's base, path and query parameters, headers, redirects,
// compressed answers, error answers into the problem record, events and leveled logging.
// The bearer and sandbox tokens go only to the address a request was made for, over TLS:
// redirects elsewhere are followed without them (not at all for a body with the client
// secret), and a redirect off TLS is not followed; the redirect answer is then the last.
// A failed exchange is no exception: it returns false with status 500. Linked two-way to one
// TPixCDLoc (not owned), through which it logs. One thread at a time.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "integrations/pix/pix_cd_loc.h"
#include "integrations/pix/pix_exceptions.h"
#include "integrations/pix/pix_schemas.h"
#include "integrations/pix/pix_types.h"
#include "platform/core/component.h"
#include "platform/core/datetime.h"
#include "platform/http/http_send.h"

class TPagPixEndPointLoc;

// name=value entries, split at the first "=".
class TPagQueryParams {
 public:
  std::vector<std::string> Items;
  void Clear() { Items.clear(); }
  std::string Values(const std::string& name) const;
  void SetValues(const std::string& name, const std::string& value);
  std::string AsURL() const;
  void SetAsURL(const std::string& text);
};

using TPagQuandoTransmitirHttp =
    std::function<void(std::string& AURL, std::string& AMethod, std::vector<std::string>& ReqHeaders, std::string& ReqBody)>;
using TPagQuandoReceberRespostaHttp = std::function<void(const std::string& AURL, const std::string& AMethod,
                                                         const std::vector<std::string>& RespHeaders,
                                                         int32_t& AResultCode, std::string& RespostaHttp)>;
using TPagQuandoAcessarEndPoint =
    std::function<void(const std::string& AEndPoint, std::string& AURL, std::string& AMethod)>;
using TPagQuandoReceberRespostaEndPoint =
    std::function<void(const std::string& AEndPoint, const std::string& AURL, const std::string& AMethod,
                       int32_t& AResultCode, std::string& RespostaHttp)>;
using TPagOnAntesAutenticar = std::function<void(std::string& aToken, TDateTime& aValidadeToken)>;
using TPagOnDepoisAutenticar = std::function<void(const std::string& aToken, TDateTime aValidadeToken)>;

class TPixCDPSP : public TComponent {
 public:
  explicit TPixCDPSP(TComponent* owner = nullptr);
  ~TPixCDPSP() override;
  std::string ClassName() const override { return "TPixCDPSP"; }

  TPixCDLoc* PagPixCD() const { return fPixCD; }
  void SetPagPixCD(TPixCDLoc* v);
  const std::string& ChavePIX() const { return fChavePIX; }
  void SetChavePIX(const std::string& v);
  TPagPIXTipoChave TipoChave() const { return fTipoChave; }
  void SetTipoChave(TPagPIXTipoChave) {}  // read-only in effect
  TPagPSPScopes Scopes() const { return fScopes; }
  void SetScopes(TPagPSPScopes v) { fScopes = v; }
  TPagQuandoTransmitirHttp QuandoTransmitirHttp;
  TPagQuandoReceberRespostaHttp QuandoReceberRespostaHttp;
  TPagOnAntesAutenticar OnAntesAutenticar;
  TPagOnDepoisAutenticar OnDepoisAutenticar;

  bool Autenticado() const { return fpAutenticado; }
  TDateTime ValidadeToken() const { return fpValidadeToken; }
  TPagPixEndPointLoc& epLoc() { return *fepLoc; }
  THTTPSend& Http() { return *fHttpSend; }
  bool IsBacen() const { return fpIsBacen; }

  virtual void Clear();
  virtual void Autenticar();
  virtual void VerificarValidadeToken();
  virtual void RenovarToken();
  virtual void VerificarAutenticacao();

  // Used by the endpoint and subclasses.
  virtual std::string ObterURLAmbiente(TPagPixCDAmbienteLoc ambiente);
  virtual void PrepararHTTP();
  virtual void LimparHTTP();
  virtual void ConfigurarCorpo(const std::string& method, const std::string& endPoint, std::string& body);
  virtual bool AcessarEndPoint(const std::string& method, const std::string& endPoint, std::string& respostaHttp,
                               int32_t& resultCode);
  virtual bool TransmitirHttp(const std::string& method, const std::string& url, std::string& respostaHttp,
                              int32_t& resultCode);
  virtual void TratarRetornoComErro(int32_t resultCode, const std::string& respostaHttp, TPagPIXProblema& problema);
  virtual void CompletarProblemaComHttp(TPagPIXProblema& problema);
  virtual std::string TextoDoEscopo(TPagPSPScope scope);

  std::vector<std::string>& URLPathParams() { return fURLPathParams; }
  TPagQueryParams& URLQueryParams() { return fURLQueryParams; }
  void RegistrarLog(const std::string& linha, int32_t nivel = 1);
  int NivelLogAtual() const;
  void ExigirComponentePix();
  template <class E>
  [[noreturn]] void RegistrarEDisparar(const E& e) {
    RegistrarLog(e.ClassName() + ": " + e.Message(), 1);
    throw e;
  }

  // Routines of the exchange, public for the tests that pin their texts.
  static std::string UrlComBarraFinal(const std::string& url);
  static std::string UrlSemBarrasFinais(const std::string& url);
  static std::string ValorDoCabecalho(const std::string& nome, const std::vector<std::string>& headers);
  static bool RespostaCompactada(const std::vector<std::string>& headers);
  static bool CodigoDeRedirecionamento(int code);
  static bool EnderecoAbsoluto(const std::string& target);
  static std::string PastaDaUrl(const std::string& url);
  static std::string OrigemDaUrl(const std::string& url);  // scheme and authority

 protected:
  virtual void ConfigurarHTTP();
  virtual void ConfigurarProxy();
  virtual void ConfigurarTimeOut();
  virtual void ConfigurarHeaders(const std::string& method, const std::string& url);
  virtual void ConfigurarAutenticacao(const std::string& method, const std::string& endPoint);
  virtual void ConfigurarParametrosCaminho(const std::string& method, const std::string& endPoint);
  virtual void ConfigurarParametrosConsulta(const std::string& method, const std::string& endPoint);
  virtual std::string CalcularURLEndPoint(const std::string& method, const std::string& endPoint);
  virtual std::string CalcularCaminhoEndPoint(const std::string& method, const std::string& endPoint);
  bool AutenticacaoManual();
  void Notification(TComponent* c, TOperation op) override;

  // Scrambled credentials (see psp_certificate.h): held XORed with a clock key.
  static std::string Embaralhar(const std::string& v, const std::string& key);
  static std::string NovaChaveEmbaralhamento();
  void DefinirEmbaralhado(std::string& campo, std::string& chave, const std::string& v, bool invalidarToken);

  bool fpIsBacen = true;
  bool fpAutenticado = false;
  std::string fpToken;
  std::string fpRefreshToken;
  TDateTime fpValidadeToken = 0;
  TPagQuandoAcessarEndPoint fpQuandoAcessarEndPoint;
  TPagQuandoReceberRespostaEndPoint fpQuandoReceberRespostaEndPoint;
  std::string fClientID, fClientSecret, fk1, fk2;

 private:
  friend class TPixCDLoc;
  void EsquecerPixCD(TComponent* removido);
  // One exchange; the credential headers go only to `origemCredenciais` (scheme and authority,
  // lower case), over TLS.
  bool ExecutarEnvioHttp(std::string& method, std::string& url, const std::string& body,
                         const std::string& origemCredenciais);
  void ChamarEventoQuandoAcessarEndPoint(const std::string& endPoint, std::string& url, std::string& method);
  void ChamarEventoQuandoTransmitirHttp(std::string& url, std::string& method);
  void ChamarEventoQuandoReceberRespostaHttp(const std::string& url, const std::string& method,
                                             std::string& resposta, int32_t& code);
  void ChamarEventoQuandoReceberRespostaEndPoint(const std::string& endPoint, const std::string& url,
                                                 const std::string& method, std::string& resposta, int32_t& code);

  std::string fChavePIX;
  TPagPSPScopes fScopes;
  std::vector<std::string> fURLPathParams;
  TPagQueryParams fURLQueryParams;
  TPagPIXTipoChave fTipoChave = TPagPIXTipoChave::tchNenhuma;
  std::unique_ptr<TPagPixEndPointLoc> fepLoc;
  TPixCDLoc* fPixCD = nullptr;
  std::unique_ptr<THTTPSend> fHttpSend;
};
