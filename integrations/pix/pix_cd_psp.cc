/*
 * Ties a payment provider to its component, holds its PIX key and scrambled credentials, and
 * decides when it must log in. VerificarAutenticacao drives the login: the manual event goes
 * first, the provider's own Autenticar follows if that yields nothing, and the expiry check comes
 * last. The authenticated flag, token and expiry are shared with the request code, where a 401
 * answer clears the flag. A provider must override ObterURLAmbiente, since the one here throws.
 */
#include "integrations/pix/pix_cd_psp.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "integrations/pix/endpoint_loc.h"
#include "integrations/pix/pix_texts.h"
#include "platform/core/format.h"
#include "platform/core/text.h"

TPixCDPSP::TPixCDPSP(TComponent* owner)
    : TComponent(owner),
      fScopes{scCobWrite, scCobRead, scPixWrite, scPixRead},
      fHttpSend(std::make_unique<THTTPSend>()) {
  fepLoc = std::make_unique<TPagPixEndPointLoc>(this);
}

TPixCDPSP::~TPixCDPSP() {
  // Tell the component while this object is still a PSP (the base's notice comes too late).
  if (fPixCD) {
    TPixCDLoc* pix = fPixCD;
    fPixCD = nullptr;
    RemoveFreeNotification(pix);
    pix->EsquecerPSP(this);
  }
  fHttpSend.reset();
  fepLoc.reset();
}

// fPixCD is stored before SetPSP is called, so if the component calls back with itself, the first
// test ends the exchange instead of recursing.
void TPixCDPSP::SetPagPixCD(TPixCDLoc* v) {
  if (v == fPixCD) return;
  if (fPixCD) RemoveFreeNotification(fPixCD);
  TPixCDLoc* old = fPixCD;
  fPixCD = v;
  if (old && old->PSP()) old->SetPSP(nullptr);
  if (v) {
    FreeNotification(v);
    v->SetPSP(this);
  }
}

void TPixCDPSP::Notification(TComponent* c, TOperation op) {
  TComponent::Notification(c, op);
  if (op == TOperation::opRemove) EsquecerPixCD(c);
}

void TPixCDPSP::EsquecerPixCD(TComponent* removido) {
  if (fPixCD && dynamic_cast<TPixCDLoc*>(removido)) {
    RemoveFreeNotification(fPixCD);
    fPixCD = nullptr;
  }
}

void TPixCDPSP::SetChavePIX(const std::string& v) {
  if (v == fChavePIX) return;
  // Detection runs before either field is touched, so a refused key throws and leaves the old key
  // and its type paired.
  TPagPIXTipoChave tipo = pix::DetectarTipoChave(v);
  if (tipo == TPagPIXTipoChave::tchNenhuma) throw EPagPixException("Chave Inválida: " + v);
  fChavePIX = Trim(v);
  fTipoChave = tipo;
}

void TPixCDPSP::Clear() {
  fHttpSend->Clear();
  fURLQueryParams.Clear();
  fepLoc->Clear();
}

void TPixCDPSP::Autenticar() { fpAutenticado = true; }

void TPixCDPSP::VerificarAutenticacao() {
  if (!fpAutenticado && !AutenticacaoManual()) {
    RegistrarLog("Autenticar", 3);
    Autenticar();
    if (OnDepoisAutenticar) OnDepoisAutenticar(fpToken, fpValidadeToken);
  }
  VerificarValidadeToken();
}

bool TPixCDPSP::AutenticacaoManual() {
  if (!OnAntesAutenticar) return false;
  std::string token;
  TDateTime validade = 0;
  OnAntesAutenticar(token, validade);
  // Token and expiry must both be given. Otherwise the flag goes false, the stored token stays as
  // it was, and VerificarAutenticacao goes on to Autenticar.
  bool ok = !token.empty() && validade != 0;
  fpAutenticado = ok;
  if (ok) {
    fpToken = token;
    fpValidadeToken = validade;
    if (NivelLogAtual() >= 2)
      RegistrarLog(std::string("Efetuada autenticação manual\r\n - Token: ") + pix::kMascara + "\r\n - Validade: " +
                       FormatDateTime("dd/mm/yyyy hh:nn:ss", validade),
                   2);
  }
  return ok;
}

void TPixCDPSP::VerificarValidadeToken() {
  // Zero means no known expiry, so such a token is not renewed by time.
  if (fpValidadeToken == 0) return;
  if (Now() > fpValidadeToken) {
    RegistrarLog("RenovarToken", 3);
    RenovarToken();
  }
}

void TPixCDPSP::RenovarToken() {
  Autenticar();
  if (OnDepoisAutenticar) OnDepoisAutenticar(fpToken, fpValidadeToken);
}

std::string TPixCDPSP::ObterURLAmbiente(TPagPixCDAmbienteLoc) {
  char buf[256];
  snprintf(buf, sizeof buf, "Método %s não implementado na Classe %s", "ObterURLAmbiente", ClassName().c_str());
  throw EPagPixHttpException(buf);
}

// Indexed by the enum's value: the entries must stay in the order of TPagPSPScope.
std::string TPixCDPSP::TextoDoEscopo(TPagPSPScope s) {
  static const char* k[] = {"cob.write",     "cob.read",      "cobv.write",   "cobv.read",
                            "lotecobv.write", "lotecobv.read", "pix.write",    "pix.read",
                            "webhook.write", "webhook.read",  "payloadlocation.write", "payloadlocation.read"};
  return k[s];
}

void TPixCDPSP::ExigirComponentePix() {
  if (!fPixCD) throw EPagPixException("Componente PagPSP não atribuido");
}

void TPixCDPSP::RegistrarLog(const std::string& linha, int32_t nivel) {
  // Lines above level 1 are gated here, so the component's event sees only those within the level.
  if (fPixCD && (nivel <= 1 || fPixCD->NivelLog() >= nivel)) fPixCD->RegistrarLog(linha, nivel);
}

int TPixCDPSP::NivelLogAtual() const { return fPixCD ? fPixCD->NivelLog() : 1; }

// XOR with the repeated key; a second pass restores text that has no NUL bytes. A byte equal to
// its key byte is left alone, since XOR would make it zero: 'A' (0x41) under '1' (0x31) becomes
// 0x70, while '1' stays '1'.
std::string TPixCDPSP::Embaralhar(const std::string& v, const std::string& key) {
  if (key.empty()) return v;
  std::string out = v;
  for (size_t i = 0; i < out.size(); ++i) {
    char k = key[i % key.size()];
    if (out[i] != k) out[i] = static_cast<char>(out[i] ^ k);
  }
  return out;
}

std::string TPixCDPSP::NovaChaveEmbaralhamento() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[16];
  snprintf(buf, sizeof buf, "%02d%02d%02d%03d", tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return buf;
}

void TPixCDPSP::DefinirEmbaralhado(std::string& campo, std::string& chave, const std::string& v, bool invalidarToken) {
  // Compared in scrambled form, so setting the same value again keeps both key and login. An empty
  // key means nothing was set yet.
  if (!chave.empty() && Embaralhar(v, chave) == campo) return;
  chave = NovaChaveEmbaralhamento();
  campo = Embaralhar(v, chave);
  if (invalidarToken) fpAutenticado = false;
}
