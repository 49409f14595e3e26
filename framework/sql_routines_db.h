// The database routines shared by every subsystem. Each runs on the database "Data_Base" in
// the caller's session and transaction, on a statement of its own that is freed before it
// returns (also on failure). Table, column and condition texts are SQL fragments written in
// the calling code; values that come from users or files go in the bound key values only.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/bitmap.h"
#include "platform/core/datetime.h"
#include "platform/core/variant.h"
#include "platform/db/dataset.h"

class TQuery;

// The company's legal name upper-cased ("" when there is no such company); "<Todas>" for a
// code of 0 or less, without touching the database.
std::string NomeEmpresa(double Empresa);

// The current company's logo, or nullptr when there is none or it cannot be read as a bitmap.
// Never raises. The caller owns the bitmap.
std::unique_ptr<TBitmap> LogotipoEmpresa();

// The database user of the session.
std::string UsuarioBanco();

// The first column of the first row of "SELECT Campo FROM Tabela WHERE CampoChave = :1"
// (+ "AND (Condicao)" on a second line when given), Valor bound as text; Null when no row.
Variant BuscaValor(const std::string& Tabela, const std::string& Campo, const std::string& CampoChave,
                   const std::string& Condicao, const Variant& Valor);
// As above, for look-ups that need a second value: Condicao refers to it as ":2", which is
// bound with the value's own type.
Variant BuscaValor(const std::string& Tabela, const std::string& Campo, const std::string& CampoChave,
                   const std::string& Condicao, const Variant& Valor, const Variant& Valor2);

// The row found by the same statement (Valor bound with its own type) as one input-output
// parameter per column, named after it, holding the column's value as text ("" for null);
// nullptr when there is no row. The caller owns the list.
std::unique_ptr<TParams> BuscaRegistro(const std::string& Tabela, const std::string& Campos,
                                       const std::string& CampoChave, const std::string& Condicao,
                                       const Variant& Valor);

// A column of the system parameter table ORVAN.CONFIG_ORVAN; Null when the table is empty.
Variant LeConfiguracao(const std::string& Campo);

// The session's current company.
int EmpresaAtual();

// The next value of the sequence (name trimmed). Any failure raises EDatabaseError
// "Sequence <name> não existe!".
double ProximaSequencia(const std::string& Sequencia);

// The database server's date and time.
TDateTime DataHoraServidor();

// True when the current record of the dataset holds changes: a large object written, a field
// whose text differs from its old text (edit), or a field that is not null (insert).
// False for a missing, closed or empty dataset.
bool RegistroAlterado(TDataSet* Query);

// Empties / fills the key list ORVAN.CLAUSULA_IN of the session. InsereClausulaIn stores the
// value in NUMERO (32-bit integers and floating point), DATA (dates) or CARACTER (strings); any
// other type raises "Tipo de dado inválido!" before anything is sent.
void LimpaClausulaIn(int Chave);
void InsereClausulaIn(int Chave, const Variant& Valor);

// Switches the named optional blocks of the query's SQL on (Ativar) or off; the query closes.
// Active: "/*N(I)*/ ... /*N(F)*/"; removed: "/*N(R) ... N(R)*/" with every ":" doubled.
void AlternaBlocosSQL(TQuery* Query, const std::vector<std::string>& Blocos, bool Ativar);

// The ATIVA flag of an entity of ORVAN_VEN.ENTIDADE (0 when there is no such entity).
int EntidadeAtiva(double IdEntidade);
