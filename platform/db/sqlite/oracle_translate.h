// The SQLite emitter of the Oracle dialect: the shared translator (platform/db/oracle) writing
// SQLite text. Internal to the SQLite dialect layer (oracle_*.cc).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/db/oracle/translator.h"
#include "platform/db/sqlite/oracle_dialect.h"

namespace db::oracle::detail {

struct Item;

class SqliteTranslator final : public Translator {
 public:
  using Translator::Translator;

  std::shared_ptr<const Program> TranslateText() override;
  // Emits one parenthesis level (after its structural rewrites) as SQLite text.
  std::string Emit(Nodes l) override;
  std::string RoutineCall(const std::string& dotted) const override { return MangleRoutineName(dotted); }

 private:
  std::shared_ptr<const Program> TranslateTrigger(Nodes& l, size_t nameAt, bool orReplace);
  std::shared_ptr<const Program> TranslateSequenceDdl(const Nodes& l, size_t nameAt, bool create);
  size_t EmitIdent(const Nodes& l, size_t i, std::vector<Item>& items, std::string& prefix, std::string& lastWord);
  std::string EmitCast(const Nodes& args);
  std::string EmitTrim(const Nodes& args);
};

}  // namespace db::oracle::detail
