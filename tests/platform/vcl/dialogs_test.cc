/*
 * Checks message boxes, file dialogs, translations and memo wrapping without a user present.
 * Dialog answers are queued first and used up in order by the calls that follow; a question with
 * no fitting answer raises instead of blocking. Translated captions follow a shared dispatcher's
 * language number, and memo lines are worked out from the text and the wrap width.
 */
#include <gtest/gtest.h>

#include "platform/vcl/translation.h"
#include "vcl_fixture.h"

TEST_F(VclTest, MessageBoxesTakeScriptedAnswersAndAreRecorded) {
  // Answers are taken first in, first out: mrNo goes to MessageDlg and IDYES to MessageBox.
  ui().Answer(mrNo);
  ui().Answer(IDYES);
  EXPECT_EQ(MessageDlg("Deseja excluir registro?", TMsgDlgType::mtConfirmation, mbYesNo), mrNo);
  EXPECT_EQ(app().MessageBox("Operação não permitida!", ".:: Advertência ::.",
                             MB_YESNO | MB_ICONWARNING),
            IDYES);
  // A box with only OK needs no script.
  ShowMessage("Pronto");
  MessageDlg("Não há produtos para imprimir!", TMsgDlgType::mtError, mbOK);
  const auto& m = ui().Messages();
  ASSERT_EQ(m.size(), 4u);
  // MessageDlg takes no caption, so the title comes from the dialog type. MessageBox keeps the
  // caller's caption, and its type comes from the icon flag.
  EXPECT_EQ(m[0].Caption, "Confirmação");
  EXPECT_EQ(m[0].Buttons, mbYesNo);
  EXPECT_EQ(m[0].Result, mrNo);
  EXPECT_EQ(m[1].Caption, ".:: Advertência ::.");
  EXPECT_EQ(m[1].Kind, TMsgDlgType::mtWarning);
  EXPECT_EQ(m[1].Origin, "MessageBox");
  EXPECT_EQ(m[3].Kind, TMsgDlgType::mtError);
  EXPECT_EQ(m[3].Caption, "Erro");
  EXPECT_EQ(m[3].Result, mrOk);
}

TEST_F(VclTest, UnscriptedOrMisfittingAnswersAreScriptFaults) {
  try {
    MessageDlg("Deseja gerar os pallets?", TMsgDlgType::mtConfirmation, mbYesNo);
    FAIL() << "an unscripted question must raise";
  } catch (const EUnscriptedDialog& e) {
    EXPECT_NE(std::string(e.what()).find("Deseja gerar os pallets?"), std::string::npos);
  }
  // mrOk is not among the Yes and No buttons, so the queued answer does not fit and raises as if
  // none were there.
  ui().Answer(mrOk);
  EXPECT_THROW(MessageDlg("Sim ou não?", TMsgDlgType::mtConfirmation, mbYesNo), EUnscriptedDialog);
  // The script fault passes through the application's exception routing untouched.
  auto* f = TForm::Create<TForm>(&app());
  auto* b = NewControl<TButton>(f, "B_Gera", f);
  b->OnClick = [](TComponent*) { MessageDlg("Confirma?", TMsgDlgType::mtConfirmation, mbYesNo); };
  f->Show();
  // Exceptions from click handlers usually end in an error box; this one has to reach the test, or
  // a forgotten answer would go unnoticed.
  EXPECT_THROW(ui().Click("B_Gera"), EUnscriptedDialog);
  // A default answer covers unscripted questions.
  ui().SetDefaultAnswer(mrYes);
  EXPECT_EQ(MessageDlg("Confirma?", TMsgDlgType::mtConfirmation, mbYesNoCancel), mrYes);
  // File dialogs take scripted paths or a cancel.
  TOpenDialog dlg(nullptr);
  dlg.SetName("OpenDialog1");
  EXPECT_THROW(dlg.Execute(), EUnscriptedDialog);
  // Each Execute uses up one entry: the first returns true with the path, the second returns false
  // for the cancel.
  ui().ChooseFile("/tmp/arquivo.csv");
  ui().CancelFileDialog();
  EXPECT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.FileName, "/tmp/arquivo.csv");
  EXPECT_FALSE(dlg.Execute());
}

TEST_F(VclTest, TranslationsFollowTheDispatcher) {
  TsiLangDispatcher dispatcher(nullptr);
  auto* f = TForm::Create<TForm>(&app());
  f->SetName("F_EntryGrid5");
  f->SetCaption("EntryGrid5");
  auto* novo = NewControl<TSpeedButton>(f, "B_Novo", f);
  auto* pm = new TPopupMenu(f);
  auto* grava = pm->AddItem("Grava1", "&Grava");
  auto* lang = new TsiLang(f);
  lang->AddCaption("B_Novo", {"&Novo", "&Nuevo", "&New"});
  lang->AddCaption("Grava1", {"&Grava", "", ""});  // Portuguese only
  lang->AddString("IDS_0", {"Listagem ", "Listado", "Report"});
  lang->AddString("IDS_9", {"Só português", "", ""});
  // The language is set before linking, so the Spanish caption below can come only from the link
  // itself. Languages count from 1 in the order of the texts.
  dispatcher.SetActiveLanguage(2);
  lang->SetLangDispatcher(&dispatcher);  // takes the dispatcher's language at once
  EXPECT_EQ(novo->Caption(), "&Nuevo");
  EXPECT_EQ(lang->GetTextOrDefault("IDS_0"), "Listado");
  dispatcher.SetActiveLanguage(3);
  EXPECT_EQ(novo->Caption(), "&New");
  // An empty translation leaves the caption in Portuguese instead of blanking the menu item.
  EXPECT_EQ(grava->Caption(), "&Grava");
  // GetText gives the empty entry as it is, GetTextOrDefault falls back to the first language, and
  // an unknown key gives an empty text.
  EXPECT_EQ(lang->GetText("IDS_9"), "");
  EXPECT_EQ(lang->GetTextOrDefault("IDS_9"), "Só português");
  EXPECT_EQ(lang->GetTextOrDefault("IDS_404"), "");
  dispatcher.SetActiveLanguage(1);
  EXPECT_EQ(novo->Caption(), "&Novo");
  EXPECT_EQ(lang->GetTextOrDefault("IDS_0"), "Listagem ");
  // Freeing the form unlinks its translations from the dispatcher.
  f->Free();
  dispatcher.SetActiveLanguage(2);
}

TEST_F(VclTest, MemoLinesWrapAtTheControlWidth) {
  TMemo memo(nullptr);
  memo.SetText("abc def ghi\r\nxy");
  EXPECT_EQ(memo.Lines().Count(), 2);
  memo.SetWrapColumns(5);
  // "abc def" needs 7 characters and the width is 5, so the break falls after the space, which
  // stays on the upper line.
  EXPECT_EQ(memo.Lines().ToVector(), (std::vector<std::string>{"abc ", "def ", "ghi", "xy"}));
  EXPECT_EQ(memo.Lines().Text(), "abc def ghi\r\nxy");  // wrapping adds no characters
  memo.SetText("abcdefghijk");
  // A word longer than the width has no space to break at, so it is cut every 5 characters.
  EXPECT_EQ(memo.Lines().ToVector(), (std::vector<std::string>{"abcde", "fghij", "k"}));
  // Deleting shown lines from the end keeps the first ones; text stays without soft breaks.
  memo.SetText("um dois tres\r\nquatro");
  memo.SetWrapColumns(8);
  // "um dois " fills exactly 8 columns, "tres" wraps, and "quatro" follows the hard break.
  ASSERT_EQ(memo.Lines().Count(), 3);
  // Counting down keeps the remaining indexes valid while lines are removed.
  for (int i = memo.Lines().Count() - 1; i >= 2; --i) memo.Lines().Delete(i);
  EXPECT_EQ(memo.Text(), "um dois tres\r\n");
  // The text now ends in a line break, which does not count as a further empty line.
  EXPECT_EQ(memo.Lines().Count(), 2);
  // Only the wrapped part "um dois " goes; the rest of the same paragraph stays.
  memo.Lines().Delete(0);
  EXPECT_EQ(memo.Text(), "tres\r\n");
  memo.SetWordWrap(false);
  memo.Lines().Add("fim");
  EXPECT_EQ(memo.Text(), "tres\r\nfim\r\n");
  EXPECT_EQ(memo.Lines().Count(), 2);
  memo.Lines().Clear();
  EXPECT_EQ(memo.Lines().Count(), 0);
}
