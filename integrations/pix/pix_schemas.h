// JSON records of the PIX API used by the location endpoint: the problem record and the
// location. LoadFromJSON clears the record first; text that is not a JSON object raises
// EPagPixException (never a crash on a bad answer).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TPagPIXViolacao {
  std::string razao, propriedade;
};

class TPagPIXProblema {
 public:
  std::string type, title, detail, correlationId;
  int32_t status = 0;
  std::vector<TPagPIXViolacao> violacoes;
  void Clear() { *this = {}; }
  bool IsEmpty() const;
  void LoadFromJSON(const std::string& json);
  std::string AsJSON() const;
};

enum class TPagPIXTipoCobranca { tcoNenhuma, tcoCob, tcoCobV };

// Both location kinds of the API share these members.
class TPagPIXLocation {
 public:
  explicit TPagPIXLocation(bool isBacen = true) : IsBacen(isBacen) {}
  int64_t id = 0;
  std::string txId;
  std::string location;
  TPagPIXTipoCobranca tipoCob = TPagPIXTipoCobranca::tcoNenhuma;
  std::string criacao;  // as the bank wrote it (RFC 3339)
  bool IsBacen;
  void Clear();
  void LoadFromJSON(const std::string& json);
  // Unset members are left out.
  std::string AsJSON() const;
};
using TPagPIXLocationCompleta = TPagPIXLocation;
using TPagPIXLocationCobSolicitada = TPagPIXLocation;
