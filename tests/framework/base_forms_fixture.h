// Fixture of the base-form tests: a fresh application object with a UI driver, an in-memory
// host database attached as "Data_Base", Brazilian format settings and a pinned clock.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hostdb/hostdb.h"
#include "platform/core/datetime.h"
#include "platform/core/format.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/ui_driver.h"

class BaseFormsTest : public ::testing::Test {
 protected:
  // The application is made current first, and the driver is then built on it. The clock stands at
  // 14 March 2025, 10:00, so date-dependent results repeat.
  BaseFormsTest() : app_(std::make_unique<TApplication>()) {
    TApplication::SetCurrent(app_.get());
    ui_ = std::make_unique<TUiDriver>(*app_);
    FormatSettings() = TFormatSettings::Brazilian();
    Clock::Pin(EncodeDate(2025, 3, 14) + EncodeTime(10, 0, 0, 0));
    conn_ = hostdb::OpenMemory();
    database_ = std::make_unique<TDatabase>(nullptr);
    database_->SetDatabaseName("Data_Base");
    // The forms and the helpers below share one connection, so Exec and Scalar also see rows not
    // yet committed. A test that wants proof of a commit must check InTransaction as well.
    database_->SetHandle(conn_);
  }
  // The driver goes before the application it refers to, and the application, with the forms and
  // queries it owns, before the database they use.
  ~BaseFormsTest() override {
    ui_.reset();
    app_.reset();
    database_.reset();
    TApplication::SetCurrent(nullptr);
    Clock::Unpin();
  }

  TApplication& app() { return *app_; }
  TUiDriver& ui() { return *ui_; }
  TDatabase& database() { return *database_; }
  db::Connection& conn() { return *conn_; }

  db::ResultSet Exec(const std::string& sql, const std::vector<db::BoundParam>& params = {}) {
    return conn_->Execute(sql, params);
  }
  Variant Scalar(const std::string& sql, const std::vector<db::BoundParam>& params = {}) {
    db::ResultSet rs = conn_->Execute(sql, params);
    // The first column of the first row, or Null when the query finds nothing.
    return rs.rows.empty() ? Variant::Null() : rs.rows[0][0];
  }
  // Denies the user's rights on every screen (1 = denied).
  void Direitos(int noInsert, int noUpdate, int noDelete) {
    // Replaces the earlier rights with a single row for the connected user: Direitos(0, 1, 0)
    // denies only updating, and three zeros lift the denial.
    Exec("DELETE ORVAN.PERMISSAO_TELA");
    Exec("INSERT INTO ORVAN.PERMISSAO_TELA (ID_PERMISSAO_TELA, USUARIO, NO_INSERT, NO_UPDATE, "
         "NO_DELETE) VALUES (1, :U, :I, :A, :E)",
         {{"U", Variant(conn_->User())}, {"I", Variant(noInsert)}, {"A", Variant(noUpdate)},
          {"E", Variant(noDelete)}});
  }

 private:
  std::unique_ptr<TApplication> app_;
  std::unique_ptr<TUiDriver> ui_;
  std::shared_ptr<db::Connection> conn_;
  std::unique_ptr<TDatabase> database_;
};
