// Programs and the translator's shared bookkeeping: parameters, bindings, failures.
#include "platform/core/exceptions.h"
#include "platform/db/oracle/translator.h"

namespace db::oracle {

// Both halves are upper-cased, so spellings that differ only in case share one key.
std::string MangleTableName(const std::string& schema, const std::string& name) {
  return detail::UpperAscii(schema) + "__" + detail::UpperAscii(name);
}

namespace detail {
namespace {

class StatementProgram final : public Program {
 public:
  explicit StatementProgram(TranslatedStatement st) : st_(std::move(st)) {}
  bool IsBlock() const override { return false; }
  // The reference points into the program and is valid only while the program lives.
  const TranslatedStatement& Statement() const override { return st_; }
  void Run(Executor& ex, const std::function<Variant(const std::string&)>& param) const override {
    ex.Run(st_, param);
  }

 private:
  TranslatedStatement st_;
};

class MultiProgram final : public Program {
 public:
  explicit MultiProgram(std::vector<TranslatedStatement> list) : list_(std::move(list)) {}
  bool IsBlock() const override { return true; }
  // Callers must test IsBlock() before asking for the statement, as a script throws here.
  const TranslatedStatement& Statement() const override { throw EDatabaseError("A script has no single statement"); }
  void Run(Executor& ex, const std::function<Variant(const std::string&)>& param) const override {
    // Runs in list order with the same `param` for each; an exception ends the loop and the later
    // statements do not run.
    for (const auto& st : list_) ex.Run(st, param);
  }

 private:
  std::vector<TranslatedStatement> list_;
};

}  // namespace

std::shared_ptr<const Program> MakeStatementProgram(TranslatedStatement st) {
  return std::make_shared<StatementProgram>(std::move(st));
}

std::shared_ptr<const Program> MakeScriptProgram(std::vector<TranslatedStatement> list) {
  return std::make_shared<MultiProgram>(std::move(list));
}

[[noreturn]] void Translator::Fail(const std::string& construct) const {
  throw EDatabaseError("Unsupported Oracle construct \"" + construct + "\" in statement: " + sql_);
}

// The first spelling wins: :Id followed by :ID returns ":Id" both times and adds one entry to
// params_.
std::string Translator::ParamRef(const std::string& spelled) {
  const std::string key = UpperAscii(spelled);
  auto it = paramSpelling_.find(key);
  if (it == paramSpelling_.end()) {
    it = paramSpelling_.emplace(key, spelled).first;
    params_.push_back(spelled);
  }
  return ":" + it->second;
}

// A later binding under the same name replaces the earlier one. TakeStatement does not clear
// bindings_, so they outlast the statement.
std::string Translator::BindingRef(const std::string& name, Binding b) {
  bindings_[name] = std::move(b);
  return ParamRef(name);
}

// Call it once the statement's text is complete: it hands over what ParamRef and the typing
// gathered and resets it for the next statement.
TranslatedStatement Translator::TakeStatement(std::string sql) {
  TranslatedStatement st{std::move(sql), std::move(params_), {}, std::move(resultKinds_), locks_};
  locks_ = false;
  if (!rules_.empty()) {
    // Keeps rules aligned with params. With params a and b and a rule for B only, the first entry
    // stays a default rule (kind Other, no store). A parameter with conflicting rules also keeps
    // the default.
    st.rules.resize(st.params.size());
    for (size_t i = 0; i < st.params.size(); ++i) {
      const std::string key = UpperAscii(st.params[i]);
      auto r = rules_.find(key);
      if (r != rules_.end() && !ruleConflicts_.count(key)) st.rules[i] = r->second;
    }
  }
  // Moved-from vectors have no guaranteed content, so they are cleared explicitly along with the
  // maps.
  params_.clear();
  paramSpelling_.clear();
  rules_.clear();
  ruleConflicts_.clear();
  resultKinds_.clear();
  return st;
}

}  // namespace detail
}  // namespace db::oracle
