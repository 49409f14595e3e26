// The host's server packages and functions, as routines registered on one connection.
// Each routine runs its SQL on the connection that called it (it is the same session), and the
// session state lives in one object shared by that connection's routines only.
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "hostdb/hostdb.h"
#include "platform/db/postgres/connection.h"
#include "platform/core/exceptions.h"

namespace hostdb {
namespace {

using Args = std::vector<Variant>;

// What the host database keeps per session.
struct SessionState {
  // Working company (PKG_ORVAN.SET_EMPRESA). The host's default company is 1.
  Variant empresa = Variant(static_cast<int64_t>(1));
  // Accounting inconsistencies collected by the session, written by GRAVA_INCONSISTENCIA.
  struct Inconsistencia {
    Variant empresa, especie, documento, chave, descricao;
  };
  std::vector<Inconsistencia> inconsistencias;
};

const Variant& Arg(const Args& args, size_t i) {
  static const Variant kNull = Variant::Null();
  return i < args.size() ? args[i] : kNull;
}

// Oracle treats '' as NULL.
bool IsNullOrEmpty(const Variant& v) { return v.IsNull() || (v.IsString() && v.AsBlob().empty()); }

db::BoundParam P(std::string name, Variant value) { return db::BoundParam{std::move(name), std::move(value)}; }

// First column of the first row, or Null.
Variant Scalar(db::Connection& c, const std::string& sql, const std::vector<db::BoundParam>& params) {
  db::ResultSet rs = c.Execute(sql, params);
  if (rs.rows.empty() || rs.rows[0].empty()) return Variant::Null();
  return rs.rows[0][0];
}

// An application error as the host raises it (RAISE_APPLICATION_ERROR).
[[noreturn]] void RaiseApplicationError(int code, const std::string& text) {
  throw EDatabaseError("ORA-" + std::to_string(code) + ": " + text);
}

// Digits of a text (keep = true) or everything else (keep = false); Null when nothing is left.
Variant FilterDigits(const Variant& v, bool keepDigits) {
  if (IsNullOrEmpty(v)) return Variant::Null();
  std::string s = v.AsString(), r;
  for (char ch : s) {
    bool digit = ch >= '0' && ch <= '9';
    if (digit == keepDigits) r += ch;
  }
  if (r.empty()) return Variant::Null();
  return Variant(r);
}

// get_NO_INSERT / get_NO_UPDATE / get_NO_DELETE: 1 when a rule of the user denies it for the
// working company (and the screen, when the caller names one); 0 otherwise.
Variant Denied(db::Connection& c, const SessionState& s, const char* column, const Args& args) {
  std::string sql = std::string("SELECT MAX(NVL(") + column +
                    ", 0)) FROM ORVAN.PERMISSAO_TELA"
                    " WHERE UPPER(USUARIO) = UPPER(:USUARIO)"
                    "   AND (CODIGO_EMPRESA IS NULL OR CODIGO_EMPRESA = :EMPRESA)"
                    "   AND (NOME_TELA IS NULL OR UPPER(NOME_TELA) = UPPER(:TELA))";
  Variant r = Scalar(c, sql, {P("USUARIO", c.User()), P("EMPRESA", s.empresa), P("TELA", Arg(args, 0))});
  return Variant(static_cast<int64_t>(!r.IsNull() && r.AsFloat() == 1 ? 1 : 0));
}

Variant PermissaoEmpresa(db::Connection& c, const Args& args) {
  const Variant& empresa = Arg(args, 0);
  if (IsNullOrEmpty(empresa)) return Variant(static_cast<int64_t>(0));
  Variant rules = Scalar(c, "SELECT COUNT(*) FROM ORVAN.USUARIO_EMPRESA WHERE UPPER(USUARIO) = UPPER(:USUARIO)",
                         {P("USUARIO", c.User())});
  if (rules.AsInteger() == 0) {
    // A user without rules may work for every registered company.
    Variant n = Scalar(c, "SELECT COUNT(*) FROM ORVAN_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA",
                       {P("EMPRESA", empresa)});
    return Variant(static_cast<int64_t>(n.AsInteger() > 0 ? 1 : 0));
  }
  Variant ok = Scalar(c,
                      "SELECT COUNT(*) FROM ORVAN.USUARIO_EMPRESA WHERE UPPER(USUARIO) = UPPER(:USUARIO)"
                      " AND CODIGO_EMPRESA = :EMPRESA AND PERMITIDO = 1",
                      {P("USUARIO", c.User()), P("EMPRESA", empresa)});
  return Variant(static_cast<int64_t>(ok.AsInteger() > 0 ? 1 : 0));
}

// Server translation of an error message: the first registered fragment found in it, else the
// text of an application error (after "ORA-2xxxx: "), else the message itself.
Variant MensagemErro(db::Connection& c, const Args& args) {
  const Variant& m = Arg(args, 0);
  if (IsNullOrEmpty(m)) return Variant::Null();
  std::string msg = m.AsString();
  db::ResultSet rs = c.Execute("SELECT TRECHO, MENSAGEM FROM ORVAN.MENSAGEM_ERRO ORDER BY ID_MENSAGEM_ERRO");
  for (const auto& row : rs.rows) {
    std::string trecho = row[0].AsString();
    if (!trecho.empty() && msg.find(trecho) != std::string::npos) return row[1];
  }
  size_t p = msg.find("ORA-2");
  if (p != std::string::npos && p + 11 <= msg.size() && msg.compare(p + 9, 2, ": ") == 0) {
    std::string text = msg.substr(p + 11);
    size_t nl = text.find('\n');
    if (nl != std::string::npos) text.resize(nl);
    if (!text.empty()) return Variant(text);
  }
  return Variant(msg);
}

Variant DataFaturamento(db::Connection& c, const Args& args) {
  Variant d = Scalar(c, "SELECT DATA_FATURAMENTO FROM ORVAN_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA",
                     {P("EMPRESA", Arg(args, 0))});
  if (!d.IsNull()) return d;
  return Scalar(c, "SELECT TRUNC(SYSDATE) FROM DUAL", {});
}

Variant DescricaoEquipamento(db::Connection& c, const Args& args) {
  db::ResultSet rs = c.Execute(
      "SELECT DESCRICAO, MARCA, MODELO FROM ORVAN_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = :CODIGO",
      {P("CODIGO", Arg(args, 0))});
  if (rs.rows.empty()) return Variant::Null();
  const auto& row = rs.rows[0];
  std::string text = row[0].AsString();
  std::string marca = row[1].AsString(), modelo = row[2].AsString();
  std::string extra = marca + (marca.empty() || modelo.empty() ? "" : " ") + modelo;
  if (!extra.empty()) text += " - " + extra;
  return Variant(text);
}

void GravaInconsistencia(db::Connection& c, SessionState& s) {
  for (const auto& i : s.inconsistencias) {
    c.Execute(
        "INSERT INTO ORVAN_FIS.INCONSISTENCIA_CONTABILIZACAO"
        " (ID_INCONSISTENCIA, CODIGO_EMPRESA, DATA, ESPECIE, DOCUMENTO, CHAVE, DESCRICAO_ERRO, USUARIO)"
        " VALUES (ORVAN_FIS.SQ_INCONSISTENCIA_CONTABILIZ.NEXTVAL, :EMPRESA, SYSDATE, :ESPECIE, :DOCUMENTO,"
        " :CHAVE, :DESCRICAO, USER)",
        {P("EMPRESA", i.empresa), P("ESPECIE", i.especie), P("DOCUMENTO", i.documento), P("CHAVE", i.chave),
         P("DESCRICAO", i.descricao)});
  }
  s.inconsistencias.clear();
}

// Reverses what a received box consumed: its entry lots leave the loading orders and go.
void EstornaConsumo(db::Connection& c, const Args& args) {
  const Variant& id = Arg(args, 0);
  if (IsNullOrEmpty(id)) RaiseApplicationError(20010, "Item de recepção não informado.");
  c.Execute("UPDATE ORVAN_PCP.LOTE_ENTRADA SET ID_ITEM_PEDIDO_LOTE = NULL WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID",
            {P("ID", id)});
  c.Execute("DELETE FROM ORVAN_PCP.LOTE_ENTRADA WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID", {P("ID", id)});
}

// Copies a file layout and its fields under a new key; the new layout's key is returned.
Variant CopiarLayoutArquivo(db::Connection& c, const Args& args) {
  const Variant& origem = Arg(args, 0);
  const Variant& descricao = Arg(args, 1);
  const Variant& formato = Arg(args, 2);
  db::ResultSet src = c.Execute(
      "SELECT EXPEDICAO, RECEPCAO, ATIVO FROM ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID",
      {P("ID", origem)});
  if (src.rows.empty()) {
    RaiseApplicationError(20020, "Layout Origem " + origem.AsString() + " não existe!");
  }
  if (IsNullOrEmpty(descricao)) RaiseApplicationError(20021, "Descrição do Layout Destino não informada!");
  Variant novo = Scalar(c, "SELECT ORVAN_VEN.SQ_LAYOUT_ARQUIVO_EXP_REC.NEXTVAL FROM DUAL", {});
  const auto& row = src.rows[0];
  c.Execute(
      "INSERT INTO ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC"
      " (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, EXPEDICAO, RECEPCAO, FORMATO, ATIVO, USO_INTERNO)"
      " VALUES (:ID, :DESCRICAO, :EXPEDICAO, :RECEPCAO, :FORMATO, :ATIVO, 0)",
      {P("ID", novo), P("DESCRICAO", descricao), P("EXPEDICAO", row[0]), P("RECEPCAO", row[1]),
       P("FORMATO", formato), P("ATIVO", row[2])});
  db::ResultSet campos = c.Execute(
      "SELECT CAMPO, FORMATO, ORDEM FROM ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS"
      " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID ORDER BY ORDEM, ID_LAYOUT_EXP_REC_CAMPOS",
      {P("ID", origem)});
  for (const auto& campo : campos.rows) {
    c.Execute(
        "INSERT INTO ORVAN_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC,"
        " CAMPO, FORMATO, ORDEM) VALUES (ORVAN_VEN.SQ_LAYOUT_EXP_REC_CAMPOS.NEXTVAL, :ID, :CAMPO, :FORMATO, :ORDEM)",
        {P("ID", novo), P("CAMPO", campo[0]), P("FORMATO", campo[1]), P("ORDEM", campo[2])});
  }
  return novo;
}

}  // namespace

void RegisterPackages(db::Connection& conn) {
  // The routines live inside the connection, so a plain pointer to it never dangles.
  db::Connection* c = &conn;
  auto s = std::make_shared<SessionState>();
  // Rows the host writes before handing its session to the library (names "*BDE*...").
  conn.Execute(
      "CREATE GLOBAL TEMPORARY TABLE ORVAN.ORVAN_SESSION (NAME VARCHAR2(100) NOT NULL, C_VALUE VARCHAR2(2000), "
      "N_VALUE NUMBER) ON COMMIT PRESERVE ROWS");
  // On PostgreSQL the packages are the server's own functions (schema/postgres_packages.sql).
  if (db::postgres::IsPostgres(conn)) return;

  conn.RegisterRoutine("ORVAN.PKG_ORVAN.GET_EMPRESA", [s](const Args&) { return s->empresa; });
  conn.RegisterRoutine("ORVAN.PKG_ORVAN.SET_EMPRESA", [s](const Args& a) {
    // Callers bind the company as a float; keep it as the integer code it is.
    const Variant& v = Arg(a, 0);
    bool integral = v.VarType() == Variant::Type::Double && v.AsFloat() == static_cast<double>(static_cast<int64_t>(v.AsFloat()));
    s->empresa = integral ? Variant(static_cast<int64_t>(v.AsFloat())) : v;
    return Variant::Null();
  });
  conn.RegisterRoutine("ORVAN.PKG_ORVAN.GET_NO_INSERT", [c, s](const Args& a) { return Denied(*c, *s, "NO_INSERT", a); });
  conn.RegisterRoutine("ORVAN.PKG_ORVAN.GET_NO_UPDATE", [c, s](const Args& a) { return Denied(*c, *s, "NO_UPDATE", a); });
  conn.RegisterRoutine("ORVAN.PKG_ORVAN.GET_NO_DELETE", [c, s](const Args& a) { return Denied(*c, *s, "NO_DELETE", a); });
  // The plant's NLS: Brazilian dates and decimals, as the host's own sessions run.
  conn.RegisterRoutine("ORVAN.SET_NLS_PARAMETERS", [c](const Args&) {
    db::NlsSettings nls;
    nls.dateFormat = "DD/MM/YYYY";
    nls.decimal = ',';
    nls.group = '.';
    c->SetNls(nls);
    return Variant::Null();
  });
  conn.RegisterRoutine("ORVAN.PERMISSAO_EMPRESA", [c](const Args& a) { return PermissaoEmpresa(*c, a); });
  conn.RegisterRoutine("ORVAN.PKG_ERRO.MENSAGEM_ERRO", [c](const Args& a) { return MensagemErro(*c, a); });
  conn.RegisterRoutine("ORVAN.SO_NUMERO", [](const Args& a) { return FilterDigits(Arg(a, 0), true); });
  conn.RegisterRoutine("ORVAN.SO_CARACTER", [](const Args& a) { return FilterDigits(Arg(a, 0), false); });
  conn.RegisterRoutine("ORVAN_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO", [c](const Args& a) { return DataFaturamento(*c, a); });
  conn.RegisterRoutine("ORVAN_FRO.DESCRICAO_EQUIPAMENTO", [c](const Args& a) { return DescricaoEquipamento(*c, a); });

  conn.RegisterRoutine("ORVAN_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", [c, s](const Args&) {
    GravaInconsistencia(*c, *s);
    return Variant::Null();
  });
  conn.RegisterRoutine("ORVAN_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", [s](const Args&) {
    s->inconsistencias.clear();
    return Variant::Null();
  });
  // How the accounting postings of the session report a problem (empresa, especie, documento,
  // chave, descricao); the posting then fails with a message holding CTB_ONLINE.
  conn.RegisterRoutine("ORVAN_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA", [s](const Args& a) {
    s->inconsistencias.push_back({Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), Arg(a, 4)});
    return Variant::Null();
  });

  conn.RegisterRoutine("ORVAN_PCP.PKG_LOTE_ENTRADA.ESTORNA_CONSUMO_OORDEM_CARGMTO", [c](const Args& a) {
    EstornaConsumo(*c, a);
    return Variant::Null();
  });
  conn.RegisterRoutine("ORVAN_VEN.PKG_LAYOUT_ARQUIVO_EXP_REC.COPIARLAYOUTARQUIVO",
                       [c](const Args& a) { return CopiarLayoutArquivo(*c, a); });
}

}  // namespace hostdb
