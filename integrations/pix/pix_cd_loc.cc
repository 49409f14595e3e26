/*
 * Links a component to its PSP, writes its log and turns recipient data into QR payloads. The link
 * runs both ways: SetPSP, the destructor and the removal notice each undo this side's pointer, and
 * the first two also tell the PSP. Both generators log their arguments, gather missing recipient
 * data into one error, fill a builder object and log the payload. Log lines pass through
 * credential masking before reaching the handler or the file.
 */
#include "integrations/pix/pix_cd_loc.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "integrations/pix/br_code.h"
#include "integrations/pix/pix_cd_psp.h"
#include "integrations/pix/pix_exceptions.h"
#include "integrations/pix/pix_texts.h"
#include "platform/core/text.h"

TPixCDLoc::TPixCDLoc(TComponent* owner) : TComponent(owner) {}

TPixCDLoc::~TPixCDLoc() {
  // The base destructor's notice comes too late to reach the PSP as a PSP.
  if (fPSP) {
    TPixCDPSP* psp = fPSP;
    // Cleared before the PSP is told, so anything that calls back into this object finds no PSP.
    fPSP = nullptr;
    RemoveFreeNotification(psp);
    psp->EsquecerPixCD(this);
  }
}

// The new PSP is stored before either side is told, so a nested call with the same value returns
// at the first line. The old PSP is detached before the new one is attached.
void TPixCDLoc::SetPSP(TPixCDPSP* v) {
  if (v == fPSP) return;
  RegistrarLog(v ? "Atribuindo PSP: " + v->ClassName() + ", Nome: " + v->Name() : "Atribuindo PSP: Nil", 1);
  if (fPSP) RemoveFreeNotification(fPSP);
  TPixCDPSP* old = fPSP;
  fPSP = v;
  // Kept as text so that EsquecerPSP can log the class without asking a PSP that is being removed.
  fPSPClasse = v ? v->ClassName() : "";
  if (old && old->PagPixCD()) old->SetPagPixCD(nullptr);
  if (v) {
    FreeNotification(v);
    v->SetPagPixCD(this);
  }
}

void TPixCDLoc::Notification(TComponent* c, TOperation op) {
  TComponent::Notification(c, op);
  if (op == TOperation::opRemove) EsquecerPSP(c);
}

void TPixCDLoc::EsquecerPSP(TComponent* removido) {
  if (fPSP && dynamic_cast<TPixCDPSP*>(removido)) {
    RegistrarLog("Removendo PSP: " + fPSPClasse + ", Nome: " + fPSP->Name(), 1);
    RemoveFreeNotification(fPSP);
    fPSP = nullptr;
  }
}

// The handler sees every line whatever its level; the level filters the file alone. A handler that
// sets `tratado` keeps the line out of the file.
void TPixCDLoc::RegistrarLog(const std::string& ALinha, int32_t aNivelLog) {
  std::string linha = pix::MascararCredenciais(ALinha);
  bool tratado = false;
  if (QuandoGravarLog) QuandoGravarLog(linha, tratado);
  if (!tratado && fNivelLog >= aNivelLog) GravarLinhaLog(linha);
}

// Opens and closes the file for each line, so nothing stays buffered between calls. Binary append
// keeps the "\r\n" as written, and an empty file name turns file logging off.
void TPixCDLoc::GravarLinhaLog(const std::string& linha) {
  if (fArqLOG.empty()) return;
  try {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[40];
    snprintf(stamp, sizeof stamp, "%02d/%02d/%02d %02d:%02d:%02d:%03d", tm.tm_mday, tm.tm_mon + 1,
             tm.tm_year % 100, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    std::string out = Utf8ToCp1252(std::string(stamp) + " - " + linha) + "\r\n";
    if (FILE* f = fopen(fArqLOG.c_str(), "ab")) {
      fwrite(out.data(), 1, out.size(), f);
      fclose(f);
    }
  } catch (...) {
    // Logging never fails an operation.
  }
}

void TPixCDLoc::ExigirComponentePSP() {
  if (!fPSP) RegistrarEDisparar(EPagPixException("Componente PagPSP não atribuido"));
}

std::string TPixCDLoc::GerarQRCodeEstatico(Currency Valor, const std::string& infoAdicional, const std::string& TxId) {
  // Must come first, as the next line reads the key through fPSP. The overload that takes a key
  // works without a PSP.
  ExigirComponentePSP();
  return GerarQRCodeEstatico(fPSP->ChavePIX(), Valor, infoAdicional, TxId);
}

std::string TPixCDLoc::GerarQRCodeEstatico(const std::string& ChavePix, Currency Valor,
                                           const std::string& infoAdicional, const std::string& TxId) {
  RegistrarLog("GerarQRCodeEstatico( " + CurrencyText(Valor) + ", " + ChavePix + ", " + infoAdicional + ", " + TxId +
               " )");
  // Problems are collected, one per line, so the caller learns of all of them in a single
  // exception.
  std::string erros;
  if (fRecebedor.Nome().empty()) erros += "Nome do Recebedor não informado\r\n";
  if (fRecebedor.Cidade().empty()) erros += "Cidade do Recebedor não informada\r\n";
  if (ChavePix.empty()) erros += "Chave Pix não informada\r\n";
  if (pix::DetectarTipoChave(ChavePix) == TPagPIXTipoChave::tchNenhuma) erros += "Chave Pix inválida\r\n";
  if (!erros.empty()) RegistrarEDisparar(EPagPixException(erros));
  TPagPIXQRCodeEstatico qr;
  qr.NomeRecebedor = fRecebedor.Nome();
  qr.CidadeRecebedor = fRecebedor.Cidade();
  qr.CEPRecebedor = fRecebedor.CEP();
  qr.ChavePix = ChavePix;
  qr.Valor = Valor;
  qr.infoAdicional = infoAdicional;
  qr.TxId = TxId;
  // Can still raise after the checks above, for example for a TxId of 26 characters; the result
  // line is then not logged.
  std::string r = qr.AsString();
  RegistrarLog("   " + r);
  return r;
}

// The recipient's name and city are required here as well, because both kinds of payload carry
// them. A dynamic payload shows "***" as its reference, so TxID appears in the log but not in the
// result; Valor is written only when above zero.
std::string TPixCDLoc::GerarQRCodeDinamico(const std::string& Location, const std::string& TxID, Currency Valor) {
  RegistrarLog("GerarQRCodeDinamico( " + Location + (TxID.empty() ? "" : ", " + TxID) +
               (Valor.Raw > 0 ? ", " + CurrencyText(Valor) : "") + " )");
  std::string erros;
  if (fRecebedor.Nome().empty()) erros += "Nome do Recebedor não informado\r\n";
  if (fRecebedor.Cidade().empty()) erros += "Cidade do Recebedor não informada\r\n";
  if (!erros.empty()) RegistrarEDisparar(EPagPixException(erros));
  TPagPIXQRCodeDinamico qr;
  qr.NomeRecebedor = fRecebedor.Nome();
  qr.CidadeRecebedor = fRecebedor.Cidade();
  qr.CEPRecebedor = fRecebedor.CEP();
  qr.URL = Location;
  qr.TxId = TxID;
  qr.Valor = Valor;
  std::string r = qr.AsString();
  RegistrarLog("   " + r);
  return r;
}
