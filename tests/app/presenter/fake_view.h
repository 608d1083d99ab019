#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/presenter/form1_presenter.h"
#include "app/presenter/form1_view.h"
#include "app/presenter/spin_position.h"
#include "panel/page_canvas.h"
#include "os/io_error.h"
#include "os/file_store.h"

// The order of what the view and the store were asked to do, one line per
// call: "speed 0", "picture", "read zhiban.ini", "box", "busy", "idle", ...
using TCallLog = std::vector<std::string>;

// TForm1's controls as plain values, behaving as the Part's controls do:
// Edit1 holds text, the spin control a position it takes from that text
// when asked; selecting a speed entry shows its text.
class TFakeView final : public TForm1View {
 public:
  explicit TFakeView(TCallLog& log) : log_(log) {}

  std::array<std::u16string, TDutyRoster::kLines> lines;
  struct TCut {
    int cutAt = -2;  // -2: never marked
    std::u16string note;
  };
  std::array<TCut, TDutyRoster::kLines> cuts;
  std::u16string edit1 = u"0";
  mutable int position = 1;
  int speedChoice = -1;
  std::u16string speedText;
  std::u16string caption = kForm1Caption;
  std::vector<std::uint8_t> picture;                               // RGB bytes of the canvas last shown
  std::u16string pictureDescription;                               // and what it said it shows
  std::vector<std::pair<std::u16string, std::u16string>> boxes;    // caption, text
  std::vector<std::pair<std::u16string, std::u16string>> notices;  // the same, with the information icon
  bool busy = false;
  bool endsTextAtNul = false;  // as the Windows edit does

  std::u16string RosterLineText(int index) const override { return lines.at(index); }
  void SetRosterLineText(int index, const std::u16string& text) override {
    lines.at(index) = endsTextAtNul ? text.substr(0, text.find(u'\0')) : text;
  }
  void ShowPanelCut(int index, int cutAt, const std::u16string& note) override {
    cuts.at(index) = {cutAt, note};
  }
  int PortPosition() const override {
    position = SpinPosition(edit1, position, TLinkSettings::kMinPort, TLinkSettings::kMaxPort);
    return position;
  }
  void SetPortPosition(int p) override {
    position = std::clamp(p, TLinkSettings::kMinPort, TLinkSettings::kMaxPort);
    edit1 = std::u16string(1, static_cast<char16_t>(u'0' + position));
  }
  int SpeedChoice() const override { return speedChoice; }
  void SelectSpeed(int index) override {
    const auto& entries = TForm1Presenter::SpeedEntries();
    const bool inList = index >= 0 && index < static_cast<int>(entries.size());
    speedChoice = inList ? index : -1;
    speedText = inList ? entries[index] : u"";
    log_.push_back("speed " + std::to_string(index));
  }
  std::u16string SpeedText() const override { return speedText; }
  void SetSpeedText(const std::u16string& text) override { speedText = text; }
  void SetCaption(const std::u16string& text) override { caption = text; }
  void ShowPicture(const TPageCanvas& canvas, const std::u16string& description) override {
    picture.assign(canvas.Bits(), canvas.Bits() + TPageCanvas::kBytesPerLine * TPageCanvas::kHeight);
    pictureDescription = description;
    log_.push_back("picture");
  }
  void ShowErrorBox(const std::u16string& boxCaption, const std::u16string& text) override {
    boxes.emplace_back(boxCaption, text);
    log_.push_back("box");
  }
  void ShowNoticeBox(const std::u16string& boxCaption, const std::u16string& text) override {
    notices.emplace_back(boxCaption, text);
    log_.push_back("notice");
  }
  void SetBusy(bool on) override {
    busy = on;
    log_.push_back(on ? "busy" : "idle");
  }

 private:
  TCallLog& log_;
};

// A lock that logs its end.
class TLoggedLock final : public TFileLock {
 public:
  TLoggedLock(TCallLog& log, std::string path) : log_(log), path_(std::move(path)) {}
  ~TLoggedLock() override { log_.push_back("unlock " + path_); }

 private:
  TCallLog& log_;
  std::string path_;
};

// Files in memory; when read-only, replacing or moving a file fails as the
// real stores' do for a read-only file.
class TMemoryStore final : public TFileStore {
 public:
  explicit TMemoryStore(TCallLog& log) : log_(log) {}

  std::map<std::string, std::string> files;
  bool readOnly = false;
  bool unreadable = false;  // opening a file for reading fails
  std::string unwritable;   // a path that cannot be written (a directory of that name)

  std::optional<std::string> ReadFile(const std::string& path) override {
    log_.push_back("read " + path);
    if (unreadable) throw EInOutError(EInOutError::kAccessDenied);
    const auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  TFileKind KindOf(const std::string& path) override {
    return files.count(path) ? TFileKind::Regular : TFileKind::None;
  }
  std::string ReadAtMost(const std::string& path, std::size_t limit) override {
    const std::optional<std::string> bytes = ReadFile(path);
    if (!bytes) throw EInOutError(EInOutError::kFileNotFound);
    return bytes->substr(0, limit);
  }
  void ReplaceFile(const std::string& path, std::string_view bytes) override {
    log_.push_back("write " + path);
    if (readOnly || path == unwritable) throw EInOutError(EInOutError::kAccessDenied);
    files[path] = std::string(bytes);
  }
  void RenameFile(const std::string& from, const std::string& to) override {
    log_.push_back("rename " + from + " " + to);
    if (readOnly) throw EInOutError(EInOutError::kAccessDenied);
    const auto it = files.find(from);
    if (it == files.end()) throw EInOutError(EInOutError::kFileNotFound);
    files[to] = std::move(it->second);
    files.erase(from);
  }
  void RemoveFile(const std::string& path) override {
    log_.push_back("remove " + path);
    if (readOnly) throw EInOutError(EInOutError::kAccessDenied);
    files.erase(path);
  }
  void AppendLine(const std::string& path, std::string_view line) override {
    log_.push_back("append " + path);
    if (readOnly) throw EInOutError(EInOutError::kAccessDenied);
    std::string& file = files[path];
    if (!file.empty() && file.back() != '\n') file += '\n';
    file += line;
  }
  // Logs "lock PATH" and, when the lock goes, "unlock PATH".
  std::unique_ptr<TFileLock> LockForUpdate(const std::string& path, std::chrono::milliseconds) override {
    log_.push_back("lock " + path);
    if (lockHeld) throw EFileLockTimeout(path, path + ".lock", std::chrono::milliseconds(5000));
    return std::make_unique<TLoggedLock>(log_, path);
  }
  bool lockHeld = false;  // by another program, for ever

 private:
  TCallLog& log_;
};
