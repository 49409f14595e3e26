// TPixCDLoc: the PIX component. Holds the receiver, automation data, proxy, time-out and
// environment; is linked two-way to one PSP (not owned); keeps the chain's log; builds static
// and dynamic BR Code payloads (valid ones: see br_code.h; a dynamic payload carries no TxId).
// Every log line passes the credential mask first.
// One thread at a time.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "integrations/pix/pix_settings.h"
#include "integrations/pix/pix_types.h"
#include "platform/core/component.h"

class TPixCDPSP;
class EPagPixException;

// The handler sees each line first; setting Tratado keeps it out of the file.
using TPagGravarLog = std::function<void(const std::string& ALogLine, bool& Tratado)>;

class TPixCDLoc : public TComponent {
 public:
  explicit TPixCDLoc(TComponent* owner = nullptr);
  ~TPixCDLoc() override;
  std::string ClassName() const override { return "TPixCDLoc"; }

  TPagPixRecebedor& Recebedor() { return fRecebedor; }
  void SetRecebedor(const TPagPixRecebedor& v) { fRecebedor.Assign(v); }
  TPagPixDadosAutomacao& DadosAutomacao() { return fDadosAutomacao; }
  void SetDadosAutomacao(const TPagPixDadosAutomacao& v) { fDadosAutomacao.Assign(v); }
  TPagHttpProxy& Proxy() { return fProxy; }
  void SetProxy(const TPagHttpProxy& v) { fProxy.Assign(v); }
  // Milliseconds per exchange; 0 leaves the HTTP client's own, finite, time-out in force.
  int TimeOut() const { return fTimeOut; }
  void SetTimeOut(int v) { fTimeOut = v; }
  TPagPixCDAmbienteLoc Ambiente() const { return fAmbiente; }
  void SetAmbiente(TPagPixCDAmbienteLoc v) { fAmbiente = v; }
  TPixCDPSP* PSP() const { return fPSP; }
  void SetPSP(TPixCDPSP* v);
  const std::string& ArqLOG() const { return fArqLOG; }
  void SetArqLOG(const std::string& v) { fArqLOG = v; }
  uint8_t NivelLog() const { return fNivelLog; }
  void SetNivelLog(uint8_t v) { fNivelLog = v; }
  TPagGravarLog QuandoGravarLog;

  void RegistrarLog(const std::string& ALinha, int32_t aNivelLog = 1);
  std::string GerarQRCodeEstatico(Currency Valor, const std::string& infoAdicional = "", const std::string& TxId = "");
  std::string GerarQRCodeEstatico(const std::string& ChavePix, Currency Valor, const std::string& infoAdicional = "",
                                  const std::string& TxId = "");
  std::string GerarQRCodeDinamico(const std::string& Location, const std::string& TxID = "", Currency Valor = {});

  // Logs "<class>: <message>" at level 1, then throws it.
  template <class E>
  [[noreturn]] void RegistrarEDisparar(const E& e) {
    RegistrarLog(e.ClassName() + ": " + e.Message(), 1);
    throw e;
  }

 protected:
  void Notification(TComponent* c, TOperation op) override;

 private:
  friend class TPixCDPSP;
  void GravarLinhaLog(const std::string& linha);
  void ExigirComponentePSP();
  void EsquecerPSP(TComponent* removido);

  TPagPixRecebedor fRecebedor;
  TPagPixDadosAutomacao fDadosAutomacao;
  TPagHttpProxy fProxy;
  int fTimeOut = 90000;
  TPagPixCDAmbienteLoc fAmbiente = TPagPixCDAmbienteLoc::ambTeste;
  TPixCDPSP* fPSP = nullptr;
  std::string fPSPClasse;  // the linked PSP's class, kept for the removal line
  std::string fArqLOG;
  uint8_t fNivelLog = 1;
};
