#pragma once

#include <string>

class TPageCanvas;

// What TForm1's controls show, as the presenter reads and sets it. A view
// (the Qt window, the Win32 window, a test's fake) implements each member on
// its controls and nothing more: no rule of the program lives here. Texts
// are UTF-16; the presenter converts to and from GBK. Every member is called
// on the window's one thread, from within a presenter call.
class TForm1View {
 public:
  virtual ~TForm1View() = default;

  // Roster line `index` (0..27, roster order: Edit2 ... Edit29) as its edit
  // box holds it now, and a new text for it. The box takes at most
  // kRosterEditMaxLength units from typing or a paste (a paste keeps its
  // first part), but shows a longer text set here whole.
  virtual std::u16string RosterLineText(int index) const = 0;
  virtual void SetRosterLineText(int index, const std::u16string& text) = 0;
  // Marks in roster line `index`'s edit box where the panel cuts its text,
  // before the UTF-16 unit `cutAt`: a thin line in the highlight colour
  // there, the text beyond it greyed, and `note` as the box's tooltip. The
  // text itself stays as it is. A `cutAt` of -1 marks nothing and leaves
  // the box without a tooltip.
  virtual void ShowPanelCut(int index, int cutAt, const std::u16string& note) = 0;

  // The spin control UpDown1 with its buddy Edit1, range 1..9: the position
  // it reports now (what the operator typed into Edit1 when that is a number
  // in range, see SpinPosition; otherwise the position it held), and a new
  // position, clamped to the range and written into Edit1 as its number.
  virtual int PortPosition() const = 0;
  virtual void SetPortPosition(int position) = 0;

  // ComboBox1: the index of the selected speed entry (-1 when none) and the
  // text of its edit part. Selecting an entry shows that entry's text;
  // selecting -1, or an index outside the list, selects none and empties the
  // text. Setting the text leaves the selection as it is.
  virtual int SpeedChoice() const = 0;
  virtual void SelectSpeed(int index) = 0;
  virtual std::u16string SpeedText() const = 0;
  virtual void SetSpeedText(const std::u16string& text) = 0;

  // The window's caption.
  virtual void SetCaption(const std::u16string& caption) = 0;

  // Image1 shows a copy of the canvas's pixels from now on, one canvas pixel
  // per screen pixel, and `description`, what they show, to a screen reader.
  virtual void ShowPicture(const TPageCanvas& canvas, const std::u16string& description) = 0;

  // The modal error box: `caption`, `text`, a stop icon and one OK button.
  // Returns once the operator has dismissed it.
  virtual void ShowErrorBox(const std::u16string& caption, const std::u16string& text) = 0;
  // The same with an information icon, for a notice that is no error.
  virtual void ShowNoticeBox(const std::u16string& caption, const std::u16string& text) = 0;

  // While busy: the busy cursor shows and the window takes no input (mouse,
  // keys, close requests); what arrives meanwhile is dropped, not queued.
  // Nothing else shows it: every control keeps its look (none is disabled
  // or greyed) and the focus stays where it was. SetBusy(false) ends it.
  // Never nested.
  virtual void SetBusy(bool busy) = 0;
};
