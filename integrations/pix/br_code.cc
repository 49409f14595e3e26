#include "integrations/pix/br_code.h"

#include <cstdio>

#include "integrations/pix/pix_exceptions.h"
#include "platform/core/text.h"

uint16_t CRC16CCITT(const std::string& bytes) {
  uint16_t crc = 0xFFFF;
  for (unsigned char b : bytes) {
    crc ^= static_cast<uint16_t>(b << 8);
    for (int i = 0; i < 8; ++i) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

namespace {

std::string Campo(const char* id, const std::string& value) {
  int64_t len = CharLength(value);
  if (len > 99) throw EPagPixException(std::string("Campo ") + id + " do QRCode excede 99 caracteres");
  char buf[3];
  snprintf(buf, sizeof buf, "%02d", static_cast<int>(len));
  return std::string(id) + buf + value;
}

std::string Valor(Currency v) {
  // Cents, halves away from zero; the payload carries two decimals.
  int64_t cents = (v.Raw >= 0 ? v.Raw + 50 : v.Raw - 50) / 100;
  char buf[32];
  snprintf(buf, sizeof buf, "%lld.%02lld", static_cast<long long>(cents / 100), static_cast<long long>(cents % 100));
  return buf;
}

}  // namespace

void TPagPIXQRCode::Clear() {
  NomeRecebedor.clear();
  CidadeRecebedor.clear();
  CEPRecebedor.clear();
  TxId.clear();
  Valor = Currency{};
}

std::string TPagPIXQRCode::Montar(const std::string& conta, bool dinamico) const {
  std::string p = Campo("00", "01");
  if (dinamico) p += Campo("01", "12");
  p += Campo("26", Campo("00", "br.gov.bcb.pix") + conta);
  p += Campo("52", "0000");
  p += Campo("53", "986");
  if (Valor.Raw > 0) p += Campo("54", ::Valor(Valor));
  p += Campo("58", "BR");
  p += Campo("59", NomeRecebedor);
  p += Campo("60", CidadeRecebedor);
  if (!CEPRecebedor.empty()) p += Campo("61", CEPRecebedor);
  p += Campo("62", Campo("05", TxId.empty() ? "***" : TxId));
  p += "6304";
  char crc[5];
  snprintf(crc, sizeof crc, "%04X", CRC16CCITT(p));
  return p + crc;
}

std::string TPagPIXQRCodeEstatico::AsString() const {
  std::string conta = Campo("01", ChavePix);
  if (!infoAdicional.empty()) conta += Campo("02", infoAdicional);
  return Montar(conta, false);
}

std::string TPagPIXQRCodeDinamico::AsString() const {
  std::string url = Trim(URL);
  if (StartsText("https://", url)) url = url.substr(8);
  return Montar(Campo("25", url), true);
}
