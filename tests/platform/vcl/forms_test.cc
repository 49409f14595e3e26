/*
 * Exercises forms through scripted user actions: focus moves, key routing, modal loops, closing,
 * ownership and the routing of exceptions. Most tests build the same small dialog, attach
 * handlers, act through the script and compare the outcome, often as a list of event and control
 * names in the log that Logger's handlers fill. ShowModal blocks, so the actions for a modal form
 * must be registered with OnModal before it is shown. A form that has been freed must not be
 * touched again, even through a pointer the test still holds.
 */
#include <gtest/gtest.h>

#include "vcl_fixture.h"

namespace {

// A small dialog: three edits, a memo, a check box, OK/Cancel, Esc on the form's pop-up.
class TF_Dialogo : public TForm {
 public:
  // Creation order sets the tab order: Edit1 and Edit2 inside the panel, then Memo1, Edit3 and
  // B_OK. B_Sair is a speed button, which takes no focus, so tabbing passes over it.
  explicit TF_Dialogo(TComponent* owner) : TForm(owner) {
    SetName("F_Dialogo");
    Panel1 = NewControl<TPanel>(this, "Panel1", this);
    Edit1 = NewControl<TEdit>(this, "Edit1", Panel1);
    Edit2 = NewControl<TEdit>(this, "Edit2", Panel1);
    Memo1 = NewControl<TMemo>(this, "Memo1", this);
    Edit3 = NewControl<TEdit>(this, "Edit3", this);
    B_OK = NewControl<TButton>(this, "B_OK", this);
    B_OK->SetModalResult(mrOk);
    B_Sair = NewControl<TSpeedButton>(this, "B_Sair", this);
    B_Sair->OnClick = [this](TComponent*) { Close(); };
    PopupMenu3 = new TPopupMenu(this);
    PopupMenu3->SetName("PopupMenu3");
    // Esc goes through the button's Click instead of closing directly, so it runs whatever OnClick
    // the button has at that time.
    Sair1 = PopupMenu3->AddItem("Sair1", "&Sair", "Esc", [this](TComponent*) { B_Sair->Click(); });
    SetPopupMenu(PopupMenu3);
    // The handler is set inside the constructor because OnCreate fires as part of TForm::Create;
    // set later, it would miss the event.
    OnCreate = [this](TComponent*) { created = true; };
  }
  VCL_CLASS_NAME(TF_Dialogo)

  TPanel* Panel1;
  TEdit *Edit1, *Edit2, *Edit3;
  TMemo* Memo1;
  TButton* B_OK;
  TSpeedButton* B_Sair;
  TPopupMenu* PopupMenu3;
  TMenuItem* Sair1;
  bool created = false;
};

// The base dialogs' Enter handling: consumed and the focus moves on, except in a memo.
void EnterMovesToNext(TForm& f) {
  // With key preview the form sees each key before the focused control does; without it OnKeyPress
  // would not get the Enter.
  f.SetKeyPreview(true);
  f.OnKeyPress = [&f](TComponent*, char& key) {
    if (key != '\r') return;
    // Returning with the key unchanged lets the memo insert its own line break.
    if (dynamic_cast<TMemo*>(f.ActiveControl())) return;
    // A zero key tells the focused control that there is nothing left to handle.
    key = 0;
    f.SelectNext(f.ActiveControl(), true, true);
  };
}

}  // namespace

TEST_F(VclTest, FocusMovesFireExitThenEnterInTabOrder) {
  auto* f = TForm::Create<TF_Dialogo>(&app());
  EXPECT_TRUE(f->created);
  for (TWinControl* c : {static_cast<TWinControl*>(f->Edit1), static_cast<TWinControl*>(f->Edit2),
                         static_cast<TWinControl*>(f->Memo1), static_cast<TWinControl*>(f->Edit3)}) {
    c->OnEnter = Logger("enter");
    c->OnExit = Logger("exit");
    c->OnChange = Logger("change");
  }
  f->Panel1->OnEnter = Logger("enter");
  f->Panel1->OnExit = Logger("exit");
  f->Show();
  // The first control in tab order takes the focus when the form shows (its container first).
  EXPECT_EQ(f->ActiveControl(), f->Edit1);
  ui().Type("Edit2", "abc", false);
  ui().Type("Edit3", "xyz");
  // Edit1 to Edit2 stays within the panel, so the panel gets no exit; it leaves only on the way to
  // Edit3, after its edit. Each Type call gives one change, not one per character. Memo1 is jumped
  // over and logs nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"enter Panel1", "enter Edit1", "exit Edit1", "enter Edit2",
                                           "change Edit2", "exit Edit2", "exit Panel1", "enter Edit3",
                                           "change Edit3", "exit Edit3"}));
  // Typing without the false argument also leaves the control, and then no control is active.
  EXPECT_EQ(f->ActiveControl(), nullptr);
  EXPECT_EQ(f->Edit2->Text(), "abc");
}

TEST_F(VclTest, AnExitHandlerThatAbortsKeepsTheFocus) {
  auto* f = TForm::Create<TF_Dialogo>(&app());
  f->Edit1->OnExit = [f](TComponent*) {
    if (f->Edit1->Text().empty()) {
      MessageDlg("Informe o código!", TMsgDlgType::mtWarning, mbOK);
      // Abort raises a silent exception that stops the focus change; only the message before it is
      // seen.
      Abort();
    }
  };
  f->Show();
  ui().Focus("Edit2");
  EXPECT_EQ(f->ActiveControl(), f->Edit1);
  EXPECT_EQ(ui().LastMessage().Text, "Informe o código!");
  // Typing elsewhere is refused too: the text stays where it was.
  ui().Type("Edit2", "abc");
  // To type in Edit2 the focus must first leave Edit1, which is still empty, so the exit aborts
  // again and no text arrives.
  EXPECT_EQ(f->Edit2->Text(), "");
  ui().Type("Edit1", "1");
  EXPECT_EQ(f->ActiveControl(), nullptr);
  // Hidden and disabled controls cannot be reached by a user.
  f->Edit3->SetEnabled(false);
  EXPECT_THROW(ui().Type("Edit3", "x"), EUiScriptError);
  // Edit1 is itself still visible; hiding its parent is enough to put it out of reach for the
  // script and for SetFocus.
  f->Panel1->SetVisible(false);
  EXPECT_THROW(ui().Click("Edit1"), EUiScriptError);
  EXPECT_THROW(f->Edit1->SetFocus(), EInvalidOperation);
}

TEST_F(VclTest, EnterMovesToTheNextControlButMemoTakesALineBreak) {
  auto* f = TForm::Create<TF_Dialogo>(&app());
  EnterMovesToNext(*f);
  f->Show();
  ui().PressKey(VK_RETURN);
  EXPECT_EQ(f->ActiveControl(), f->Edit2);
  ui().PressKey(VK_RETURN);
  EXPECT_EQ(f->ActiveControl(), f->Memo1);
  // Letter keys follow the Shift state, so this one gives "A" and the later 'B' without Shift
  // gives "b".
  ui().PressKey('A', ssShift);
  ui().PressKey(VK_RETURN);
  ui().PressKey('B');
  EXPECT_EQ(f->Memo1->Text(), "A\r\nb");
  EXPECT_EQ(f->ActiveControl(), f->Memo1);
  // Tab leaves the memo; Enter wraps from the last control to the first.
  ui().PressKey(VK_TAB);
  EXPECT_EQ(f->ActiveControl(), f->Edit3);
  ui().PressKey(VK_RETURN);
  EXPECT_EQ(f->ActiveControl(), f->B_OK);
  // Enter on the focused button is taken by the form's handler, so it does not click OK; the focus
  // wraps past B_Sair to the first edit.
  ui().PressKey(VK_RETURN);
  EXPECT_EQ(f->ActiveControl(), f->Edit1);
}

TEST_F(VclTest, PopupShortCutsFireBeforeKeyEventsFromTheFocusedChain) {
  auto* f = TForm::Create<TF_Dialogo>(&app());
  // A pop-up of the edit's container takes Esc before the form's.
  auto* pm = new TPopupMenu(f);
  int panelEsc = 0, del = 0;
  pm->AddItem("Limpa1", "Limpa", "Esc", [&](TComponent*) { ++panelEsc; });
  auto* exclui = pm->AddItem("Exclui1", "Exclui", "Ctrl+Del", [&](TComponent*) { ++del; });
  // The search for a shortcut starts at the focused control and goes up through its parents, so
  // the panel's Esc hides the form's while the focus is inside the panel.
  f->Panel1->SetPopupMenu(pm);
  int keyDowns = 0;
  f->Edit1->OnKeyDown = [&](TComponent*, Word&, TShiftState) { ++keyDowns; };
  f->Edit3->OnKeyDown = [&](TComponent*, Word&, TShiftState) { ++keyDowns; };
  // This handler is found by class name; a form's own name works as well, as the nested test
  // shows.
  ui().OnModal("TF_Dialogo", [&](TForm&) {
    ui().PressKey("Edit1", VK_ESCAPE);
    ui().PressShortCut("Ctrl+Del");
    exclui->SetEnabled(false);
    ui().PressShortCut("Ctrl+Del");  // taken by the disabled item: nothing happens
    ui().PressKey("Edit3", VK_ESCAPE);  // outside the panel: the form's Esc closes
  });
  // Esc in Edit3 clicks B_Sair, which calls Close, and a modal form closed that way returns
  // mrCancel.
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(panelEsc, 1);
  EXPECT_EQ(del, 1);
  // Both edits listen for key downs but get none, because a menu takes the shortcut first, even
  // when its item is disabled.
  EXPECT_EQ(keyDowns, 0);
  EXPECT_FALSE(f->Visible());
}

TEST_F(VclTest, NestedModalFormsAreDrivenByTheirHandlers) {
  auto* outer = TForm::Create<TF_Dialogo>(&app());
  auto* inner = TForm::Create<TF_Dialogo>(&app());
  inner->SetName("F_Interno");
  TModalResult innerResult = mrNone;
  // With its modal result cleared, OK on the outer form only runs the handler; otherwise the same
  // click would also close the form.
  outer->B_OK->SetModalResult(mrNone);
  outer->B_OK->OnClick = [&](TComponent*) {
    innerResult = inner->ShowModal();
    if (innerResult == mrOk) outer->Edit3->SetText(inner->Edit1->Text());
  };
  // Both forms have the same class, so the inner one is renamed to get a handler of its own.
  ui().OnModal("F_Interno", [&](TForm& f) {
    EXPECT_EQ(&ui().ActiveForm(), &f);
    ui().Type("Edit1", "de dentro");
    ui().Click("B_OK");
  });
  ui().OnModal("TF_Dialogo", [&](TForm&) {
    // The click returns only after the inner form has closed, so the copied text can be checked on
    // the next line.
    ui().Click("B_OK");
    EXPECT_EQ(outer->Edit3->Text(), "de dentro");
    EXPECT_TRUE(outer->Visible());
    ui().CloseModal(mrOk);
  });
  EXPECT_EQ(outer->ShowModal(), mrOk);
  EXPECT_EQ(innerResult, mrOk);
  ASSERT_EQ(ui().ModalLog().size(), 2u);
  // Entries stand in the order the forms were opened, not the order they closed: the outer form
  // comes first although it ends last.
  EXPECT_EQ(ui().ModalLog()[0].FormName, "F_Dialogo");
  EXPECT_EQ(ui().ModalLog()[0].Result, mrOk);
  EXPECT_EQ(ui().ModalLog()[1].FormName, "F_Interno");
  EXPECT_TRUE(ui().ModalLog()[1].Handled);
  // Without a handler the form shows, closes as cancelled, and the show is logged.
  ui().ClearModalHandlers();
  EXPECT_EQ(inner->ShowModal(), mrCancel);
  EXPECT_FALSE(ui().ModalLog().back().Handled);
  EXPECT_EQ(ui().ModalLog().back().Result, mrCancel);
  // A visible form cannot be made modal.
  outer->Show();
  EXPECT_THROW(outer->ShowModal(), EInvalidOperation);
}

TEST_F(VclTest, OnCloseWithCaNoneKeepsTheFormOpen) {
  auto* f = TForm::Create<TF_Dialogo>(&app());
  int asked = 0;
  f->OnClose = [&](TComponent*, TCloseAction& action) {
    ++asked;
    switch (MessageDlg("Dados alterados. Deseja gravar o registro?", TMsgDlgType::mtConfirmation,
                       mbYesNoCancel)) {
      // caNone cancels the close. The modal loop goes on and the modal result returns to mrNone,
      // as checked below.
      case mrCancel: action = TCloseAction::caNone; break;
      case mrYes: throw EDatabaseError("falha ao gravar");
      default: break;
    }
  };
  ui().OnModal("TF_Dialogo", [&](TForm& form) {
    // The answer is queued before the key because the question appears while the key is still
    // being handled.
    ui().Answer(mrCancel);
    ui().PressKey(VK_ESCAPE);
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.ModalResult(), mrNone);
    // A failing save in OnClose is reported and the form stays open.
    ui().Answer(mrYes);
    ui().Click("B_Sair");
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(ui().LastMessage().Text, "falha ao gravar");
    EXPECT_EQ(ui().LastMessage().Kind, TMsgDlgType::mtError);
    ui().Answer(mrNo);
    // mrNo leaves the action as it was, so the form closes with the button's mrOk. Esc, B_Sair and
    // B_OK each asked once, which makes three.
    ui().Click("B_OK");
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_EQ(asked, 3);

  // Modeless: caNone keeps it, caFree releases it (freed at the next message processing).
  auto* g = TForm::Create<TF_Dialogo>(&app());
  bool destroyed = false;
  g->OnDestroy = [&](TComponent*) { destroyed = true; };
  TCloseAction next = TCloseAction::caNone;
  g->OnClose = [&](TComponent*, TCloseAction& a) { a = next; };
  g->Show();
  ui().CloseForm(*g);
  EXPECT_TRUE(g->Visible());
  next = TCloseAction::caFree;
  // After this call g points to a freed form and must not be used.
  ui().CloseForm(*g);
  EXPECT_TRUE(destroyed);
  // Both forms have the name F_Dialogo, so finding f shows that the freed one has left the
  // screen's list; f is closed but still alive.
  EXPECT_EQ(app().Screen().FindForm("F_Dialogo"), f);
}

TEST_F(VclTest, OwnersFreeTheirFormsAndFormsTheirControls) {
  std::vector<std::string> destroyed;
  auto* f = TForm::Create<TF_Dialogo>(&app());
  f->SetName("F_Pai");
  f->OnDestroy = [&](TComponent*) { destroyed.push_back("F_Pai"); };
  // The child form is owned by f, not by the application, so freeing f frees it too.
  auto* child = TForm::Create<TF_Dialogo>(f);
  child->SetName("F_Filho");
  child->OnDestroy = [&](TComponent*) {
    // Still whole: its controls can be read.
    destroyed.push_back("F_Filho " + child->Edit1->Name());
  };
  // A control owned by another component but placed in the panel goes with the panel.
  TComponent other;
  // The edit has two ties: other owns it and the panel shows it. When the panel frees it, it must
  // leave its owner's list, or other would free it a second time on leaving scope.
  auto* stray = NewControl<TEdit>(&other, "Stray", f->Panel1);
  EXPECT_EQ(other.ComponentCount(), 1);
  f->Show();
  EXPECT_EQ(f->ActiveControl(), f->Edit1);
  f->Free();
  // The owner's OnDestroy comes first, while its child form still exists; the child follows.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"F_Pai", "F_Filho Edit1"}));
  EXPECT_EQ(other.ComponentCount(), 0);
  (void)stray;
  EXPECT_EQ(app().Screen().FormCount(), 0);
}

TEST_F(VclTest, ExceptionsFromHandlersAreRoutedAndAbortIsSilent) {
  auto* f = TForm::Create<TF_Dialogo>(&app());
  f->Show();
  int which = 0;
  // The handler is installed once and reads which at each click: 0 aborts, 1 raises a database
  // error, 2 throws a plain C++ exception.
  f->B_Sair->OnClick = [&](TComponent*) {
    if (which == 0) Abort();
    if (which == 1) throw EDatabaseError("ORA-00001: unique constraint violated");
    throw std::runtime_error("bug");
  };
  ui().Click("B_Sair");
  EXPECT_TRUE(ui().Messages().empty());
  which = 1;
  ui().Click("B_Sair");
  ASSERT_EQ(ui().Messages().size(), 1u);
  EXPECT_EQ(ui().LastMessage().Text, "ORA-00001: unique constraint violated");
  std::vector<std::string> routed;
  // Once this handler is set, it receives the exception in place of the message box, with the
  // control whose event raised it as sender.
  app().OnException = [&](TComponent* sender, Exception& e) {
    routed.push_back(sender->Name() + ": " + e.Message());
  };
  ui().Click("B_Sair");
  EXPECT_EQ(routed, (std::vector<std::string>{"B_Sair: ORA-00001: unique constraint violated"}));
  // Anything that is not the platform's exception is a fault and is not swallowed.
  which = 2;
  EXPECT_THROW(ui().Click("B_Sair"), std::runtime_error);
}

TEST_F(VclTest, CheckBoxesRadioGroupsCombosAndPages) {
  auto* f = TForm::Create<TF_Dialogo>(&app());
  auto* cb = NewControl<TCheckBox>(f, "CheckBox1", f);
  auto* rg = NewControl<TRadioGroup>(f, "rgForma", f);
  rg->Items().SetCommaText("Leitor,Balança,Manual");
  auto* combo = NewControl<TComboBox>(f, "cbTipo", f);
  combo->Items().SetCommaText("NF,CSN,GT");
  auto* pc = NewControl<TPageControl>(f, "PageControl1", f);
  auto* s1 = NewControl<TTabSheet>(f, "TabItens", nullptr);
  // Sheets are created without a parent and join the page control here. The first one added is the
  // page shown at the start.
  s1->SetPageControl(pc);
  auto* s2 = NewControl<TTabSheet>(f, "TabOutras", nullptr);
  s2->SetPageControl(pc);
  auto* e = NewControl<TEdit>(f, "EditOutras", s2);
  cb->OnClick = Logger("click");
  rg->OnClick = Logger("click");
  combo->OnChange = Logger("change");
  combo->OnCloseUp = Logger("closeup");
  pc->OnChange = Logger("change");
  f->Show();
  // Setting a check from code fires OnClick when it changes, as the platform does.
  cb->SetChecked(true);
  // The box is already checked, so this call fires nothing. Only SetChecked and the later uncheck
  // do, which gives the two clicks in the log.
  ui().Check("CheckBox1", true);
  ui().Check("CheckBox1", false);
  ui().SelectItem("rgForma", "Manual");
  rg->SetItemIndex(7);  // clamped to the last item: no change, no click
  // Index 1 is "CSN", counting from 0. A choice in a combo reports the change first and the
  // closing of the list after it.
  ui().SelectItem("cbTipo", 1);
  EXPECT_THROW(ui().Type("EditOutras", "x"), EUiScriptError);  // sheet not shown
  ui().SelectItem("PageControl1", "TabOutras");
  ui().Type("EditOutras", "x");
  EXPECT_EQ(log, (std::vector<std::string>{"click CheckBox1", "click CheckBox1", "click rgForma",
                                           "change cbTipo", "closeup cbTipo", "change PageControl1"}));
  EXPECT_FALSE(cb->Checked());
  EXPECT_EQ(rg->ItemIndex(), 2);
  EXPECT_EQ(combo->Text(), "CSN");
  EXPECT_EQ(pc->ActivePage(), s2);
  EXPECT_EQ(e->Text(), "x");
  EXPECT_EQ(ui().Find<TEdit>("EditOutras").ClassName(), "TEdit");
  // The control exists but has another type, which is a script error just like an unknown name.
  EXPECT_THROW(ui().Find<TCheckBox>("EditOutras"), EUiScriptError);
  EXPECT_THROW(ui().Find("Nada"), EUiScriptError);
}

TEST_F(VclTest, ReleasedFormsAreFreedWhenMessagesAreProcessed) {
  auto* f = TForm::Create<TF_Dialogo>(&app());
  bool destroyed = false;
  f->OnDestroy = [&](TComponent*) { destroyed = true; };
  // No handler is registered, so the form is closed at once and is hidden, but not freed, when
  // Release is called.
  f->ShowModal();
  // Release only asks for the form to be freed later, so code still running in one of its handlers
  // can finish first.
  f->Release();
  EXPECT_FALSE(destroyed);
  app().ProcessMessages();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(app().Screen().FormCount(), 0);
}

TEST_F(VclTest, AnExitHandlerThatRefocusesItsControlFiresNoNewEnter) {
  auto* f = TForm::Create<TF_Dialogo>(&app());
  f->Edit1->OnEnter = Logger("enter");
  f->Edit1->OnExit = [&](TComponent* s) {
    log.push_back("exit " + s->Name());
    // Edit1 still has the focus while its exit handler runs, so focusing it again cancels the move
    // without a second enter.
    if (f->Edit1->Text().empty()) f->Edit1->SetFocus();
  };
  f->Show();
  ui().Focus("Edit2");
  EXPECT_EQ(f->ActiveControl(), f->Edit1);
  EXPECT_EQ(log, (std::vector<std::string>{"enter Edit1", "exit Edit1"}));
  // A handler that sends the focus elsewhere wins over the move asked for.
  f->Edit1->OnExit = [&](TComponent*) { f->Edit3->SetFocus(); };
  ui().Focus("Edit2");
  EXPECT_EQ(f->ActiveControl(), f->Edit3);
}

TEST_F(VclTest, HidingTheActiveFormActivatesTheOneUnderIt) {
  auto* a = TForm::Create<TF_Dialogo>(&app());
  auto* b = TForm::Create<TF_Dialogo>(&app());
  b->SetName("F_B");
  a->OnActivate = Logger("activate");
  a->Show();
  b->Show();
  EXPECT_EQ(&ui().ActiveForm(), b);
  b->Hide();
  EXPECT_EQ(&ui().ActiveForm(), a);
  // The first entry comes from showing a, the second from hiding b. Forms b has no logger, so its
  // own activation leaves no trace.
  EXPECT_EQ(log, (std::vector<std::string>{"activate F_Dialogo", "activate F_Dialogo"}));
  // After a modal form closes its caller is active again.
  b->ShowModal();
  EXPECT_EQ(&ui().ActiveForm(), a);
}

TEST_F(VclTest, RegisteredFormClassesAreBuiltByNameThroughTheApplication) {
  RegisterFormClass<TF_Dialogo>("TF_Dialogo");
  // The application object carries its module's register.
  EXPECT_EQ(&app().FormClasses(), &FormClasses());
  EXPECT_EQ(app().FormClasses().Find("TF_Nenhum"), nullptr);
  // The lookup ignores case, as Pascal names do, and gives a null factory for a class that was not
  // registered.
  TFormClasses::TFactory cria = app().FormClasses().Find("tf_dialogo");
  ASSERT_NE(cria, nullptr);
  TForm* f = cria(&app());
  auto* dialogo = dynamic_cast<TF_Dialogo*>(f);
  ASSERT_NE(dialogo, nullptr);
  // A form built by the factory has also run OnCreate, just as with TForm::Create.
  EXPECT_TRUE(dialogo->created);
  EXPECT_EQ(&f->App(), &app());
  EXPECT_EQ(app().Screen().FindForm("F_Dialogo"), f);
  f->Free();
}
