// Message boxes and file dialogs, headless.
//
// Every message box goes to the application's responder (TMessageResponder), which records it
// (text, caption, kind, buttons, answer) and answers it: a box with a single button is answered
// with that button; a question takes the next scripted answer, else the default answer when one
// is set, else EUnscriptedDialog is raised. EUnscriptedDialog is a test/script fault, not an
// application error: it derives from std::logic_error so the application's exception routing
// never swallows it. File dialogs take scripted paths the same way.
#pragma once
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vcl/controls.h"

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                       mrYes = 6, mrNo = 7, mrClose = 8, mrAll = 12, mrNoToAll = 13,
                       mrYesToAll = 14;

// Windows message-box flags and results.
constexpr unsigned MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
                   MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONERROR = 0x10,
                   MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
                   MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40,
                   MB_DEFBUTTON2 = 0x100;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2, mbCancel = 1u << 3,
                         mbAbort = 1u << 4, mbRetry = 1u << 5, mbIgnore = 1u << 6,
                         mbAll = 1u << 7, mbNoToAll = 1u << 8, mbYesToAll = 1u << 9,
                         mbHelp = 1u << 10, mbClose = 1u << 11;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo, mbYesNoCancel = mbYes | mbNo | mbCancel,
                         mbOKCancel = mbOK | mbCancel,
                         mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// The modal result a button gives.
TModalResult ButtonResult(TMsgDlgButtons button);
std::string MsgDlgTypeName(TMsgDlgType t);   // "Warning", "Error"...
std::string ButtonsText(TMsgDlgButtons b);   // "Yes/No/Cancel"

struct TShownMessage {
  std::string Text;
  std::string Caption;
  TMsgDlgType Kind = TMsgDlgType::mtCustom;
  TMsgDlgButtons Buttons = mbOK;
  TModalResult Result = mrNone;
  std::vector<std::string> ButtonCaptions;  // MessageDlg: one per button, in ButtonsText order
  std::string Origin;  // "MessageDlg", "MessageBox", "ShowMessage"
};

// A fault of the test or script driving the forms (not an application error).
class EUiScriptError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class EUnscriptedDialog : public EUiScriptError {
 public:
  using EUiScriptError::EUiScriptError;
};

class TMessageResponder {
 public:
  // Answers, in order, to the next questions. A scripted answer that is not one of the
  // question's buttons raises EUnscriptedDialog.
  void Enqueue(TModalResult answer) { answers_.push_back(answer); }
  void SetDefaultAnswer(std::optional<TModalResult> a) { default_ = a; }
  size_t PendingAnswers() const { return answers_.size(); }

  // Records the message and returns its answer.
  TModalResult Answer(TShownMessage msg);
  const std::vector<TShownMessage>& Shown() const { return shown_; }
  void ClearShown() { shown_.clear(); }

  // File dialogs: a path to choose, or std::nullopt for Cancel.
  void EnqueueFile(std::optional<std::string> path) { files_.push_back(std::move(path)); }
  std::optional<std::string> AnswerFileDialog(const std::string& dialogName);
  size_t PendingFiles() const { return files_.size(); }

  void Reset();

 private:
  std::deque<TModalResult> answers_;
  std::optional<TModalResult> default_;
  std::vector<TShownMessage> shown_;
  std::deque<std::optional<std::string>> files_;
};

// The platform's dialogs; they use the current application's responder and captions.
TModalResult MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpCtx = 0);
void ShowMessage(const std::string& msg);

enum class TOpenOption { ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofPathMustExist,
                         ofFileMustExist, ofAllowMultiSelect, ofEnableSizing };

// Execute asks the application's responder for a path (scripted by the UI driver).
class TOpenDialog : public TComponent {
 public:
  using TComponent::TComponent;
  VCL_CLASS_NAME(TOpenDialog)
  std::string FileName;
  std::string Filter;
  std::string DefaultExt;
  std::string InitialDir;
  std::string Title;
  int FilterIndex = 1;
  // True with FileName set when a path was chosen; false on Cancel.
  virtual bool Execute();
};

class TSaveDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;
  VCL_CLASS_NAME(TSaveDialog)
};
