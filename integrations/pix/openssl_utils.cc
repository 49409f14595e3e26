/*
 * Keeps one private key in OpenSSL's form, loads it from PEM, DER or PFX data, and uses it to sign
 * certificate requests. Loaders try one format after another and clear OpenSSL's error queue
 * between attempts, so a final failure reports the last attempt. The stored key is replaced only
 * after a successful parse. OpenSSL objects are freed by hand, before any throw that follows them.
 */
#include "integrations/pix/openssl_utils.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <fstream>
#include <sstream>

#include "integrations/pix/pix_exceptions.h"

// Sole owner of the key: Set takes over the pointer and frees the previous one, so callers must
// not free what they pass. EVP_PKEY_free accepts null, which covers the first load.
struct TPagOpenSSLUtils::Impl {
  EVP_PKEY* key = nullptr;
  ~Impl() { EVP_PKEY_free(key); }
  void Set(EVP_PKEY* k) {
    EVP_PKEY_free(key);
    key = k;
  }
};

namespace {

// Takes the oldest queued error as the reason and drops the rest, so they cannot show up in a
// later message. Never returns.
[[noreturn]] void Falha(const std::string& what) {
  unsigned long e = ERR_get_error();
  char buf[256] = {0};
  if (e) ERR_error_string_n(e, buf, sizeof buf);
  ERR_clear_error();
  throw EPagPixException(what + (e ? std::string(": ") + buf : ""));
}

// Copies at most `size` bytes and returns the count, with no terminator. Supplying a callback also
// keeps OpenSSL from prompting for a password on the terminal.
int PasswordCb(char* buf, int size, int, void* user) {
  const auto* pw = static_cast<const std::string*>(user);
  int n = static_cast<int>(pw->size()) < size ? static_cast<int>(pw->size()) : size;
  memcpy(buf, pw->data(), static_cast<size_t>(n));
  return n;
}

// Tries PEM, then DER on a fresh BIO, since the first attempt has consumed its own. The caller
// owns the result; null means neither format matched.
EVP_PKEY* ReadKey(const std::string& data, const std::string& password) {
  BIO* bio = BIO_new_mem_buf(data.data(), static_cast<int>(data.size()));
  EVP_PKEY* k = PEM_read_bio_PrivateKey(bio, nullptr, PasswordCb, const_cast<std::string*>(&password));
  BIO_free(bio);
  if (k) return k;
  ERR_clear_error();
  bio = BIO_new_mem_buf(data.data(), static_cast<int>(data.size()));
  k = d2i_PrivateKey_bio(bio, nullptr);
  BIO_free(bio);
  return k;
}

}  // namespace

TPagOpenSSLUtils::TPagOpenSSLUtils(TComponent* owner) : TComponent(owner), impl_(std::make_unique<Impl>()) {}
TPagOpenSSLUtils::~TPagOpenSSLUtils() = default;

void TPagOpenSSLUtils::LoadPrivateKeyFromFile(const std::string& file, const std::string& password) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw EPagPixException("Arquivo não encontrado: " + file);
  std::stringstream ss;
  ss << in.rdbuf();
  LoadPrivateKeyFromString(ss.str(), password);
}

void TPagOpenSSLUtils::LoadPrivateKeyFromString(const std::string& data, const std::string& password) {
  EVP_PKEY* k = ReadKey(data, password);
  if (!k) Falha("Erro ao carregar Chave Privada");
  impl_->Set(k);
}

// The order is PFX, private key, PEM certificate, DER certificate. Data that parses as a PFX is
// settled there: a wrong password raises and no other format is tried.
void TPagOpenSSLUtils::LoadCertificateFromString(const std::string& data, const std::string& password) {
  BIO* bio = BIO_new_mem_buf(data.data(), static_cast<int>(data.size()));
  PKCS12* p12 = d2i_PKCS12_bio(bio, nullptr);
  BIO_free(bio);
  if (p12) {
    EVP_PKEY* k = nullptr;
    X509* cert = nullptr;
    int ok = PKCS12_parse(p12, password.c_str(), &k, &cert, nullptr);
    PKCS12_free(p12);
    X509_free(cert);
    if (ok != 1) Falha("Erro ao carregar PFX");
    // A PFX without a key, like a lone certificate, leaves the key loaded earlier in place.
    if (k) impl_->Set(k);
    return;
  }
  ERR_clear_error();
  if (EVP_PKEY* k = ReadKey(data, password)) {
    impl_->Set(k);
    return;
  }
  ERR_clear_error();
  bio = BIO_new_mem_buf(data.data(), static_cast<int>(data.size()));
  X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (!cert) {
    ERR_clear_error();
    // d2i_X509 advances the pointer it is given, so it gets a local one.
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    cert = d2i_X509(nullptr, &p, static_cast<long>(data.size()));
  }
  if (!cert) Falha("Erro ao carregar Certificado");
  X509_free(cert);  // a certificate alone carries no key
}

bool TPagOpenSSLUtils::HasPrivateKey() const { return impl_->key != nullptr; }

std::string TPagOpenSSLUtils::PrivateKeyAsString() const {
  if (!impl_->key) return "";
  BIO* bio = BIO_new(BIO_s_mem());
  // No cipher is passed, so the PEM text is unencrypted, even if the key was loaded with a
  // password.
  PEM_write_bio_PrivateKey(bio, impl_->key, nullptr, nullptr, 0, nullptr, nullptr);
  char* p = nullptr;
  long n = BIO_get_mem_data(bio, &p);
  // The pointer refers to the BIO's own memory and must be copied before BIO_free.
  std::string out(p, static_cast<size_t>(n));
  BIO_free(bio);
  return out;
}

std::string TPagOpenSSLUtils::CreateCertificateSignRequest(const std::string& cn, const std::string& o,
                                                           const std::string& ou, const std::string& l,
                                                           const std::string& st, const std::string& c,
                                                           const std::string& email, const std::string& digest) {
  if (!impl_->key) throw EPagPixException("Chave Privada não carregada");
  const EVP_MD* md = EVP_get_digestbyname(digest.c_str());
  if (!md) throw EPagPixException("Digest desconhecido: " + digest);
  X509_REQ* req = X509_REQ_new();
  // Points into the request: entries added to it change the request directly, and it is freed
  // along with it.
  X509_NAME* name = X509_REQ_get_subject_name(req);
  // Empty fields are left out of the subject. The -1 values mean "take the length from the
  // terminator" and "append at the end", so the calls below fix the subject's order.
  auto add = [&](const char* field, const std::string& v) {
    if (!v.empty())
      X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(v.c_str()), -1, -1, 0);
  };
  add("CN", cn);
  add("O", o);
  add("OU", ou);
  add("L", l);
  add("ST", st);
  add("C", c);
  add("emailAddress", email);
  X509_REQ_set_version(req, 0);
  // The signature covers the public key and subject, so signing comes last. X509_REQ_sign returns
  // the signature length, hence "> 0".
  bool ok = X509_REQ_set_pubkey(req, impl_->key) == 1 && X509_REQ_sign(req, impl_->key, md) > 0;
  std::string out;
  if (ok) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509_REQ(bio, req);
    char* p = nullptr;
    long n = BIO_get_mem_data(bio, &p);
    out.assign(p, static_cast<size_t>(n));
    BIO_free(bio);
  }
  X509_REQ_free(req);
  if (!ok) Falha("Erro ao gerar CSR");
  return out;
}
