// TPagPSPCertificate: a PSP with OAuth client credentials and mutual TLS. Client ID, client
// secret and the PFX/key password are held scrambled in memory and never logged. A PFX, or a
// certificate and a private key, each as content or file name (the two exclude each other),
// reach the HTTP client's TLS settings before every exchange; PEM content is converted to DER.
#pragma once
#include <string>

#include "integrations/pix/pix_cd_psp.h"

class TPagPSPCertificate : public TPixCDPSP {
 public:
  explicit TPagPSPCertificate(TComponent* owner = nullptr);
  std::string ClassName() const override { return "TPagPSPCertificate"; }

  std::string ClientID() const { return Embaralhar(fClientID, fk1); }
  void SetClientID(const std::string& v) { DefinirEmbaralhado(fClientID, fk1, v, true); }
  std::string ClientSecret() const { return Embaralhar(fClientSecret, fk2); }
  void SetClientSecret(const std::string& v) { DefinirEmbaralhado(fClientSecret, fk2, v, true); }
  std::string SenhaPFX() const { return Embaralhar(fSenhaPFX, fK); }
  void SetSenhaPFX(const std::string& v) { DefinirEmbaralhado(fSenhaPFX, fK, v, false); }

  const std::string& ArquivoCertificado() const { return fArquivoCertificado; }
  void SetArquivoCertificado(const std::string& v);
  const std::string& ArquivoChavePrivada() const { return fArquivoChavePrivada; }
  void SetArquivoChavePrivada(const std::string& v);
  const std::string& ArquivoPFX() const { return fArquivoPFX; }
  void SetArquivoPFX(const std::string& v);
  const std::string& Certificado() const { return fCertificado; }
  void SetCertificado(const std::string& v);
  const std::string& ChavePrivada() const { return fChavePrivada; }
  void SetChavePrivada(const std::string& v);
  const std::string& PFX() const { return fPFX; }
  void SetPFX(const std::string& v);

  virtual bool DeveIncluirPFX(const std::string& method, const std::string& url);
  virtual bool DeveIncluirCertificado(const std::string& method, const std::string& url);
  virtual bool DeveIncluirChavePrivada(const std::string& method, const std::string& url);

  // PEM text of a certificate or (RSA) private key to the DER bytes of its first block;
  // empty for other kinds.
  static bool IsPEM(const std::string& content);
  static std::string ConverterPEMParaDER(const std::string& pem);

 protected:
  void ConfigurarHeaders(const std::string& method, const std::string& url) override;

 private:
  std::string fK;
  std::string fArquivoCertificado, fArquivoChavePrivada, fArquivoPFX;
  std::string fSenhaPFX;
  std::string fCertificado, fChavePrivada, fPFX;
};
