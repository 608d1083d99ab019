#include "app/presenter/form1_presenter.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <utility>

#include "app/presenter/error_box_text.h"
#include "app/presenter/merge_notice.h"
#include "app/presenter/unsaved_values.h"
#include "link/serial_port.h"
#include "os/io_error.h"
#include "os/stop_signals.h"
#include "text/gbk_text.h"
#include "text/utf16.h"
#include "text/utf8_text.h"

namespace {

// Busy for as long as it lives, also when the work throws.
class TBusy {
 public:
  explicit TBusy(TForm1View& view) : view_(view) { view_.SetBusy(true); }
  ~TBusy() { view_.SetBusy(false); }
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;

 private:
  TForm1View& view_;
};

// What a merge that wrote nothing leaves to merge against next: the file's
// fields, but where both sides changed a field the old base's value, so that
// the next save still finds the conflict and keeps the file as it was.
TSettingsFields BaseAfterTakingIn(const TSettingsFields& base, const TSettingsFields& onDisk,
                                  const std::vector<int>& bothChanged) {
  TSettingsFields next = onDisk;
  for (const int line : bothChanged) {
    if (line == TSettingsMerge::kPortLine)
      next.link.SetPortNumber(base.link.PortNumber());
    else if (line == TSettingsMerge::kSpeedLine)
      next.link.SelectSpeed(base.link.SpeedChoice());
    else
      next.roster.SetLineAt(line - TSettingsMerge::kFirstRosterLine,
                            base.roster.LineAt(line - TSettingsMerge::kFirstRosterLine));
  }
  return next;
}

}  // namespace

void WriteToStandardError(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

TForm1Presenter::TForm1Presenter(TForm1View& view, TUploadServices services,
                                 std::unique_ptr<TGlyphSource> glyphs, TFileStore& store, std::string path,
                                 TConsoleWriter console)
    : view_(view),
      services_(std::move(services)),
      font_(std::move(glyphs)),
      store_(store),
      path_(std::move(path)),
      console_(std::move(console)),
      recorder_(path_, store_) {}

const std::vector<std::u16string>& TForm1Presenter::SpeedEntries() {
  static const std::vector<std::u16string> entries = [] {
    std::vector<std::u16string> texts;
    for (const std::string& speed : TLinkSettings::kSpeedList) texts.push_back(GbkToUtf16(speed));
    return texts;
  }();
  return entries;
}

void TForm1Presenter::FormCreate() {
  Show(TDutyRoster(), TLinkSettings());
  SetUpPageCanvas(canvas_, font_);
  view_.SelectSpeed(0);
  ShowPicture();
  TDutyRoster roster = Roster();
  TLinkSettings link = Link();
  try {
    LoadSettings(store_, path_, roster, link);
  } catch (const std::exception& e) {
    backUpBeforeSave_ = true;
    ShowError(e.what());
  }
  Show(roster, link);
  fileFields_ = {roster, link};
  TakeBackUnsavedValues();
}

void TForm1Presenter::TakeBackUnsavedValues() {
  const std::string kept = UnsavedValuesPath(path_);
  TUnsavedValues values;
  try {
    const std::optional<std::string> bytes = store_.ReadFile(kept);
    if (!bytes) return;
    values = ParseUnsavedValues(*bytes);
  } catch (const std::exception& e) {
    console_("orvessa: " + kept + " not taken back: " + e.what());
    return;
  }
  Show(values.mine.roster, values.mine.link);
  fileFields_ = values.base;
  TakeInChanges();
  unsavedKept_ = true;
  console_("orvessa: took back the window's values that " + kept + " kept when it ended unsaved; " + path_ +
           " gets them at the next save");
}

void TForm1Presenter::TakeInChanges() {
  // After a failed load there is nothing to merge against.
  if (backUpBeforeSave_) return;
  std::optional<TSettingsFields> onDisk;
  try {
    onDisk = FieldsOnDisk(store_, path_);
  } catch (const EInOutError&) {
    return;  // the save keeps such a file as .bak
  }
  if (!onDisk) return;
  const TSettingsMerge merge = MergeSettings(fileFields_, {Roster(), Link()}, *onDisk);
  ShowTaken(merge);
  fileFields_ = BaseAfterTakingIn(fileFields_, *onDisk, merge.bothChanged);
}

void TForm1Presenter::Button1Click() {
  try {
    TakeInChanges();
    const TDutyRoster roster = Roster();
    const TLinkSettings link = Link();
    view_.SetPortPosition(link.PortNumber());
    const int port = link.PortNumber();
    // Asked for the week only as its pages are drawn: the canvas then ends
    // on Sunday's, also when the line fails after that.
    const TSendOrder order{[&](const TClockReading&) {
                             pictureDay_ = TDutyRoster::kDays;
                             for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line)
                               pictureLines_[line - 1] = GbkToUtf16(roster.Line(pictureDay_, line));
                             return TWeekToSend{roster, {}, {}};
                           },
                           link.SpeedText(),
                           {{"", [this, port] { return services_.openPort(port); }}},
                           "window"};
    TTargetResult result;
    {
      TBusy busy(view_);
      // A record that cannot be written changes nothing the window shows.
      result = SendWeek(order, canvas_, services_, &recorder_).results.front();
    }
    if (result.portFailure) view_.SetCaption(GbkToUtf16(kComErrorText));
    if (!result.portFailure && result.failure) std::rethrow_exception(result.failure);
  } catch (const EStopped&) {
    // The program is ending: no box may hold it up.
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  ShowPicture();
}

bool TForm1Presenter::FormClose() {
  std::string notice;
  try {
    notice = Save();
  } catch (const std::exception& e) {
    ShowError(e.what());
    return false;
  }
  if (!notice.empty()) {
    const TErrorBoxContent box = ErrorBoxFor(notice);
    view_.ShowNoticeBox(box.caption, box.text);
  }
  return true;
}

bool TForm1Presenter::SessionEnd() {
  // No one is there to answer a box, and nothing may hold the session up.
  try {
    Save();
    return true;
  } catch (const std::exception& e) {
    KeepUnsavedValues(e.what());
  }
  return false;
}

void TForm1Presenter::KeepUnsavedValues(const std::string& why) {
  const std::string kept = UnsavedValuesPath(path_);
  std::string line = "orvessa: " + path_ + " not saved at the session's end: " + why;
  try {
    store_.ReplaceFile(kept, FormatUnsavedValues({{Roster(), Link()}, fileFields_}));
    unsavedKept_ = true;
    line += "; the window's values are kept in " + kept + ", which its next start takes back";
  } catch (const std::exception& e) {
    line += "; nor could the window's values be kept in " + kept + ": " + e.what();
  }
  console_(line);
}

void TForm1Presenter::Edit1Exit() { view_.SetPortPosition(view_.PortPosition()); }

TEntryCompletion TForm1Presenter::CompleteSpeed(const std::u16string& typed) const {
  return CompleteEntry(typed, SpeedEntries());
}

TLineFit TForm1Presenter::LineFit(int index) const {
  const std::u16string text = view_.RosterLineText(index);
  TLineFit fit;
  fit.cells = TPageCanvas::TextCells(LineBytes(index, text));
  if (fit.cells <= TPageCanvas::kRowCells) return fit;
  int cells = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t units = IsSurrogatePairAt(text, at) ? 2 : 1;
    cells += TPageCanvas::TextCells(Utf16ToGbk(std::u16string_view(text).substr(at, units)));
    if (cells > TPageCanvas::kRowCells) {
      fit.cutAt = static_cast<int>(at);
      break;
    }
    at += units;
  }
  // Bytes read that the text does not map one to one: the cut is past it.
  if (fit.cutAt < 0) fit.cutAt = static_cast<int>(text.size());
  return fit;
}

void TForm1Presenter::RosterLineChanged(int index) {
  const TLineFit fit = LineFit(index);
  view_.ShowPanelCut(index, fit.cutAt, fit.cutAt >= 0 ? LineCutNote(fit.cells) : std::u16string());
}

std::u16string TForm1Presenter::LineCutNote(int cells) {
  return u"显示屏只显示前 " + Utf8ToUtf16(std::to_string(TPageCanvas::kRowCells)) + u" 格，本行共 " +
         Utf8ToUtf16(std::to_string(cells)) + u" 格";
}

std::u16string TForm1Presenter::PreviewDescription(
    int day, const std::array<std::u16string, TDutyRoster::kLinesPerDay>& lines) {
  if (day == 0) return u"空白：发送后显示星期日的一页";
  std::u16string text = Utf8ToUtf16(kDayTabCaptions.at(day - 1)) + u"：";
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? u"，" : u"") + lines[i];
  return text;
}

void TForm1Presenter::ShowPicture() {
  view_.ShowPicture(canvas_, PreviewDescription(pictureDay_, pictureLines_));
}

std::string TForm1Presenter::LineBytes(int index, const std::u16string& text) const {
  return text == textsShown_[index] ? linesShown_[index] : Utf16ToGbk(text);
}

TDutyRoster TForm1Presenter::Roster() const {
  TDutyRoster roster;
  for (int i = 0; i < TDutyRoster::kLines; ++i) roster.SetLineAt(i, LineBytes(i, view_.RosterLineText(i)));
  return roster;
}

TLinkSettings TForm1Presenter::Link() const {
  TLinkSettings link;
  link.SetPortNumber(view_.PortPosition());
  link.SelectSpeed(view_.SpeedChoice());
  link.SetSpeedText(Utf16ToGbk(view_.SpeedText()));
  return link;
}

void TForm1Presenter::ShowLine(int index, const std::string& bytes) {
  linesShown_[index] = bytes;
  view_.SetRosterLineText(index, GbkToUtf16(bytes));
  // What the edit holds, which may be less than it was given: the Windows
  // edit ends a text at a NUL.
  textsShown_[index] = view_.RosterLineText(index);
  RosterLineChanged(index);
}

void TForm1Presenter::Show(const TDutyRoster& roster, const TLinkSettings& link) {
  for (int i = 0; i < TDutyRoster::kLines; ++i) ShowLine(i, roster.LineAt(i));
  view_.SetPortPosition(link.PortNumber());
  view_.SelectSpeed(link.SpeedChoice());
  view_.SetSpeedText(GbkToUtf16(link.SpeedText()));
}

void TForm1Presenter::ShowError(const char* message) {
  const TErrorBoxContent box = ErrorBoxFor(message);
  view_.ShowErrorBox(box.caption, box.text);
}

std::string TForm1Presenter::Save() {
  // Nothing else writes the file between the read and the write.
  const std::unique_ptr<TFileLock> lock = store_.LockForUpdate(path_, kFileLockWait);
  const TSettingsFields mine{Roster(), Link()};
  // The file that failed to load is the operator's roster; what the save
  // writes is mostly defaults, and there is nothing to merge with.
  if (backUpBeforeSave_) {
    BackUpSettingsFile(store_, path_);
    SaveSettings(store_, path_, mine.roster, mine.link);
    backUpBeforeSave_ = false;
    fileFields_ = mine;
    DropUnsavedValues();
    return {};
  }
  const TMergedSave saved = SaveMergedSettings(store_, path_, fileFields_, mine);
  const TSettingsMerge& merge = saved.merge;
  fileFields_ = merge.fields;
  ShowTaken(merge);
  DropUnsavedValues();
  return saved.backedUp ? MergeNotice(path_, merge.bothChanged) : std::string();
}

void TForm1Presenter::DropUnsavedValues() {
  if (!unsavedKept_) return;
  const std::string kept = UnsavedValuesPath(path_);
  try {
    store_.RemoveFile(kept);
    unsavedKept_ = false;
  } catch (const std::exception& e) {
    // The next start would take its old values back.
    console_("orvessa: " + path_ + " is saved, but " + kept +
             " could not be removed (remove it): " + e.what());
  }
}

void TForm1Presenter::ShowTaken(const TSettingsMerge& merge) {
  // The controls show what was taken in, so that the next save counts it as
  // unchanged here rather than writing the old value back.
  for (const int line : merge.taken) {
    if (line == TSettingsMerge::kPortLine)
      view_.SetPortPosition(merge.fields.link.PortNumber());
    else if (line == TSettingsMerge::kSpeedLine)
      view_.SelectSpeed(merge.fields.link.SpeedChoice());
    else
      ShowLine(line - TSettingsMerge::kFirstRosterLine,
               merge.fields.roster.LineAt(line - TSettingsMerge::kFirstRosterLine));
  }
}
