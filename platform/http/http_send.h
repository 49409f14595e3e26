// THTTPSend: one HTTP(S) exchange at a time over libcurl with OpenSSL.
// The server certificate is always verified (system store, or CAFile when set). Client TLS
// material is given as PKCS#12 data or file, or as certificate + private key (DER data or
// files); KeyPassword opens the PFX or the key. Redirects are not followed here: the caller
// decides. HTTPMethod returns false when no answer arrived (connection, TLS, time-out, a
// truncated body, or a body longer than MaxBody); ResultCode is then 500. Not thread-safe: one
// thread per client.
#pragma once
#include <string>
#include <vector>

struct THttpSSL {
  std::string PFX;             // PKCS#12 bytes
  std::string PFXfile;
  std::string Certificate;     // DER bytes
  std::string CertificateFile; // PEM or DER
  std::string PrivateKey;      // DER bytes
  std::string PrivateKeyFile;  // PEM or DER
  std::string KeyPassword;
  std::string CAFile;          // trusted CAs (PEM); empty uses the system store
};

class THTTPSend {
 public:
  THTTPSend() = default;
  THTTPSend(const THTTPSend&) = delete;
  THTTPSend& operator=(const THTTPSend&) = delete;

  // Request headers ("Name: value" lines); replaced by the answer's headers once it arrives.
  std::vector<std::string> Headers;
  std::string Document;  // request body
  std::string MimeType = "text/html";
  std::string UserName, Password;
  std::string ProxyHost, ProxyPort, ProxyUser, ProxyPass;
  // The client's own time-out: 90 seconds, as long as no caller sets another. An exchange is
  // never left without one (libcurl alone would wait for ever on a silent server).
  static constexpr int kTimeoutPadrao = 90000;
  int Timeout = kTimeoutPadrao;  // milliseconds for the whole operation; 0 or less: the default
  THttpSSL SSL;
  // The most an answer's body may hold, as received (and, for a compressed one, once unpacked):
  // a longer answer is refused as it arrives, or before its body when its Content-Length says so.
  static constexpr size_t kMaxBodyPadrao = 64u * 1024u * 1024u;
  size_t MaxBody = kMaxBodyPadrao;

  int ResultCode = 0;
  std::string ResultString;  // reason phrase
  int LastError = 0;         // libcurl's error code of the last exchange
  std::string LastErrorDesc;
  bool BodyTooLarge = false;  // the last exchange's answer was refused for its length
  std::string OutputStream;  // the answer's body as received

  // Headers, document, output and the content type go back to their defaults;
  // proxy, time-out and TLS settings stay.
  void Clear();
  bool HTTPMethod(const std::string& method, const std::string& url);
};
