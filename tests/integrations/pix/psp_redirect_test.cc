#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "integrations/pix/pix_cd_psp.h"
#include "platform/http/tls_test_server.h"

namespace {

// A PSP with its own base URL and no authentication of its own.
struct LoopbackPsp : TPixCDPSP {
  std::string base;
  std::string ObterURLAmbiente(TPagPixCDAmbienteLoc) override { return base; }
};

class Exchange : public ::testing::Test {
 protected:
  Exchange()
      : server([](const testtls::Request& r) {
          testtls::Response out;
          const std::string& t = r.target;
          auto redirect = [&](int code, const std::string& to) {
            out.status = code;
            out.reason = "Moved";
            out.headers = {"Location: " + to + "; ignored"};
          };
          if (t.rfind("/r302", 0) == 0) redirect(302, "/api/dest");
          else if (t.rfind("/api/r307", 0) == 0) redirect(307, "dest");
          else if (t.rfind("/api/r308", 0) == 0) redirect(308, "dest");
          else if (t.rfind("/api/loop", 0) == 0) redirect(301, "loop" + std::to_string(std::atoi(t.c_str() + 9) + 1));
          else out.body = r.method + " " + t + " " + r.body;
          return out;
        }, false, 60) {
    psp.base = server.BaseUrl() + "/api/";
    psp.Http().SSL.CAFile = testtls::SharedPKI().caFile;
    pix.SetNivelLog(1);
    pix.SetPSP(&psp);
  }
  std::string Send(const std::string& method, const std::string& endPoint, int32_t& code) {
    psp.PrepararHTTP();
    psp.Http().Document = "corpo";
    psp.Http().MimeType = "text/plain";
    std::string body;
    psp.AcessarEndPoint(method, endPoint, body, code);
    return body;
  }
  testtls::Server server;
  LoopbackPsp psp;
  TPixCDLoc pix;
};

TEST_F(Exchange, UrlCarriesEncodedPathAndQueryParameters) {
  psp.PrepararHTTP();
  psp.URLPathParams() = {"a/b c", "é"};
  psp.URLQueryParams().Items = {"a=1", "b=x y"};
  std::string body;
  int32_t code = 0;
  ASSERT_TRUE(psp.AcessarEndPoint("GET", " /loc ", body, code));
  EXPECT_EQ(body, "GET /api/loc/a%2Fb%20c/%E9?a=1&b=x%20y ");
}

TEST_F(Exchange, RedirectsAreFollowedByTheirRules) {
  int32_t code = 0;
  psp.base = server.BaseUrl();
  // 302 turns a POST into a GET; a Location from the root is taken from the root.
  EXPECT_EQ(Send("POST", "/r302", code), "GET /api/dest corpo");
  psp.base = server.BaseUrl() + "/api/";
  EXPECT_EQ(Send("POST", "/r307", code), "POST /api/dest corpo");  // 307 keeps method and body
  Send("POST", "/r308", code);
  EXPECT_EQ(code, 308);  // not followed
  Send("GET", "/loop0", code);
  EXPECT_EQ(code, 301);  // the answer after the 11th redirect
  EXPECT_EQ(server.Requests().back().target, "/api/loop11");
}

TEST_F(Exchange, EventsMayChangeTheRequestAndTheAnswer) {
  psp.QuandoTransmitirHttp = [](std::string& url, std::string& method, std::vector<std::string>& headers,
                                std::string& body) {
    url += "-x";
    method = "PUT";
    headers.push_back("X-Extra: 1");
    body = "novo";
  };
  psp.QuandoReceberRespostaHttp = [](const std::string&, const std::string&, const std::vector<std::string>&,
                                     int32_t& code, std::string& resp) {
    code = 299;
    resp = "[" + resp + "]";
  };
  std::vector<std::string> seen;
  pix.QuandoGravarLog = [&](const std::string& l, bool&) { seen.push_back(l); };
  int32_t code = 0;
  EXPECT_EQ(Send("POST", "/cob", code), "[PUT /api/cob-x novo]");
  EXPECT_EQ(code, 299);
  EXPECT_EQ(server.Requests().back().Header("X-Extra"), "1");
  EXPECT_TRUE(seen.empty());  // level 1: none of the exchange's lines
}

}  // namespace
