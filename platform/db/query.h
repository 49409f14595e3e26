// TQuery (a statement on a named database, with parameters), TUpdateSQL (the statements that
// write a query's cached changes) and TClientDataSet (rows in memory only).
//
// TQuery: the SQL text is kept as written (host dialect); its parameters (":NAME", ":1") are
// found outside literals and comments, one TParam per distinct name (ignoring case). Changing
// the text closes the query and rebuilds the parameter list, keeping values of names that
// remain. Parameters not set take their value from the same-named field of the master
// (DataSource); the detail reopens when the master scrolls. Open runs the statement and fetches
// its rows as the dataset asks for them (see TDataSet).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/strings.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"

class TUpdateSQL;

class TQuery : public TDataSet {
 public:
  explicit TQuery(TComponent* owner = nullptr);
  ~TQuery() override;
  std::string ClassName() const override { return "TQuery"; }

  TStrings& SQL();
  const TStrings& SQL() const;
  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const std::string& name);
  TDatabase* Database() const;  // looked up in Session(); nullptr when unknown

  TParams& Params();
  TParam& ParamByName(const std::string& name) { return Params().ParamByName(name); }
  int ParamCount() { return Params().Count(); }

  void Prepare();
  void UnPrepare() { prepared_ = false; }
  bool Prepared() const { return prepared_; }
  // Runs the text (DML, DDL or an anonymous block) without opening a result.
  void ExecSQL();
  int64_t RowsAffected() const { return rowsAffected_; }

  // Master for parameters (master-detail).
  TDataSource* DataSource() const { return masterSource_; }
  void SetDataSource(TDataSource* ds);

  TUpdateSQL* UpdateObject() const { return updateObject_; }
  void SetUpdateObject(TUpdateSQL* u);

  // The text sent (SQL lines joined with CR LF).
  std::string Text() const;

 protected:
  void InternalOpen(std::vector<db::ColumnInfo>& columns) override;
  bool InternalFetch(std::vector<Variant>& row) override;
  void InternalClose() override {
    if (cursor_ && !cursor_->Park()) cursor_.reset();
  }
  void ApplyRecord(const Row& row, TUpdateKind kind) override;
  db::TransactionMarkPtr ApplyTransaction() override;
  void MasterChanged() override;
  void Notification(TComponent* c, TOperation op) override;

 private:
  class SqlLines;
  class MasterLink;
  void sqlChanged();
  void syncParams();
  void attachTo(TDatabase* d);
  const std::vector<db::BoundParam>& boundParams();
  db::Connection& connection();

  std::unique_ptr<SqlLines> sql_;
  std::string databaseName_;
  TParams params_;
  std::vector<std::string> parsedLines_;
  std::string text_;
  TDatabase* registeredDb_ = nullptr;
  uint64_t nameMark_ = 0;  // of registeredDb_ when it was found by databaseName_
  bool parsed_ = false;
  bool prepared_ = false;
  int64_t rowsAffected_ = 0;
  TDataSource* masterSource_ = nullptr;
  std::unique_ptr<MasterLink> masterLink_;
  TUpdateSQL* updateObject_ = nullptr;
  std::vector<db::BoundParam> bindBuf_;
  std::unique_ptr<db::Cursor> cursor_;  // the open statement's rows; parked while closed
  std::unique_ptr<db::StatementHandle> kept_;  // the engine's statement of ExecSQL, run again
};

class TUpdateSQL : public TComponent {
 public:
  explicit TUpdateSQL(TComponent* owner = nullptr) : TComponent(owner) {}
  std::string ClassName() const override { return "TUpdateSQL"; }

  TStrings& InsertSQL() { return insertSQL_; }
  TStrings& ModifySQL() { return modifySQL_; }
  TStrings& DeleteSQL() { return deleteSQL_; }
  TStrings& SQL(TUpdateKind kind);

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* ds) { dataSet_ = ds; }

  // Runs the statement of `kind` for one row: ":FIELD" takes the new value of the field,
  // ":OLD_FIELD" its old value. An empty statement, or one that is only comments, does nothing.
  void Apply(TUpdateKind kind, db::Connection& conn, const std::vector<std::unique_ptr<TField>>& fields,
             const std::vector<Variant>& newValues, const std::vector<Variant>& oldValues);

 private:
  TStrings insertSQL_, modifySQL_, deleteSQL_;
  TDataSet* dataSet_ = nullptr;
};

class TClientDataSet : public TDataSet {
 public:
  explicit TClientDataSet(TComponent* owner = nullptr) : TDataSet(owner) {}
  std::string ClassName() const override { return "TClientDataSet"; }

  TFieldDefs& FieldDefs() { return fieldDefs_; }
  // Builds the fields from FieldDefs and opens empty.
  void CreateDataSet();
  // Removes every row (the dataset stays open).
  void EmptyDataSet();

 protected:
  void InternalOpen(std::vector<db::ColumnInfo>& columns) override;

 private:
  TFieldDefs fieldDefs_;
  bool created_ = false;
};
