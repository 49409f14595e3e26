/*
 * Runs THTTPSend against local TLS servers and checks the fields it leaves behind after a good
 * exchange and after failures such as a refused certificate, a time-out or a body cut short. A
 * test gives the server a handler that makes the answer, sets up the client, calls HTTPMethod and
 * then reads the result. A failed exchange returns false with ResultCode 500, so other fields such
 * as LastError and BodyTooLarge tell the causes apart. The last test feeds DecompressBody with
 * data packed by the helpers before it.
 */
#include <zlib.h>

#include "platform/http/decompress.h"
#include "platform/http/http_send.h"
#include "platform/http/tls_test_server.h"

namespace {

testtls::Response Echo(const testtls::Request& r) {
  testtls::Response out;
  out.headers = {"Content-Type: text/plain", "X-Echo-Method: " + r.method};
  // Puts what the server received into one line, so a single comparison covers method, target,
  // content type, body and whether a client certificate came.
  out.body = r.method + " " + r.target + " [" + r.Header("Content-Type") + "] " + r.body +
             (r.clientCert ? " +cert" : "");
  return out;
}

TEST(HttpSend, ExchangesOverVerifiedTlsAndKeepsTheAnswer) {
  testtls::Server server(Echo);
  THTTPSend http;
  http.SSL.CAFile = testtls::SharedPKI().caFile;
  http.Headers = {"X-Test: 1"};
  http.Document = "{\"a\":1}";
  http.MimeType = "application/json";
  ASSERT_TRUE(http.HTTPMethod("PUT", server.BaseUrl() + "/cob/ABC?x=1"));
  EXPECT_EQ(http.ResultCode, 200);
  EXPECT_EQ(http.ResultString, "OK");
  EXPECT_EQ(http.OutputStream, "PUT /cob/ABC?x=1 [application/json] {\"a\":1}");
  // The answer's headers take the place of the request's.
  EXPECT_THAT(http.Headers, ::testing::Contains("X-Echo-Method: PUT"));
  EXPECT_EQ(server.Requests().at(0).Header("X-Test"), "1");

  // Clear resets the request but keeps the SSL settings: without CAFile the second exchange would
  // be refused.
  http.Clear();
  EXPECT_TRUE(http.Headers.empty());
  EXPECT_EQ(http.MimeType, "text/html");
  ASSERT_TRUE(http.HTTPMethod("GET", server.BaseUrl() + "/loc/1"));
  // The brackets are empty although MimeType is "text/html": a request without a document sends no
  // Content-Type.
  EXPECT_EQ(http.OutputStream, "GET /loc/1 [] ");
}

// A server that takes the connection and never answers: the client gives up when its time-out
// runs out. Before anyone sets one, the client's own time-out is finite.
TEST(HttpSend, AServerThatNeverAnswersEndsInATimeOut) {
  EXPECT_EQ(THTTPSend().Timeout, THTTPSend::kTimeoutPadrao);
  EXPECT_GT(THTTPSend::kTimeoutPadrao, 0);
  testtls::SilentListener silencioso;
  THTTPSend http;
  http.SSL.CAFile = testtls::SharedPKI().caFile;
  http.Timeout = 300;
  // The listener never answers the TLS handshake either, so the time-out has to cover that stage
  // too, not only the wait for a response.
  EXPECT_FALSE(http.HTTPMethod("GET", "https://127.0.0.1:" + std::to_string(silencioso.Port()) + "/cob/1"));
  EXPECT_EQ(http.ResultCode, 500);
  EXPECT_EQ(http.LastError, 28);  // libcurl's time-out
  EXPECT_TRUE(silencioso.ClientGaveUp(10000));
}

TEST(HttpSend, RefusesAServerWhoseCertificateIsNotTrusted) {
  testtls::Server server(Echo);
  // Tries no CA file and then one of another CA; neither vouches for the server's certificate.
  for (std::string ca : {std::string(), testtls::SharedPKI().otherCaFile}) {
    THTTPSend http;
    http.SSL.CAFile = ca;  // empty: the system store, which does not know the test CA
    EXPECT_FALSE(http.HTTPMethod("GET", server.BaseUrl() + "/"));
    EXPECT_EQ(http.ResultCode, 500);
    EXPECT_TRUE(http.OutputStream.empty());
    EXPECT_NE(http.LastError, 0);
  }
  // The refusal comes during the handshake, before any request has reached the server.
  EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpSend, PresentsEachFormOfClientMaterialWhenTheServerRequiresIt) {
  auto& pki = testtls::SharedPKI();
  struct Case {
    const char* name;
    std::function<void(THttpSSL&)> set;
    // The expected outcome, which also decides between 200 and 500 and whether the echo is
    // compared.
    bool ok;
  } cases[] = {
      {"none", [](THttpSSL&) {}, false},
      {"pfx data", [&](THttpSSL& s) { s.PFX = pki.clientPfx; s.KeyPassword = pki.kPfxPassword; }, true},
      {"pfx file", [&](THttpSSL& s) { s.PFXfile = pki.clientPfxFile; s.KeyPassword = pki.kPfxPassword; }, true},
      {"pfx wrong password", [&](THttpSSL& s) { s.PFX = pki.clientPfx; s.KeyPassword = "x"; }, false},
      {"der data", [&](THttpSSL& s) { s.Certificate = testtls::Der(pki.client.cert); s.PrivateKey = testtls::Der(pki.client.key); }, true},
      {"pem files", [&](THttpSSL& s) { s.CertificateFile = pki.clientCertFile; s.PrivateKeyFile = pki.clientKeyFile; }, true},
      {"missing file", [&](THttpSSL& s) { s.CertificateFile = pki.dir + "/none.pem"; s.PrivateKeyFile = pki.clientKeyFile; }, false},
  };
  testtls::Server server(Echo, /*requireClientCert=*/true);
  for (const auto& c : cases) {
    // A new client for each case, so that key material from one cannot let the next succeed.
    THTTPSend http;
    http.SSL.CAFile = pki.caFile;
    c.set(http.SSL);
    bool ok = http.HTTPMethod("GET", server.BaseUrl() + "/x");
    EXPECT_EQ(ok, c.ok) << c.name;
    EXPECT_EQ(http.ResultCode, c.ok ? 200 : 500) << c.name;
    if (c.ok) {
      // Two spaces: one follows the bracket, the empty body adds nothing, and " +cert" brings its
      // own.
      EXPECT_EQ(http.OutputStream, "GET /x []  +cert") << c.name;
    }
  }
}

TEST(HttpSend, ATruncatedBodyIsNoAnswer) {
  testtls::Server server([](const testtls::Request&) {
    testtls::Response r;
    r.body = "{\"id\":";
    // The announced length is 20 bytes more than the 6 sent, so the connection ends while the
    // client still expects data.
    r.announcedExtra = 20;
    return r;
  });
  THTTPSend http;
  http.SSL.CAFile = testtls::SharedPKI().caFile;
  http.Timeout = 5000;
  EXPECT_FALSE(http.HTTPMethod("GET", server.BaseUrl() + "/loc/1"));
  EXPECT_EQ(http.ResultCode, 500);
  // The 6 bytes that did arrive are dropped, so a caller cannot take half a document for an
  // answer.
  EXPECT_TRUE(http.OutputStream.empty());
}

// The cap holds to the byte, whether the answer announces its length or only ends with the
// connection; a body past it is no answer and none of it is kept.
TEST(HttpSend, AnAnswerPastItsCapIsNoAnswer) {
  constexpr size_t kCap = 100000;
  // The sizes sit on both sides of the limit: 100000 bytes pass and 100001 do not. Without an
  // announced length, as with the 4000000 bytes of the last case, the client has to count while it
  // receives.
  struct Case {
    size_t size;
    bool announced;
    bool ok;
  } cases[] = {
      {kCap, true, true},   {kCap, false, true},   {kCap + 1, true, false},
      {kCap + 1, false, false}, {0, true, true}, {40 * kCap, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + (c.announced ? " announced" : " until the end"));
    testtls::Server server([&](const testtls::Request&) {
      testtls::Response r;
      r.filler = c.size;
      r.announceLength = c.announced;
      return r;
    });
    THTTPSend http;
    http.SSL.CAFile = testtls::SharedPKI().caFile;
    http.MaxBody = kCap;
    EXPECT_EQ(http.HTTPMethod("GET", server.BaseUrl() + "/loc/1"), c.ok);
    // Sets this refusal apart from the other failures that also give 500.
    EXPECT_EQ(http.BodyTooLarge, !c.ok);
    if (c.ok) {
      EXPECT_EQ(http.ResultCode, 200);
      EXPECT_EQ(http.OutputStream, std::string(c.size, ' '));
    } else {
      EXPECT_EQ(http.ResultCode, 500);
      EXPECT_TRUE(http.OutputStream.empty());
      EXPECT_EQ(http.LastErrorDesc, "Resposta grande demais (mais de 100000 bytes)");
    }
  }
  EXPECT_EQ(THTTPSend().MaxBody, 64u * 1024u * 1024u);
}

TEST(HttpSend, NothingListeningIsNoAnswer) {
  // The inner scope closes the server and leaves a port that was just in use but has no listener.
  // No CA file is needed, since the connection fails before TLS starts.
  int port;
  {
    testtls::Server server(Echo, false, 0, 1);
    port = server.Port();
  }
  THTTPSend http;
  http.Timeout = 2000;
  EXPECT_FALSE(http.HTTPMethod("GET", "https://127.0.0.1:" + std::to_string(port) + "/"));
  EXPECT_EQ(http.ResultCode, 500);
}

// windowBits picks the wrapping: 16 + MAX_WBITS writes gzip, MAX_WBITS zlib, and a negative value
// bare deflate data.
std::string Deflate(const std::string& in, int windowBits) {
  z_stream zs{};
  deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  // Sized for the worst case, so one deflate call with Z_FINISH takes all the input; the string is
  // then cut to the bytes written.
  std::string out(deflateBound(&zs, in.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// Builds a single zip entry: local header, name and data, with no central directory, so the reader
// has to work from the local header alone.
std::string Zip(const std::string& name, const std::string& data) {
  std::string raw = Deflate(data, -MAX_WBITS);
  // Appends the low n bytes of v, lowest first, as zip stores numbers: 20 in two bytes becomes 14
  // 00 in hex.
  auto le = [](std::string& s, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>(v >> (8 * i));
  };
  std::string z = "PK\x03\x04";
  // Version needed, flags, method 8 (deflate), then time and date as zero. Flags of zero mean that
  // the checksum and sizes stand in this header and not after the data.
  le(z, 20, 2); le(z, 0, 2); le(z, 8, 2); le(z, 0, 4);
  // The checksum is that of the unpacked data, while the two sizes that follow are packed first,
  // then unpacked.
  le(z, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()))), 4);
  le(z, static_cast<uint32_t>(raw.size()), 4); le(z, static_cast<uint32_t>(data.size()), 4);
  le(z, static_cast<uint32_t>(name.size()), 2); le(z, 0, 2);
  return z + name + raw;
}

TEST(Decompress, UnpacksBySignatureAndRefusesDamagedData) {
  const std::string body = "{\"location\":\"pix.example.com/qr/v2/9d36b84f\"}";
  EXPECT_EQ(DecompressBody(Deflate(body, 16 + MAX_WBITS)), body);  // gzip
  EXPECT_EQ(DecompressBody(Deflate(body, MAX_WBITS)), body);       // zlib
  EXPECT_EQ(DecompressBody(Zip("a.json", body)), body);
  EXPECT_EQ(DecompressBody(body), body);  // no signature: as it came
  std::string gz = Deflate(body, 16 + MAX_WBITS);
  // Half a stream must throw instead of returning the part that could be unpacked.
  EXPECT_THROW(DecompressBody(gz.substr(0, gz.size() / 2)), EDecompressError);
  std::string bad = gz;
  // The gzip header written here takes 10 bytes, so bytes 12 and 13 lie in the packed data. The
  // signature stays whole, and the damage has to be found while unpacking.
  bad[12] = static_cast<char>(bad[12] ^ 0x55);
  bad[13] = static_cast<char>(bad[13] ^ 0x55);
  EXPECT_THROW(DecompressBody(bad), EDecompressError);
}

}  // namespace
