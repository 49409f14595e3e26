/*
 * Answers message boxes and file dialogs from queues filled in advance, so no window is needed.
 * Each box is packed into a record holding its text, caption and buttons, then handed to the
 * current application's responder, which picks an answer, stores the record and returns the
 * result. One button table gives the names, their order and the set of allowed answers, so all
 * three agree.
 */
#include "platform/vcl/dialogs.h"

#include <algorithm>

#include "platform/vcl/forms.h"

namespace {

// The order here is the order of names in ButtonsText and of captions in MessageDlg, whatever
// order the caller combined the flags in: mbNo | mbYes reads "Yes/No".
constexpr std::pair<TMsgDlgButtons, const char*> kButtonNames[] = {
    {mbYes, "Yes"},     {mbNo, "No"},         {mbOK, "OK"},           {mbCancel, "Cancel"},
    {mbAbort, "Abort"}, {mbRetry, "Retry"},   {mbIgnore, "Ignore"},   {mbAll, "All"},
    {mbNoToAll, "NoToAll"}, {mbYesToAll, "YesToAll"}, {mbHelp, "Help"}, {mbClose, "Close"}};

std::string ResultName(TModalResult r) {
  for (const auto& [b, name] : kButtonNames)
    if (ButtonResult(b) == r) return name;
  return std::to_string(r);
}

std::string Describe(const TShownMessage& m) {
  return MsgDlgTypeName(m.Kind) + " box \"" + m.Text + "\" (caption \"" + m.Caption +
         "\", buttons " + ButtonsText(m.Buttons) + ")";
}

}  // namespace

TModalResult ButtonResult(TMsgDlgButtons button) {
  switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbClose: return mrClose;
    default: return mrNone;
  }
}

std::string MsgDlgTypeName(TMsgDlgType t) {
  switch (t) {
    case TMsgDlgType::mtWarning: return "Warning";
    case TMsgDlgType::mtError: return "Error";
    case TMsgDlgType::mtInformation: return "Information";
    case TMsgDlgType::mtConfirmation: return "Confirmation";
    default: return "Message";
  }
}

std::string ButtonsText(TMsgDlgButtons b) {
  std::string out;
  for (const auto& [bit, name] : kButtonNames)
    if (b & bit) out += (out.empty() ? "" : "/") + std::string(name);
  return out;
}

TModalResult TMessageResponder::Answer(TShownMessage msg) {
  std::vector<TModalResult> allowed;
  // Help is left out because it does not close a box: Yes, No and Help allow mrYes and mrNo. A box
  // left with no button can still be acknowledged with mrOk.
  for (const auto& [bit, name] : kButtonNames)
    if ((msg.Buttons & bit) && bit != mbHelp) allowed.push_back(ButtonResult(bit));
  if (allowed.empty()) allowed.push_back(mrOk);
  TModalResult answer;
  if (allowed.size() == 1) {
    // This comes before the queue is looked at, so plain notices never use up an answer meant for
    // a later question.
    answer = allowed.front();  // nothing to choose: the user can only acknowledge it
  } else if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  } else if (default_) {
    answer = *default_;
  } else {
    // The box is recorded before raising, with its Result still mrNone, so Shown() includes the
    // question that failed.
    shown_.push_back(msg);
    throw EUnscriptedDialog("Unscripted question: " + Describe(msg) +
                            "; enqueue an answer before the action that asks it");
  }
  // Default answers are checked here as well as queued ones. A refused queued answer has already
  // been taken off the queue.
  if (std::find(allowed.begin(), allowed.end(), answer) == allowed.end()) {
    shown_.push_back(msg);
    throw EUnscriptedDialog("Scripted answer " + ResultName(answer) + " is not a button of " +
                            Describe(msg));
  }
  msg.Result = answer;
  shown_.push_back(std::move(msg));
  return answer;
}

std::optional<std::string> TMessageResponder::AnswerFileDialog(const std::string& dialogName) {
  // An empty queue is an error, unlike a queued nullopt, which is the user's Cancel.
  if (files_.empty())
    throw EUnscriptedDialog("Unscripted file dialog '" + dialogName +
                            "'; enqueue a file (or a cancel) before the action that opens it");
  auto f = std::move(files_.front());
  files_.pop_front();
  return f;
}

void TMessageResponder::Reset() {
  answers_.clear();
  default_.reset();
  shown_.clear();
  files_.clear();
}

TModalResult MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int) {
  TApplication& app = Application();
  TShownMessage m;
  m.Text = msg;
  // Custom boxes have no caption of their own kind and show the application's title.
  m.Caption = type == TMsgDlgType::mtCustom ? app.Title() : app.DialogCaption(type);
  m.Kind = type;
  m.Buttons = buttons;
  for (const auto& [bit, name] : kButtonNames)
    if (buttons & bit) {
      std::string c = app.ButtonCaption(bit);
      // A button without a caption set in the application falls back to its name from the table.
      m.ButtonCaptions.push_back(c.empty() ? name : c);
    }
  m.Origin = "MessageDlg";
  return app.Responder().Answer(std::move(m));
}

void ShowMessage(const std::string& msg) {
  TApplication& app = Application();
  TShownMessage m;
  m.Text = msg;
  m.Caption = app.Title();
  m.Kind = TMsgDlgType::mtCustom;
  m.Buttons = mbOK;
  m.Origin = "ShowMessage";
  app.Responder().Answer(std::move(m));
}

bool TOpenDialog::Execute() {
  auto path = Application().Responder().AnswerFileDialog(Name());
  // Cancel leaves FileName as it was.
  if (!path) return false;
  FileName = *path;
  return true;
}
