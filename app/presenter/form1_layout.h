#pragma once

#include <string>
#include <vector>

// The window's caption.
inline constexpr char16_t kForm1Caption[] = u"TalvimoV3.2";

// The window font: SimSun (宋体), GB2312, 12 pixels high at 96 dots per
// inch. Where SimSun is missing, a CJK face whose Latin letters have a fixed
// width as SimSun's do. The window scales with what the font measures.
inline constexpr char16_t kWindowFontFace[] = u"SimSun";
inline constexpr char16_t kWindowFontChineseFace[] = u"\u5b8b\u4f53";  // 宋体
inline constexpr char16_t kWindowFontFallbackFace[] = u"WenQuanYi Micro Hei Mono";
inline constexpr int kWindowFontPixels = 12;
inline constexpr int kDesignDpi = 96;

// The frame the design's window had around its client area at kDesignDpi:
// a sizing border on every side and the title bar above. A toolkit that
// sizes the client area takes these off the window's outer size.
inline constexpr int kDesignSizingBorder = 4;
inline constexpr int kDesignTitleBar = 19;

// What a control of the window is.
enum class TControlKind {
  Form,         // the window itself
  GroupBox,     // a frame with a caption on its top line
  Image,        // shows the page canvas, one pixel per pixel
  PageControl,  // tabs, in several rows when needed, over one page at a time
  TabSheet,     // a page of its page control, filling the page area
  Edit,         // one line of text
  Label,
  SpinControl,  // two arrows that step the number of its buddy edit
  ComboBox,     // a drop-down list with editable text
  Button,
};

// True for the kinds the Tab key stops at: buttons, edits, combo boxes and
// page controls.
bool TakesTabStop(TControlKind kind);

// Left, top, width and height in pixels at kDesignDpi.
struct TControlRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// One control of the window as designed.
struct TControlLayout {
  std::string name;  // "Button1", "Edit2", ...; the window is "Form1"
  TControlKind kind;
  std::string parent;  // the control it lies in; empty for the window
  // Within the parent's client area; the window's is its outer frame on the
  // screen. A tab sheet has none: it covers its page control's page area.
  TControlRect rect;
  // The caption it is made with, or empty. The edits and the combo box are
  // made empty: their texts are the presenter's, from FormCreate on.
  std::u16string caption;
  // Its place in its parent's tab order, 0 first; -1 for none.
  int tabOrder = -1;
  // Of a day's tab sheet, group box and edits: the day, 1 = Monday ... 7;
  // of a roster line's edit also the line, 1..4 (RosterIndex, EditBoxNumber).
  int day = 0;
  int line = 0;
  // What a screen reader calls it, where the toolkit would give no name or
  // one that says too little (an edit would take its group box's caption,
  // a combo box its current text); empty where the caption serves.
  std::u16string accessibleName = {};
};

// The window and every control on it, in the order they are made: the
// window first, each parent before its children, siblings in tab order and
// those without a place in it after them. The non-visual FontDialog1 is not
// here: the presenter holds the page font.
const std::vector<TControlLayout>& Form1Layout();

// The control named `name`; throws std::out_of_range when there is none.
const TControlLayout& Form1Control(const std::string& name);

// The room the controls in `parent` take: from its client area's top-left
// corner to the farthest right and bottom edges among them (left and top
// 0). A tab sheet smaller than this cuts off its group box.
TControlRect Form1ChildrenExtent(const std::string& parent);

// The controls the Tab key walks, in its order: the tab order of each
// parent, depth first, keeping the kinds that TakesTabStop. (Button1,
// Button2, Edit1, ComboBox1, PageControl1, Edit2 ... Edit29.)
std::vector<std::string> Form1TabStops();
