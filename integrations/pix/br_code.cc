/*
 * Assembles QR payloads as a chain of fields, each an id, a two-digit length and a value. The
 * static and dynamic classes build only their account part and pass it to Montar, which adds the
 * common fields in order and closes with the checksum. Text is reduced to printable ASCII before
 * it reaches Campo, because the lengths are counted in bytes.
 */
#include "integrations/pix/br_code.h"

#include <cctype>
#include <cstdio>

#include "integrations/pix/pix_exceptions.h"
#include "integrations/pix/pix_texts.h"
#include "platform/core/text.h"

// Works from the most significant bit, with start value 0xFFFF, polynomial 0x1021 and no final
// inversion; "123456789" gives 0x29B1.
uint16_t CRC16CCITT(const std::string& bytes) {
  uint16_t crc = 0xFFFF;
  for (unsigned char b : bytes) {
    crc ^= static_cast<uint16_t>(b << 8);
    for (int i = 0; i < 8; ++i) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

namespace {

bool Imprimivel(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Campo("53", "986") gives "5303986". The length has two digits, hence the limit of 99; nested
// fields count with their own ids and lengths.
std::string Campo(const char* id, const std::string& value) {
  // Every value is printable ASCII by now, so characters and bytes are one.
  if (value.size() > 99) throw EPagPixException(std::string("Campo ") + id + " do QRCode excede 99 caracteres");
  char buf[3];
  snprintf(buf, sizeof buf, "%02d", static_cast<int>(value.size()));
  return std::string(id) + buf + value;
}

// Free text for the payer's eyes: accents to their base letters, every other character outside
// printable ASCII (line breaks included) to a blank, cut to `max`, no blanks at the ends.
std::string TextoSimples(const std::string& v, size_t max) {
  // Accents go first, while the text is still UTF-8; afterwards one byte is one character and the
  // cut below cannot split one.
  std::string t = pix::RemoverAcentos(Trim(v));
  for (char& c : t)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = ' ';
  if (t.size() > max) t.resize(max);
  // The cut may end just after a blank, so the ends are trimmed again.
  return Trim(t);
}

std::string Exigido(const std::string& v, size_t max, const char* erro) {
  std::string t = TextoSimples(v, max);
  if (t.empty()) throw EPagPixException(erro);
  return t;
}

// Raw counts ten-thousandths: 12.345 is 123450, plus 50 and divided by 100 gives 1235 cents,
// written "12.35". The longest amount that fits is "9999999999.99".
std::string Valor(Currency v) {
  // Cents, halves away from zero; the payload carries two decimals.
  int64_t cents = (v.Raw >= 0 ? v.Raw + 50 : v.Raw - 50) / 100;
  char buf[32];
  snprintf(buf, sizeof buf, "%lld.%02lld", static_cast<long long>(cents / 100), static_cast<long long>(cents % 100));
  if (std::string(buf).size() > 13) throw EPagPixException("Valor do QRCode excede 13 caracteres");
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
  std::string referencia = "***";
  if (!dinamico && !TxId.empty()) {
    bool valido = TxId.size() <= 25;
    for (unsigned char c : TxId) valido = valido && isalnum(c);
    if (!valido) throw EPagPixException("TxId de QR Code estático inválido (até 25 letras e algarismos): " + TxId);
    referencia = TxId;
  }
  // A postal code that its field cannot hold is left out: the field is optional.
  const std::string cep = pix::SomenteNumeros(CEPRecebedor);

  std::string p = Campo("00", "01");
  if (dinamico) p += Campo("01", "12");
  // The fixed inner field takes 18 characters, which leaves 81 for the account part. A dynamic URL
  // has its own 4-character header, so it may have at most 77.
  p += Campo("26", Campo("00", "br.gov.bcb.pix") + conta);
  p += Campo("52", "0000");
  p += Campo("53", "986");
  // The member Valor hides the function of the same name, hence the "::". Zero and negative
  // amounts write no field.
  if (Valor.Raw > 0) p += Campo("54", ::Valor(Valor));
  p += Campo("58", "BR");
  p += Campo("59", Exigido(NomeRecebedor, 25, "Nome do Recebedor não informado"));
  p += Campo("60", Exigido(CidadeRecebedor, 15, "Cidade do Recebedor não informada"));
  if (!cep.empty() && cep.size() <= 10) p += Campo("61", cep);
  p += Campo("62", Campo("05", referencia));
  // The checksum covers its own id and length, so "6304" must be appended before it is computed;
  // the zero-padded "%04X" keeps the promised four characters.
  p += "6304";
  char crc[5];
  snprintf(crc, sizeof crc, "%04X", CRC16CCITT(p));
  return p + crc;
}

std::string TPagPIXQRCodeEstatico::AsString() const {
  if (!Imprimivel(ChavePix)) throw EPagPixException("Chave Pix inválida para o QRCode: " + ChavePix);
  std::string conta = Campo("01", ChavePix);
  const std::string info = TextoSimples(infoAdicional, 99);
  if (!info.empty()) conta += Campo("02", info);
  return Montar(conta, false);
}

std::string TPagPIXQRCodeDinamico::AsString() const {
  std::string url = Trim(URL);
  if (StartsText("https://", url)) url = url.substr(8);
  if (!Imprimivel(url)) throw EPagPixException("URL inválida para o QRCode: " + url);
  return Montar(Campo("25", url), true);
}
