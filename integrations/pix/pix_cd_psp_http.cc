// The request machinery of TPixCDPSP: one endpoint call, one transmission with its
// redirects, the events, error answers and the leveled log lines.
#include "integrations/pix/pix_cd_psp.h"

#include <algorithm>

#include "integrations/pix/pix_texts.h"
#include "platform/core/text.h"
#include "platform/http/decompress.h"

namespace {
const char* kCRLF = "\r\n";

std::string Juntar(const std::vector<std::string>& linhas) {
  std::string s;
  for (const auto& l : linhas) s += l + kCRLF;
  return s;
}
}  // namespace

// ---- query parameters ----

std::string TPagQueryParams::Values(const std::string& name) const {
  for (const auto& it : Items) {
    auto eq = it.find('=');
    // Without "=" the whole entry is the name and its value is empty; "a=b=c" gives "b=c" for "a".
    // A missing name also gives "", so the caller can't tell the two apart.
    if (it.substr(0, eq) == name) return eq == std::string::npos ? "" : it.substr(eq + 1);
  }
  return "";
}

// Replaces the first entry of that name, compared case-sensitively, and appends only when there is
// none, so the order of the parameters is kept.
void TPagQueryParams::SetValues(const std::string& name, const std::string& value) {
  for (auto& it : Items) {
    if (it.substr(0, it.find('=')) == name) {
      it = name + "=" + value;
      return;
    }
  }
  Items.push_back(name + "=" + value);
}

std::string TPagQueryParams::AsURL() const {
  std::string out;
  for (const auto& it : Items) {
    std::string name = it.substr(0, it.find('='));
    if (name.empty()) continue;
    // Tested on the output rather than on the index, so a skipped nameless entry leaves no stray
    // "&" at the front.
    if (!out.empty()) out += "&";
    // Looked up by name: a repeated name takes its first value, as the list does.
    out += pix::EncodeURLElement(name) + "=" + pix::EncodeURLElement(Values(name));
  }
  return out;
}

void TPagQueryParams::SetAsURL(const std::string& text) {
  Items.clear();
  std::string t = Trim(text);
  if (!t.empty() && t[0] == '?') t.erase(0, 1);
  t = pix::DecodeURL(t);
  size_t start = 0;
  while (true) {
    auto amp = t.find('&', start);
    // "?a=1&b=2" ends as two entries, "a=1" and "b=2". Empty text still adds one empty entry,
    // which AsURL skips for having no name.
    Items.push_back(t.substr(start, amp == std::string::npos ? std::string::npos : amp - start));
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
}

// ---- text routines ----

std::string TPixCDPSP::UrlComBarraFinal(const std::string& url) {
  std::string u = Trim(url);
  return !u.empty() && u.back() == '/' ? u : u + "/";
}

std::string TPixCDPSP::UrlSemBarrasFinais(const std::string& url) {
  std::string u = Trim(url);
  while (!u.empty() && u.back() == '/') u.pop_back();
  return u;
}

std::string TPixCDPSP::ValorDoCabecalho(const std::string& nome, const std::vector<std::string>& headers) {
  std::string n = UpperCase(Trim(nome));
  for (const auto& h : headers) {
    // A prefix match without regard to case, so callers pass the name with its colon: "Location:"
    // finds "location: /x" and gives "/x". A header with an empty value is passed over and the
    // search goes on.
    if (UpperCase(h).rfind(n, 0) == 0) {
      std::string rest = Trim(h.substr(n.size()));
      if (!rest.empty()) return rest;
    }
  }
  return "";
}

bool TPixCDPSP::RespostaCompactada(const std::vector<std::string>& headers) {
  std::string v = ValorDoCabecalho("Content-Encoding:", headers);
  return v.find("gzip") != std::string::npos || v.find("compress") != std::string::npos ||
         v.find("deflate") != std::string::npos;
}

// Other 3xx codes, 308 among them, end the loop in TransmitirHttp and reach the caller as the
// answer.
bool TPixCDPSP::CodigoDeRedirecionamento(int c) { return c == 301 || c == 302 || c == 303 || c == 307; }

bool TPixCDPSP::EnderecoAbsoluto(const std::string& t) {
  if (t.rfind("//", 0) == 0) return true;
  if (t.rfind("/", 0) == 0) return false;
  if (StartsText("http://", t) || StartsText("https://", t) || StartsText("ftp://", t)) return true;
  return t.rfind("www.", 0) == 0;
}

std::string TPixCDPSP::OrigemDaUrl(const std::string& url) {
  auto scheme = url.find("://");
  size_t from = scheme == std::string::npos ? 0 : scheme + 3;
  auto slash = url.find('/', from);
  return slash == std::string::npos ? url : url.substr(0, slash);
}

std::string TPixCDPSP::PastaDaUrl(const std::string& url) {
  auto p = url.rfind('/');
  return p == std::string::npos ? "" : url.substr(0, p + 1);
}

// ---- configuration ----

void TPixCDPSP::PrepararHTTP() {
  RegistrarLog("PrepararHTTP", 3);
  ExigirComponentePix();
  // Authentication comes before the cleaning because a provider's login may use this same HTTP
  // client and leave its headers and body there. The cleaning also empties the path and query
  // parameters, so fill those after this call.
  VerificarAutenticacao();
  LimparHTTP();
}

// Goes further than Clear(): the path parameters and the client's user name and password are
// dropped too, so nothing from an earlier call enters the next request.
void TPixCDPSP::LimparHTTP() {
  RegistrarLog("LimparHTTP", 3);
  fHttpSend->Clear();
  fURLPathParams.clear();
  fURLQueryParams.Clear();
  fHttpSend->UserName.clear();
  fHttpSend->Password.clear();
}

void TPixCDPSP::ConfigurarAutenticacao(const std::string& method, const std::string& endPoint) {
  RegistrarLog("ConfigurarAutenticacao( " + method + ", " + endPoint + " )", 3);
  // With no token the request goes out without the header. It is added once per endpoint call;
  // TransmitirHttp carries it along by copying the headers.
  if (!fpToken.empty()) fHttpSend->Headers.insert(fHttpSend->Headers.begin(), "Authorization:Bearer " + fpToken);
}

// Runs before each exchange, redirects included, so the component's current proxy and time-out
// settings are read every time.
void TPixCDPSP::ConfigurarHTTP() {
  RegistrarLog("ConfigurarHTTP", 3);
  ConfigurarProxy();
  ConfigurarTimeOut();
}

void TPixCDPSP::ConfigurarProxy() {
  RegistrarLog("ConfigurarProxy", 4);
  ExigirComponentePix();
  const auto& p = fPixCD->Proxy();
  fHttpSend->ProxyHost = p.Host;
  fHttpSend->ProxyPort = p.Port;
  fHttpSend->ProxyUser = p.User;
  fHttpSend->ProxyPass = p.Pass;
}

void TPixCDPSP::ConfigurarTimeOut() {
  RegistrarLog("ConfigurarTimeOut", 4);
  ExigirComponentePix();
  if (fPixCD->TimeOut() != 0) fHttpSend->Timeout = fPixCD->TimeOut();
}

void TPixCDPSP::ConfigurarHeaders(const std::string& method, const std::string& url) {
  RegistrarLog("ConfigurarHeaders( " + method + ", " + url + " )", 3);
  // Offers the encodings that RespostaCompactada looks for. Added on each exchange, yet not
  // doubled on a redirect, because TransmitirHttp restores the header list it copied before this
  // line ran.
  fHttpSend->Headers.push_back("Accept-Encoding: gzip, compress, deflate");
}

// Empty hooks for providers. CalcularURLEndPoint calls the path and query ones just before it
// reads the two lists, so parameters added there still enter the URL.
void TPixCDPSP::ConfigurarParametrosCaminho(const std::string&, const std::string&) {}
void TPixCDPSP::ConfigurarParametrosConsulta(const std::string&, const std::string&) {}
void TPixCDPSP::ConfigurarCorpo(const std::string&, const std::string&, std::string&) {}

std::string TPixCDPSP::CalcularCaminhoEndPoint(const std::string&, const std::string& endPoint) {
  return Trim(endPoint);
}

std::string TPixCDPSP::CalcularURLEndPoint(const std::string& method, const std::string& endPoint) {
  RegistrarLog("CalcularURLEndPoint( " + method + ", " + endPoint + " )", 4);
  std::string path = CalcularCaminhoEndPoint(method, endPoint);
  std::string url = UrlSemBarrasFinais(ObterURLAmbiente(fPixCD ? fPixCD->Ambiente() : TPagPixCDAmbienteLoc::ambTeste));
  if (!path.empty()) url += path;
  ConfigurarParametrosCaminho(method, endPoint);
  ConfigurarParametrosConsulta(method, endPoint);
  for (const auto& p : fURLPathParams) {
    std::string enc = pix::EncodeURLElement(p);
    while (!enc.empty() && enc.back() == '/') enc.pop_back();
    url = UrlComBarraFinal(url) + enc;
  }
  std::string q = fURLQueryParams.AsURL();
  if (!q.empty()) url += "?" + q;
  RegistrarLog("  " + url, 4);
  return url;
}

// ---- exchange ----

bool TPixCDPSP::AcessarEndPoint(const std::string& method0, const std::string& endPoint, std::string& resposta,
                                int32_t& code) {
  resposta.clear();
  std::string method = method0;
  RegistrarLog("AcessarEndPoint( " + method + ", " + endPoint + " )", 2);
  // Adds to whatever headers the client holds, and after an exchange those are the answer's.
  // PrepararHTTP or LimparHTTP must therefore run before each call.
  ConfigurarAutenticacao(method, endPoint);
  std::string url = CalcularURLEndPoint(method, endPoint);
  // May replace the URL before TransmitirHttp derives the credentials' address from it, so a URL
  // set by this event does receive the token.
  ChamarEventoQuandoAcessarEndPoint(endPoint, url, method);
  bool ok = TransmitirHttp(method, url, resposta, code);
  ChamarEventoQuandoReceberRespostaEndPoint(endPoint, url, method, resposta, code);
  RegistrarLog("  ResultCode:" + std::to_string(code), 2);
  // A body may be tens of megabytes: no copy of it for a line the level leaves out.
  if (NivelLogAtual() >= 3) RegistrarLog("  RespostaHttp: " + resposta, 3);
  return ok;
}

bool TPixCDPSP::TransmitirHttp(const std::string& method0, const std::string& url0, std::string& resposta,
                               int32_t& code) {
  resposta.clear();
  ExigirComponentePix();
  RegistrarLog("TransmitirHttp( " + method0 + ", " + url0 + " )", 2);
  std::string method = method0, url = url0;
  // The client reuses Headers for the answer, so the request's headers, body and type are copied
  // now, to be restored for each redirect. The copy predates the QuandoTransmitirHttp event, which
  // runs afresh on every hop.
  auto headers = fHttpSend->Headers;
  std::string body = fHttpSend->Document, mime = fHttpSend->MimeType;
  // The token goes only to the address the request was made for.
  const std::string origem = LowerCase(OrigemDaUrl(url0));
  // Method and URL go by reference: a change made by the event holds for later hops, and a
  // relative redirect is resolved against the URL really used.
  bool ok = ExecutarEnvioHttp(method, url, body, origem);
  int n = 0;
  // n runs from 0 to 10 on entry, so at most 11 redirects are followed, 12 exchanges in all. After
  // that the last redirect answer is returned as it is.
  while (ok && n <= 10 && CodigoDeRedirecionamento(fHttpSend->ResultCode)) {
    ++n;
    RegistrarLog("  Redirect: " + std::to_string(n), 3);
    std::string alvo = ValorDoCabecalho("Location:", fHttpSend->Headers);
    // Anything from the first ";" on is cut: "/a;x=1" becomes "/a".
    alvo = Trim(alvo.substr(0, alvo.find(';')));
    std::string destino;
    if (EnderecoAbsoluto(alvo))
      destino = alvo;
    else if (!alvo.empty() && alvo[0] == '/')
      destino = OrigemDaUrl(url) + alvo;  // a path from the root, not from the current folder
    else
      destino = PastaDaUrl(url) + alvo;
    // Not followed, its answer standing as the last: a redirect off TLS, and one to another
    // address of a request whose body carries the client secret.
    if (!StartsText("https://", destino) ||
        (LowerCase(OrigemDaUrl(destino)) != origem && pix::CorpoComCredencial(body))) {
      RegistrarLog("  Redirect recusado: " + destino, 2);
      break;
    }
    url = destino;
    // Read before Clear(), as the choice of method below still needs it.
    int status = fHttpSend->ResultCode;
    fHttpSend->Clear();
    fHttpSend->Headers = headers;
    fHttpSend->Document = body;
    fHttpSend->MimeType = mime;
    // 303 turns any method into GET; 301 and 302 do so only for POST, so a PUT stays a PUT; 307
    // keeps the method.
    if (status == 303 || ((status == 301 || status == 302) && method == "POST")) method = "GET";
    ok = ExecutarEnvioHttp(method, url, body, origem);
  }
  if (RespostaCompactada(fHttpSend->Headers)) {
    RegistrarLog("    Decompress Content", 3);
    try {
      resposta = DecompressBody(fHttpSend->OutputStream);
    } catch (const EDecompressError& e) {
      // A damaged compressed body is no answer: the caller sees status 500, as for a broken transfer.
      RegistrarLog("    " + e.Message(), 3);
      fHttpSend->ResultCode = 500;
      ok = false;
      resposta.clear();
    }
  } else {
    // A body past the client's cap was dropped as it arrived: no answer, as for a broken transfer.
    if (fHttpSend->BodyTooLarge) RegistrarLog("    " + fHttpSend->LastErrorDesc, 3);
    resposta = fHttpSend->OutputStream;
  }
  // Taken after the decompression, so the 500 set for a damaged body is what the caller gets. The
  // event below can still change code and text, but not the returned flag.
  code = fHttpSend->ResultCode;
  if (NivelLogAtual() >= 3) RegistrarLog(std::string("Resp.Body:") + kCRLF + resposta, 3);
  ChamarEventoQuandoReceberRespostaHttp(url, method, resposta, code);
  return ok;
}

bool TPixCDPSP::ExecutarEnvioHttp(std::string& method, std::string& url, const std::string& body,
                                  const std::string& origemCredenciais) {
  ConfigurarHTTP();
  ConfigurarHeaders(method, url);
  // The event runs before the credential check, so the check judges the URL as the handler left it
  // and also removes credential headers the handler added. A handler that moves the request to
  // another host sends it without the token.
  ChamarEventoQuandoTransmitirHttp(url, method);
  // Anywhere but the address the credentials belong to, or off TLS, they stay behind.
  if (!StartsText("https://", url) || LowerCase(OrigemDaUrl(url)) != origemCredenciais) {
    auto& h = fHttpSend->Headers;
    h.erase(std::remove_if(h.begin(), h.end(), pix::CabecalhoDeCredencial), h.end());
  }
  RegistrarLog(std::string("  Req.Headers:") + kCRLF + Juntar(fHttpSend->Headers), 3);
  RegistrarLog(std::string("  Req.Body:") + kCRLF + body, 3);
  // Key material held in memory is logged only as a mask, whereas for files the path is shown.
  const auto& ssl = fHttpSend->SSL;
  std::string partes;
  if (!ssl.PFX.empty()) partes += std::string("Http.Sock.SSL.PFX: ") + pix::kMascara + kCRLF;
  if (!ssl.PrivateKey.empty()) partes += std::string("Http.Sock.SSL.PrivateKey: ") + pix::kMascara + kCRLF;
  if (!ssl.Certificate.empty()) partes += std::string("Http.Sock.SSL.Certificate: ") + pix::kMascara + kCRLF;
  if (!ssl.PrivateKeyFile.empty()) partes += "Http.Sock.SSL.PrivateKeyFile: " + ssl.PrivateKeyFile + kCRLF;
  if (!ssl.CertificateFile.empty()) partes += "Http.Sock.SSL.CertificateFile: " + ssl.CertificateFile + kCRLF;
  // Passed without a level check, so the component's event always sees it.
  if (!partes.empty() && fPixCD) fPixCD->RegistrarLog(kCRLF + partes, 4);
  bool ok = fHttpSend->HTTPMethod(method, url);
  RegistrarLog("  ResultCode: " + std::to_string(fHttpSend->ResultCode) + " - " + fHttpSend->ResultString, 2);
  if (NivelLogAtual() >= 4) {
    RegistrarLog("  Sock.LastError: " + std::to_string(fHttpSend->LastError), 4);
    RegistrarLog(std::string("  Resp.Headers:") + kCRLF + Juntar(fHttpSend->Headers), 4);
  }
  return ok;
}

void TPixCDPSP::TratarRetornoComErro(int32_t code, const std::string& resposta, TPagPIXProblema& problema) {
  RegistrarLog("TratarRetornoComErro( " + std::to_string(code) + " )", 3);
  // Clearing the flag makes the next PrepararHTTP authenticate again; the request that failed is
  // not repeated here.
  if (code == 401) fpAutenticado = false;
  problema.Clear();
  if (Trim(resposta).empty()) {
    CompletarProblemaComHttp(problema);
    return;
  }
  try {
    // Bytes that aren't valid UTF-8 are taken as Windows-1252: a lone 0xE9 becomes "é", the bytes
    // 0xC3 0xA9.
    problema.LoadFromJSON(IsValidUtf8(resposta) ? resposta : Cp1252ToUtf8(resposta));
  } catch (...) {
    // Parsing may fail halfway, so the fields already read are dropped and the record is filled
    // from the HTTP answer instead.
    problema.Clear();
  }
  // Only an empty detail triggers the filling: a problem with a detail but no status or title
  // stays as received.
  if (problema.detail.empty()) CompletarProblemaComHttp(problema);
}

// Fills gaps only. For a body with just a title, that title stays, the status comes from the
// client and the raw body becomes the detail.
void TPixCDPSP::CompletarProblemaComHttp(TPagPIXProblema& problema) {
  if (problema.status == 0) problema.status = fHttpSend->ResultCode;
  if (problema.title.empty()) problema.title = fHttpSend->ResultString;
  if (problema.detail.empty()) problema.detail = fHttpSend->OutputStream;
}

// ---- events ----

void TPixCDPSP::ChamarEventoQuandoAcessarEndPoint(const std::string& endPoint, std::string& url, std::string& method) {
  if (!fpQuandoAcessarEndPoint) return;
  RegistrarLog("ChamarEventoQuandoAcessarEndPoint( " + endPoint + ", " + url + ", " + method + " )", 3);
  // The handler works on copies, so old and new can be compared for the log. It gets no body
  // parameter, but may change the client's Document; TransmitirHttp copies that afterwards, so the
  // change also holds across redirects.
  std::string u = url, m = method, docAntes = fHttpSend->Document;
  fpQuandoAcessarEndPoint(endPoint, u, m);
  if (u != url) RegistrarLog("  URL modificada: " + url + " -> " + u, 3);
  if (m != method) RegistrarLog("  Method modificado: " + method + " -> " + m, 3);
  if (NivelLogAtual() >= 3 && docAntes != fHttpSend->Document)
    RegistrarLog(NivelLogAtual() >= 4 ? std::string("  Body Original:") + kCRLF + docAntes : "  Body Modificado", 3);
  url = u;
  method = m;
}

void TPixCDPSP::ChamarEventoQuandoTransmitirHttp(std::string& url, std::string& method) {
  if (!QuandoTransmitirHttp) return;
  RegistrarLog("ChamarEventoQuandoTransmitirHttp( " + url + ", " + method + " )", 3);
  std::string u = url, m = method, b = fHttpSend->Document;
  // The headers are the client's own list, so edits take effect at once, while the body is a copy
  // stored back below. A changed body serves this exchange only, as a redirect restores the one
  // from before the event.
  QuandoTransmitirHttp(u, m, fHttpSend->Headers, b);
  if (u != url) RegistrarLog("  URL modificada: " + url + " -> " + u, 3);
  if (m != method) RegistrarLog("  Method modificado: " + method + " -> " + m, 3);
  if (b != fHttpSend->Document)
    RegistrarLog(NivelLogAtual() >= 4 ? std::string("  Body Original:") + kCRLF + fHttpSend->Document
                                      : "  Body Modificado:", 3);
  fHttpSend->Document = b;
  url = u;
  method = m;
}

void TPixCDPSP::ChamarEventoQuandoReceberRespostaHttp(const std::string& url, const std::string& method,
                                                      std::string& resposta, int32_t& code) {
  if (!QuandoReceberRespostaHttp) return;
  RegistrarLog("ChamarEventoQuandoReceberRespostaHttp( " + url + ", " + method + " )", 3);
  int32_t c = code;
  std::string r = resposta;
  // Runs once, after the last redirect. A changed code goes to the caller only; the client's
  // ResultCode, which CompletarProblemaComHttp reads, stays as it was.
  QuandoReceberRespostaHttp(url, method, fHttpSend->Headers, c, r);
  if (c != code) RegistrarLog("  ResultCode modificado: " + std::to_string(code) + " -> " + std::to_string(c), 3);
  if (r != resposta)
    RegistrarLog(NivelLogAtual() >= 4 ? std::string("  RespostaHttp Original:") + kCRLF + resposta
                                      : "  RespostaHttp Modificada:", 3);
  code = c;
  resposta = r;
}

void TPixCDPSP::ChamarEventoQuandoReceberRespostaEndPoint(const std::string& endPoint, const std::string& url,
                                                          const std::string& method, std::string& resposta,
                                                          int32_t& code) {
  if (!fpQuandoReceberRespostaEndPoint) return;
  RegistrarLog("ChamarEventoQuandoReceberRespostaEndPoint( " + endPoint + ", " + method + " )", 3);
  int32_t c = code;
  std::string r = resposta;
  // Sees the values as QuandoReceberRespostaHttp left them and has the last word on the code and
  // text that AcessarEndPoint returns.
  fpQuandoReceberRespostaEndPoint(endPoint, url, method, c, r);
  if (c != code) RegistrarLog("  ResultCode modificado: " + std::to_string(code) + " -> " + std::to_string(c), 3);
  if (r != resposta)
    RegistrarLog(NivelLogAtual() >= 4 ? std::string("  RespostaHttp Original:") + kCRLF + resposta
                                      : "  RespostaHTTP Modificada:", 3);
  code = c;
  resposta = r;
}
