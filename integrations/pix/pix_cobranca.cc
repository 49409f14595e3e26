/*
 * Sends charge requests to a PSP and keeps the bank's answer. The endpoint's public calls all go
 * through Enviar and differ in HTTP method, body and the one status code that counts as success.
 * An accepted answer stays as raw JSON in fCobCompleta, whose accessors look a member up on each
 * call and give an empty or zero value when it is absent or of another type. A refused answer goes
 * to fProblema instead.
 */
#include "integrations/pix/pix_cobranca.h"

#include <cstdio>

#include "integrations/pix/pix_cd_psp.h"
#include "integrations/pix/pix_exceptions.h"
#include "integrations/pix/pix_texts.h"

using nlohmann::json;

// The match is exact and case-sensitive. Other text, including the "" of an absent status, becomes
// stcNENHUM, which StatusCobrancaParaTexto turns back into "".
TPagPIXStatusCobranca StatusCobrancaDeTexto(const std::string& s) {
  if (s == "ATIVA") return TPagPIXStatusCobranca::stcATIVA;
  if (s == "CONCLUIDA") return TPagPIXStatusCobranca::stcCONCLUIDA;
  if (s == "REMOVIDA_PELO_USUARIO_RECEBEDOR") return TPagPIXStatusCobranca::stcREMOVIDA_PELO_USUARIO_RECEBEDOR;
  if (s == "REMOVIDA_PELO_PSP") return TPagPIXStatusCobranca::stcREMOVIDA_PELO_PSP;
  return TPagPIXStatusCobranca::stcNENHUM;
}

std::string StatusCobrancaParaTexto(TPagPIXStatusCobranca s) {
  switch (s) {
    case TPagPIXStatusCobranca::stcATIVA: return "ATIVA";
    case TPagPIXStatusCobranca::stcCONCLUIDA: return "CONCLUIDA";
    case TPagPIXStatusCobranca::stcREMOVIDA_PELO_USUARIO_RECEBEDOR: return "REMOVIDA_PELO_USUARIO_RECEBEDOR";
    case TPagPIXStatusCobranca::stcREMOVIDA_PELO_PSP: return "REMOVIDA_PELO_PSP";
    default: return "";
  }
}

void TPagPIXCobCompleta::LoadFromJSON(const std::string& text) {
  // Clearing first leaves an empty object behind when the text is refused, so no earlier charge
  // survives the exception. The false argument makes a syntax error a discarded value instead of a
  // nlohmann exception.
  Clear();
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw EPagPixException("Resposta JSON inválida");
  Dados = std::move(j);
}

std::string TPagPIXCobCompleta::AsJSON() const { return Dados.dump(-1, ' ', false, json::error_handler_t::replace); }

namespace {
std::string Str(const json& j, const char* k) {
  auto it = j.find(k);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}
// Takes an amount written as a number or as text, so 10.5 and "10.50" give the same value.
double Num(const json& j, const char* k) {
  auto it = j.find(k);
  if (it == j.end()) return 0;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) return std::atof(it->get<std::string>().c_str());
  return 0;
}
}  // namespace

TPagPIXStatusCobranca TPagPIXCobCompleta::status() const { return StatusCobrancaDeTexto(Str(Dados, "status")); }
std::string TPagPIXCobCompleta::pixCopiaECola() const { return Str(Dados, "pixCopiaECola"); }

int64_t TPagPIXCobCompleta::locId() const {
  auto it = Dados.find("loc");
  if (it == Dados.end() || !it->is_object()) return 0;
  auto id = it->find("id");
  return id != it->end() && id->is_number_integer() ? id->get<int64_t>() : 0;
}

// The location nested in "loc" wins; the top-level member is read only when the nested one is
// absent or empty.
std::string TPagPIXCobCompleta::locLocation() const {
  auto it = Dados.find("loc");
  if (it != Dados.end() && it->is_object()) {
    std::string l = Str(*it, "location");
    if (!l.empty()) return l;
  }
  return Str(Dados, "location");
}

std::vector<TPagPIXPagamento> TPagPIXCobCompleta::pix() const {
  std::vector<TPagPIXPagamento> out;
  auto it = Dados.find("pix");
  if (it == Dados.end() || !it->is_array()) return out;
  for (const auto& p : *it) {
    if (!p.is_object()) continue;
    TPagPIXPagamento pg;
    pg.endToEndId = Str(p, "endToEndId");
    pg.valor = Num(p, "valor");
    // RFC 3339 in UTC or with an offset; the record holds the local time of the payment.
    TDateTime dt = 0;
    // Lookup before :: skips functions, so this names the namespace even inside the member pix().
    // An unreadable time leaves horario at 0 and the payment is still listed.
    if (pix::HorarioLocal(Str(p, "horario"), dt)) pg.horario = dt;
    out.push_back(pg);
  }
  return out;
}

bool TPagPixEndPointCob::Enviar(const std::string& method, const std::string& endPoint, const std::string& txid,
                                const std::string& body, int esperado) {
  // Both results are emptied before the request, so a failed call cannot show the previous charge
  // or problem.
  fCobCompleta.Clear();
  fProblema.Clear();
  fPSP->PrepararHTTP();
  fPSP->URLPathParams().push_back(txid);
  if (!body.empty()) {
    std::string b = body;
    fPSP->ConfigurarCorpo(method, endPoint, b);
    // Document is taken from b after ConfigurarCorpo has had it, so the string is sent as that
    // call leaves it.
    fPSP->Http().Document = b;
    fPSP->Http().MimeType = "application/json";
  }
  std::string resposta;
  int32_t code = 0;
  fPSP->AcessarEndPoint(method, endPoint, resposta, code);
  // Only the expected code counts: a PUT answered with 200 goes the error way. A matching code
  // with a body that is no JSON object leaves through the exception of LoadFromJSON.
  if (code == esperado) {
    fCobCompleta.LoadFromJSON(resposta);
    return true;
  }
  fPSP->TratarRetornoComErro(code, resposta, fProblema);
  return false;
}

bool TPagPixEndPointCob::Consultar(const std::string& endPoint, const std::string& txid) {
  return Enviar("GET", endPoint, txid, "", 200);
}
bool TPagPixEndPointCob::Criar(const std::string& endPoint, const std::string& txid, const std::string& body) {
  return Enviar("PUT", endPoint, txid, body, 201);
}
bool TPagPixEndPointCob::Revisar(const std::string& endPoint, const std::string& txid, const std::string& body) {
  return Enviar("PATCH", endPoint, txid, body, 200);
}
