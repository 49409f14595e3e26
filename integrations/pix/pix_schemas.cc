/*
 * Converts the problem and location records between JSON text and plain members. Both loaders
 * clear the record, parse through ParseObject and read each member with Str or Int, which tolerate
 * absent or oddly typed values. Writing goes the other way and leaves out members that hold their
 * empty value, so an absent member and an empty one are indistinguishable after a round trip.
 */
#include "integrations/pix/pix_schemas.h"

#include <nlohmann/json.hpp>

#include "integrations/pix/pix_exceptions.h"
#include "platform/core/text.h"

using nlohmann::json;

namespace {

json ParseObject(const std::string& text) {
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw EPagPixException("Resposta JSON inválida");
  return j;
}

// A value that is not a string is kept as its JSON text, so a numeric 404 becomes "404"; null and
// absent both give "".
std::string Str(const json& j, const char* k) {
  auto it = j.find(k);
  if (it == j.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// Accepts whole numbers and text such as "12". Text that does not start with a number or overflows
// makes stoll throw, which gives 0, as does a fractional number.
int64_t Int(const json& j, const char* k) {
  auto it = j.find(k);
  if (it == j.end()) return 0;
  if (it->is_number_integer() || it->is_number_unsigned()) return it->get<int64_t>();
  if (it->is_string()) {
    try {
      return std::stoll(it->get<std::string>());
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

}  // namespace

bool TPagPIXProblema::IsEmpty() const {
  return type.empty() && title.empty() && detail.empty() && correlationId.empty() && status == 0 && violacoes.empty();
}

void TPagPIXProblema::LoadFromJSON(const std::string& text) {
  Clear();
  json j = ParseObject(text);
  type = Str(j, "type");
  title = Str(j, "title");
  status = static_cast<int32_t>(Int(j, "status"));
  detail = Str(j, "detail");
  correlationId = Str(j, "correlationId");
  auto it = j.find("violacoes");
  if (it != j.end() && it->is_array())
    for (const auto& v : *it)
      if (v.is_object()) violacoes.push_back({Str(v, "razao"), Str(v, "propriedade")});
}

std::string TPagPIXProblema::AsJSON() const {
  json j = json::object();
  if (!type.empty()) j["type"] = type;
  if (!title.empty()) j["title"] = title;
  if (status) j["status"] = status;
  if (!detail.empty()) j["detail"] = detail;
  if (!correlationId.empty()) j["correlationId"] = correlationId;
  if (!violacoes.empty()) {
    j["violacoes"] = json::array();
    for (const auto& v : violacoes) j["violacoes"].push_back({{"razao", v.razao}, {"propriedade", v.propriedade}});
  }
  // Invalid UTF-8 is written as the replacement character; the default handler would throw
  // instead.
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// IsBacen is left alone because it is the kind chosen at construction, not data from the bank;
// assigning a default object would set it back to true.
void TPagPIXLocation::Clear() {
  id = 0;
  txId.clear();
  location.clear();
  tipoCob = TPagPIXTipoCobranca::tcoNenhuma;
  criacao.clear();
}

void TPagPIXLocation::LoadFromJSON(const std::string& text) {
  Clear();
  json j = ParseObject(text);
  id = Int(j, "id");
  txId = Str(j, "txid");
  location = Str(j, "location");
  // The type is compared without regard to case, and an unknown one becomes tcoNenhuma, which
  // AsJSON then omits.
  std::string t = LowerCase(Str(j, "tipoCob"));
  tipoCob = t == "cob" ? TPagPIXTipoCobranca::tcoCob : t == "cobv" ? TPagPIXTipoCobranca::tcoCobV
                                                                   : TPagPIXTipoCobranca::tcoNenhuma;
  criacao = Str(j, "criacao");
}

std::string TPagPIXLocation::AsJSON() const {
  json j = json::object();
  if (id) j["id"] = id;
  if (!txId.empty()) j["txid"] = txId;
  if (!location.empty()) j["location"] = location;
  if (tipoCob != TPagPIXTipoCobranca::tcoNenhuma) j["tipoCob"] = tipoCob == TPagPIXTipoCobranca::tcoCob ? "cob" : "cobv";
  if (!criacao.empty()) j["criacao"] = criacao;
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}
