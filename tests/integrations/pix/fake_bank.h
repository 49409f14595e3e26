// A bank-341 PIX API on the loopback TLS responder: token endpoints (sandbox and production),
// locations and charges, with the bearer token checked on every API call.
#pragma once
#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <string>

#include "platform/http/tls_test_server.h"

namespace fakebank {

inline const char* kSandboxApi = "/sandboxapi/pix_recebimentos_ext_v2/v2";
inline const char* kProdApi = "/pix_recebimentos/v2";

struct Bank {
  std::mutex mu;
  // Counts tokens handed out and numbers them: the first is tok-1, the second tok-2. Tests read it
  // to tell how often the client authenticated.
  int tokensIssued = 0;
  // The one bearer token accepted. Issuing a new one ends the previous one, and a test that
  // overwrites this field revokes what the client holds.
  std::string currentToken;
  int expiresIn = 300;
  std::string clientSecret = "segredo-do-cliente";
  // Both /cob/ and /cobv/ use this map, so a txid created under one is also found under the other.
  std::map<std::string, nlohmann::json> charges;  // txid -> charge
  std::string nextChargeStatus = "ATIVA";
  bool copiaECola = true;
  std::string forceStatusBody;  // when set: answer API calls with this raw body ...
  // Zero means no forcing. The status alone decides, so status 500 with an empty body is still a
  // forced answer.
  int forceStatus = 0;          // ... and this status
  std::vector<std::string> forceHeaders;
  // Path -> status and Location: answered so before anything else, token paths included.
  std::map<std::string, std::pair<int, std::string>> redirects;

  testtls::Response operator()(const testtls::Request& r) {
    std::lock_guard<std::mutex> l(mu);
    testtls::Response out;
    out.headers = {"Content-Type: application/json"};
    // Routing ignores the query, so /loc/123?status_code=201 is served like /loc/123. Without a
    // question mark, find gives npos and substr keeps the whole target.
    std::string path = r.target.substr(0, r.target.find('?'));
    if (auto it = redirects.find(path); it != redirects.end()) {
      testtls::Response moved = Status(it->second.first, "Moved", "");
      moved.headers = {"Location: " + it->second.second};
      return moved;
    }
    if (path == "/api/jwt" || path == "/as/token.oauth2") {
      // The body is searched as raw text without form decoding, so the secret must be one that the
      // client sends unescaped.
      if (r.body.find("client_secret=" + clientSecret) == std::string::npos) return Status(401, "Unauthorized", "");
      ++tokensIssued;
      currentToken = "tok-" + std::to_string(tokensIssued);
      out.body = nlohmann::json{{"access_token", currentToken}, {"expires_in", expiresIn},
                                {"refresh_token", "ref-" + currentToken}}.dump();
      return out;
    }
    // Certificate requests carry a temporary token the bank issued elsewhere.
    if (path.find("/seguranca/v1/certificado/") != std::string::npos) {
      // Answered before the bearer check below, because the temporary token never equals
      // currentToken.
      out.headers = {"Content-Type: text/plain"};
      out.body = "-----BEGIN CERTIFICATE-----\nEMITIDO\n-----END CERTIFICATE-----\n";
      return out;
    }
    // The empty check matters before the first token: a bare "Bearer " header would otherwise
    // equal the expected text.
    if (r.Header("Authorization") != "Bearer " + currentToken || currentToken.empty())
      return Status(401, "Unauthorized", "");
    // Forcing comes after the token check, so a client must still authenticate, and token requests
    // are never forced.
    if (forceStatus) {
      testtls::Response f = Status(forceStatus, "Forced", forceStatusBody);
      f.headers.insert(f.headers.end(), forceHeaders.begin(), forceHeaders.end());
      return f;
    }
    // rfind with position 0 tests for a prefix. The sandbox path ending in /v2/loc/123 becomes
    // /loc/123; a path under neither prefix becomes empty and falls through to the last 404.
    std::string api = path.rfind(kSandboxApi, 0) == 0 ? path.substr(strlen(kSandboxApi))
                      : path.rfind(kProdApi, 0) == 0   ? path.substr(strlen(kProdApi))
                                                       : "";
    if (api == "/loc" && r.method == "POST") {
      out.status = 201;
      out.reason = "Created";
      out.body = R"({"id": 123, "location": "pix.example.com/qr/v2/loc123", "tipoCob": "cob", "criacao": "2024-12-14T18:05:07Z"})";
      return out;
    }
    if (api.rfind("/loc/", 0) == 0 && r.method == "GET") {
      if (api != "/loc/123") return Status(404, "Not Found", R"({"title":"Location não encontrada","status":404,"detail":"Nenhuma location 1"})");
      out.body = R"({"id": 123, "txid": "TX123", "location": "pix.example.com/qr/v2/loc123", "tipoCob": "cob"})";
      return out;
    }
    // The trailing slash keeps the kinds apart: /cobv/X does not start with /cob/.
    for (std::string kind : {"/cob/", "/cobv/"}) {
      if (api.rfind(kind, 0) != 0) continue;
      std::string txid = api.substr(kind.size());
      if (r.method == "PUT") {
        nlohmann::json c = nlohmann::json::parse(r.body);
        c["txid"] = txid;
        c["status"] = nextChargeStatus;
        c["loc"] = {{"id", 77}, {"location", "pix.example.com/qr/v2/cob" + txid}};
        if (copiaECola) c["pixCopiaECola"] = "COPIA-" + txid;
        // A second PUT for the same txid replaces the stored charge and is answered 201 again.
        charges[txid] = c;
        out.status = 201;
        out.reason = "Created";
        out.body = c.dump();
        return out;
      }
      auto it = charges.find(txid);
      if (it == charges.end()) return Status(404, "Not Found", R"({"title":"Cobrança não encontrada","status":404,"detail":"txid desconhecido"})");
      if (r.method == "PATCH") {
        auto rev = nlohmann::json::parse(r.body);
        // Only the status is taken from a revision. Other members are ignored, and the answer is
        // the whole stored charge.
        if (rev.contains("status")) it->second["status"] = rev["status"];
      }
      out.body = it->second.dump();
      return out;
    }
    return Status(404, "Not Found", "");
  }

  static testtls::Response Status(int s, const std::string& reason, const std::string& body) {
    testtls::Response r;
    r.status = s;
    r.reason = reason;
    r.body = body;
    return r;
  }
};

}  // namespace fakebank
