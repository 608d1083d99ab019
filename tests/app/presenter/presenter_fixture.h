#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/presenter/form1_presenter.h"
#include "link/upload.h"
#include "fake_port.h"
#include "fake_view.h"
#include "test_page.h"

// A presenter over the fake view, a fake port and settings in memory.
class PresenterTest : public testing::Test {
 protected:
  // The presenter over the fake view, created as a window is: FormCreate
  // right away.
  TForm1Presenter& Create() {
    presenter_ = std::make_unique<TForm1Presenter>(
        view_, Services(), OpenUnifontGlyphSource(), store_, kSettingsFileName,
        [this](const std::string& line) { console_.push_back(line); });
    presenter_->FormCreate();
    return *presenter_;
  }

  // Ports that record into port_, or none when opens_ is false.
  TUploadServices Services() {
    return {[this](int port) -> std::unique_ptr<TPanelPort> {
              portsAsked_.push_back(port);
              log_.push_back("open");
              if (!opens_) return nullptr;
              return std::make_unique<TFakePort>(port_, failingCall_, failure_);
            },
            [this] { return clock_; }, [](int) {}};
  }

  std::string& Ini() { return store_.files[kSettingsFileName]; }

  // Drops what happened so far, for a test about what comes next.
  void Forget() {
    log_.clear();
    view_.boxes.clear();
  }

  TCallLog log_;
  std::vector<std::string> console_;  // the lines for standard error
  TFakeView view_{log_};
  TMemoryStore store_{log_};
  std::unique_ptr<TForm1Presenter> presenter_;
  std::shared_ptr<TPortLog> port_ = std::make_shared<TPortLog>();
  std::vector<int> portsAsked_;
  bool opens_ = true;
  int failingCall_ = -1;
  std::string failure_ = TFakePort::kFailure;
  TClockReading clock_ = At(2024, 3, 17, 9, 30, 15);  // a Sunday
};
