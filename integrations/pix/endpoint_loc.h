// The location endpoint ("/loc") of a PSP: create a location, read one back by id, keep the
// bank's answer, the dynamic payload of a created location and the problem of a failed call.
// Owned by its PSP and living as long as it.
#pragma once
#include <string>

#include "integrations/pix/pix_schemas.h"

class TPixCDPSP;
class THTTPSend;

class TPagPixEndPoint {
 public:
  explicit TPagPixEndPoint(TPixCDPSP* psp);
  virtual ~TPagPixEndPoint() = default;
  TPagPIXProblema& Problema() { return fProblema; }
  const std::string& EndPoint() const { return fpEndPoint; }
  virtual void Clear() { fProblema.Clear(); }

 protected:
  int NivelLog() const;
  void RegistrarLog(const std::string& linha, int nivel);
  TPixCDPSP* fPSP;
  THTTPSend* fHTTP;
  TPagPIXProblema fProblema;
  std::string fpEndPoint;
};

class TPagPixEndPointLoc : public TPagPixEndPoint {
 public:
  explicit TPagPixEndPointLoc(TPixCDPSP* psp);
  TPagPIXLocationCompleta& LocCompleta() { return fLocCompleta; }
  TPagPIXLocationCobSolicitada& LocSolicitada() { return fLocSolicitada; }
  const std::string& CopiaECola() const { return fCopiaECola; }
  void Clear() override;
  bool CriarLocation(const std::string& TxId = "");
  bool ConsultarLocation(const std::string& idLocation);

 private:
  void AtualizarCopiaECola();
  TPagPIXLocationCompleta fLocCompleta;
  TPagPIXLocationCobSolicitada fLocSolicitada;
  std::string fCopiaECola;
};
