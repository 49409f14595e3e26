// Plain types shared along the PIX chain.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>

enum class TPagPixCDAmbienteLoc { ambTeste, ambProducao, ambPreProducao };

enum class TPagPIXTipoChave { tchNenhuma, tchEmail, tchCPF, tchCNPJ, tchCelular, tchAleatoria };

enum TPagPSPScope {
  scCobWrite, scCobRead, scCobVWrite, scCobVRead, scLoteCobVWrite, scLoteCobVRead,
  scPixWrite, scPixRead, scWebhookWrite, scWebhookRead, scPayloadLocationWrite, scPayloadLocationRead
};

// Set of scopes, one bit per value.
class TPagPSPScopes {
 public:
  TPagPSPScopes() = default;
  TPagPSPScopes(std::initializer_list<TPagPSPScope> l) {
    for (auto s : l) Include(s);
  }
  void Include(TPagPSPScope s) { bits_ |= static_cast<uint16_t>(1u << s); }
  void Exclude(TPagPSPScope s) { bits_ &= static_cast<uint16_t>(~(1u << s)); }
  bool Contains(TPagPSPScope s) const { return bits_ & (1u << s); }
  bool operator==(const TPagPSPScopes&) const = default;

 private:
  uint16_t bits_ = 0;
};

// Fixed-point amount with four decimal places (count of ten-thousandths).
struct Currency {
  int64_t Raw = 0;
  // Nearest ten-thousandth, halves to the even neighbour.
  static Currency FromDouble(double v) { return Currency{static_cast<int64_t>(std::nearbyint(v * 10000.0))}; }
  double AsDouble() const { return static_cast<double>(Raw) / 10000.0; }
  bool IsZero() const { return Raw == 0; }
};

// Shortest decimal text with a point: 10.5, 0, 1234.0001.
std::string CurrencyText(Currency c);
