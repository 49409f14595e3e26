// BR Code builders: the EMV merchant-presented QR payload of a PIX charge, by the Central
// Bank's rules (ID/length/value fields, CRC16-CCITT over the whole payload with "6304"). Every
// payload they return is valid: the merchant name (25) and city (15) and the additional
// information are cut to their fields, freed of accents and of anything outside printable
// ASCII; a postal code keeps its digits (left out when longer than its field of 10); a dynamic
// payload's reference label is always "***" (its TxId lives at the location). What cannot be
// made valid raises EPagPixException: an empty name or city, a static TxId that is not 1 to
// 25 letters and digits, a key or URL outside printable ASCII, a template over 99 characters.
#pragma once
#include <cstdint>
#include <string>

#include "integrations/pix/pix_types.h"

uint16_t CRC16CCITT(const std::string& bytes);

class TPagPIXQRCode {
 public:
  virtual ~TPagPIXQRCode() = default;
  std::string NomeRecebedor;
  std::string CidadeRecebedor;
  std::string CEPRecebedor;
  std::string TxId;  // static payloads only; "***" is written when empty
  Currency Valor;    // left out when zero
  void Clear();
  virtual std::string AsString() const = 0;

 protected:
  std::string Montar(const std::string& contaComerciante, bool dinamico) const;
};

// Static payload: the PIX key and free additional information.
class TPagPIXQRCodeEstatico : public TPagPIXQRCode {
 public:
  std::string ChavePix;
  std::string infoAdicional;
  std::string AsString() const override;
};

// Dynamic payload: the location URL (without its scheme) where the bank serves the charge.
class TPagPIXQRCodeDinamico : public TPagPIXQRCode {
 public:
  std::string URL;
  std::string AsString() const override;
};
