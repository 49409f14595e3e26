/*
 * Runs the location calls through the owning PSP: log, prepare the HTTP client, send, then either
 * load the answer or hand it to the PSP's error handling. Each call clears the previous state
 * before sending, so answer, problem and payload belong to the latest call. Creating a location
 * also tries to build its copy-and-paste payload; reading one back does not.
 */
#include "integrations/pix/endpoint_loc.h"

#include "integrations/pix/pix_cd_psp.h"
#include "platform/core/text.h"

TPagPixEndPoint::TPagPixEndPoint(TPixCDPSP* psp) : fPSP(psp), fHTTP(psp ? &psp->Http() : nullptr) {}

int TPagPixEndPoint::NivelLog() const { return fPSP->NivelLogAtual(); }
void TPagPixEndPoint::RegistrarLog(const std::string& linha, int nivel) { fPSP->RegistrarLog(linha, nivel); }

namespace {
// Runs while the base is initialised, which comes before the members, so a null PSP raises here
// and not at psp->IsBacen() in the member initialisers.
TPixCDPSP* ExigirPSP(TPixCDPSP* psp) {
  if (!psp) throw EPagPixException("Componente PagPSP não atribuido");
  return psp;
}
}  // namespace

TPagPixEndPointLoc::TPagPixEndPointLoc(TPixCDPSP* psp)
    : TPagPixEndPoint(ExigirPSP(psp)), fLocCompleta(psp->IsBacen()), fLocSolicitada(psp->IsBacen()) {
  fpEndPoint = "/loc";
}

void TPagPixEndPointLoc::Clear() {
  TPagPixEndPoint::Clear();
  fLocCompleta.Clear();
  fLocSolicitada.Clear();
  fCopiaECola.clear();
}

bool TPagPixEndPointLoc::CriarLocation(const std::string& TxId) {
  if (NivelLog() >= 2) RegistrarLog("CriarLocation( " + TxId + " )", 2);
  // An unfilled request serialises to braces alone; with those removed nothing is left, and the
  // default "cob" body is sent instead.
  std::string body = Trim(fLocSolicitada.AsJSON());
  std::string semChaves;
  for (char c : body)
    if (c != '{' && c != '}') semChaves += c;
  if (semChaves.empty()) body = R"({"tipoCob" : "cob"})";
  fPSP->PrepararHTTP();
  fPSP->ConfigurarCorpo("POST", fpEndPoint, body);
  fHTTP->Document = body;
  fHTTP->MimeType = "application/json";
  // Clear also empties fLocSolicitada, so it must come after the body has been taken from it. A
  // second call needs the request filled in again.
  Clear();
  std::string resposta;
  int32_t code = 0;
  fPSP->AcessarEndPoint("POST", fpEndPoint, resposta, code);
  if (code == 201) {
    fLocCompleta.LoadFromJSON(resposta);
    AtualizarCopiaECola();
  } else {
    fPSP->TratarRetornoComErro(code, resposta, fProblema);
  }
  return code == 201;
}

bool TPagPixEndPointLoc::ConsultarLocation(const std::string& idLocation) {
  if (idLocation.empty()) return false;
  if (NivelLog() >= 2) RegistrarLog("ConsultarLocation( " + idLocation + " )", 2);
  Clear();
  fPSP->PrepararHTTP();
  fPSP->URLPathParams().push_back(idLocation);
  std::string resposta;
  int32_t code = 0;
  fPSP->AcessarEndPoint("GET", fpEndPoint, resposta, code);
  if (code == 200)
    fLocCompleta.LoadFromJSON(resposta);
  else
    fPSP->TratarRetornoComErro(code, resposta, fProblema);
  return code == 200;
}

// Without an attached component, a location or the recipient's name and city, the payload stays
// empty. Errors are swallowed because the location already exists at the bank, and CriarLocation
// must still report success.
void TPagPixEndPointLoc::AtualizarCopiaECola() {
  try {
    TPixCDLoc* pix = fPSP->PagPixCD();
    if (Trim(fCopiaECola).empty() && pix && !fLocCompleta.location.empty() && !pix->Recebedor().Nome().empty() &&
        !pix->Recebedor().Cidade().empty())
      fCopiaECola = pix->GerarQRCodeDinamico(fLocCompleta.location);
  } catch (...) {
    fCopiaECola.clear();
  }
}
