// A fresh application object per test, installed as the current one, with a UI driver.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/ui_driver.h"

class VclTest : public ::testing::Test {
 protected:
  VclTest() : app_(std::make_unique<TApplication>()) {
    TApplication::SetCurrent(app_.get());
    ui_ = std::make_unique<TUiDriver>(*app_);
  }
  ~VclTest() override {
    ui_.reset();
    app_.reset();
    TApplication::SetCurrent(nullptr);
  }
  TApplication& app() { return *app_; }
  TUiDriver& ui() { return *ui_; }

  std::vector<std::string> log;
  // Handlers that append "<what> <sender name>" to the log.
  TNotifyEvent Logger(const std::string& what) {
    return [this, what](TComponent* s) { log.push_back(what + " " + s->Name()); };
  }

 private:
  std::unique_ptr<TApplication> app_;
  std::unique_ptr<TUiDriver> ui_;
};
