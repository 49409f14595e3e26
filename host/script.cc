/*
 * Reads a test script and plays it against the library's screens through the session's UI driver,
 * failing with the number of the offending script line. ExecutaRoteiro trims and numbers the lines
 * and hands them to one Executor, whose Executa walks them and calls itself again from inside the
 * driver's modal callbacks, so a block runs while its form is on show. Errors raised in a block
 * are stored, the library is left to close the form, and only then are they thrown again. The
 * count of messages already taken up is shared by the expectations and the error report.
 */
#include "host/script.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>

#include "host/session.h"
#include "platform/core/exceptions.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"
#include "platform/vcl/cxgrid.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/keys.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "platform/db/dataset.h"

namespace refhost {

// This text is not tied to the code: a new command or expectation in Executa, Acao or Espera has
// to be added here by hand.
const char* const kAjudaRoteiro =
    "Script lines (one action each; blank lines and lines starting with # are skipped):\n"
    "  open modeless            Ex_F_OrdemRecebimento with the modal flag 0\n"
    "  open modal [FORM]        without FORM: Ex_F_OrdemRecebimento with the modal flag 1; with\n"
    "  ...                      FORM: a list screen of the library that no entry point opens,\n"
    "  end                      built by the library and shown modally (the layout list\n"
    "                           F_LayoutArquivoExpedicaoRecepcao, the import list\n"
    "                           F_OrdemRecebimentoImportarProduto). The lines up to the\n"
    "                           matching 'end' run while the form is shown; the form still open\n"
    "                           at 'end' is closed as cancelled\n"
    "  when FORM                the lines up to the matching 'end' drive the modal form FORM\n"
    "  ...                      (the detail form, an import screen...) that the next action\n"
    "  end                      must open; the form still open at 'end' is closed as cancelled.\n"
    "                           Consecutive 'when' blocks of different forms all wait for the\n"
    "                           next action (one that opens several forms in turn). An action\n"
    "                           that opens a modal form no 'when' block drives (the error\n"
    "                           dialog F_Erro, a preview...) fails\n"
    "  type CONTROL TEXT        focus the control, set its text, leave it\n"
    "  click CONTROL            click a button, menu item, check box...\n"
    "  dblclick CONTROL [N]     double-click a control or grid view (with N: record N's cell)\n"
    "  check CONTROL 0|1        tick or untick a check box\n"
    "  select CONTROL ITEM      pick an item (index from 0, or its text) of a combo box, look-up\n"
    "                           combo or radio group, or a page (index, name or caption) of a\n"
    "                           page control\n"
    "  key [CONTROL] KEY        press a key or short-cut: Enter, Esc, F3, Ctrl+Del, Alt+Enter...\n"
    "  row VIEW N               focus record N (from 1) of a grid view or data grid\n"
    "  mark VIEW N[,N...]       select these records of a grid view (the first clicked, the\n"
    "                           others added with Ctrl)\n"
    "  edit VIEW N COLUMN TEXT  click record N's cell of COLUMN (name or field) and type TEXT\n"
    "                           (a data grid: row N, the column of that field)\n"
    "  cellbutton VIEW N COLUMN click the button of record N's cell of COLUMN\n"
    "  answer yes|no|ok|cancel  the answer to the next question box\n"
    "  file PATH|cancel         the answer to the next file dialog (a path, or Cancel)\n"
    "  close                    close the active form with the window's close button\n"
    "  meet PATH N              wait until N runs (on this or other workstations) have reached\n"
    "                           a 'meet' of the same PATH (a file each appends its mark to), so\n"
    "                           that they act at once; fails when they have not within 2 minutes\n"
    "  pause MS                 wait MS milliseconds (to shift one workstation against another)\n"
    "  expect message TEXT      the last message shown is TEXT (a line break written as \\n)\n"
    "  expect no-message        no message was shown since the last expect\n"
    "  expect value CONTROL TEXT   the control's text (edits, combos, labels), 0/1 (check boxes)\n"
    "                              or item index (radio groups)\n"
    "  expect enabled CONTROL 0|1  expect visible CONTROL 0|1\n"
    "  expect editable VIEW COLUMN 0|1  whether the grid view's column takes typing\n"
    "  expect rows VIEW N       the grid view (or dataset) holds N records\n"
    "  expect page VIEWER TEXT  the report viewer's (preview's) page on show contains TEXT\n"
    "  expect cell VIEW N FIELD TEXT  record N's value of FIELD as text (the dataset moves to\n"
    "                           record N, as 'row' would move it)\n"
    "  expect form NAME         the active form is NAME (or 'none')\n"
    "  controls                 print the active form's controls with their names: the control\n"
    "                           tree (pages of page controls, views and columns of grids) and\n"
    "                           the form's datasets and menu items\n"
    "A failing line is reported with the messages the library showed that no 'expect message'\n"
    "took up.\n";

namespace {

// A script line ready to run. `numero` counts from 1 in the script as written, skipped lines
// included; `texto` is trimmed and not empty.
struct Linha {
  int numero;
  std::string texto;
};

// Messages and memos break lines with CR, LF or both; a script line cannot hold them, so both
// sides of a comparison write a line break as the two characters "\n".
std::string QuebrasVisiveis(const std::string& s) {
  // CR followed by LF counts as one break, so "A\r\nB" and "A\nB" both give A, backslash, n, B.
  // Two LFs in a row still give two marks.
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      r += "\\n";
    } else {
      r += s[i];
    }
  }
  return r;
}

// Strips blanks, tabs and CR at both ends; the CR matters for scripts saved with CRLF line ends.
// Text made of nothing else comes back empty.
std::string Apara(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Splits off the first word.
std::string Palavra(std::string& resto) {
  // `resto` is changed in place, so successive calls peel off the arguments in order: "edit VIEW 2
  // COL a  b" yields the words one at a time, and what stays behind keeps its inner blanks. On
  // empty input both the word and the rest are empty, which callers use to detect a missing
  // argument.
  resto = Apara(resto);
  size_t sp = resto.find_first_of(" \t");
  std::string w = resto.substr(0, sp);
  resto = sp == std::string::npos ? "" : Apara(resto.substr(sp));
  return w;
}

// Takes the text only when the whole of it is a number. "12a" parses as 12 but stops at position 2
// of 3, so it falls through to the throw; empty and overflowing text arrive there through the
// catch. A sign is accepted, so callers check the range themselves.
int Inteiro(const std::string& s) {
  try {
    size_t pos = 0;
    int v = std::stoi(s, &pos);
    if (pos == s.size()) return v;
  } catch (...) {
  }
  throw Falha("'" + s + "' is not a number");
}

// Accepts the same spellings wherever a script gives a flag; callers that compare turn the result
// back into "1" or "0", so "yes" matches a ticked box.
bool Booleano(const std::string& s) {
  if (s == "1" || s == "yes" || s == "true") return true;
  if (s == "0" || s == "no" || s == "false") return false;
  throw Falha("'" + s + "' is not 0 or 1");
}

// Also takes "abort", beyond the four answers the help text lists.
TModalResult Resposta(const std::string& s) {
  if (s == "yes") return mrYes;
  if (s == "no") return mrNo;
  if (s == "ok") return mrOk;
  if (s == "cancel") return mrCancel;
  if (s == "abort") return mrAbort;
  throw Falha("unknown answer '" + s + "'");
}

// The first matching class decides, so the order of the tests counts: the plain TControl test
// comes last because it would catch the others too and give their caption instead of their value.
// A component that is no control, such as a dataset, raises Falha.
std::string ValorDe(TComponent& c) {
  if (auto* e = dynamic_cast<TCustomEdit*>(&c)) return e->Text();
  if (auto* l = dynamic_cast<TDBLookupComboBox*>(&c)) return l->Text();
  if (auto* cb = dynamic_cast<TCustomComboBox*>(&c)) return cb->Text();
  if (auto* x = dynamic_cast<TCheckBox*>(&c)) return x->Checked() ? "1" : "0";
  if (auto* r = dynamic_cast<TRadioGroup*>(&c)) return std::to_string(r->ItemIndex());
  if (auto* d = dynamic_cast<TDateTimePicker*>(&c)) return FormatDateTime("dd/mm/yyyy", d->DateTime());
  if (auto* ct = dynamic_cast<TControl*>(&c)) return ct->Caption();
  throw Falha("'" + c.Name() + "' has no value to read");
}

// A grid view's dataset, or a dataset itself.
TDataSet* DadosDe(TComponent& c) {
  // The result may be null, for a grid without an active view or data source or for a component of
  // another kind; callers test it before use.
  if (auto* v = dynamic_cast<TcxCustomGridTableView*>(&c)) return v->DataController().DataSet();
  if (auto* g = dynamic_cast<TcxGrid*>(&c))
    return g->ActiveView() ? g->ActiveView()->DataController().DataSet() : nullptr;
  if (auto* g = dynamic_cast<TDBGrid*>(&c)) return g->DataSource() ? g->DataSource()->DataSet() : nullptr;
  return dynamic_cast<TDataSet*>(&c);
}

// The file extension the import takes for a layout, as the import's dispatcher picks its parser:
// the built-in formats by their exact description, the others by the layout's format code.
std::string ExtensaoDoLayout(const std::string& descricao, const std::string& formato, bool interno) {
  // The built-in descriptions are tested before the format code, so they win over it, and only
  // when the layout is marked internal: a user's layout named "CSV" with format J gives .JSON. An
  // unknown code gives "", which Explica reports as a format no import reads.
  if (interno && descricao == "CSV") return ".CSV";
  if (interno && (descricao == "Vestrano ERP" || descricao == "TXT - 218 Posições" ||
                  descricao == "TXT - 251 Posições"))
    return ".TXT";
  if (formato == "J") return ".JSON";
  if (formato == "E") return ".CSV";
  if (formato == "P" || formato == "T" || formato == "F") return ".TXT";
  return "";
}

// What the host can tell about a message of the library, or "". The extension refusal names no
// extension: the host looks up the layout on the open import screen's header.
std::string Explica(Sessao& sessao, TApplication& app, const std::string& mensagem) {
  // This runs while Executa is already building an error report, so a failed look-up must not
  // throw in its place: the query and the parsing below fall back to the general hint instead.
  if (mensagem == "Operation aborted")
    return "the library's text after a refusal; the message before it gives the reason";
  if (mensagem != "Extensão de arquivo inválida!") return "";
  const std::string geral =
      "the import takes .CSV for a layout of format E and the built-in layout \"CSV\", .JSON for "
      "format J, .TXT for the others";
  TForm* f = app.Screen().FindForm("F_OrdemRecebimentoImportarProdutoDetalhe");
  auto* rotulo = f ? dynamic_cast<TControl*>(f->FindComponent("TXT_LAYOUT")) : nullptr;
  if (!rotulo) return geral;
  const std::string cabecalho = rotulo->Caption();
  // The header is expected to start with the layout's id, as in "12 - NAME": the part before " - "
  // is parsed, giving 12. Without the separator the whole caption is tried, and one that does not
  // start with a number makes stoll throw, which ends in the general hint.
  const size_t traco = cabecalho.find(" - ");
  try {
    size_t pos = 0;
    const long long id = std::stoll(cabecalho.substr(0, traco), &pos);
    auto rs = sessao.Conexao().Execute(
        "SELECT DESCRICAO, FORMATO, NVL(USO_INTERNO, 0) FROM ORVAN_VEN.LAYOUT_ARQUIVO_EXP_REC "
        "WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID",
        {{"ID", Variant(static_cast<int64_t>(id))}});
    if (rs.rows.empty()) return geral;
    const std::string descricao = rs.rows[0][0].AsString();
    const std::string formato = rs.rows[0][1].IsNull() ? "" : rs.rows[0][1].AsString();
    // USO_INTERNO comes back as 0 when it is null, through the NVL in the query, so only an
    // explicit 1 selects the built-in descriptions.
    const std::string extensao = ExtensaoDoLayout(descricao, formato, rs.rows[0][2].AsFloat() == 1);
    if (extensao.empty()) return "the layout " + cabecalho + " has a format no import reads";
    return "the layout " + cabecalho + " (format " + formato + ") takes files ending " + extensao;
  } catch (const std::exception&) {
    return geral;
  }
}

// Each part starts with its own comma, so the result can be appended directly to a line and is
// empty for a visible, enabled, writable control.
std::string Estado(TControl& c) {
  std::string r;
  if (!c.Visible()) r += ", hidden";
  if (!c.Enabled()) r += ", disabled";
  if (c.ReadOnly()) r += ", read-only";
  return r;
}

std::string Nome(const TComponent& c) { return c.Name().empty() ? "(no name)" : c.Name(); }

void ListaColunas(TcxCustomGridTableView& v, const std::string& recuo, std::ostream& out) {
  TDataSet* ds = v.DataController().DataSet();
  out << recuo << Nome(v) << ": " << v.ClassName();
  // The record count is asked for only when the dataset is open; a closed one is listed as such.
  if (ds) out << " on " << Nome(*ds) << " (" << (ds->Active() ? std::to_string(ds->RecordCount()) + " records" : "closed") << ")";
  out << "\n";
  for (int i = 0; i < v.ColumnCount(); ++i) {
    TcxGridColumn& c = *v.Columns(i);
    out << recuo << "  column " << Nome(c);
    if (!c.DataBinding.FieldName.empty()) out << " field " << c.DataBinding.FieldName;
    out << " \"" << c.Caption << "\"" << (c.Visible ? "" : ", hidden") << "\n";
  }
}

// Walks the tree by parent, depth first, indenting two blanks per level. ListaControles starts at
// level 1, so the form's direct children stand two blanks in and their children four.
void ListaArvore(TControl& c, int nivel, std::ostream& out) {
  const std::string recuo(static_cast<size_t>(2 * nivel), ' ');
  out << recuo << Nome(c) << ": " << c.ClassName();
  if (auto* aba = dynamic_cast<TTabSheet*>(&c)) {
    out << " page \"" << aba->Caption() << "\"";
    if (!aba->TabVisible()) out << ", tab hidden";
    auto* pc = dynamic_cast<TPageControl*>(aba->Parent());
    if (pc && pc->ActivePage() == aba) out << ", active";
  } else {
    // The caption, then the value 'expect value' reads when it is something else.
    std::string valor;
    // A control whose value cannot be read is still listed, just without a value, so one odd
    // control does not cut the listing short.
    try {
      valor = ValorDe(c);
    } catch (const std::exception&) {
    }
    if (!c.Caption().empty()) out << " \"" << QuebrasVisiveis(c.Caption()) << "\"";
    // For labels and the like ValorDe returns the caption itself, so the value is printed only
    // when it differs.
    if (!valor.empty() && valor != c.Caption()) out << " value \"" << QuebrasVisiveis(valor) << "\"";
  }
  out << Estado(c) << "\n";
  // Views and columns are not reached by the recursion over child controls, so they are listed
  // here. Only the view on show appears, not the grid's other views.
  if (auto* g = dynamic_cast<TcxGrid*>(&c); g && g->ActiveView()) ListaColunas(*g->ActiveView(), recuo + "  ", out);
  if (auto* g = dynamic_cast<TCustomDBGrid*>(&c)) {
    for (int i = 0; i < g->Columns().Count(); ++i)
      out << recuo << "  column field " << g->Columns().Items(i).FieldName() << "\n";
  }
  if (auto* w = dynamic_cast<TWinControl*>(&c))
    for (int i = 0; i < w->ControlCount(); ++i) ListaArvore(*w->Controls(i), nivel + 1, out);
}

// Follows ownership rather than parentage, since datasets and menu items have no place in the
// control tree.
void ListaComponentes(TComponent& dono, std::ostream& out) {
  for (int i = 0; i < dono.ComponentCount(); ++i) {
    TComponent& c = *dono.Components(i);
    if (auto* ds = dynamic_cast<TDataSet*>(&c)) {
      out << "  " << Nome(c) << ": " << c.ClassName() << " ("
          << (ds->Active() ? std::to_string(ds->RecordCount()) + " records" : "closed") << ")\n";
    } else if (auto* m = dynamic_cast<TMenuItem*>(&c)) {
      out << "  " << Nome(c) << ": " << c.ClassName() << " \"" << m->Caption() << "\""
          << (m->Visible() ? "" : ", hidden") << (m->Enabled() ? "" : ", disabled") << "\n";
    }
    // Stops at forms owned by this one, whose components would otherwise be listed as if they
    // belonged here.
    if (!dynamic_cast<TForm*>(&c)) ListaComponentes(c, out);
  }
}

// The form's controls as a script names them.
void ListaControles(TForm& f, std::ostream& out) {
  out << "form " << Nome(f) << ": " << f.ClassName() << " \"" << f.Caption() << "\"\n";
  for (int i = 0; i < f.ControlCount(); ++i) ListaArvore(*f.Controls(i), 1, out);
  out << "datasets and menu items of " << Nome(f) << ":\n";
  ListaComponentes(f, out);
}

// Runs one script from start to end. It keeps the session and the output stream by reference, so
// both must outlive it. Because modal callbacks call Executa again on the same object, `vistas_`,
// `nivel_` and `armados_` are shared by the nested runs.
class Executor {
 public:
  Executor(Sessao& s, std::vector<Linha> linhas, std::ostream& saida)
      : sessao_(s), linhas_(std::move(linhas)), saida_(saida) {}

  // Runs the lines from `de` up to but not including `ate`. A block's own lines are passed on as a
  // narrower range, after which `i` is set to its 'end' line and the loop's increment steps over
  // it.
  void Executa(size_t de, size_t ate) {
    ++nivel_;
    // Lowers the level on a throw as well. A failure inside a block is caught by the modal
    // callback and the outer run goes on for a while, so it must find its own level again.
    struct Sai {
      int& nivel;
      ~Sai() { --nivel; }
    } sai{nivel_};
    for (size_t i = de; i < ate; ++i) {
      const Linha& l = linhas_[i];
      std::string resto = l.texto;
      std::string cmd = Palavra(resto);
      try {
        if (cmd == "open") {
          std::string modo = Palavra(resto);
          if (modo == "modeless" && resto.empty()) {
            Abre(0);
          } else if (modo == "modal") {
            size_t fim = FimDoBloco(i);
            AbreModal(resto, i + 1, fim);
            i = fim;
          } else {
            throw Falha("open modeless | open modal [FORM]");
          }
        } else if (cmd == "when") {
          if (resto.empty()) throw Falha("when FORM");
          // Two waiting blocks for one form could not be told apart when it opens, so the second
          // is refused; the names are compared without regard to case.
          for (const auto& a : armados_)
            if (UpperCase(a->forma) == UpperCase(resto))
              throw Falha("'when " + resto + "' needs an action that opens its form before another one");
          size_t fim = FimDoBloco(i);
          Arma(resto, i + 1, fim);
          i = fim;
        } else if (cmd == "end") {
          throw Falha("'end' without 'open modal' or 'when'");
        } else {
          // The waiting blocks are taken out before the action runs, so that lines run inside the
          // forms it opens start with none of their own. Every line that reaches this branch
          // counts as the next action, even 'answer', 'file' or 'expect': those must stand before
          // the 'when' blocks, or the check below fails because the form did not open.
          auto armados = std::move(armados_);
          armados_.clear();
          // Remembers where the driver's log stands, so that only forms shown by this action are
          // checked afterwards.
          const size_t modais = D().ModalLog().size();
          try {
            Acao(cmd, resto);
          } catch (...) {
            // Closing a form left open by a failed block may fail too: the block's failure
            // is the one to report.
            for (const auto& a : armados)
              if (!a->erro.empty()) throw FalhaInterna(a->erro);
            throw;
          }
          // A failure inside a block comes first, in script order, and then a block whose form
          // never appeared. Without the second check the block's lines would be skipped silently.
          for (const auto& a : armados) {
            if (!a->erro.empty()) throw FalhaInterna(a->erro);
            if (!a->mostrado) throw Falha("the action did not open " + a->forma);
          }
          // A form nobody drives (the error dialog, say) was closed unseen: the script must say so.
          const auto& log = D().ModalLog();
          for (size_t m = modais; m < log.size(); ++m)
            if (!log[m].Handled)
              throw Falha("the action opened " + log[m].FormName + ", which no 'when' block drives" +
                          (log[m].Text.empty() ? "" : ": " + QuebrasVisiveis(log[m].Text)));
        }
      } catch (const FalhaInterna&) {
        // The message already carries the number of the inner line and its messages, so it goes
        // out unchanged. This handler must come before the one for Falha, its base class, which
        // would put the outer line's number in front.
        throw;
      } catch (const Falha& f) {
        throw Falha(Prefixo(l) + f.what() + MensagensNaoEsperadas());
      } catch (const Exception& e) {
        throw Falha(Prefixo(l) + e.Message() + MensagensNaoEsperadas());
      } catch (const std::exception& e) {
        throw Falha(Prefixo(l) + e.what() + MensagensNaoEsperadas());
      }
      // A line of the script's top level is done with its modal forms: the driver's record of
      // them goes, or a host running all day would keep one per form ever shown.
      if (nivel_ == 1) D().ClearModalLog();
    }
  }

  size_t Total() const { return linhas_.size(); }

 private:
  static std::string Prefixo(const Linha& l) {
    return "line " + std::to_string(l.numero) + ": ";
  }

  size_t FimDoBloco(size_t inicio) const {
    int nivel = 0;
    for (size_t j = inicio + 1; j < linhas_.size(); ++j) {
      std::string r = linhas_[j].texto;
      std::string w = Palavra(r);
      if ((w == "open" && Palavra(r) == "modal") || w == "when") ++nivel;
      if (w == "end") {
        if (nivel == 0) return j;
        --nivel;
      }
    }
    throw Falha("'" + linhas_[inicio].texto + "' without 'end'");
  }

  void Abre(unsigned char modal) {
    // The entry point is called by its exported name with a null first argument; the second is the
    // modal flag, 0 or 1.
    sessao_.Lib().Entrada<void(void*, unsigned char)>("Ex_F_OrdemRecebimento")(nullptr, modal);
  }

  // Without a form name the receiving list through its entry point, else the library's form.
  void AbreModal(const std::string& forma, size_t de, size_t ate) {
    TUiDriver& d = sessao_.Driver();
    bool erro = false;
    std::string mensagem;
    // The callback has to be in place before the form opens, because the opening call does not
    // return until the form is closed. It captures locals by reference, which holds only because
    // the handlers are cleared on both ways out of this function.
    d.OnModal(forma.empty() ? "F_OrdemRecebimento" : forma, [&, de, ate](TForm&) {
      try {
        Executa(de, ate);
      } catch (const Falha& f) {
        // Leave the modal form before reporting, so the library frees it as usual.
        erro = true;
        mensagem = f.what();
      }
    });
    try {
      if (forma.empty())
        Abre(1);
      else
        sessao_.MostraFormulario(forma);
    } catch (...) {
      d.ClearModalHandlers();
      // When the block failed and the library then raised an error of its own while closing, the
      // block's error is the cause and is the one thrown.
      if (erro) throw FalhaInterna(mensagem);
      throw;
    }
    d.ClearModalHandlers();
    if (erro) throw FalhaInterna(mensagem);
  }

  // A 'when' block waiting for the next action to open its form.
  struct Armado {
    std::string forma;
    bool mostrado = false;
    std::string erro;
  };

  void Arma(const std::string& forma, size_t de, size_t ate) {
    // A shared pointer is needed because the callback runs after this function has returned, and
    // the record must last until both the callback and Executa are finished with it.
    auto a = std::make_shared<Armado>();
    a->forma = forma;
    D().OnModal(forma, [this, a, de, ate](TForm&) {
      if (a->mostrado) return;  // shown again by the same action: closed as cancelled
      // Set before the block runs, so that the form being shown again from within its own block is
      // also turned away by the test above.
      a->mostrado = true;
      try {
        Executa(de, ate);
      } catch (const Falha& f) {
        // Reported after the action, once the library has closed the form as usual.
        a->erro = f.what();
      }
    });
    armados_.push_back(a);
  }

  // A failure inside a modal block, already numbered.
  struct FalhaInterna : Falha {
    using Falha::Falha;
  };

  TUiDriver& D() { return sessao_.Driver(); }

  // One line appended per run that arrives; everyone goes on once `n` lines are there.
  static void Encontra(const std::string& caminho, int n) {
    {
      // The inner scope closes the file, so this run's mark is written out before the counting
      // starts.
      std::ofstream marca(caminho, std::ios::app);
      marca << "here\n";
      if (!marca) throw Falha("cannot write " + caminho);
    }
    // Lines already in the file count as arrivals, so each meeting needs a path that no earlier
    // one has used. The steady clock keeps the two-minute limit independent of changes to the
    // system time.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (;;) {
      std::ifstream in(caminho);
      int linhas = 0;
      for (std::string l; std::getline(in, l);) ++linhas;
      if (linhas >= n) return;
      // Tested after the count, so a run that arrives at the very end of the time still lets the
      // others go on.
      if (std::chrono::steady_clock::now() > limite)
        throw Falha("meet " + caminho + ": " + std::to_string(linhas) + " of " + std::to_string(n) + " arrived");
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Carries out one action line. `resto` is a copy, so its words can be peeled off here while the
  // line itself stays whole for the error report.
  void Acao(const std::string& cmd, std::string resto) {
    TUiDriver& d = D();
    if (cmd == "type") {
      std::string ctl = Palavra(resto);
      d.Type(ctl, resto);
    } else if (cmd == "click") {
      d.Click(resto);
    } else if (cmd == "dblclick") {
      std::string ctl = Palavra(resto);
      TComponent& c = d.Find(ctl);
      if (!resto.empty()) {
        d.DblClickCell(ctl, Registro(ctl, resto));
      } else if (auto* v = dynamic_cast<TcxCustomGridTableView*>(&c)) {
        // A grid view without a record number has its double-click event called directly, through
        // the driver's Run, instead of the driver's double-click on a control.
        d.Run([v] {
          if (v->OnDblClick) v->OnDblClick(v);
        }, v);
      } else {
        d.DblClick(ctl);
      }
    } else if (cmd == "check") {
      std::string ctl = Palavra(resto);
      d.Check(ctl, Booleano(resto));
    } else if (cmd == "select") {
      std::string ctl = Palavra(resto);
      // Text made only of digits is taken as an index: "select CB 2" picks index 2, while "select
      // CB 2a" looks for that text. An item whose text is itself a number has to be picked by its
      // index.
      bool numero = !resto.empty() && resto.find_first_not_of("0123456789") == std::string::npos;
      if (numero)
        d.SelectItem(ctl, Inteiro(resto));
      else
        d.SelectItem(ctl, resto);
    } else if (cmd == "key") {
      // With one word it is the key, sent to whatever has the focus; with two the first names the
      // control to focus beforehand.
      std::string a = Palavra(resto);
      if (resto.empty()) {
        d.PressShortCut(a);
      } else {
        d.Focus(a);
        d.PressShortCut(resto);
      }
    } else if (cmd == "row") {
      std::string ctl = Palavra(resto);
      // A data grid takes the script's number as it is, while a grid view counts from 0, so "row
      // VIEW 1" becomes CellClick(0).
      if (dynamic_cast<TCustomDBGrid*>(&d.Find(ctl))) {
        d.ClickGridRow(ctl, Inteiro(resto));
        return;
      }
      auto& v = d.Find<TcxCustomGridTableView>(ctl);
      int n = Inteiro(resto);
      if (n < 1 || n > v.DataController().RecordCount())
        throw Falha("'" + ctl + "' has no record " + std::to_string(n));
      d.Run([&v, n] { v.CellClick(n - 1, nullptr); }, &v);
    } else if (cmd == "mark") {
      std::string ctl = Palavra(resto);
      std::vector<int> registros;
      std::stringstream lista(resto);
      // The numbers are all checked and turned into indexes before anything is selected: "1, 3"
      // gives 0 and 2. An empty piece, as in "1,,3", fails as not a number, with the selection
      // untouched.
      for (std::string n; std::getline(lista, n, ',');) registros.push_back(Registro(ctl, Apara(n)));
      if (registros.empty()) throw Falha("mark VIEW N[,N...]");
      d.SelectRecords(ctl, registros);
    } else if (cmd == "edit") {
      std::string ctl = Palavra(resto);
      if (dynamic_cast<TCustomDBGrid*>(&d.Find(ctl))) {
        // EditGridCell gets no row number, so the row has to be made current by this click first.
        d.ClickGridRow(ctl, Inteiro(Palavra(resto)));
        std::string campo = Palavra(resto);
        if (campo.empty()) throw Falha("edit GRID N FIELD TEXT");
        d.EditGridCell(ctl, campo, resto);
        return;
      }
      int n = Registro(ctl, Palavra(resto));
      std::string coluna = Palavra(resto);
      if (coluna.empty()) throw Falha("edit VIEW N COLUMN TEXT");
      // The cell is clicked before it is typed into, as a user would do; what follows the column
      // name, blanks included, is the new text, and it may be empty.
      d.ClickCell(ctl, n, coluna);
      d.EditCell(ctl, n, coluna, Variant(resto));
    } else if (cmd == "cellbutton") {
      std::string ctl = Palavra(resto);
      int n = Registro(ctl, Palavra(resto));
      if (resto.empty()) throw Falha("cellbutton VIEW N COLUMN");
      d.ClickCellButton(ctl, n, resto);
    } else if (cmd == "answer") {
      d.Answer(Resposta(resto));
    } else if (cmd == "file") {
      if (resto.empty()) throw Falha("file PATH|cancel");
      if (resto == "cancel")
        d.CancelFileDialog();
      else
        d.ChooseFile(resto);
    } else if (cmd == "close") {
      d.CloseForm(d.ActiveForm());
    } else if (cmd == "meet") {
      const std::string caminho = Palavra(resto);
      if (caminho.empty() || resto.empty()) throw Falha("meet PATH N");
      Encontra(caminho, Inteiro(resto));
    } else if (cmd == "pause") {
      std::this_thread::sleep_for(std::chrono::milliseconds(Inteiro(resto)));
    } else if (cmd == "expect") {
      Espera(resto);
    } else if (cmd == "controls") {
      ListaControles(d.ActiveForm(), saida_);
    } else {
      throw Falha("unknown command '" + cmd + "'");
    }
  }

  // Record N (from 1) of a grid view, as the view's 0-based index.
  int Registro(const std::string& ctl, const std::string& texto) {
    // Checks that N lies from 1 to the record count and returns N - 1, so callers can pass the
    // result on without testing it again.
    auto* v = dynamic_cast<TcxCustomGridTableView*>(&D().Find(ctl));
    if (!v) throw Falha("'" + ctl + "' is not a grid view");
    int n = Inteiro(texto);
    if (n < 1 || n > v->DataController().RecordCount())
      throw Falha("'" + ctl + "' has no record " + std::to_string(n));
    return n - 1;
  }

  void Espera(std::string resto) {
    TUiDriver& d = D();
    std::string o = Palavra(resto);
    // A script line keeps no trailing blanks, so the shown text is compared without its own.
    auto confere = [](const std::string& texto, const std::string& esperado) {
      std::string obtido = QuebrasVisiveis(texto);
      // For text of blanks only, find_last_not_of gives npos, and adding 1 wraps to 0, so the
      // whole string is erased and compares equal to an empty expectation.
      obtido.erase(obtido.find_last_not_of(" \t") + 1);
      if (obtido != esperado) throw Falha("expected '" + esperado + "', got '" + obtido + "'");
    };
    if (o == "message") {
      // `vistas_` is how many messages have been taken up. With 2 taken up and 3 shown, the third
      // is compared and the count becomes 3; several new ones are taken up together though only
      // the last is compared. On a mismatch the count stays, so the error report still lists them.
      if (d.Messages().size() <= vistas_) throw Falha("expected the message '" + resto + "', none shown");
      confere(d.LastMessage().Text, resto);
      vistas_ = d.Messages().size();
    } else if (o == "no-message") {
      if (d.Messages().size() > vistas_)
        throw Falha("unexpected message '" + QuebrasVisiveis(d.LastMessage().Text) + "'");
    } else if (o == "value") {
      std::string ctl = Palavra(resto);
      confere(ValorDe(d.Find(ctl)), resto);
    } else if (o == "enabled" || o == "visible") {
      std::string ctl = Palavra(resto);
      TComponent& c = d.Find(ctl);
      bool v;
      if (auto* ct = dynamic_cast<TControl*>(&c))
        v = o == "enabled" ? ct->Enabled() : ct->Visible();
      else if (auto* m = dynamic_cast<TMenuItem*>(&c))
        v = o == "enabled" ? m->Enabled() : m->Visible();
      else
        throw Falha("'" + ctl + "' is not a control");
      // Both sides are brought to "1" or "0", so the script may also write yes, no, true or false.
      confere(v ? "1" : "0", Booleano(resto) ? "1" : "0");
    } else if (o == "editable") {
      std::string ctl = Palavra(resto);
      std::string coluna = Palavra(resto);
      auto* v = dynamic_cast<TcxCustomGridTableView*>(&d.Find(ctl));
      if (!v) throw Falha("'" + ctl + "' is not a grid view");
      // The column is looked up by field name first and by component name only when that finds
      // nothing.
      TcxGridColumn* c = v->GetColumnByFieldName(coluna);
      for (int k = 0; !c && k < v->ColumnCount(); ++k)
        if (v->Columns(k)->Name() == coluna) c = v->Columns(k);
      if (!c) throw Falha("'" + ctl + "' has no column '" + coluna + "'");
      confere(c->Editable() ? "1" : "0", Booleano(resto) ? "1" : "0");
    } else if (o == "page") {
      std::string ctl = Palavra(resto);
      auto* v = dynamic_cast<TReportViewer*>(&d.Find(ctl));
      if (!v || !v->Report()) throw Falha("'" + ctl + "' is not a report viewer with a report");
      const TextPages paginas = v->Report()->PagesText();
      const int n = v->AbsolutePageNo();
      // The viewer counts pages from 1 and the list from 0, so a number outside 1 to the page
      // count is refused before it is used as an index.
      if (n < 1 || n > static_cast<int>(paginas.size())) throw Falha("'" + ctl + "' shows no page");
      std::string texto;
      // The lines are joined with breaks, which the comparison then writes as \n, so TEXT may run
      // over several printed lines. It only has to occur somewhere on the page.
      for (const std::string& linha : paginas[static_cast<size_t>(n - 1)]) texto += linha + "\n";
      if (QuebrasVisiveis(texto).find(resto) == std::string::npos)
        throw Falha("page " + std::to_string(n) + " does not show '" + resto + "':\n" + texto);
    } else if (o == "rows") {
      std::string ctl = Palavra(resto);
      TDataSet* ds = DadosDe(d.Find(ctl));
      if (!ds) throw Falha("'" + ctl + "' shows no dataset");
      // A closed dataset counts as 0 records, whereas 'expect cell' refuses it.
      confere(std::to_string(ds->Active() ? ds->RecordCount() : 0), resto);
    } else if (o == "cell") {
      std::string ctl = Palavra(resto);
      int n = Inteiro(Palavra(resto));
      std::string campo = Palavra(resto);
      TDataSet* ds = DadosDe(d.Find(ctl));
      if (!ds || !ds->Active()) throw Falha("'" + ctl + "' shows no open dataset");
      if (n < 1 || n > ds->RecordCount()) throw Falha("'" + ctl + "' has no record " + std::to_string(n));
      // Record numbers start from 1 here, with no shift as for the grid views' indexes. The
      // dataset is left on this record, which the lines that follow will act on.
      ds->SetRecNo(n);
      confere(ds->FieldByName(campo)->DisplayText(), resto);
    } else if (o == "form") {
      std::string nome;
      // An exception from ActiveForm is read as no form being open, which lets a script write
      // 'expect form none'.
      try {
        nome = d.ActiveForm().Name();
      } catch (const std::exception&) {
        nome = "none";
      }
      confere(nome, resto);
    } else {
      throw Falha("unknown expectation '" + o + "'");
    }
  }

  // The messages shown since the last 'expect message' (a failing line is often explained by
  // one), each with what the host can add to it.
  std::string MensagensNaoEsperadas() {
    const auto& msgs = D().Messages();
    std::string r;
    for (size_t i = vistas_; i < msgs.size(); ++i) {
      r += "\n  message shown: " + QuebrasVisiveis(msgs[i].Text);
      const std::string nota = Explica(sessao_, D().App(), msgs[i].Text);
      if (!nota.empty()) r += "\n    (" + nota + ")";
    }
    // Marks these messages as reported, so that an enclosing line failing later does not list them
    // again.
    vistas_ = msgs.size();
    return r;
  }

  Sessao& sessao_;
  std::vector<Linha> linhas_;
  std::ostream& saida_;
  size_t vistas_ = 0;
  int nivel_ = 0;  // nesting of Executa: 1 is the script's top level
  std::vector<std::shared_ptr<Armado>> armados_;  // for the next action, in script order
};

}  // namespace

// Blank lines and comments are dropped only after the position is known, so error numbers match
// the script as written: "# x", "", "close" leaves a single line numbered 3. A script with nothing
// left to run does nothing and succeeds.
void ExecutaRoteiro(Sessao& sessao, const std::vector<std::string>& texto, std::ostream& saida) {
  std::vector<Linha> linhas;
  for (size_t i = 0; i < texto.size(); ++i) {
    std::string t = Apara(texto[i]);
    if (t.empty() || t[0] == '#') continue;
    linhas.push_back({static_cast<int>(i + 1), t});
  }
  Executor e(sessao, std::move(linhas), saida);
  e.Executa(0, e.Total());
}

}  // namespace refhost
