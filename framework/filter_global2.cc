/*
 * Turns rows of conditions entered by the user into a new WHERE block for the caller's query. The
 * constructor ties an empty in-memory row set to data-aware controls, whose handlers fill defaults
 * and lock or clear the values an operator does not use. Filtro drives the rest: it saves the
 * query's parameters, shows the form, assembles text and values on the side, and has TestaCriterio
 * open a copy. The caller's query is changed after that trial succeeds, and AtribuiParametros
 * binds the values for both queries.
 */
#include "framework/filter_global2.h"

#include "framework/sql_markers.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/vcl/dialogs.h"

namespace {

// Selects no rows; it only gives the criteria set its columns and their widths (2, 30, 15, 40,
// 40). Readers trim the fields because such text may come back padded with blanks.
const char* const kCriterioSQL[] = {
    "select  rpad(' ',2) conector, ",
    "           rpad(' ',30) campo,",
    "           rpad(' ',15) operador,",
    "           rpad(' ',40) valor1,",
    "           rpad(' ',40) valor2",
    "    from dual",
    "where 1 = 0",
};

// A new entry also needs a branch in Filtro or a line in Comparacao, otherwise choosing it ends in
// CriterioInvalido.
const char* const kOperadores[] = {"CONTENDO",   "DENTRO", "DIFERENTE", "ENTRE",
                                   "FINALIZADO", "IGUAL",  "INICIADO",  "MAIOR",
                                   "MAIOR IGUAL", "MENOR", "MENOR IGUAL", "NULO"};

// The comparison written after the column for the operators that take one value.
const char* Comparacao(const std::string& op) {
  // Null means the operator is not a plain comparison. Filtro asks here last, after its own
  // branches, so null there rejects the criterion.
  if (op == "DIFERENTE") return "<>";
  if (op == "IGUAL") return "=";
  if (op == "MAIOR") return ">";
  if (op == "MAIOR IGUAL") return ">=";
  if (op == "MENOR") return "<";
  if (op == "MENOR IGUAL") return "<=";
  return nullptr;
}


bool EhData(TFieldType t) { return t == ftDate || t == ftDateTime || t == ftTime; }
bool EhTexto(TFieldType t) { return t == ftString || t == ftMemo; }

// A criterion the filter cannot express: the test fails and the list stays as it was.
struct CriterioInvalido {};
// A value that is not a date for a date column: the date message, and nothing changes.
struct DataInvalida {};

}  // namespace

TF_FiltroGlobal2::TF_FiltroGlobal2(TComponent* owner) : TForm(owner) {
  SetName("F_FiltroGlobal2");
  SetCaption("Filtro");
  SetBorderStyle(TFormBorderStyle::bsSingle);
  SetPosition(TPosition::poScreenCenter);

  Q_Criterio = new TQuery(this);
  Q_Criterio->SetName("Q_Criterio");
  Q_Criterio->SetDatabaseName("Data_Base");
  for (const char* l : kCriterioSQL) Q_Criterio->SQL().Add(l);
  Upd_Criterio = new TUpdateSQL(this);
  Upd_Criterio->SetName("Upd_Criterio");
  // The three statements are bare SQL comments: the update object makes the set editable, while
  // the rows stay in the cache, as dual has nothing to update.
  Upd_Criterio->ModifySQL().Add("/* inserido para permitir alterar */");
  Upd_Criterio->InsertSQL().Add("/* inserido para permitir inserir */");
  Upd_Criterio->DeleteSQL().Add("/* inserido para permitir excluir */");
  Q_Criterio->SetCachedUpdates(true);
  Q_Criterio->SetUpdateObject(Upd_Criterio);
  Q_Criterio->AfterInsert = [this](TDataSet* d) { Q_CriterioAfterInsert(d); };
  DS_Criterio = new TDataSource(this);
  DS_Criterio->SetName("DS_Criterio");
  DS_Criterio->SetDataSet(Q_Criterio);
  QryTeste = new TQuery(this);
  QryTeste->SetName("QryTeste");
  QryTeste->SetDatabaseName("Data_Base");

  Panel2 = NewControl<TPanel>(this, "Panel2", this);
  Panel2->SetAlign(TAlign::alTop);
  auto rotulo = [this](const char* name, const char* caption) {
    auto* l = NewControl<TLabel>(this, name, Panel2);
    l->SetCaption(caption);
    return l;
  };
  Label1 = rotulo("Label1", "Critério de Seleção");
  Label2 = rotulo("Label2", "Campo");
  Label3 = rotulo("Label3", "Operador");
  Label4 = rotulo("Label4", "Valor");
  DBNavigator1 = NewControl<TPanel>(this, "DBNavigator1", Panel2);
  DBNavigator1Insert = NewControl<TSpeedButton>(this, "DBNavigator1Insert", DBNavigator1);
  DBNavigator1Insert->SetHint("Insert record");
  DBNavigator1Insert->OnClick = [this](TComponent*) {
    if (!Q_Criterio->Active()) Q_Criterio->Open();
    Q_Criterio->Insert();
  };
  DBNavigator1Delete = NewControl<TSpeedButton>(this, "DBNavigator1Delete", DBNavigator1);
  DBNavigator1Delete->SetHint("Delete record");
  DBNavigator1Delete->OnClick = [this](TComponent*) {
    if (Q_Criterio->Active() && !Q_Criterio->IsEmpty()) Q_Criterio->Delete();
  };

  Panel1 = NewControl<TPanel>(this, "Panel1", this);
  Panel1->SetAlign(TAlign::alClient);
  DBCtrlGrid1 = NewControl<TPanel>(this, "DBCtrlGrid1", Panel1);
  auto combo = [this](const char* name, const char* field) {
    auto* c = NewControl<TDBComboBox>(this, name, DBCtrlGrid1);
    c->SetTabStop(true);
    c->Style = TComboBoxStyle::csDropDownList;
    c->SetDataSource(DS_Criterio);
    c->SetDataField(field);
    return c;
  };
  DBComboBox3 = combo("DBComboBox3", "CONECTOR");
  DBComboBox3->Items().Add("E");
  DBComboBox3->Items().Add("OU");
  DBComboBox1 = combo("DBComboBox1", "CAMPO");
  DBComboBox2 = combo("DBComboBox2", "OPERADOR");
  for (const char* op : kOperadores) DBComboBox2->Items().Add(op);
  DBComboBox2->Sorted = true;
  DBComboBox2->OnChange = [this](TComponent* s) { DBComboBox2Change(s); };
  auto edit = [this](const char* name, const char* field) {
    auto* e = NewControl<TDBEdit>(this, name, DBCtrlGrid1);
    e->SetTabStop(true);
    e->SetDataSource(DS_Criterio);
    e->SetDataField(field);
    return e;
  };
  DBEdit1 = edit("DBEdit1", "VALOR1");
  DBEdit1->OnClick = [this](TComponent* s) { DBEdit1Click(s); };
  DBEdit2 = edit("DBEdit2", "VALOR2");
  DBEdit2->OnClick = [this](TComponent* s) { DBEdit2Click(s); };
  DBEdit2->OnDblClick = [this](TComponent* s) { DBEdit2Click(s); };
  // Entering by keyboard must refresh the read-only state too, since the operator may have changed
  // since the last click.
  DBEdit2->OnEnter = [this](TComponent* s) { DBEdit2Click(s); };

  ToolBar1 = NewControl<TPanel>(this, "ToolBar1", this);
  ToolBar1->SetAlign(TAlign::alBottom);
  B_OK = NewControl<TSpeedButton>(this, "B_OK", ToolBar1);
  B_OK->SetCaption("&OK");
  B_OK->OnClick = [this](TComponent* s) { B_OK1Click(s); };
  B_Cancela = NewControl<TSpeedButton>(this, "B_Cancela", ToolBar1);
  B_Cancela->SetCaption("&Cancela");
  B_Cancela->OnClick = [this](TComponent* s) { B_Cancela1Click(s); };
}

void TF_FiltroGlobal2::B_OK1Click(TComponent*) { SetModalResult(mrOk); }

void TF_FiltroGlobal2::B_Cancela1Click(TComponent*) { SetModalResult(mrCancel); }

// Starts a new row with a connector and operator that Filtro accepts. CampoDefault is set by
// Filtro before the form is shown.
void TF_FiltroGlobal2::Q_CriterioAfterInsert(TDataSet* DataSet) {
  DataSet->FieldByName("CONECTOR")->SetAsString("E");
  DataSet->FieldByName("OPERADOR")->SetAsString("IGUAL");
  if (DBComboBox1->Text().empty()) DataSet->FieldByName("CAMPO")->SetAsString(CampoDefault);
}

// NULO takes no value, so VALOR1 is locked for it and unlocked again for other operators.
void TF_FiltroGlobal2::DBEdit1Click(TComponent*) {
  const bool nulo = Trim(Q_Criterio->FieldByName("OPERADOR")->AsString()) == "NULO";
  DBEdit1->SetReadOnly(nulo);
}

void TF_FiltroGlobal2::DBEdit2Click(TComponent*) {
  const bool entre = Trim(Q_Criterio->FieldByName("OPERADOR")->AsString()) == "ENTRE";
  DBEdit2->SetReadOnly(!entre);
}

// Drops values the newly chosen operator does not use: going from ENTRE to IGUAL keeps VALOR1 and
// clears VALOR2, while NULO clears both. Edit is called only from browse state, because a row
// being inserted or edited already accepts changes.
void TF_FiltroGlobal2::DBComboBox2Change(TComponent*) {
  const std::string op = DBComboBox2->Text();
  if (!Q_Criterio->Active() || Q_Criterio->IsEmpty()) return;
  if (op != "ENTRE") {
    if (Q_Criterio->State() == dsBrowse) Q_Criterio->Edit();
    if (op == "NULO") Q_Criterio->FieldByName("VALOR1")->Clear();
    Q_Criterio->FieldByName("VALOR2")->Clear();
  }
}

// Needs the statement text in place first. The query's earlier values go in before the new ones:
// on a second filter the old FILTRO_1 is among nomesProprios, and the new value must win.
// FindParam skips names that vanished with the old WHERE block, whereas the new names must exist.
void TF_FiltroGlobal2::AtribuiParametros(TQuery* Query, const std::vector<std::string>& nomesProprios,
                                         const std::vector<Valor>& valores) {
  TParams& params = Query->Params();
  for (size_t i = 0; i < nomesProprios.size() && i < ParametersValues.size(); ++i)
    if (TParam* p = params.FindParam(nomesProprios[i])) p->SetValue(ParametersValues[i]);
  for (const auto& v : valores) {
    TParam& p = params.ParamByName(v.nome);
    p.SetDataType(v.tipo);
    p.SetValue(v.valor);
  }
}

// Appends its condition at the very end, so the text must come without its ORDER BY. comCriterio
// tells whether a WHERE is already there to extend. The added line stays in Query, which is why
// Filtro later applies its own copy of the text.
bool TF_FiltroGlobal2::TestaCriterio(TQuery* Query, bool comCriterio,
                                     const std::vector<std::string>& nomesProprios,
                                     const std::vector<Valor>& valores) {
  Query->SQL().Add(comCriterio ? "AND 1 = 0" : "WHERE 1 = 0");
  bool abriu = false;
  try {
    AtribuiParametros(Query, nomesProprios, valores);
    Query->Open();
    abriu = true;
  } catch (const Exception&) {
    // Any refusal of the server means the criteria are not valid.
  }
  Query->Close();
  return abriu;
}

void TF_FiltroGlobal2::Filtro(TQuery* MTable) {
  DBComboBox1->Items().Clear();
  for (int i = 0; i < MTable->FieldCount(); ++i) DBComboBox1->Items().Add(MTable->Fields(i)->FieldName());
  CampoDefault = MTable->FieldCount() > 0 ? MTable->Fields(0)->FieldName() : std::string();

  // Names and values are kept in matching order, because the new text is given to the query before
  // its parameters are filled again.
  std::vector<std::string> nomesProprios;
  ParametersValues.clear();
  for (int i = 0; i < MTable->Params().Count(); ++i) {
    nomesProprios.push_back(MTable->Params()[i].Name());
    ParametersValues.push_back(MTable->Params()[i].Value());
  }
  // Clears the saved values on every way out, including cancel, the early returns and exceptions.
  struct Limpa {
    std::vector<Variant>& v;
    ~Limpa() { v.clear(); }
  } limpa{ParametersValues};

  TStrings A, B;
  A.Assign(MTable->SQL());

  if (!Q_Criterio->Active()) Q_Criterio->Open();
  Q_Criterio->First();
  // Reset before the dialog, so cancelling or failing leaves FiltroOK false even if an earlier run
  // succeeded.
  OK = false;
  if (ShowModal() != mrOk) return;
  // Posts a row still being edited; otherwise its last typed values could be missed by the loop
  // below.
  Q_Criterio->CheckBrowseMode();

  const int w = UltimaLinhaCom(A, kClausulaWhere);
  const int o = UltimaLinhaCom(A, kClausulaOrderBy);
  if (o >= 0)
    while (A.Count() > o) {
      B.Add(A[o]);
      A.Delete(o);
    }
  if (w >= 0)
    while (A.Count() > w) A.Delete(w);

  // Fixes the date format the error message announces, whatever the machine's regional settings
  // are.
  TFormatSettings ddmmyyyy = FormatSettings();
  ddmmyyyy.ShortDateFormat = "dd/mm/yyyy";
  ddmmyyyy.DateSeparator = '/';

  std::vector<Valor> valores;
  int criterios = 0;
  try {
    // Converts one typed value by column type, stores it and returns its placeholder. The number
    // comes from the list size, so the first is :FILTRO_1 and names stay unique within one run.
    auto novoValor = [&](const std::string& texto, TFieldType tipoCampo, bool comoTexto) {
      Valor v;
      v.nome = "FILTRO_" + std::to_string(valores.size() + 1);
      if (comoTexto || EhTexto(tipoCampo)) {
        v.tipo = ftString;
        v.valor = texto;
      } else if (EhData(tipoCampo)) {
        TDateTime d;
        if (!TryStrToDate(texto, d, ddmmyyyy)) throw DataInvalida{};
        v.tipo = ftDateTime;
        v.valor = Variant::FromDateTime(d);
      } else {
        // The host database converts the text to the column's type and rejects what is not a
        // number; the embedded engine would compare it as text, so the conversion is done here.
        double n;
        // An empty value is bound as an empty string instead of being refused as a bad number.
        if (Trim(texto).empty()) {
          v.tipo = ftString;
          v.valor = std::string();
        } else if (TryStrToFloat(texto, n)) {
          v.tipo = ftFloat;
          v.valor = n;
        } else {
          throw CriterioInvalido{};
        }
      }
      valores.push_back(v);
      return ":" + v.nome;
    };

    for (Q_Criterio->First(); !Q_Criterio->Eof(); Q_Criterio->Next()) {
      const std::string conector = Trim(Q_Criterio->FieldByName("CONECTOR")->AsString());
      const std::string campo = Trim(Q_Criterio->FieldByName("CAMPO")->AsString());
      const std::string op = Trim(Q_Criterio->FieldByName("OPERADOR")->AsString());
      const std::string v1 = Trim(Q_Criterio->FieldByName("VALOR1")->AsString());
      const std::string v2 = Trim(Q_Criterio->FieldByName("VALOR2")->AsString());
      // An unknown column raises here, and neither catch below handles that error, so it reaches
      // the caller with the query still untouched.
      const TFieldType tipo = MTable->FieldByName(campo)->DataType();

      std::string linha;
      // The first row's connector is ignored. The marker is written back so that the next run can
      // find and replace this block; with no rows, no WHERE is written and the list reopens
      // without these conditions.
      if (criterios == 0) {
        A.Add(std::string(kClausulaWhere));
        A.Add("WHERE ");
      } else if (conector == "E") {
        linha = "AND";
      } else if (conector == "OU") {
        linha = "OR";
      } else {
        throw CriterioInvalido{};
      }
      // No parentheses are added, so SQL precedence applies: A OU B E C reads as A OR (B AND C).
      linha += "  " + NomeEntreAspas(campo) + " ";
      // A row with CONTENDO and ANA gives LIKE :FILTRO_1 bound to %ANA%. The percent sign cannot
      // be parsed as a date or number, so the three LIKE operators accept text columns only.
      if (op == "CONTENDO") {
        linha += "LIKE " + novoValor("%" + v1 + "%", tipo, false);
      } else if (op == "INICIADO") {
        linha += "LIKE " + novoValor(v1 + "%", tipo, false);
      } else if (op == "FINALIZADO") {
        linha += "LIKE " + novoValor("%" + v1, tipo, false);
      } else if (op == "DENTRO") {
        // Splits on commas and binds each trimmed piece as text, whatever the column type: "10,
        // 20,30" becomes IN (:FILTRO_1, :FILTRO_2, :FILTRO_3). An empty value still yields one
        // item, so the parentheses are never empty.
        std::string lista;
        size_t inicio = 0;
        while (true) {
          const size_t virgula = v1.find(',', inicio);
          const std::string item = Trim(v1.substr(inicio, virgula == std::string::npos ? std::string::npos : virgula - inicio));
          lista += (lista.empty() ? "" : ", ") + novoValor(item, tipo, true);
          if (virgula == std::string::npos) break;
          inicio = virgula + 1;
        }
        linha += "IN (" + lista + ")";
      } else if (op == "ENTRE") {
        // Both ends are included, and both must convert: an empty VALOR2 on a date column stops
        // with the date message.
        const std::string a = novoValor(v1, tipo, false);
        linha += "BETWEEN " + a + " AND " + novoValor(v2, tipo, false);
      } else if (op == "NULO") {
        linha += "IS NULL";
      } else if (const char* cmp = Comparacao(op)) {
        linha += std::string(cmp) + " " + novoValor(v1, tipo, false);
      } else {
        throw CriterioInvalido{};
      }
      A.Add(linha);
      ++criterios;
    }
  } catch (const DataInvalida&) {
    MessageDlg("Data Inválida!\n\rFormato válido : DD/MM/AAAA", TMsgDlgType::mtError, mbOK);
    return;
  } catch (const CriterioInvalido&) {
    MessageDlg("Erro no Critério de Seleção!", TMsgDlgType::mtError, mbOK);
    return;
  }

  // The test: the new statement with an always-false condition must open.
  QryTeste->Close();
  // Only A is tried; the ORDER BY tail in B is joined after the trial.
  QryTeste->SQL().Assign(A);
  if (!TestaCriterio(QryTeste, criterios > 0, nomesProprios, valores)) {
    MessageDlg("Erro no Critério de Seleção!", TMsgDlgType::mtError, mbOK);
    return;
  }

  // Text, then parameters, then Open: the placeholders belong to the new text. OK is set last, so
  // an error while reopening leaves it false.
  MTable->Close();
  TStrings novo;
  novo.Assign(A);
  novo.AddStrings(B);
  MTable->SQL().Assign(novo);
  AtribuiParametros(MTable, nomesProprios, valores);
  MTable->Open();
  OK = true;
}

void RegistraFiltroGlobal2() {
  // Calling this again merely replaces the factory. The caller gives the form back through Libera.
  CriaFiltroGlobal2() = [](TComponent* owner) -> IFiltroGlobal2* {
    return TForm::Create<TF_FiltroGlobal2>(owner);
  };
}
