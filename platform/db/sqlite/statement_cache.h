// A session's prepared statements and the caches that keep them. Each distinct text is
// translated once and prepared once (CachedText, an LRU keyed by the text); later runs reset,
// rebind and reuse the prepared statement, as a screen reopens the same query for every row it
// shows. A statement also keeps the buffers of its last cursor, so a query reopened again and
// again reads into storage it holds already. Statements are used by one thread at a time (their
// session's); `busy` marks one a cursor or a running routine holds, which is never shared.
#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/variant.h"
#include "platform/db/driver.h"
#include "platform/db/sqlite/binding.h"
#include "platform/db/sqlite/oracle_dialect.h"

#pragma GCC visibility push(hidden)
namespace db::sqlite::internal {

struct Stmt {
  sqlite3_stmt* st = nullptr;
  bool busy = false;
  bool readonly = true;                 // writes nothing (sqlite3_stmt_readonly, fixed by the text)
  std::vector<std::string> paramNames;  // by index - 1, without the colon
  std::vector<oracle::ValueRule> rules;         // by index - 1; empty when none
  std::vector<BindSlot> slots;                  // by index - 1, worked out from `rules`
  std::vector<oracle::ColumnType::Kind> kinds;  // result kinds from the translation, or empty
  std::vector<ColumnInfo> declared;     // Unknown type for expressions
  std::vector<size_t> undecided;        // the columns of `declared` of Unknown type
  int reprepares = 0;                   // SQLite's count when `declared` was read
  uint64_t shape = 0;                   // names `declared`: a new one whenever it is read
  std::string text;                     // the statement as the caller wrote it, for messages
  // A cursor's buffers, kept for the statement's next run: its list of rows, emptied row
  // buffers, its columns.
  std::vector<std::vector<Variant>> spareRows;
  std::vector<std::vector<Variant>> spareBuffers;
  std::vector<ColumnInfo> spareColumns;
  uint64_t spareShape = 0;  // of spareColumns, when they are `declared` unchanged
  ~Stmt() { sqlite3_finalize(st); }
};
using StmtPtr = std::shared_ptr<Stmt>;

template <class V>
class Lru {
 public:
  explicit Lru(size_t capacity) : capacity_(capacity ? capacity : 1) {}
  V* Find(const std::string& key) {
    // A statement run again and again (a reopened query) skips the hash.
    if (last_ && last_->first.size() == key.size() && last_->first == key) return &last_->second;
    return Look(key);
  }
  [[gnu::noinline]] V* Look(const std::string& key) {
    auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    if (it->second != list_.begin()) list_.splice(list_.begin(), list_, it->second);
    last_ = &*it->second;
    return &it->second->second;
  }
  V& Put(const std::string& key, V value) {
    last_ = nullptr;
    list_.emplace_front(key, std::move(value));
    map_[key] = list_.begin();
    while (list_.size() > capacity_) {
      map_.erase(list_.back().first);
      list_.pop_back();
    }
    return list_.front().second;
  }
  void Clear() {
    last_ = nullptr;
    map_.clear();
    list_.clear();
  }

 private:
  size_t capacity_;
  std::pair<std::string, V>* last_ = nullptr;  // the entry found last (list nodes stay put)
  std::list<std::pair<std::string, V>> list_;
  std::unordered_map<std::string, typename std::list<std::pair<std::string, V>>::iterator> map_;
};

struct CachedText {
  std::shared_ptr<const oracle::Program> program;
  StmtPtr stmt;                        // single statements only
  std::vector<std::string> sequences;  // drawn from by a single statement (NEXTVAL)
  bool ddl = false;                    // changes the schema
};

// Reads the columns the statement gives, with their declared types (again whenever the engine
// prepared the text anew after a schema change).
void Describe(Stmt& s);

// Generations of the translated texts, unique among all sessions (one may open where another was).
uint64_t NewGeneration();

}  // namespace db::sqlite::internal
#pragma GCC visibility pop
