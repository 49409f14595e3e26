// TDatabase and the session registry: a named connection that queries find by DatabaseName.
//
// A TDatabase either logs on by itself (SetConnected(true) with its Params; AfterConnect runs)
// or attaches to a connection opened elsewhere (SetHandle; no AfterConnect, and closing only
// detaches - the owner of the connection keeps it). Names are matched ignoring case.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/strings.h"
#include "platform/db/driver.h"

class TDataSet;
class TDatabase;

class TSession {
 public:
  // The database registered under the name (ignoring case), or nullptr.
  TDatabase* FindDatabase(const std::string& name) const;
  // As FindDatabase, raising EDatabaseError "Database 'X' not found" when absent.
  TDatabase* OpenDatabase(const std::string& name) const;
  const std::vector<TDatabase*>& Databases() const { return databases_; }

 private:
  friend class TDatabase;
  std::vector<TDatabase*> databases_;
};

// The default session.
TSession& Session();

class TDatabase : public TComponent {
 public:
  explicit TDatabase(TComponent* owner = nullptr);
  ~TDatabase() override;
  std::string ClassName() const override { return "TDatabase"; }

  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const std::string& name);
  // Another value, unique among all databases, whenever the name is set: a dataset that found
  // the database by name need not compare the names again while it stays.
  uint64_t NameMark() const { return nameMark_; }
  const std::string& DriverName() const { return driverName_; }
  void SetDriverName(std::string n) { driverName_ = std::move(n); }
  bool LoginPrompt() const { return loginPrompt_; }
  void SetLoginPrompt(bool v) { loginPrompt_ = v; }
  // Connection parameters NAME=VALUE; a name read takes its first line.
  TStrings& Params() { return params_; }

  bool Connected() const { return conn_ != nullptr; }
  // true: logs on by itself from Params (PATH = the database file, ":memory:" when absent;
  // USER NAME = the session user), then runs AfterConnect. A failing AfterConnect leaves the
  // database closed and raises. false: same as Close.
  void SetConnected(bool v);
  void Open() { SetConnected(true); }
  // Closes every dataset attached to it, then drops the connection (an attached one is only
  // detached).
  void Close();
  void CloseDataSets();

  // The connection in use (nullptr when closed). Setting attaches to it without logging on;
  // setting nullptr detaches.
  std::shared_ptr<db::Connection> Handle() const { return conn_; }
  void SetHandle(std::shared_ptr<db::Connection> conn);

  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const;

  // Raises EDatabaseError "Database 'X' is not connected" when closed.
  db::Connection& Connection() const;

  std::function<void(TDatabase*)> AfterConnect, BeforeConnect, AfterDisconnect, BeforeDisconnect;

  // How a logon of its own opens the connection from Params. The default opens SQLite at PATH;
  // a host sets one that also registers its packages on the new session.
  using ConnectionFactory = std::function<std::shared_ptr<db::Connection>(const TStrings& params)>;
  static void SetConnectionFactory(ConnectionFactory factory);

  // Datasets register while open so that Close can close them.
  void RegisterDataSet(TDataSet* ds);
  void UnregisterDataSet(TDataSet* ds);
  int DataSetCount() const { return static_cast<int>(dataSets_.size()); }
  TDataSet* DataSets(int i) const { return dataSets_.at(static_cast<size_t>(i)); }

 private:
  std::string databaseName_;
  uint64_t nameMark_;
  std::string driverName_;
  bool loginPrompt_ = false;
  TStrings params_;
  std::shared_ptr<db::Connection> conn_;
  std::vector<TDataSet*> dataSets_;
};
