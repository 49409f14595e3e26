/*
 * Sends short SQL statements to the shared database and hands the answers back as plain values, a
 * bitmap or a parameter list. The usual path is a fresh TQuery from NewQuery, then the text, the
 * bound values, Open and a read of the first row; the unique_ptr frees the query also when an
 * exception passes. The look-ups share BuildLookup for the statement, and those that want one
 * value share FirstValue for the result. ProximaSequencia goes to the session's connection
 * directly, while RegistroAlterado and AlternaBlocosSQL work on an object the caller passes in.
 */
#include "framework/sql_routines_db.h"

#include <cmath>
#include <cstdio>

#include "platform/core/exceptions.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace {

// Used by the queries and by the direct path in ProximaSequencia, so both reach the same database.
constexpr const char* kDatabase = "Data_Base";

std::unique_ptr<TQuery> NewQuery() {
  auto q = std::make_unique<TQuery>();
  q->SetDatabaseName(kDatabase);
  return q;
}

// The text a value is bound as: numbers with a "." decimal point and dates in the engine's
// ISO form, so the database reads them back as the same number or date.
std::string TextForm(const Variant& v) {
  switch (v.VarType()) {
    case Variant::Type::Empty:
    case Variant::Type::Null: return "";
    case Variant::Type::Integer:
    case Variant::Type::Int64: return IntToStr(v.AsInteger());
    case Variant::Type::Double: {
      double d = v.AsFloat();
      // Whole numbers below 1e15 go out without point or exponent: 1250.0 becomes "1250". The
      // finite test comes first because casting infinity or NaN to an integer is undefined, and
      // the bound keeps the cast in range.
      if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) return IntToStr(static_cast<int64_t>(d));
      char buf[40];
      // Fifteen significant digits drop the binary noise: 0.1 gives "0.1", not
      // "0.10000000000000001".
      std::snprintf(buf, sizeof buf, "%.15g", d);
      return buf;
    }
    case Variant::Type::DateTime: return DateTimeToIso(v.AsDateTime());
    case Variant::Type::String:
    case Variant::Type::Blob: return v.AsBlob();
    case Variant::Type::Boolean: return v.AsString();
  }
  return v.AsString();
}

// The key is parameter :1, which leaves :2 free for Condicao. The parentheses keep an OR inside
// Condicao from escaping the key test: with "A = 1 OR B = 2" the row must still match the key.
void BuildLookup(TQuery& q, const std::string& tabela, const std::string& campos, const std::string& chave,
                 const std::string& condicao) {
  q.SQL().Clear();
  q.SQL().Add("SELECT " + campos + " FROM " + tabela + " WHERE " + chave + " = :1");
  if (!condicao.empty()) q.SQL().Add("AND (" + condicao + ")");
}

// Opens the query itself, so the parameters must be bound before the call. The look-up has no
// ORDER BY: when several rows match, the one the database happens to return first is taken.
Variant FirstValue(TQuery& q) {
  q.Open();
  if (q.IsEmpty() || q.FieldCount() == 0) return Variant::Null();
  return q.Fields(0)->Value();
}

}  // namespace

std::string NomeEmpresa(double Empresa) {
  if (Empresa <= 0) return "<Todas>";
  auto q = NewQuery();
  q->SQL().Add("select RAZAO_SOCIAL NOME from ORVAN_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
  q->ParamByName("empresa").SetAsFloat(Empresa);
  q->Open();
  if (q->IsEmpty()) return "";
  return AnsiUpperCase(q->FieldByName("NOME")->AsString());
}

// The try block spans the query as well as the decoding, so a database failure also ends as
// nullptr and looks to the caller like a company without a logo.
std::unique_ptr<TBitmap> LogotipoEmpresa() {
  try {
    auto q = NewQuery();
    q->SQL().Add("SELECT LOGOTIPO FROM ORVAN_FIS.EMPRESA");
    // The server evaluates GET_EMPRESA, the same package function EmpresaAtual reads, so the logo
    // follows the session's company without a parameter.
    q->SQL().Add(" WHERE CODIGO_EMPRESA = ORVAN.PKG_ORVAN.GET_EMPRESA");
    q->Open();
    if (q->IsEmpty()) return nullptr;
    Variant v = q->FieldByName("LOGOTIPO")->Value();
    if (v.IsNull()) return nullptr;
    auto bmp = std::make_unique<TBitmap>();
    bmp->LoadFromBytes(v.AsBlob());
    return bmp;
  } catch (const std::exception&) {
    // A missing or unreadable logo is no reason to stop a print.
    return nullptr;
  }
}

std::string UsuarioBanco() {
  auto q = NewQuery();
  // USER is a reserved word in Oracle and can be an alias only in double quotes.
  q->SQL().Add("select user \"USER\" from dual");
  q->Open();
  return q->FieldByName("USER")->AsString();
}

Variant BuscaValor(const std::string& Tabela, const std::string& Campo, const std::string& CampoChave,
                   const std::string& Condicao, const Variant& Valor) {
  auto q = NewQuery();
  BuildLookup(*q, Tabela, Campo, CampoChave, Condicao);
  // A key held as the Double 1010.0 is sent as "1010", through TextForm.
  q->ParamByName("1").SetAsString(TextForm(Valor));
  return FirstValue(*q);
}

Variant BuscaValor(const std::string& Tabela, const std::string& Campo, const std::string& CampoChave,
                   const std::string& Condicao, const Variant& Valor, const Variant& Valor2) {
  auto q = NewQuery();
  BuildLookup(*q, Tabela, Campo, CampoChave, Condicao);
  q->ParamByName("1").SetAsString(TextForm(Valor));
  // Condicao has to mention :2, since nothing else in the statement brings that parameter in.
  q->ParamByName("2").SetValue(Valor2);
  return FirstValue(*q);
}

// Copies the first row out of the query, because the query and its fields are gone once the
// routine returns. Every parameter is a string one, whatever the column's type.
std::unique_ptr<TParams> BuscaRegistro(const std::string& Tabela, const std::string& Campos,
                                       const std::string& CampoChave, const std::string& Condicao,
                                       const Variant& Valor) {
  auto q = NewQuery();
  BuildLookup(*q, Tabela, Campos, CampoChave, Condicao);
  q->ParamByName("1").SetValue(Valor);
  q->Open();
  if (q->IsEmpty()) return nullptr;
  auto out = std::make_unique<TParams>();
  for (int i = 0; i < q->FieldCount(); ++i) {
    TField* f = q->Fields(i);
    out->CreateParam(ftString, f->FieldName(), ptInputOutput).SetAsString(f->IsNull() ? "" : f->AsString());
  }
  return out;
}

// Campo serves both as select text and as the field name looked up afterwards, so it has to be a
// plain column name, not an expression.
Variant LeConfiguracao(const std::string& Campo) {
  auto q = NewQuery();
  q->SQL().Add("SELECT " + Campo + " FROM ORVAN.CONFIG_ORVAN");
  q->Open();
  if (q->IsEmpty()) return Variant::Null();
  return q->FieldByName(Campo)->Value();
}

int EmpresaAtual() {
  auto q = NewQuery();
  q->SQL().Add("select ORVAN.PKG_ORVAN.Get_Empresa EMPRESA from dual");
  q->Open();
  return q->FieldByName("EMPRESA")->AsInteger();
}

// In Oracle a drawn number stays used even when the transaction is rolled back, so gaps in the
// numbering are normal.
double ProximaSequencia(const std::string& Sequencia) {
  // Drawn for every row a file's import writes: straight through the session, no dataset, and
  // the text built in one allocation.
  const std::string_view nome = TrimmedView(Sequencia);
  constexpr std::string_view kAntes = "SELECT ", kDepois = ".NEXTVAL SEQUENCIAL FROM DUAL";
  std::string texto;
  texto.reserve(kAntes.size() + nome.size() + kDepois.size());
  texto.append(kAntes).append(nome).append(kDepois);
  try {
    db::ResultSet rs = Session().OpenDatabase(kDatabase)->Connection().Execute(texto);
    // The bounds-checked at() throws on an answer without a row, which then ends in the same error
    // as a failed statement.
    return rs.rows.at(0).at(0).AsFloat();
  } catch (const std::exception&) {
    throw EDatabaseError("Sequence " + std::string(nome) + " não existe!");
  }
}

TDateTime DataHoraServidor() {
  auto q = NewQuery();
  // The quotes keep the alias in mixed case; Oracle would fold it to DATA.
  q->SQL().Add("SELECT SYSDATE \"Data\" FROM DUAL");
  q->Open();
  return q->FieldByName("Data")->AsDateTime();
}

bool RegistroAlterado(TDataSet* Query) {
  if (!Query || !Query->Active() || Query->IsEmpty()) return false;
  const TDataSetState state = Query->State();
  for (int i = 0; i < Query->FieldCount(); ++i) {
    TField* f = Query->Fields(i);
    // A written large object counts in any state, before the texts are compared.
    if (f->IsBlob() && f->Modified()) return true;
    // Typing the old value again leaves both texts equal and counts as no change.
    if (state == dsEdit && f->NewValue().AsString() != f->OldValue().AsString()) return true;
    if (state == dsInsert && !f->IsNull()) return true;
  }
  return false;
}

// Removes the rows of this key only. InsereClausulaIn adds one row per call to what is there, so a
// key used again must be emptied first.
void LimpaClausulaIn(int Chave) {
  auto q = NewQuery();
  q->SQL().Add("DELETE ORVAN.CLAUSULA_IN WHERE CHAVE = :Chave");
  q->ParamByName("Chave").SetAsInteger(Chave);
  q->ExecSQL();
}

void InsereClausulaIn(int Chave, const Variant& Valor) {
  const char* coluna = nullptr;
  switch (Valor.VarType()) {
    case Variant::Type::Integer:
    case Variant::Type::Double: coluna = "NUMERO ) "; break;
    case Variant::Type::DateTime: coluna = "DATA )"; break;
    case Variant::Type::String: coluna = "CARACTER ) "; break;
    default: throw Exception("Tipo de dado inválido!");
  }
  auto q = NewQuery();
  q->SQL().Add("INSERT INTO ORVAN.CLAUSULA_IN ( CHAVE , ");
  q->SQL().Add(coluna);
  q->SQL().Add("VALUES ( :CHAVE , :DADOS )");
  q->ParamByName("CHAVE").SetAsInteger(Chave);
  q->ParamByName("DADOS").SetAsString(TextForm(Valor));
  q->ExecSQL();
}

void AlternaBlocosSQL(TQuery* Query, const std::vector<std::string>& Blocos, bool Ativar) {
  std::string texto = Query->SQL().Text();
  for (const auto& nome : Blocos) {
    const std::string ativoIni = "/*" + nome + "(I)*/", ativoFim = "/*" + nome + "(F)*/";
    const std::string removIni = "/*" + nome + "(R)", removFim = nome + "(R)*/";
    const std::string& procIni = Ativar ? removIni : ativoIni;
    const std::string& procFim = Ativar ? removFim : ativoFim;
    const std::string& novoIni = Ativar ? ativoIni : removIni;
    const std::string& novoFim = Ativar ? ativoFim : removFim;
    // One name may mark several blocks. Each pass rewrites the start marker it found into the
    // other form, so the next search moves on to another block.
    for (;;) {
      size_t ini = texto.find(procIni);
      if (ini == std::string::npos) break;
      // The end marker is looked for after the start marker: an end marker standing before
      // it would otherwise give a block that runs backwards and never ends the loop.
      size_t fim = texto.find(procFim, ini + procIni.size());
      // A start marker without its end leaves the rest as it is for this name; blocks already
      // switched stay switched.
      if (fim == std::string::npos) break;
      std::string bloco = texto.substr(ini, fim + procFim.size() - ini);
      bloco = novoIni + bloco.substr(procIni.size(), bloco.size() - procIni.size() - procFim.size()) + novoFim;
      // The text between the markers is cut out again so that the colon replacement touches
      // nothing else.
      std::string interior = bloco.substr(novoIni.size(), bloco.size() - novoIni.size() - novoFim.size());
      interior = Ativar ? StringReplaceAll(interior, "::", ":") : StringReplaceAll(interior, ":", "::");
      bloco = novoIni + interior + novoFim;
      texto = texto.substr(0, ini) + bloco + texto.substr(fim + procFim.size());
    }
  }
  Query->SQL().SetText(texto);
}

// A missing entity and one whose flag is 0 give the same answer.
int EntidadeAtiva(double IdEntidade) {
  auto q = NewQuery();
  q->SQL().Add(" select ativa ");
  q->SQL().Add("   from orvan_ven.entidade ");
  q->SQL().Add("  where id_entidade = :id_entidade ");
  q->ParamByName("id_entidade").SetAsFloat(IdEntidade);
  q->Open();
  if (q->IsEmpty()) return 0;
  return q->FieldByName("ativa")->AsInteger();
}
