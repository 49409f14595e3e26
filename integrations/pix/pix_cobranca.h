// Charges of the PIX API (immediate "/cob" and due-date "/cobv"): the charge as the bank
// returns it and the endpoint that creates, reads and revises charges through a PSP.
// A charge answer that is not a JSON object raises EPagPixException.
#pragma once
#include <nlohmann/json.hpp>

#include <string>

#include "integrations/pix/pix_schemas.h"
#include "platform/core/datetime.h"

class TPixCDPSP;

enum class TPagPIXStatusCobranca {
  stcNENHUM, stcATIVA, stcCONCLUIDA, stcREMOVIDA_PELO_USUARIO_RECEBEDOR, stcREMOVIDA_PELO_PSP
};
TPagPIXStatusCobranca StatusCobrancaDeTexto(const std::string& s);
std::string StatusCobrancaParaTexto(TPagPIXStatusCobranca s);

struct TPagPIXPagamento {
  std::string endToEndId;
  double valor = 0;
  TDateTime horario = 0;
};

// A charge as JSON, with the members the system reads.
class TPagPIXCobCompleta {
 public:
  nlohmann::json Dados = nlohmann::json::object();
  void Clear() { Dados = nlohmann::json::object(); }
  void Assign(const TPagPIXCobCompleta& src) { Dados = src.Dados; }
  void LoadFromJSON(const std::string& json);
  std::string AsJSON() const;
  TPagPIXStatusCobranca status() const;
  std::string pixCopiaECola() const;
  int64_t locId() const;
  std::string locLocation() const;
  std::vector<TPagPIXPagamento> pix() const;
};

class TPagPixEndPointCob {
 public:
  explicit TPagPixEndPointCob(TPixCDPSP* psp) : fPSP(psp) {}
  TPagPIXCobCompleta& CobCompleta() { return fCobCompleta; }
  TPagPIXProblema& Problema() { return fProblema; }
  // GET endPoint/{txid}: true on 200.
  bool Consultar(const std::string& endPoint, const std::string& txid);
  // PUT endPoint/{txid} with the body: true on 201.
  bool Criar(const std::string& endPoint, const std::string& txid, const std::string& body);
  // PATCH endPoint/{txid} with the body: true on 200.
  bool Revisar(const std::string& endPoint, const std::string& txid, const std::string& body);

 private:
  bool Enviar(const std::string& method, const std::string& endPoint, const std::string& txid,
              const std::string& body, int esperado);
  TPixCDPSP* fPSP;
  TPagPIXCobCompleta fCobCompleta;
  TPagPIXProblema fProblema;
};
