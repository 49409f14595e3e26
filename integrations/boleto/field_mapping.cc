/*
 * Turns the constant row arrays below into the five lookup tables between dataset columns and API
 * fields. Two builders differ in the key: PorColuna files a row under its dataset column and keeps
 * both names in the entry, PorCampo files it under the API field and keeps only the type. The
 * static object registro builds the tables during static initialization and releases them when it
 * is destroyed. Nothing here takes a lock, so a rebuild or release must not overlap with a lookup
 * in another thread.
 */
#include "integrations/boleto/field_mapping.h"

#include "platform/core/text.h"

// These variables start null before any dynamic initialization, so static initializers in other
// files may still find them empty. They stand above registro, so its destructor runs while they
// still exist.
std::unique_ptr<TListaMapeamento> MapaCamposTitulo;
std::unique_ptr<TListaMapeamento> MapaTipoImpressao;
std::unique_ptr<TListaMapeamento> MapaCamposCedente;
std::unique_ptr<TListaMapeamento> MapaCamposConta;
std::unique_ptr<TListaMapeamento> MapaCamposConvenio;

// Linear search in insertion order: Find("valor") on the title table reaches the VALOR row and
// yields TituloValor with tpMoney. Among rows that share a key, only the first can be found. The
// table keeps ownership; the pointer is valid until the table is released or rebuilt.
const TDeDadosParaJSON* TListaMapeamento::Find(const std::string& key) const {
  for (const auto& [k, e] : itens_)
    if (AnsiUpperCase(k) == AnsiUpperCase(key)) return e.get();
  return nullptr;
}

void TListaMapeamento::Add(const std::string& key, std::unique_ptr<TDeDadosParaJSON> entry) {
  // Duplicates are not checked, since many title rows have no column; those are reached by index
  // through Items. Growth of the vector moves the pairs, so a reference from Keys may dangle after
  // an Add, while the entries stay in place on the heap.
  itens_.emplace_back(key, std::move(entry));
}

namespace {

using T = TJSONTipoCampo;
// Plain pointers to literals, so the row arrays are constant data, ready before registro's
// constructor reads them.
struct Linha {
  const char* coluna;
  const char* api;
  T tipo;
};

// Key = dataset column (empty when no column feeds the field).
const Linha kTitulo[] = {
    {"LOCAL_PAGAMENTO", "TituloLocalPagamento", T::tpString},
    {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", T::tpString},
    {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", T::tpString},
    {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", T::tpString},
    {"CODIGO_BANCO", "CedenteContaCodigoBanco", T::tpString},
    {"CNPJ_CLIENTE", "SacadoCPFCNPJ", T::tpString},
    {"EMAIL_FINANCEIRO", "SacadoEmail", T::tpString},
    {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", T::tpString},
    {"BAIRRO", "SacadoEnderecoBairro", T::tpString},
    {"CEP", "SacadoEnderecoCep", T::tpString},
    {"CIDADE", "SacadoEnderecoCidade", T::tpString},
    {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", T::tpString},
    {"ENDERECO", "SacadoEnderecoLogradouro", T::tpString},
    {"SacadoEnderecoPais", "SacadoEnderecoPais", T::tpString},
    {"UF", "SacadoEnderecoUf", T::tpString},
    {"NOME_CLIENTE", "SacadoNome", T::tpString},
    {"SacadoTelefone", "SacadoTelefone", T::tpString},
    {"SacadoCelular", "SacadoCelular", T::tpString},
    {"DATA_EMISSAO", "TituloDataEmissao", T::tpString},
    {"DATA_VENCIMENTO", "TituloDataVencimento", T::tpString},
    {"NUMERO_TITULO_BANCO", "TituloNossoNumero", T::tpString},
    {"NUMERO_TITULO", "TituloNumeroDocumento", T::tpString},
    {"VALOR", "TituloValor", T::tpMoney},
    {"ACEITE_COBRANCA", "TituloAceite", T::tpString},
    {"TituloDocEspecie", "TituloDocEspecie", T::tpString},
    {"", "TituloCodDesconto", T::tpString},
    {"DATA_DESCONTO", "TituloDataDesconto", T::tpString},
    {"DESCONTO", "TituloValorDescontoTaxa", T::tpString},
    {"", "TituloCodDesconto2", T::tpString},
    {"", "TituloDataDesconto2", T::tpString},
    {"", "TituloValorDescontoTaxa2", T::tpString},
    {"", "TituloCodigoJuros", T::tpString},
    {"", "TituloDataJuros", T::tpString},
    {"", "TituloValorJuros", T::tpString},
    {"TituloCodigoMulta", "TituloCodigoMulta", T::tpString},
    {"TituloDataMulta", "TituloDataMulta", T::tpString},
    {"MULTA", "TituloValorMultaTaxa", T::tpString},
    {"CODIGO_PROTESTO", "titulocodprotesto", T::tpString},
    {"DIAS_PROTESTO", "TituloPrazoProtesto", T::tpString},
    {"", "TituloCodBaixaDevolucao", T::tpString},
    {"", "TituloPrazoBaixa", T::tpString},
    {"", "TituloSacadorAvalista", T::tpString},
    {"", "TituloSacadorAvalistaEndereco", T::tpString},
    {"", "TituloSacadorAvalistaCidade", T::tpString},
    {"", "TituloSacadorAvalistaCEP", T::tpString},
    {"", "TituloSacadorAvalistaUF", T::tpString},
    {"", "TituloInscricaoSacadorAvalista", T::tpString},
    {"", "TituloEmissaoBoleto", T::tpString},
    {"", "TituloCategoria", T::tpString},
    {"", "TituloPostagemBoleto", T::tpString},
    {"", "TituloCodEmissaoBloqueto", T::tpString},
    {"", "TituloOutrosAcrescimos", T::tpString},
    {"", "TituloInformacoesAdicionais", T::tpString},
    {"", "TituloInstrucoes", T::tpString},
    {"", "TituloParcela", T::tpString},
    {"", "TituloVariacaoCarteira", T::tpString},
    {"", "TituloCodigoReferencia", T::tpString},
    {"", "TituloTipoCobranca", T::tpString},
    {"hibrido", "hibrido", T::tpBoolean},
};

const Linha kTipoImpressao[] = {{"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", T::tpInteger}};

// Key = API field; the entry carries only the type.
const Linha kCedente[] = {
    {"", "CedenteRazaoSocial", T::tpString},        {"", "CedenteNomeFantasia", T::tpString},
    {"", "CedenteCPFCNPJ", T::tpString},            {"", "CedenteEnderecoLogradouro", T::tpString},
    {"", "CedenteEnderecoNumero", T::tpString},     {"", "CedenteEnderecoComplemento", T::tpString},
    {"", "CedenteEnderecoBairro", T::tpString},     {"", "CedenteEnderecoCEP", T::tpString},
    {"", "CedenteEnderecoCidadeIBGE", T::tpString}, {"", "CedenteTelefone", T::tpString},
    {"", "CedenteEmail", T::tpString},
};

const Linha kConta[] = {
    {"", "ContaCodigoBanco", T::tpString},         {"", "ContaAgencia", T::tpString},
    {"", "ContaAgenciaDV", T::tpString},           {"", "ContaNumero", T::tpString},
    {"", "ContaNumeroDV", T::tpString},            {"", "ContaTipo", T::tpString},
    {"", "ContaCodigoBeneficiario", T::tpString},  {"", "ContaCodigoEmpresa", T::tpString},
    {"", "ContaValidacaoAtiva", T::tpBoolean},     {"", "ContaImpressaoAtualizada", T::tpBoolean},
};

// PorCampo never reads the coluna cells; the api text becomes the key, so it must be unique for
// Find to reach the row.
const Linha kConvenio[] = {
    {"", "ConvenioNumero", T::tpString},
    {"", "ConvenioDescricao", T::tpString},
    {"", "ConvenioCarteira", T::tpString},
    {"", "ConvenioEspecie", T::tpString},
    {"", "ConvenioPadraoCNAB", T::tpString},
    {"", "ConvenioReiniciarDiariamente", T::tpBoolean},
    {"", "ConvenioNumeroRemessa", T::tpString},
    {"", "ConvenioUtilizaVan", T::tpBoolean},
    {"", "Conta", T::tpInteger},
    {"", "ConvenioDensidaDeRemessa", T::tpInteger},
    {"", "ConvenioApiId", T::tpString},
    {"", "ConvenioApiKey", T::tpString},
    {"", "ConvenioApiSecret", T::tpString},
    {"", "ConvenioEstacao", T::tpString},
    {"", "ConvenioNossoNumeroBanco", T::tpBoolean},
};

// N comes from the array itself, so a new row needs no count to be updated. Row order becomes the
// index order of Keys and Items.
template <size_t N>
std::unique_ptr<TListaMapeamento> PorColuna(const Linha (&linhas)[N]) {
  auto l = std::make_unique<TListaMapeamento>();
  for (const auto& r : linhas) l->Add(r.coluna, std::make_unique<TDeDadosParaJSON>(r.coluna, r.api, r.tipo));
  return l;
}

template <size_t N>
std::unique_ptr<TListaMapeamento> PorCampo(const Linha (&linhas)[N]) {
  auto l = std::make_unique<TListaMapeamento>();
  // The entry carries no names, so the API name has to be read from the key: for
  // ContaValidacaoAtiva, Keys gives the name and the entry gives only tpBoolean.
  for (const auto& r : linhas) l->Add(r.api, std::make_unique<TDeDadosParaJSON>("", "", r.tipo));
  return l;
}

// Load and unload of the library.
struct Registro {
  Registro() { CriarMapasBoleto(); }
  ~Registro() { LiberarMapasBoleto(); }
} registro;

}  // namespace

// Each assignment finishes the new table before the old one is destroyed; pointers obtained from
// Find earlier dangle after a second call.
void CriarMapasBoleto() {
  MapaCamposTitulo = PorColuna(kTitulo);
  MapaTipoImpressao = PorColuna(kTipoImpressao);
  MapaCamposCedente = PorCampo(kCedente);
  MapaCamposConta = PorCampo(kConta);
  MapaCamposConvenio = PorCampo(kConvenio);
}

void LiberarListaMapeamento(std::unique_ptr<TListaMapeamento>& lista) {
  // Allows a repeated release, as when LiberarMapasBoleto was called by hand and registro's
  // destructor calls it again at unload.
  if (!lista) return;
  std::unique_ptr<TListaMapeamento> l = std::move(lista);  // the variable is empty before the table goes
  l.reset();
}

void LiberarMapasBoleto() {
  LiberarListaMapeamento(MapaCamposTitulo);
  LiberarListaMapeamento(MapaTipoImpressao);
  LiberarListaMapeamento(MapaCamposCedente);
  LiberarListaMapeamento(MapaCamposConta);
  LiberarListaMapeamento(MapaCamposConvenio);
}
