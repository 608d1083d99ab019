#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/presenter/entry_completion.h"
#include "app/presenter/form1_layout.h"
#include "app/presenter/form1_view.h"
#include "link/upload.h"
#include "link/week_send.h"
#include "panel/glyph_source.h"
#include "panel/page_canvas.h"
#include "panel/page_font.h"
#include "roster/duty_roster.h"
#include "roster/link_settings.h"
#include "roster/settings_file.h"
#include "roster/settings_merge.h"

// The most UTF-16 units a roster line's edit box takes as typed or pasted:
// one unit is at most two GBK bytes, so what it holds always fits
// TDutyRoster::kMaxLineBytes. A longer line read from the file is shown
// whole (TForm1View::SetRosterLineText).
inline constexpr int kRosterEditMaxLength = static_cast<int>(TDutyRoster::kMaxLineBytes / 2);

// How much of a roster line a page row shows.
struct TLineFit {
  int cells = 0;   // the line's cells, by the page's own rule
  int cutAt = -1;  // the first UTF-16 unit of the text not shown whole; -1: all fits
};

// Where the presenter says what no one at the window could be asked about:
// one line, without its line end.
using TConsoleWriter = std::function<void(const std::string& line)>;
// Writes the line and a line end to standard error.
void WriteToStandardError(const std::string& line);

// The behaviour of TForm1, the same for every view: what its handlers do, in
// which order, and what the controls show afterwards. It owns the page
// canvas Image1 shows and the page font, and converts the view's UTF-16 to
// and from the GBK of the roster and the settings file.
//
// A view creates its controls, then the presenter over itself, then calls
// FormCreate once, and from then on forwards each event:
//   Button1 clicked                   -> Button1Click()
//   the window asked to close         -> FormClose(); close only when true
//   the desktop session ends          -> SessionEnd(); close regardless
//   Edit1 left, or Enter in it        -> Edit1Exit()
//   a roster line's text changed      -> RosterLineChanged(index)
//   a character typed into ComboBox1  -> CompleteSpeed(text it would make)
// Every failure of these calls reaches the operator through
// TForm1View::ShowErrorBox; none of them throws.
class TForm1Presenter {
 public:
  // The view must outlive the presenter. Uploads go through `services`, the
  // page is drawn with the glyphs of `glyphs`, the settings file is `path`
  // in `store`; lines for standard error go to `console`.
  TForm1Presenter(TForm1View& view, TUploadServices services, std::unique_ptr<TGlyphSource> glyphs,
                  TFileStore& store = SystemFileStore(), std::string path = kSettingsFileName,
                  TConsoleWriter console = WriteToStandardError);

  // The speed list as ComboBox1 shows it: "57600", "115200".
  static const std::vector<std::u16string>& SpeedEntries();

  // The window is created: the controls receive the defaults (every roster
  // line its default, port 1, speed "57600"), the canvas is set up (yellow
  // text, black outline and fill, the page font) and filled black, the first
  // speed entry is selected, Image1 shows the black canvas; then the settings
  // file is loaded. A load failure shows the error box (before the view has
  // shown its window, when FormCreate runs before that) and the controls show
  // what was read before the failure, the defaults for the rest.
  // When a session's end left the window's values in the kept file
  // (UnsavedValuesPath), the controls then take them back, merged with what
  // the settings file holds now as a save merges (the fields the window had
  // not changed show the file's values), and the console says so; the next
  // save that succeeds removes the kept file.
  void FormCreate();

  // Send: first takes in what the settings file holds now, as a save does
  // (a field not changed here since the file was loaded or last saved takes
  // the file's value and its control shows it; one changed here keeps its
  // value; nothing when the file is missing or cannot be read), writing
  // nothing. Then writes the port position back into Edit1 (what it shows
  // is then the port used), then, busy (the busy cursor, input dropped, the
  // controls as they look: TForm1View::SetBusy), uploads the controls'
  // roster and link settings (SendWeek, origin "window", the attempt left
  // in the settings file's send record). A port that does not open sets the caption to "Com error"
  // (nothing ever sets it back); any other failure shows the error box.
  // Image1 then shows the canvas: Sunday's page after an upload.
  void Button1Click();

  // The window is closing: saves the settings file. True when the save
  // succeeded and the window may close; otherwise shows the error box and
  // returns false, and the window stays open.
  // The save holds the file's lock (TFileStore::LockForUpdate) while it
  // reads the file again and writes it, and merges (MergeSettings): a field
  // the operator did not change here since the file was loaded or last saved
  // takes the value the file holds now, which another program (the tool's
  // set or import, a second window) may have written meanwhile; the
  // controls then show it. Where both changed a field, or the file can no
  // longer be read, this window's values stand, the file as it was is kept
  // as "zhiban.ini.bak" (BackUpSettingsFile) and the error box says so
  // (MergeNotice, in the notice box) after the save. The first save after a failed load does
  // not merge: it keeps the file as it was as "zhiban.ini.bak" and writes
  // the controls' values. When a backup fails, nothing is written and the
  // save fails with its error.
  bool FormClose();

  // The desktop session is ending: saves as FormClose does, with no box,
  // neither for a failure nor for a merge, and returns true. When the save
  // fails, keeps the controls' values and those the save merges against in
  // the kept file (UnsavedValuesPath, FormatUnsavedValues), which the next
  // start takes back, says so on the console with the save's error, and
  // returns false.
  bool SessionEnd();

  // Edit1 has been left (or took Enter): it shows the position the spin
  // control holds again, so that it never keeps showing a number that is no
  // port.
  void Edit1Exit();

  // What ComboBox1 shows after a typed character that makes its edit text
  // `typed` (CompleteEntry over SpeedEntries()). When `entry` >= 0 the view
  // selects that entry, shows `text` and highlights the added rest; otherwise
  // it lets the keystroke edit the text as usual and selects no entry.
  TEntryCompletion CompleteSpeed(const std::u16string& typed) const;

  // Roster line `index`'s text has changed, typed, pasted or set: its box
  // shows where the panel cuts it (TForm1View::ShowPanelCut with LineFit's
  // cut and LineCutNote), or no mark when it fits. Show() marks every line
  // it sets.
  void RosterLineChanged(int index);

  // Roster line `index` (0..27) as it stands in its edit box, against the
  // page: its cells (TPageCanvas::TextCells of the bytes Roster() gives for
  // it) and, for more than TPageCanvas::kRowCells, where the page cuts its
  // text (a full-width character cut in half counts as cut).
  TLineFit LineFit(int index) const;
  // The note for a line of `cells` cells that the page cuts, in the
  // window's language: "显示屏只显示前 16 格，本行共 N 格" (the panel shows
  // the first 16 cells, the line has N).
  static std::u16string LineCutNote(int cells);

  // What Image1 says to a screen reader of a canvas holding the page of
  // `day` (1 = Monday ... 7) with the four roster lines `lines`:
  // "星期日：值班领导  周某甲，…"; of the black canvas before any page
  // (`day` 0), that it is empty until a send.
  static std::u16string PreviewDescription(
      int day, const std::array<std::u16string, TDutyRoster::kLinesPerDay>& lines);

  // The roster and link settings the controls hold. A roster line whose edit
  // still holds what it held when the presenter last showed the line keeps
  // the exact bytes shown (bytes that begin no GBK character, a NUL the edit
  // cannot hold, included); an edited line is the GBK of its text, "?" for
  // what GBK cannot hold. The
  // port number is the position the spin control reports.
  TDutyRoster Roster() const;
  TLinkSettings Link() const;

  // Shows the roster and link settings in the controls.
  void Show(const TDutyRoster& roster, const TLinkSettings& link);

  const TPageCanvas& Canvas() const { return canvas_; }
  const TPageFont& PageFont() const { return font_; }

 private:
  std::string LineBytes(int index, const std::u16string& text) const;
  void ShowLine(int index, const std::string& bytes);
  void ShowError(const char* message);
  void ShowPicture();
  // The merging save; returns the notice box's note of it (MergeNotice),
  // empty when there is none to give.
  std::string Save();
  // The controls show the fields `merge` took from the file.
  void ShowTaken(const TSettingsMerge& merge);
  // Button1Click's and FormCreate's merge of the file's fields, writing nothing.
  void TakeInChanges();
  void TakeBackUnsavedValues();
  void KeepUnsavedValues(const std::string& why);
  // A save succeeded: the kept file, when there is one, has served.
  void DropUnsavedValues();

  TForm1View& view_;
  TUploadServices services_;
  TPageFont font_;
  TPageCanvas canvas_;
  TFileStore& store_;
  std::string path_;
  TConsoleWriter console_;
  // The kept file holds values that no save has written since.
  bool unsavedKept_ = false;
  // Every Send's attempt, beside the settings file.
  TSendRecordFile recorder_;
  // The load failed and nothing has been saved since.
  bool backUpBeforeSave_ = false;
  // The file's fields as last loaded or saved: what a save merges against.
  TSettingsFields fileFields_;
  // What Image1 shows: the page of this day (0: none yet) with these lines.
  int pictureDay_ = 0;
  std::array<std::u16string, TDutyRoster::kLinesPerDay> pictureLines_;
  // Each roster line's bytes as last shown, and the text it was shown as.
  std::array<std::string, TDutyRoster::kLines> linesShown_;
  std::array<std::u16string, TDutyRoster::kLines> textsShown_;
};
