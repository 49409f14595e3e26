/*
 * Runs one HTTP exchange per HTTPMethod call on a fresh libcurl handle. During the transfer
 * libcurl calls back into OnSslContext for the client certificate and key, OnHeader for each
 * header line and OnBody for each piece of the answer, which grows in OutputStream. A completed
 * exchange returns true whatever its HTTP status; a failed transfer returns false, with the cause
 * in LastError and LastErrorDesc. Headers holds the request's lines going in and the answer's
 * after success, so it must be set anew before the next request.
 */
#include "platform/http/http_send.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>

namespace {

// Built once, as a static inside HTTPMethod; C++ makes that initialisation wait for concurrent
// first callers.
struct CurlInit {
  CurlInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// What the callbacks share with HTTPMethod during one transfer. The answer's headers gather here
// because the object's own list still belongs to the request until the exchange succeeds. The two
// flags tell apart refusals by OnBody that libcurl reports with the same write error.
struct Exchange {
  THTTPSend* http;
  CURL* curl;
  std::vector<std::string> headers;
  std::string reason;
  bool tooLarge = false;
  bool noMemory = false;
};

// Returning less than was given ends the transfer with an error: that is how an answer past
// the cap, or one there is no memory for, is dropped. Nothing may be thrown through libcurl.
size_t OnBody(char* data, size_t size, size_t n, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  std::string& out = ex->http->OutputStream;
  const size_t len = size * n;
  // Compares with the room left rather than with a sum that could overflow: with MaxBody 100 and
  // 90 bytes held, 10 more pass and 11 are refused.
  if (out.size() > ex->http->MaxBody || len > ex->http->MaxBody - out.size()) {
    ex->tooLarge = true;
    return 0;
  }
  try {
    if (out.empty()) {
      // An announced length (within the cap) is taken at once, instead of doubling up to it.
      curl_off_t announced = -1;
      if (curl_easy_getinfo(ex->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
          announced > 0 && static_cast<uint64_t>(announced) <= ex->http->MaxBody)
        out.reserve(static_cast<size_t>(announced));
    }
    out.append(data, len);
  } catch (const std::bad_alloc&) {
    ex->noMemory = true;
    return 0;
  }
  return len;
}

size_t OnHeader(char* data, size_t size, size_t n, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  std::string line(data, size * n);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  if (line.rfind("HTTP/", 0) == 0) {
    // A new status line (proxy CONNECT, 100 Continue): earlier headers belong to another answer.
    ex->headers.clear();
    // The reason is what follows the second space: "HTTP/1.1 404 Not Found" gives "Not Found". A
    // line without a second space gives an empty reason.
    auto sp1 = line.find(' ');
    auto sp2 = sp1 == std::string::npos ? sp1 : line.find(' ', sp1 + 1);
    ex->reason = sp2 == std::string::npos ? "" : line.substr(sp2 + 1);
  } else if (!line.empty()) {
    ex->headers.push_back(line);
  }
  return size * n;
}

using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;

// The BIO reads the string's bytes in place, without a copy, so the string must outlive it.
BioPtr MemBio(const std::string& s) {
  return BioPtr(BIO_new_mem_buf(s.data(), static_cast<int>(s.size())), &BIO_free);
}

// A file that cannot be opened gives the same empty result as an empty file, which is why
// OnSslContext also checks whether a file name was set.
std::string ReadFile(const std::string& name) {
  std::string out;
  if (FILE* f = fopen(name.c_str(), "rb")) {
    char buf[8192];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    fclose(f);
  }
  return out;
}

// OpenSSL's password callback: returns the length copied, without a terminator, cut to the
// buffer's size. Passing one also keeps OpenSSL from prompting on the terminal for an encrypted
// PEM key.
int PasswordCb(char* buf, int size, int, void* user) {
  const auto* pw = static_cast<const std::string*>(user);
  int n = static_cast<int>(pw->size()) < size ? static_cast<int>(pw->size()) : size;
  memcpy(buf, pw->data(), static_cast<size_t>(n));
  return n;
}

// Certificate from DER or PEM bytes.
X509* LoadCert(const std::string& bytes) {
  auto bio = MemBio(bytes);
  X509* x = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr);
  if (x) return x;
  // The failed PEM attempt leaves entries in the thread's OpenSSL error queue; they are dropped so
  // that later calls do not report them. The caller owns the certificate returned, which is null
  // when the DER attempt fails too.
  ERR_clear_error();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  return d2i_X509(nullptr, &p, static_cast<long>(bytes.size()));
}

// Tries PEM, then plain DER, then password-protected PKCS#8 in DER. Each attempt opens its own
// BIO, since the one before has consumed its bytes. The caller frees the key; null means no form
// matched.
EVP_PKEY* LoadKey(const std::string& bytes, const std::string& password) {
  auto bio = MemBio(bytes);
  EVP_PKEY* k = PEM_read_bio_PrivateKey(bio.get(), nullptr, PasswordCb, const_cast<std::string*>(&password));
  if (k) return k;
  ERR_clear_error();
  auto der = MemBio(bytes);
  k = d2i_PrivateKey_bio(der.get(), nullptr);
  if (k) return k;
  ERR_clear_error();
  auto p8 = MemBio(bytes);
  return d2i_PKCS8PrivateKey_bio(p8.get(), nullptr, PasswordCb, const_cast<std::string*>(&password));
}

// Installs the client material on the TLS context; a failure fails the handshake.
CURLcode OnSslContext(CURL*, void* sslctx, void* user) {
  auto* ssl = static_cast<THttpSSL*>(user);
  auto* ctx = static_cast<SSL_CTX*>(sslctx);
  // A PFX wins over a separate certificate and key, and bytes in memory win over a file.
  std::string pfx = !ssl->PFX.empty() ? ssl->PFX : (!ssl->PFXfile.empty() ? ReadFile(ssl->PFXfile) : "");
  // Tests the settings, not the bytes read: a named file that cannot be read then fails the
  // handshake instead of connecting without a client certificate.
  if (!ssl->PFX.empty() || !ssl->PFXfile.empty()) {
    auto bio = MemBio(pfx);
    PKCS12* p12 = d2i_PKCS12_bio(bio.get(), nullptr);
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* ca = nullptr;
    bool ok = p12 && PKCS12_parse(p12, ssl->KeyPassword.c_str(), &key, &cert, &ca) == 1 && cert && key &&
              SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1;
    if (ok && ca)
      for (int i = 0; i < sk_X509_num(ca); ++i) SSL_CTX_add1_chain_cert(ctx, sk_X509_value(ca, i));
    if (ca) sk_X509_pop_free(ca, X509_free);
    // The context holds its own references to what it accepted, so these are released on success
    // and failure alike; the free functions accept null.
    X509_free(cert);
    EVP_PKEY_free(key);
    PKCS12_free(p12);
    return ok ? CURLE_OK : CURLE_SSL_CERTPROBLEM;
  }
  std::string certBytes = !ssl->Certificate.empty() ? ssl->Certificate
                          : !ssl->CertificateFile.empty() ? ReadFile(ssl->CertificateFile) : "";
  if (!certBytes.empty() || !ssl->CertificateFile.empty()) {
    X509* cert = LoadCert(certBytes);
    bool ok = cert && SSL_CTX_use_certificate(ctx, cert) == 1;
    X509_free(cert);
    if (!ok) return CURLE_SSL_CERTPROBLEM;
  }
  // The key comes after the certificate because OpenSSL checks it against the one already
  // installed and refuses a mismatch.
  std::string keyBytes = !ssl->PrivateKey.empty() ? ssl->PrivateKey
                         : !ssl->PrivateKeyFile.empty() ? ReadFile(ssl->PrivateKeyFile) : "";
  if (!keyBytes.empty() || !ssl->PrivateKeyFile.empty()) {
    EVP_PKEY* key = LoadKey(keyBytes, ssl->KeyPassword);
    bool ok = key && SSL_CTX_use_PrivateKey(ctx, key) == 1;
    EVP_PKEY_free(key);
    if (!ok) return CURLE_SSL_CERTPROBLEM;
  }
  return CURLE_OK;
}

}  // namespace

// Swapping with a temporary gives the memory back, which clear() would not promise. Connection
// settings and the last result codes stay as they are.
void THTTPSend::Clear() {
  Headers.clear();
  std::string().swap(Document);
  std::string().swap(OutputStream);
  MimeType = "text/html";
}

bool THTTPSend::HTTPMethod(const std::string& method, const std::string& url) {
  static CurlInit init;
  // Released, not just emptied: the last answer's memory does not outlive its exchange.
  std::string().swap(OutputStream);
  // Starts from the failure values, so the early return below does not show the previous
  // exchange's result.
  ResultCode = 500;
  ResultString.clear();
  LastError = 0;
  LastErrorDesc.clear();
  BodyTooLarge = false;

  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return false;
  CURL* c = curl.get();
  Exchange ex{this, c, {}, {}};
  char errbuf[CURL_ERROR_SIZE] = {0};

  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals for its time-outs, which would disturb a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is handed back as the result, with its Location among Headers; following it is up
  // to the caller.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!SSL.CAFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, SSL.CAFile.c_str());
  curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, OnSslContext);
  curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &SSL);
  // The material lives in the context callback, so a connection must never be reused with other material.
  curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &ex);
  // An announced length past the cap is refused before any of the body is read.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxBody));
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &ex);
  // One limit in milliseconds for the connection phase and for the whole transfer. Zero or less
  // takes the default, since libcurl would read a zero transfer limit as no limit.
  const long prazo = Timeout > 0 ? Timeout : kTimeoutPadrao;
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, prazo);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, prazo);
  if (!ProxyHost.empty()) {
    std::string proxy = ProxyHost + (ProxyPort.empty() ? "" : ":" + ProxyPort);
    curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
    // Plain http goes through CONNECT as well, so OnHeader may see the proxy's own answer before
    // the server's.
    curl_easy_setopt(c, CURLOPT_HTTPPROXYTUNNEL, 1L);
    if (!ProxyUser.empty()) {
      curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, ProxyUser.c_str());
      curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, ProxyPass.c_str());
    }
  } else {
    curl_easy_setopt(c, CURLOPT_PROXY, "");
  }
  if (!UserName.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, UserName.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, Password.c_str());
  }

  struct curl_slist* list = nullptr;
  for (const auto& h : Headers) list = curl_slist_append(list, h.c_str());
  if (!Document.empty()) list = curl_slist_append(list, ("Content-Type: " + MimeType).c_str());
  // A name with nothing after the colon removes the header. Otherwise libcurl may announce a large
  // body with Expect: 100-continue and wait before sending it.
  list = curl_slist_append(list, "Expect:");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);

  if (method == "GET" && Document.empty()) {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  } else if (method == "HEAD") {
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else {
    if (!Document.empty() || method == "POST" || method == "PUT" || method == "PATCH") {
      // libcurl keeps this pointer without copying, so Document must not change until the transfer
      // ends. The explicit size lets the body contain zero bytes.
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, Document.data());
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Document.size()));
    }
    // Setting post fields alone would send POST; this puts the caller's verb back, so a PUT or a
    // GET with a Document keeps its name and its body.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  CURLcode rc = curl_easy_perform(c);
  // libcurl reads the list during the transfer, so it is freed only now.
  curl_slist_free_all(list);
  LastError = static_cast<int>(rc);
  if (rc != CURLE_OK) {
    // A length announced past the cap fails inside libcurl, while a body that grows past it is
    // stopped by OnBody as a write error; both are reported under one code.
    BodyTooLarge = ex.tooLarge || rc == CURLE_FILESIZE_EXCEEDED;
    if (BodyTooLarge) {
      rc = CURLE_FILESIZE_EXCEEDED;
      LastErrorDesc = "Resposta grande demais (mais de " + std::to_string(MaxBody) + " bytes)";
    } else if (ex.noMemory) {
      rc = CURLE_OUT_OF_MEMORY;
      LastErrorDesc = "Memória insuficiente para a resposta";
    } else {
      LastErrorDesc = errbuf[0] ? errbuf : curl_easy_strerror(rc);
    }
    LastError = static_cast<int>(rc);
    // Drops the partial body. Headers still holds the request's lines, so the same call can be
    // repeated.
    std::string().swap(OutputStream);
    ResultCode = 500;
    ResultString.clear();
    return false;
  }
  long code = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
  ResultCode = static_cast<int>(code);
  ResultString = ex.reason;
  Headers = std::move(ex.headers);
  return true;
}
