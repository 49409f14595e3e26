#include "shell/library.h"

#include <cmath>
#include <memory>

#include "framework/pesquisa_global.h"
#include "framework/pesquisa_global2.h"
#include "framework/pesquisa_global5.h"
#include "framework/pesquisa_global_xe.h"
#include "framework/sql_routines_db.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/core/format.h"
#include "platform/db/query.h"
#include "platform/vcl/dialogs.h"
#include "receiving/U_OrdemRecebimento.h"
#include "shell/data_module.h"
#include "shell/error_dialog.h"

namespace {

// The library's own application object, apart from the host's; it lives from load to unload.
std::unique_ptr<TApplication> g_aplicacao;

TDataModule_Library& Modulo() {
  // After LibExit only unloading is allowed; refuse instead of touching freed objects.
  if (!DataModule_Library) throw Exception("A biblioteca já foi finalizada (LibExit).");
  return *DataModule_Library;
}

// Milliseconds: the server's clock has whole seconds, so "exactly three hours" must compare
// equal, which subtracting doubles does not guarantee.
int64_t EmMilissegundos(TDateTime t) { return std::llround(t * 86400000.0); }

template <class T>
void Libera(T*& variavel) {
  T* objeto = variavel;
  variavel = nullptr;
  if (objeto) objeto->Free();
}

}  // namespace

void IniciaBiblioteca() {
  if (!g_aplicacao) {
    g_aplicacao = std::make_unique<TApplication>();
    TApplication::SetCurrent(g_aplicacao.get());
  }
  TApplication& app = *g_aplicacao;
  F_PesquisaGlobal = TForm::Create<TF_PesquisaGlobal>(&app);
  F_PesquisaGlobal2 = TForm::Create<TF_PesquisaGlobal2>(&app);
  F_PesquisaGlobal5 = TForm::Create<TF_PesquisaGlobal5>(&app);
  F_PesquisaGlobalXE = TForm::Create<TF_PesquisaGlobalXE>(&app);
  F_Erro = TForm::Create<TF_Erro>(&app);
  DataModule_Library = TDataModule::Create<TDataModule_Library>(&app);
  FormatSettings().ShortDateFormat = "dd/mm/yyyy";
}

void FinalizaBiblioteca() {
  if (!g_aplicacao) return;
  g_aplicacao->SetModalDriver(nullptr);
  g_aplicacao->OnException = nullptr;
  // The application frees the forms and modules it still owns; it stays the current one
  // meanwhile, so their shut-down code does not reach for another.
  g_aplicacao.reset();
  TApplication::SetCurrent(nullptr);
  F_PesquisaGlobal = nullptr;
  F_PesquisaGlobal2 = nullptr;
  F_PesquisaGlobal5 = nullptr;
  F_PesquisaGlobalXE = nullptr;
  F_Erro = nullptr;
  DataModule_Library = nullptr;
}

void LeParametrosSessao(std::string& Parametros) {
  auto q = std::make_unique<TQuery>();
  q->SetDatabaseName("Data_Base");
  q->SQL().Add("select * from orvan.orvan_session where name like '*BDE*%' order by n_value");
  q->Open();
  TStrings linhas;
  while (!q->Eof()) {
    std::string nome = q->FieldByName("name")->AsString();
    for (size_t p; (p = nome.find("*BDE*")) != std::string::npos;) nome.erase(p, 5);
    linhas.Add(nome + "=" + q->FieldByName("c_value")->AsString());
    q->Next();
  }
  q->Close();
  q->SQL().Clear();
  q->SQL().Add("delete orvan.orvan_session where name like '*BDE*%'");
  q->ExecSQL();
  Parametros = linhas.Text();
}

void ExibeOrdemRecebimento(TF_OrdemRecebimento* Form, bool Modal) {
  const TDateTime servidor = DataHoraServidor();
  const TDateTime local = Now();
  if (!Modal) {
    // The host holds no reference to a modeless list, so nobody could show a hidden one again:
    // closed, it is freed, or every opening would leave a whole list (grid, datasets) behind.
    Form->OnClose = [fecha = Form->OnClose](TComponent* Sender, TCloseAction& Action) {
      if (fecha) fecha(Sender, Action);
      if (Action == TCloseAction::caHide) Action = TCloseAction::caFree;
    };
    Form->Show();
    return;
  }
  try {
    const int64_t diferenca = EmMilissegundos(servidor) - EmMilissegundos(local);
    const int64_t limite = EmMilissegundos(0.125);
    if (diferenca > limite || -diferenca > limite)
      MessageDlg("Data/hora do servidor é muito diferente do computador local.",
                 TMsgDlgType::mtWarning, mbOK);
    else
      Form->ShowModal();
  } catch (...) {
    Form->Free();
    throw;
  }
  Form->Free();
}

extern "C" {

void DBSync(void*, db::Connection* Handle, void*) {
  TDataModule_Library& dm = Modulo();
  TApplication& app = Application();
  app.CreateHandle();
  if (HostUiAttach) HostUiAttach(&app);
  app.OnException = [](TComponent* Sender, Exception& E) {
    if (F_Erro) F_Erro->Translate(Sender, E);
  };

  TDatabase* d = dm.Database1;
  d->CloseDataSets();
  d->Close();
  // The host owns the session: the library only attaches to it and never ends it.
  std::shared_ptr<db::Connection> handle(Handle, [](db::Connection*) {});
  if (!Handle) handle.reset();
  d->SetHandle(handle);
  std::string parametros;
  LeParametrosSessao(parametros);
  d->SetHandle(nullptr);
  d->Params().SetText(parametros);
  d->SetHandle(handle);
  dm.siLangDispatcher_Main->SetActiveLanguage(
      static_cast<int>(StrToIntDef(d->Params().Values("LANGUAGE"), 1)));
}

void LibExit() {
  // Each variable is cleared before its object is freed.
  Libera(F_PesquisaGlobal);
  Libera(F_PesquisaGlobal2);
  Libera(F_PesquisaGlobal5);
  Libera(F_PesquisaGlobalXE);
  Libera(F_Erro);
  Libera(DataModule_Library);
}

void Ex_F_OrdemRecebimento(void*, unsigned char Modal) {
  Modulo();
  Application().CreateForm(F_OrdemRecebimento);
  ExibeOrdemRecebimento(F_OrdemRecebimento, Modal != 0);
}

}  // extern "C"
