/*
 * Builds one table of the window's controls and answers questions about it: a control by name, the
 * room a parent's children take, and the order of the Tab key. The table is made on first use and
 * not changed afterwards; the queries read it through Form1Layout. Rows are tied together by the
 * parent's name alone, so a renamed control must be renamed in its children's rows too.
 */
#include "app/presenter/form1_layout.h"

#include <algorithm>
#include <stdexcept>

#include "orvessa_version.h"
#include "roster/duty_roster.h"
#include "text/utf8_text.h"

namespace {

using K = TControlKind;

std::vector<TControlLayout> MakeLayout() {
  const std::u16string notice = u"Orvessa " + Utf8ToUtf16(kOrvessaVersion) + u" \u00b7 LED 值班显示屏";
  std::vector<TControlLayout> rows = {
      {"Form1", K::Form, "", {302, 275, 455, 282}, kForm1Caption},
      {"Button1", K::Button, "Form1", {160, 208, 185, 33}, u"发 送", 0, 0, 0, u"发送"},
      {"Button2", K::Button, "Form1", {368, 208, 73, 33}, u"退 出", 1, 0, 0, u"退出"},
      {"GroupBox1", K::GroupBox, "Form1", {8, 184, 145, 57}, u"串口设置", 2},
      {"Label1", K::Label, "GroupBox1", {11, 19, 18, 12}, u"COM", 0},
      {"Edit1", K::Edit, "GroupBox1", {32, 16, 17, 20}, u"", 1, 0, 0, u"COM 串口号"},
      {"UpDown1", K::SpinControl, "GroupBox1", {49, 16, 16, 20}, u"", 2, 0, 0, u"COM 串口号"},
      {"ComboBox1", K::ComboBox, "GroupBox1", {72, 16, 65, 20}, u"", 3, 0, 0, u"波特率"},
      {"GroupBox2", K::GroupBox, "Form1", {8, 8, 145, 169}, u"效果预览", 3},
      {"Image1", K::Image, "GroupBox2", {8, 16, 128, 144}, u"", 0, 0, 0, u"效果预览"},
      {"PageControl1", K::PageControl, "Form1", {158, 11, 281, 166}, u"", 4, 0, 0, u"值班日"},
  };
  for (int day = 1; day <= TDutyRoster::kDays; ++day) {
    const std::string sheet = "TabSheet" + std::to_string(day);
    // GroupBox1 and GroupBox2 belong to the window itself, so the days' boxes are numbered from 3:
    // day 1 gets GroupBox3, day 7 GroupBox9.
    const std::string group = "GroupBox" + std::to_string(day + 2);
    const std::u16string dayName = Utf8ToUtf16(kDayTabCaptions[day - 1]);
    rows.push_back({sheet, K::TabSheet, "PageControl1", {}, dayName, day - 1, day});
    rows.push_back({group, K::GroupBox, sheet, {40, 4, 193, 117}, u"文本窗口", 0, day});
    // The day's four lines, one below the other.
    for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line)
      rows.push_back({"Edit" + std::to_string(EditBoxNumber(day, line)),
                      K::Edit,
                      group,
                      {40, 16 + 24 * (line - 1), 121, 20},
                      u"",
                      line - 1,
                      day,
                      line,
                      dayName + u" 第" + Utf8ToUtf16(std::to_string(line)) + u"行"});
  }
  // A notice of the maker under the preview.
  rows.push_back({"Label3", K::Label, "Form1", {208, 184, 180, 12}, notice});
  return rows;
}

// Appends the stops below `parent` by calling itself for each child. It ends because no row lies,
// directly or through others, within itself.
void AddTabStops(const std::vector<TControlLayout>& rows, const std::string& parent,
                 std::vector<std::string>& stops) {
  std::vector<const TControlLayout*> children;
  // A row with tab order -1 is left out together with everything inside it.
  for (const TControlLayout& row : rows)
    if (row.parent == parent && row.tabOrder >= 0) children.push_back(&row);
  std::stable_sort(children.begin(), children.end(), [](const TControlLayout* a, const TControlLayout* b) {
    return a->tabOrder < b->tabOrder;
  });
  for (const TControlLayout* child : children) {
    // A child that is no stop is still searched: GroupBox1 adds nothing itself, but Edit1 and
    // ComboBox1 inside it follow Button2.
    if (TakesTabStop(child->kind)) stops.push_back(child->name);
    AddTabStops(rows, child->name, stops);
  }
}

}  // namespace

bool TakesTabStop(TControlKind kind) {
  // UpDown1 has place 2 in GroupBox1 yet is no stop, so Tab goes from Edit1 straight to ComboBox1.
  return kind == K::Button || kind == K::Edit || kind == K::ComboBox || kind == K::PageControl;
}

const std::vector<TControlLayout>& Form1Layout() {
  // Built once and kept until the program ends, so references to its rows stay valid.
  static const std::vector<TControlLayout> rows = MakeLayout();
  return rows;
}

const TControlLayout& Form1Control(const std::string& name) {
  const std::vector<TControlLayout>& rows = Form1Layout();
  const auto it =
      std::find_if(rows.begin(), rows.end(), [&](const TControlLayout& row) { return row.name == name; });
  if (it == rows.end()) throw std::out_of_range("No control " + name);
  return *it;
}

TControlRect Form1ChildrenExtent(const std::string& parent) {
  // Stays 0 by 0 for a parent without children or an unknown name. For TabSheet1 the group box
  // gives 40 + 193 = 233 by 4 + 117 = 121.
  TControlRect extent;
  for (const TControlLayout& row : Form1Layout()) {
    if (row.parent != parent) continue;
    extent.width = std::max(extent.width, row.rect.left + row.rect.width);
    extent.height = std::max(extent.height, row.rect.top + row.rect.height);
  }
  return extent;
}

std::vector<std::string> Form1TabStops() {
  std::vector<std::string> stops;
  // Relies on the window being the first row.
  AddTabStops(Form1Layout(), Form1Layout().front().name, stops);
  return stops;
}
