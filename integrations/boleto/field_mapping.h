// The five tables that map boleto dataset columns to the fields of an outside boleto API,
// with each field's JSON type. Built when the library loads, read-only afterwards, released at
// unload. A table is an ordered list of (key, entry) pairs; keys may repeat (empty keys do) and
// a lookup by key ignores case and finds the first pair. The table owns its entries.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON {
 public:
  TDeDadosParaJSON(std::string ANomeColunaDataSet, std::string ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
      : fNomeColunaDataSet(std::move(ANomeColunaDataSet)),
        fNomeColunaAPI(std::move(ANomeColunaAPI)),
        fTipoDoCampoJSON(ATipoDoCampoJSon) {}
  const std::string& NomeColunaDataSet() const { return fNomeColunaDataSet; }
  void SetNomeColunaDataSet(const std::string& v) { fNomeColunaDataSet = v; }
  const std::string& NomeColunaAPI() const { return fNomeColunaAPI; }
  void SetNomeColunaAPI(const std::string& v) { fNomeColunaAPI = v; }
  TJSONTipoCampo TipoDoCampoJSON() const { return fTipoDoCampoJSON; }
  void SetTipoDoCampoJSON(TJSONTipoCampo v) { fTipoDoCampoJSON = v; }

 private:
  std::string fNomeColunaDataSet;
  std::string fNomeColunaAPI;
  TJSONTipoCampo fTipoDoCampoJSON;
};

class TListaMapeamento {
 public:
  int Count() const { return static_cast<int>(itens_.size()); }
  const std::string& Keys(int i) const { return itens_.at(static_cast<size_t>(i)).first; }
  const TDeDadosParaJSON& Items(int i) const { return *itens_.at(static_cast<size_t>(i)).second; }
  // First entry whose key equals `key` ignoring case; nullptr when none.
  const TDeDadosParaJSON* Find(const std::string& key) const;
  void Add(const std::string& key, std::unique_ptr<TDeDadosParaJSON> entry);

 private:
  std::vector<std::pair<std::string, std::unique_ptr<TDeDadosParaJSON>>> itens_;
};

// Module-level tables; null before load and after release.
extern std::unique_ptr<TListaMapeamento> MapaCamposTitulo;
extern std::unique_ptr<TListaMapeamento> MapaTipoImpressao;
extern std::unique_ptr<TListaMapeamento> MapaCamposCedente;
extern std::unique_ptr<TListaMapeamento> MapaCamposConta;
extern std::unique_ptr<TListaMapeamento> MapaCamposConvenio;

// Builds the five tables (the library's load step); building again replaces them.
void CriarMapasBoleto();
// Releases the table held by the variable and empties it; an empty variable is left alone.
void LiberarListaMapeamento(std::unique_ptr<TListaMapeamento>& lista);
// The unload step: the five tables in the order of building.
void LiberarMapasBoleto();
