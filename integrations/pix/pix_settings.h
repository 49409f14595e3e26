// Settings objects of the PIX component: receiver, automation software, HTTP proxy.
// The receiver's setters normalise what they store (name and city cut and freed of accents,
// postal code reduced to digits) and refuse an unknown state code or MCC with EPagPixException.
#pragma once
#include <cstdint>
#include <string>

class TPagPixRecebedor {
 public:
  const std::string& Nome() const { return fNome; }
  const std::string& Cidade() const { return fCidade; }
  const std::string& UF() const { return fUF; }
  const std::string& CEP() const { return fCEP; }
  int32_t CodCategoriaComerciante() const { return fCodCategoriaComerciante; }
  void SetNome(const std::string& v);
  void SetCidade(const std::string& v);
  void SetUF(const std::string& v);
  void SetCEP(const std::string& v);
  void SetCodCategoriaComerciante(int32_t v);
  void Clear();
  void Assign(const TPagPixRecebedor& src) { *this = src; }

 private:
  std::string fCEP, fCidade;
  int32_t fCodCategoriaComerciante = 0;
  std::string fNome, fUF;
};

struct TPagPixDadosAutomacao {
  std::string NomeSoftwareHouse, CNPJSoftwareHouse, NomeAplicacao, VersaoAplicacao;
  void Clear() { *this = {}; }
  void Assign(const TPagPixDadosAutomacao& src) { *this = src; }
};

// Pass is a secret the caller supplies; nothing logs it.
struct TPagHttpProxy {
  std::string Host, Port, User, Pass;
  void Clear() { *this = {}; }
  void Assign(const TPagHttpProxy& src) { *this = src; }
};
