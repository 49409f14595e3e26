#include "integrations/pix/psp_certificate.h"

#include <openssl/evp.h>

#include <sstream>

#include "platform/core/text.h"

TPagPSPCertificate::TPagPSPCertificate(TComponent* owner) : TPixCDPSP(owner) {}

void TPagPSPCertificate::SetArquivoCertificado(const std::string& v) {
  fArquivoCertificado = Trim(v);
  fCertificado.clear();
}
void TPagPSPCertificate::SetArquivoChavePrivada(const std::string& v) {
  fArquivoChavePrivada = Trim(v);
  fChavePrivada.clear();
}
void TPagPSPCertificate::SetArquivoPFX(const std::string& v) {
  fArquivoPFX = Trim(v);
  fPFX.clear();
}
void TPagPSPCertificate::SetCertificado(const std::string& v) {
  fCertificado = v;
  fArquivoCertificado.clear();
}
void TPagPSPCertificate::SetChavePrivada(const std::string& v) {
  fChavePrivada = v;
  fArquivoChavePrivada.clear();
}
void TPagPSPCertificate::SetPFX(const std::string& v) {
  fPFX = v;
  fArquivoPFX.clear();
}

bool TPagPSPCertificate::DeveIncluirPFX(const std::string&, const std::string&) {
  return !fPFX.empty() || !fArquivoPFX.empty();
}
bool TPagPSPCertificate::DeveIncluirCertificado(const std::string&, const std::string&) {
  return !fCertificado.empty() || !fArquivoCertificado.empty();
}
bool TPagPSPCertificate::DeveIncluirChavePrivada(const std::string&, const std::string&) {
  return !fChavePrivada.empty() || !fArquivoChavePrivada.empty();
}

bool TPagPSPCertificate::IsPEM(const std::string& c) {
  auto b = c.find("-----BEGIN");
  return b != std::string::npos && c.find("-----END", b) != std::string::npos;
}

std::string TPagPSPCertificate::ConverterPEMParaDER(const std::string& pem) {
  static const char* kInicio[] = {"-----BEGIN CERTIFICATE-----", "-----BEGIN RSA PRIVATE KEY-----",
                                  "-----BEGIN PRIVATE KEY-----"};
  static const char* kFim[] = {"-----END CERTIFICATE-----", "-----END RSA PRIVATE KEY-----",
                               "-----END PRIVATE KEY-----"};
  auto contem = [](const std::string& linha, const char* const* marcas) {
    for (int i = 0; i < 3; ++i)
      if (linha.find(marcas[i]) != std::string::npos) return true;
    return false;
  };
  std::istringstream in(pem);
  std::string linha, b64;
  bool coletando = false, fechado = false;
  while (std::getline(in, linha)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    std::string up = UpperCase(linha);
    if (!coletando) {
      coletando = contem(up, kInicio);
      continue;
    }
    if (contem(up, kFim)) {
      fechado = true;
      break;
    }
    if (Trim(linha).empty()) {
      b64.clear();  // header lines of an encrypted block end at a blank line
      continue;
    }
    b64 += Trim(linha);
  }
  if (!coletando || !fechado || b64.empty()) return "";
  std::string out(b64.size() / 4 * 3 + 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(b64.data()), static_cast<int>(b64.size()));
  if (n < 0) return "";
  size_t pad = 0;
  if (!b64.empty() && b64.back() == '=') ++pad;
  if (b64.size() > 1 && b64[b64.size() - 2] == '=') ++pad;
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

void TPagPSPCertificate::ConfigurarHeaders(const std::string& method, const std::string& url) {
  TPixCDPSP::ConfigurarHeaders(method, url);
  auto& ssl = Http().SSL;
  std::string senha = SenhaPFX();
  if (DeveIncluirPFX(method, url)) {
    if (!fPFX.empty())
      ssl.PFX = fPFX;
    else if (!fArquivoPFX.empty())
      ssl.PFXfile = fArquivoPFX;
    if (!senha.empty()) ssl.KeyPassword = senha;
    return;
  }
  if (DeveIncluirCertificado(method, url)) {
    if (!fCertificado.empty())
      ssl.Certificate = IsPEM(fCertificado) ? ConverterPEMParaDER(fCertificado) : fCertificado;
    else if (!fArquivoCertificado.empty())
      ssl.CertificateFile = fArquivoCertificado;
  }
  if (DeveIncluirChavePrivada(method, url)) {
    if (!fChavePrivada.empty())
      ssl.PrivateKey = IsPEM(fChavePrivada) ? ConverterPEMParaDER(fChavePrivada) : fChavePrivada;
    else if (!fArquivoChavePrivada.empty())
      ssl.PrivateKeyFile = fArquivoChavePrivada;
    if (!senha.empty()) ssl.KeyPassword = senha;
  }
}
