/*
 * Keeps each TDatabase in the session's list from constructor to destructor, so that datasets can
 * find it by name, and manages its connection. conn_ alone decides whether a database is
 * connected: a logon or SetHandle fills it, Close empties it. The session and the datasets are
 * held as plain pointers, so objects must leave these lists before they die.
 */
#include "platform/db/database.h"

#include <algorithm>
#include <atomic>

#include "platform/core/exceptions.h"
#include "platform/core/text.h"
#include "platform/db/dataset.h"

namespace {
TDatabase::ConnectionFactory& Factory() {
  static TDatabase::ConnectionFactory factory;
  return factory;
}
}  // namespace

void TDatabase::SetConnectionFactory(ConnectionFactory factory) { Factory() = std::move(factory); }

TSession& Session() {
  static TSession session;
  return session;
}

TDatabase* TSession::FindDatabase(const std::string& name) const {
  if (name.empty()) return nullptr;
  // With duplicate names the database created first wins.
  for (TDatabase* d : databases_)
    if (SameText(d->DatabaseName(), name)) return d;
  return nullptr;
}

TDatabase* TSession::OpenDatabase(const std::string& name) const {
  TDatabase* d = FindDatabase(name);
  if (!d) throw EDatabaseError("Database '" + name + "' not found");
  if (!d->Connected()) d->Open();
  return d;
}

namespace {
uint64_t NewNameMark() {
  // The first mark is 1, so 0 is never handed out; the atomic counter keeps marks distinct across
  // threads.
  static std::atomic<uint64_t> last{0};
  return ++last;
}
}  // namespace

TDatabase::TDatabase(TComponent* owner) : TComponent(owner), nameMark_(NewNameMark()) {
  Session().databases_.push_back(this);
}

TDatabase::~TDatabase() {
  // Loops over a copy because UnregisterDataSet erases from dataSets_. The datasets are detached
  // here, not closed, and no disconnect handler runs.
  for (TDataSet* ds : std::vector<TDataSet*>(dataSets_)) UnregisterDataSet(ds);
  conn_.reset();
  auto& v = Session().databases_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void TDatabase::SetDatabaseName(const std::string& name) {
  // The comparison is exact, so while connected even a change of letter case raises.
  if (Connected() && name != databaseName_) throw EDatabaseError("Cannot change the name of a connected database");
  databaseName_ = name;
  nameMark_ = NewNameMark();
}

void TDatabase::SetConnected(bool v) {
  if (!v) {
    Close();
    return;
  }
  if (conn_) return;
  if (BeforeConnect) BeforeConnect(this);
  std::shared_ptr<db::Connection> conn;
  if (Factory()) {
    conn = Factory()(params_);
  } else {
    std::string path = params_.Values("PATH");
    // SERVER NAME is the fallback before an in-memory database is opened.
    if (path.empty()) path = params_.Values("SERVER NAME");
    if (path.empty()) path = ":memory:";
    conn = db::OpenSqlite(path);
  }
  if (!conn) throw EDatabaseError("Database '" + databaseName_ + "': no connection could be opened");
  std::string user = params_.Values("USER NAME");
  if (!user.empty()) conn->SetUser(user);
  // Set before AfterConnect runs, so the handler can already use Connection().
  conn_ = std::move(conn);
  // Only a logon of its own runs the connect handler; attaching a handle never does.
  if (AfterConnect) {
    try {
      AfterConnect(this);
    } catch (...) {
      // Datasets the handler opened must close while the connection still exists; the disconnect
      // handlers do not run on this path.
      CloseDataSets();
      conn_.reset();
      throw;
    }
  }
}

void TDatabase::CloseDataSets() {
  for (TDataSet* ds : std::vector<TDataSet*>(dataSets_)) ds->Close();
}

void TDatabase::Close() {
  if (!conn_) return;
  if (BeforeDisconnect) BeforeDisconnect(this);
  // Datasets close while conn_ is still set; by the time AfterDisconnect runs, Connected() is
  // false.
  CloseDataSets();
  conn_.reset();  // an attached connection lives on with its owner
  if (AfterDisconnect) AfterDisconnect(this);
}

void TDatabase::SetHandle(std::shared_ptr<db::Connection> conn) {
  if (conn == conn_) return;
  // Replacing a connection goes through the full Close, handlers included; passing the current one
  // changes nothing.
  if (conn_) Close();
  conn_ = std::move(conn);
}

db::Connection& TDatabase::Connection() const {
  if (!conn_) throw EDatabaseError("Database '" + databaseName_ + "' is not connected");
  return *conn_;
}

void TDatabase::StartTransaction() { Connection().StartTransaction(); }
void TDatabase::Commit() { Connection().Commit(); }
void TDatabase::Rollback() { Connection().Rollback(); }
bool TDatabase::InTransaction() const { return conn_ && conn_->InTransaction(); }

void TDatabase::RegisterDataSet(TDataSet* ds) {
  if (std::find(dataSets_.begin(), dataSets_.end(), ds) == dataSets_.end()) dataSets_.push_back(ds);
}
void TDatabase::UnregisterDataSet(TDataSet* ds) {
  dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), ds), dataSets_.end());
}
