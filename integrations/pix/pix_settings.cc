/*
 * Stores the receiver's data in the form the rest of the component reads. Setters normalise or
 * check before they assign, so a refused value leaves the earlier one in place.
 */
#include "integrations/pix/pix_settings.h"

#include "integrations/pix/pix_exceptions.h"
#include "integrations/pix/pix_texts.h"
#include "platform/core/text.h"

namespace {
std::string Normalizar(const std::string& v, int64_t max) {
  return pix::RemoverAcentos(CharCopy(Trim(v), 1, max));
}
}  // namespace

void TPagPixRecebedor::SetNome(const std::string& v) {
  // The raw argument is compared with the normalised text, so the test merely skips work when v
  // already has the stored form.
  if (v != fNome) fNome = Normalizar(v, 25);
}

void TPagPixRecebedor::SetCidade(const std::string& v) {
  if (v != fCidade) fCidade = Normalizar(v, 15);
}

void TPagPixRecebedor::SetCEP(const std::string& v) {
  if (v != fCEP) fCEP = pix::SomenteNumeros(v);
}

void TPagPixRecebedor::SetUF(const std::string& v) {
  if (v == fUF) return;
  std::string uf = Trim(v);
  if (!uf.empty()) {
    // The check runs on a copy without punctuation and in upper case, so "s.p" is tested as "SP".
    // An empty code skips it and clears the field.
    std::string check;
    for (char c : uf)
      if (c != '.' && c != '/' && c != '-') check += c;
    check = UpperCase(check);
    if (!pix::ValidarUF(check)) throw EPagPixException("UF inválido: " + check);
  }
  fUF = uf;
}

void TPagPixRecebedor::SetCodCategoriaComerciante(int32_t v) {
  if (v == fCodCategoriaComerciante) return;
  // Zero means no category and bypasses the range check.
  if (v != 0 && (v < 100 || v > 9999)) throw EPagPixException("MCC fora da Faixa, 0100-9999");
  fCodCategoriaComerciante = v;
}

void TPagPixRecebedor::Clear() {
  fCEP.clear();
  fCidade.clear();
  fCodCategoriaComerciante = 0;
  fNome.clear();
  fUF.clear();
}
