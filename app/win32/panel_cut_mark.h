#pragma once

#include <string>

#include "os/win32_api.h"

// The mark on a roster line's edit box where the panel cuts the line: a
// line in the highlight colour before the first UTF-16 unit the panel does
// not show, the text beyond it greyed, and a note as the box's tooltip. The
// edit's text and behaviour stay its own; WM_PRINTCLIENT paints the mark too.
class TPanelCutMark {
 public:
  TPanelCutMark() = default;
  TPanelCutMark(const TPanelCutMark&) = delete;
  TPanelCutMark& operator=(const TPanelCutMark&) = delete;

  // Marks `edit` from now on, with its note as a tool of `toolTip` (owned by
  // `owner`); the line is `lineWidth` pixels wide. Marks nothing yet.
  void Attach(HWND edit, HWND toolTip, HWND owner, int lineWidth);
  // The cut before unit `cutAt` with `note`; -1 marks nothing and leaves no
  // tooltip.
  void Set(int cutAt, const std::u16string& note);
  int CutAt() const { return cutAt_; }

 private:
  static LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR mark);
  void Paint(HDC dc) const;
  // Where the cut lies in the edit's client area.
  int CutX() const;

  HWND edit_ = nullptr;
  HWND toolTip_ = nullptr;
  HWND owner_ = nullptr;
  int lineWidth_ = 1;
  int cutAt_ = -1;
};
