/*
 * Pins the tables that tie a data set column to an API field name and a JSON type: their sizes,
 * the position of selected entries, and lookup by key. The tables are globals shared by the tests,
 * so the one that releases a table has to rebuild it before it ends.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "integrations/boleto/field_mapping.h"

namespace {

using T = TJSONTipoCampo;

TEST(BoletoFieldMapping, TablesHoldTheirEntriesInOrder) {
  struct {
    TListaMapeamento* table;
    int count;
    // Entries with an empty key are counted apart because they may repeat: 26 of the title's 59
    // have none, which leaves 33 keys that must differ. A second insert of the same key into the
    // set fails and names it.
    int emptyKeys;
  } tables[] = {{MapaCamposTitulo.get(), 59, 26}, {MapaTipoImpressao.get(), 1, 0}, {MapaCamposCedente.get(), 11, 0},
                {MapaCamposConta.get(), 10, 0},   {MapaCamposConvenio.get(), 15, 0}};
  for (const auto& t : tables) {
    // Stops here on a missing table, since the next line would go through a null pointer.
    ASSERT_NE(t.table, nullptr);
    EXPECT_EQ(t.table->Count(), t.count);
    int empty = 0;
    std::set<std::string> keys;
    for (int i = 0; i < t.table->Count(); ++i) {
      if (t.table->Keys(i).empty())
        ++empty;
      else
        EXPECT_TRUE(keys.insert(t.table->Keys(i)).second) << t.table->Keys(i);
    }
    EXPECT_EQ(empty, t.emptyKeys);
  }
}

TEST(BoletoFieldMapping, EntriesByPositionAndKey) {
  struct {
    const TListaMapeamento* table;
    int pos;
    const char* key;
    const char* column;
    const char* api;
    T type;
  } cases[] = {
      {MapaCamposTitulo.get(), 0, "LOCAL_PAGAMENTO", "LOCAL_PAGAMENTO", "TituloLocalPagamento", T::tpString},
      {MapaCamposTitulo.get(), 13, "SacadoEnderecoPais", "SacadoEnderecoPais", "SacadoEnderecoPais", T::tpString},
      {MapaCamposTitulo.get(), 22, "VALOR", "VALOR", "TituloValor", T::tpMoney},
      {MapaCamposTitulo.get(), 25, "", "", "TituloCodDesconto", T::tpString},
      {MapaCamposTitulo.get(), 27, "DESCONTO", "DESCONTO", "TituloValorDescontoTaxa", T::tpString},
      {MapaCamposTitulo.get(), 36, "MULTA", "MULTA", "TituloValorMultaTaxa", T::tpString},
      {MapaCamposTitulo.get(), 37, "CODIGO_PROTESTO", "CODIGO_PROTESTO", "titulocodprotesto", T::tpString},
      {MapaCamposTitulo.get(), 57, "", "", "TituloTipoCobranca", T::tpString},
      {MapaCamposTitulo.get(), 58, "hibrido", "hibrido", "hibrido", T::tpBoolean},
      {MapaTipoImpressao.get(), 0, "TIPO_IMPRESSAO_PLUGBOLETO", "TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", T::tpInteger},
      {MapaCamposCedente.get(), 10, "CedenteEmail", "", "", T::tpString},
      {MapaCamposConta.get(), 8, "ContaValidacaoAtiva", "", "", T::tpBoolean},
      {MapaCamposConvenio.get(), 8, "Conta", "", "", T::tpInteger},
      {MapaCamposConvenio.get(), 9, "ConvenioDensidaDeRemessa", "", "", T::tpInteger},
      {MapaCamposConvenio.get(), 14, "ConvenioNossoNumeroBanco", "", "", T::tpBoolean},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.table->Keys(c.pos), c.key);
    const auto& e = c.table->Items(c.pos);
    EXPECT_EQ(e.NomeColunaDataSet(), c.column) << c.key;
    EXPECT_EQ(e.NomeColunaAPI(), c.api) << c.key;
    EXPECT_EQ(e.TipoDoCampoJSON(), c.type) << c.key;
    // Compares addresses, so Find must return the stored entry and not a copy. The empty key
    // belongs to many entries and Find gives the first, at position 25; that is why the case at
    // position 57 expects 25 as well.
    EXPECT_EQ(c.table->Find(c.key), &c.table->Items(c.pos == 25 || c.pos == 57 ? 25 : c.pos)) << c.key;
  }
  EXPECT_EQ(MapaCamposTitulo->Find("valor"), &MapaCamposTitulo->Items(22));  // case ignored
  EXPECT_EQ(MapaCamposTitulo->Find("NAO_EXISTE"), nullptr);
  int notString = 0;
  for (int i = 0; i < MapaCamposTitulo->Count(); ++i) notString += MapaCamposTitulo->Items(i).TipoDoCampoJSON() != T::tpString;
  // The two are VALOR, a money field at position 22, and hibrido, a boolean at 58.
  EXPECT_EQ(notString, 2);
}

TEST(BoletoFieldMapping, ReleasingTwiceThroughOneVariableFreesOnce) {
  // The call takes the variable itself and sets it to null after freeing, so the second call finds
  // nothing left to free.
  LiberarListaMapeamento(MapaCamposConta);
  EXPECT_EQ(MapaCamposConta, nullptr);
  LiberarListaMapeamento(MapaCamposConta);
  EXPECT_EQ(MapaCamposConta, nullptr);
  CriarMapasBoleto();  // back as loaded, for the other tests
  // Reads through the pointer again, which shows that the table was rebuilt and not just left
  // null.
  EXPECT_EQ(MapaCamposConta->Count(), 10);
}

}  // namespace
