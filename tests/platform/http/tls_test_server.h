// Test support: certificates made at test start with OpenSSL, and a tiny HTTPS responder on
// 127.0.0.1 that runs on its own thread, answers through a handler, and stops by itself after
// a bounded number of requests or seconds (or when destroyed). Loopback only.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testtls {

// Certificates are issued in memory, written to a temp folder for the client being tested, and
// presented by a TLS responder on a background thread. SharedPKI builds one set on first use, so
// each Server shows a certificate that the same CA file verifies. A Server takes one connection at
// a time: it parses a single request, records it under a mutex, calls the handler and writes the
// answer, then the connection is closed. SilentListener is the opposite peer, which never sends a
// byte. Both bind port 0, so the port is known only after construction.
inline std::string Pem(X509* x) {
  BIO* b = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(b, x);
  char* p;
  long n = BIO_get_mem_data(b, &p);
  std::string s(p, static_cast<size_t>(n));
  BIO_free(b);
  return s;
}
inline std::string Pem(EVP_PKEY* k) {
  BIO* b = BIO_new(BIO_s_mem());
  // The null cipher leaves the key unencrypted, so the PEM loads without a passphrase.
  PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr);
  char* p;
  long n = BIO_get_mem_data(b, &p);
  std::string s(p, static_cast<size_t>(n));
  BIO_free(b);
  return s;
}
inline std::string Der(X509* x) {
  // A null pointer makes i2d_X509 allocate the buffer itself; the caller then owns it, hence
  // OPENSSL_free after the copy.
  unsigned char* p = nullptr;
  int n = i2d_X509(x, &p);
  std::string s(reinterpret_cast<char*>(p), static_cast<size_t>(n));
  OPENSSL_free(p);
  return s;
}
inline std::string Der(EVP_PKEY* k) {
  unsigned char* p = nullptr;
  int n = i2d_PrivateKey(k, &p);
  std::string s(reinterpret_cast<char*>(p), static_cast<size_t>(n));
  OPENSSL_free(p);
  return s;
}

// Plain pointers with no destructor: copies share the same objects, and PKI frees them once.
struct Issued {
  X509* cert = nullptr;
  EVP_PKEY* key = nullptr;
};

// A null `ca` makes the certificate self-signed: issuer name, extension context and signing key
// all fall back to its own.
inline Issued Issue(const std::string& cn, const Issued* ca, bool isCa, bool serverIp) {
  Issued out;
  out.key = EVP_EC_gen("P-256");
  out.cert = X509_new();
  // The field counts from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(out.cert, 2);
  static long serial = 1;
  ASN1_INTEGER_set(X509_get_serialNumber(out.cert), serial++);
  // Valid from an hour ago, which tolerates small clock differences, until one day from now.
  X509_gmtime_adj(X509_getm_notBefore(out.cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(out.cert), 86400);
  X509_set_pubkey(out.cert, out.key);
  X509_NAME* name = X509_get_subject_name(out.cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
  X509_set_issuer_name(out.cert, ca ? X509_get_subject_name(ca->cert) : name);
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, ca ? ca->cert : out.cert, out.cert, nullptr, nullptr, 0);
  auto ext = [&](int nid, const char* v) {
    X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, v);
    X509_add_ext(out.cert, e, -1);
    X509_EXTENSION_free(e);
  };
  ext(NID_basic_constraints, isCa ? "critical,CA:TRUE" : "CA:FALSE");
  if (isCa) ext(NID_key_usage, "critical,keyCertSign,cRLSign");
  // Clients that connect by IP address match it against this entry, so the CN alone would not pass
  // host verification.
  if (serverIp) ext(NID_subject_alt_name, "IP:127.0.0.1");
  // Signing comes last because the signature covers every field and extension set above.
  X509_sign(out.cert, ca ? ca->key : out.key, EVP_sha256());
  return out;
}

// A CA, a server certificate for 127.0.0.1 and a client certificate, all from that CA, plus a
// second CA the server does not use. Files are written under a fresh temp folder.
struct PKI {
  Issued ca, server, client, otherCa;
  std::string dir;
  std::string caFile, otherCaFile, clientCertFile, clientKeyFile, clientPfxFile;
  std::string clientPfx;  // PKCS#12 bytes, password "senha-pfx"
  static constexpr const char* kPfxPassword = "senha-pfx";

  PKI() {
    ca = Issue("Test CA", nullptr, true, false);
    server = Issue("127.0.0.1", &ca, false, true);
    client = Issue("cliente-pix", &ca, false, false);
    otherCa = Issue("Other CA", nullptr, true, false);
    // No extra chain is packed, just the client's key and certificate; the zeros select the
    // library's default algorithms and iteration counts.
    PKCS12* p12 = PKCS12_create(kPfxPassword, "cliente", client.key, client.cert, nullptr, 0, 0, 0, 0, 0);
    unsigned char* p = nullptr;
    int n = i2d_PKCS12(p12, &p);
    clientPfx.assign(reinterpret_cast<char*>(p), static_cast<size_t>(n));
    OPENSSL_free(p);
    PKCS12_free(p12);
    // mkdtemp replaces the X's in place, so this must be a writable array. `dir` has to be set
    // before the first Write.
    char tmpl[] = "/tmp/pixtlsXXXXXX";
    dir = mkdtemp(tmpl);
    caFile = Write("ca.pem", Pem(ca.cert));
    otherCaFile = Write("other-ca.pem", Pem(otherCa.cert));
    clientCertFile = Write("client.pem", Pem(client.cert));
    clientKeyFile = Write("client.key", Pem(client.key));
    clientPfxFile = Write("client.pfx", clientPfx);
  }
  ~PKI() {
    for (Issued* i : {&ca, &server, &client, &otherCa}) {
      X509_free(i->cert);
      EVP_PKEY_free(i->key);
    }
    std::error_code ec;
    // The error_code overload reports failure without throwing, which matters inside a destructor.
    std::filesystem::remove_all(dir, ec);
  }
  std::string Write(const std::string& name, const std::string& data) const {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << data;
    return path;
  }
};

inline PKI& SharedPKI() {
  static PKI pki;
  return pki;
}

struct Request {
  std::string method, target, body;
  std::vector<std::string> headers;  // "Name: value" as sent
  bool clientCert = false;
  // The first match wins, ignoring case, and leading blanks are dropped: "content-length:  12"
  // gives "12". An absent header and an empty one both return "", so use HasHeader to tell them
  // apart.
  std::string Header(const std::string& name) const {
    for (const auto& h : headers) {
      auto c = h.find(':');
      if (c == std::string::npos) continue;
      std::string n = h.substr(0, c);
      if (strcasecmp(n.c_str(), name.c_str()) == 0) {
        size_t v = c + 1;
        while (v < h.size() && h[v] == ' ') ++v;
        return h.substr(v);
      }
    }
    return "";
  }
  // The colon is part of the comparison, so "Content" does not match "Content-Type: x".
  bool HasHeader(const std::string& name) const {
    for (const auto& h : headers)
      if (strncasecmp(h.c_str(), (name + ":").c_str(), name.size() + 1) == 0) return true;
    return false;
  }
};

struct Response {
  int status = 200;
  std::string reason = "OK";
  std::vector<std::string> headers;
  std::string body;
  size_t announcedExtra = 0;  // >0 announces more bytes than are sent (a truncated body)
  // A long body made as it is sent: `filler` blanks after `body`, written piece by piece until
  // the client stops reading. Without `announceLength` no Content-Length goes out and the body
  // ends with the connection.
  size_t filler = 0;
  bool announceLength = true;
};

// The handler runs on the server's thread. Anything it shares with the test needs its own
// synchronisation and must outlive the Server.
class Server {
 public:
  using Handler = std::function<Response(const Request&)>;

  Server(Handler handler, bool requireClientCert = false, int maxRequests = 30, int maxSeconds = 30)
      : handler_(std::move(handler)), maxRequests_(maxRequests) {
    // A client that hangs up mid-answer must fail the write, not end the process.
    signal(SIGPIPE, SIG_IGN);
    PKI& pki = SharedPKI();
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx_, pki.server.cert);
    SSL_CTX_use_PrivateKey(ctx_, pki.server.key);
    if (requireClientCert) {
      X509_STORE_add_cert(SSL_CTX_get_cert_store(ctx_), pki.ca.cert);
      // Without the second flag, a client that sends no certificate would still complete the
      // handshake.
      SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    }
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 16);
    // The kernel chose the port at bind, so it is read back here.
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(maxSeconds);
    // The thread starts last because Run reads the context, socket and deadline at once. Clients
    // may connect even earlier, since listen already queues them.
    thread_ = std::thread([this] { Run(); });
  }
  // The join must come before the socket and context are released, as Run may still be using them.
  // An idle server notices `stop_` within about 50 ms.
  ~Server() {
    stop_ = true;
    thread_.join();
    close(fd_);
    SSL_CTX_free(ctx_);
  }
  int Port() const { return port_; }
  std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }
  std::vector<Request> Requests() {
    std::lock_guard<std::mutex> l(mu_);
    return requests_;
  }
  // Bytes of answer bodies the client took (written without error), over all requests.
  size_t BodyBytesSent() const { return bodyBytesSent_; }

 private:
  void Run() {
    int served = 0;
    while (!stop_ && served < maxRequests_ && std::chrono::steady_clock::now() < deadline_) {
      pollfd p{fd_, POLLIN, 0};
      // The short timeout lets the loop recheck the stop flag and the deadline when nobody
      // connects.
      if (poll(&p, 1, 50) <= 0) continue;
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      // Each blocking socket read or write gives up after 5 seconds, so a stalled client does not
      // hold the thread on one call.
      timeval tv{5, 0};
      setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
      SSL* ssl = SSL_new(ctx_);
      SSL_set_fd(ssl, c);
      // A failed handshake, such as a client rejecting the certificate, neither uses up
      // `maxRequests_` nor appears in Requests().
      if (SSL_accept(ssl) == 1) {
        ++served;
        Serve(ssl);
        SSL_shutdown(ssl);
      }
      // OpenSSL's error queue belongs to the thread, so one connection's errors would otherwise
      // linger into the next.
      ERR_clear_error();
      SSL_free(ssl);
      close(c);
    }
  }

  void Serve(SSL* ssl) {
    std::string data;
    char buf[4096];
    size_t headEnd;
    // One read may bring part of the head or run on into the body, so bytes accumulate until the
    // blank line shows up.
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
      int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0) return;
      data.append(buf, static_cast<size_t>(n));
    }
    Request req;
    req.clientCert = SSL_get0_peer_certificate(ssl) != nullptr;
    std::string head = data.substr(0, headEnd);
    size_t pos = head.find("\r\n");
    std::string first = head.substr(0, pos);
    // The target lies between the first and last space: in "POST /pix?a=1 HTTP/1.1" these are at 4
    // and 13, giving the 8 characters "/pix?a=1".
    auto sp1 = first.find(' '), sp2 = first.rfind(' ');
    req.method = first.substr(0, sp1);
    req.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
    // `pos` rests on the CRLF before a header, and +2 steps over it. The last header has no CRLF
    // after it, so `next` becomes npos and ends the loop.
    while (pos != std::string::npos && pos < head.size()) {
      size_t next = head.find("\r\n", pos + 2);
      req.headers.push_back(head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2));
      pos = next;
    }
    // A missing header yields "", which atol turns into 0, so no further body bytes are awaited.
    size_t want = static_cast<size_t>(std::atol(req.Header("Content-Length").c_str()));
    req.body = data.substr(headEnd + 4);
    while (req.body.size() < want) {
      int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0) break;
      req.body.append(buf, static_cast<size_t>(n));
    }
    {
      std::lock_guard<std::mutex> l(mu_);
      // Recorded before the handler runs, so the request is visible even if the client abandons
      // the answer.
      requests_.push_back(req);
    }
    Response r = handler_(req);
    std::string out = "HTTP/1.1 " + std::to_string(r.status) + " " + r.reason + "\r\n";
    for (const auto& h : r.headers) out += h + "\r\n";
    // With a 5-byte body, filler 100 and announcedExtra 3, the header says 108 but 105 bytes
    // follow before the close.
    if (r.announceLength)
      out += "Content-Length: " + std::to_string(r.body.size() + r.filler + r.announcedExtra) + "\r\n";
    out += "Connection: close\r\n\r\n";
    // The head bypasses Write, so its bytes stay out of `bodyBytesSent_`.
    if (SSL_write(ssl, out.data(), static_cast<int>(out.size())) <= 0) return;
    if (!Write(ssl, r.body)) return;
    const std::string piece(64 * 1024, ' ');
    // A filler of 150000 goes out as 65536, 65536 and 18928 bytes from the same buffer.
    for (size_t left = r.filler; left > 0;) {
      const size_t n = std::min(left, piece.size());
      if (!Write(ssl, std::string_view(piece).substr(0, n))) return;
      left -= n;
    }
  }

  bool Write(SSL* ssl, std::string_view data) {
    if (data.empty()) return true;
    if (SSL_write(ssl, data.data(), static_cast<int>(data.size())) <= 0) return false;
    // In the default blocking mode SSL_write succeeds only once everything is written, so the full
    // size counts.
    bodyBytesSent_ += data.size();
    return true;
  }

  Handler handler_;
  int maxRequests_;
  SSL_CTX* ctx_ = nullptr;
  int fd_ = -1;
  int port_ = 0;
  std::chrono::steady_clock::time_point deadline_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mu_;
  std::vector<Request> requests_;
  std::atomic<size_t> bodyBytesSent_{0};
};

// A loopback TCP port whose connections the kernel completes and nobody ever answers: a bank
// that accepts and stays silent, or a plain-http address no request should reach.
class SilentListener {
 public:
  SilentListener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 4);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentListener() {
    if (client_ >= 0) close(client_);
    close(fd_);
  }
  int Port() const { return port_; }
  // Whether a client connected, up to now.
  bool Connected() {
    // A zero timeout only checks the queue, without waiting.
    Take(0);
    return client_ >= 0;
  }
  // Whether the client that connected went away by itself within `ms` milliseconds: it gave
  // up waiting for an answer. Whatever it sent is read and dropped.
  bool ClientGaveUp(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Clamped at zero because poll treats a negative timeout as wait forever. One deadline covers
    // both the client's arrival and its departure.
    auto left = [&] {
      return static_cast<int>(std::max<int64_t>(
          0, std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count()));
    };
    if (!Take(left())) return false;
    char buf[4096];
    while (true) {
      pollfd p{client_, POLLIN, 0};
      if (poll(&p, 1, left()) <= 0) return false;
      ssize_t n = recv(client_, buf, sizeof buf, 0);
      // Zero is an orderly close and a negative result an error such as a reset; both count as the
      // client leaving.
      if (n <= 0) return true;
    }
  }

 private:
  // The first accepted client is kept for the object's lifetime, so repeated calls return at once
  // and later connections stay queued.
  bool Take(int ms) {
    if (client_ >= 0) return true;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    client_ = accept(fd_, nullptr, nullptr);
    return client_ >= 0;
  }
  int fd_ = -1;
  int client_ = -1;
  int port_ = 0;
};

}  // namespace testtls
