// TPagOpenSSLUtils: the private key that signs a certificate request, and the request itself.
// Failures raise EPagPixException with OpenSSL's reason; key text never goes into a message.
#pragma once
#include <memory>
#include <string>

#include "platform/core/component.h"

enum class TPagOpenSSLCredential { crePrivKey, creCertificate, crePFX, crePassword };

class TPagOpenSSLUtils : public TComponent {
 public:
  explicit TPagOpenSSLUtils(TComponent* owner = nullptr);
  ~TPagOpenSSLUtils() override;
  std::string ClassName() const override { return "TPagOpenSSLUtils"; }

  void LoadPrivateKeyFromFile(const std::string& file, const std::string& password = "");
  void LoadPrivateKeyFromString(const std::string& data, const std::string& password = "");
  // Certificate data: PEM, DER or PFX; a PFX's key (and a PEM private key) becomes the key.
  void LoadCertificateFromString(const std::string& data, const std::string& password = "");
  bool HasPrivateKey() const;
  std::string PrivateKeyAsString() const;  // PEM (PKCS#8), empty without a key
  // digest: "SHA512", "SHA256", ...
  std::string CreateCertificateSignRequest(const std::string& cn, const std::string& o, const std::string& ou,
                                           const std::string& l, const std::string& st, const std::string& c,
                                           const std::string& email, const std::string& digest = "SHA512");

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
