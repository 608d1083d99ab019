// The window's layout table as both views read it: every control once,
// parents made before their children, each inside its parent and clear of
// its siblings, and the Tab key's walk the design's. The positions
// themselves are checked on the windows (tests/app/qt, tests/app/win32).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/presenter/form1_layout.h"
#include "roster/duty_roster.h"

namespace {

bool Overlap(const TControlRect& a, const TControlRect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

TEST(Form1Layout, EveryParentComesFirstAndTheWindowComesFirstOfAll) {
  const std::vector<TControlLayout>& rows = Form1Layout();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().kind, TControlKind::Form);
  EXPECT_EQ(rows.front().caption, kForm1Caption);
  std::set<std::string> made;
  for (const TControlLayout& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(made.insert(row.name).second) << "named twice";
    if (row.kind != TControlKind::Form) {
      EXPECT_TRUE(made.count(row.parent)) << "made before " << row.parent;
    }
    EXPECT_EQ(&Form1Control(row.name), &row);
  }
  EXPECT_THROW(Form1Control("Edit30"), std::out_of_range);
}

// Within one parent: the tab order counts 0, 1, ... in the order the rows
// are made, the controls without a place come last.
TEST(Form1Layout, SiblingsAreMadeInTabOrder) {
  std::map<std::string, std::vector<int>> orders;
  for (const TControlLayout& row : Form1Layout()) orders[row.parent].push_back(row.tabOrder);
  for (const auto& [parent, order] : orders) {
    SCOPED_TRACE(parent);
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (order[i] < 0) {
        for (std::size_t k = i; k < order.size(); ++k) EXPECT_LT(order[k], 0) << k;
        break;
      }
      EXPECT_EQ(order[i], static_cast<int>(i));
    }
  }
}

TEST(Form1Layout, EachControlLiesInsideItsParentAndClearOfItsSiblings) {
  const std::vector<TControlLayout>& rows = Form1Layout();
  // The window's client area; a tab sheet's is its page control's page area.
  const TControlRect& outer = rows.front().rect;
  std::map<std::string, TControlRect> inside = {{rows.front().name,
                                                 {0, 0, outer.width - 2 * kDesignSizingBorder,
                                                  outer.height - 2 * kDesignSizingBorder - kDesignTitleBar}}};
  for (const TControlLayout& row : rows) {
    if (row.kind == TControlKind::Form || row.kind == TControlKind::TabSheet) continue;
    SCOPED_TRACE(row.name);
    EXPECT_GT(row.rect.width, 0);
    EXPECT_GT(row.rect.height, 0);
    inside[row.name] = {0, 0, row.rect.width, row.rect.height};
    if (!inside.count(row.parent)) continue;
    const TControlRect& room = inside.at(row.parent);
    EXPECT_GE(row.rect.left, 0);
    EXPECT_GE(row.rect.top, 0);
    EXPECT_LE(row.rect.left + row.rect.width, room.width);
    EXPECT_LE(row.rect.top + row.rect.height, room.height);
    for (const TControlLayout& other : rows) {
      if (&other != &row && other.parent == row.parent && other.kind != TControlKind::TabSheet) {
        EXPECT_FALSE(Overlap(row.rect, other.rect)) << other.name;
      }
    }
  }
}

TEST(Form1Layout, ChildrenExtentReachesTheFarthestEdges) {
  const struct {
    const char* parent;
    int width, height;
  } cases[] = {
      {"TabSheet1", 233, 121},                           // the day's group box
      {"TabSheet7", 233, 121}, {"GroupBox3", 161, 108},  // its last line
      {"GroupBox1", 137, 36},                            // ComboBox1, and the edit and spin control below it
      {"Image1", 0, 0},
  };
  for (const auto& c : cases) {
    const TControlRect extent = Form1ChildrenExtent(c.parent);
    EXPECT_EQ(extent.left, 0) << c.parent;
    EXPECT_EQ(extent.top, 0) << c.parent;
    EXPECT_EQ(extent.width, c.width) << c.parent;
    EXPECT_EQ(extent.height, c.height) << c.parent;
  }
}

TEST(Form1Layout, TheTabKeyWalksButtonsPortSpeedTabsThenTheDaysLines) {
  std::vector<std::string> expected = {"Button1", "Button2", "Edit1", "ComboBox1", "PageControl1"};
  for (int number = 2; number <= 29; ++number) expected.push_back("Edit" + std::to_string(number));
  EXPECT_EQ(Form1TabStops(), expected);
}

TEST(Form1Layout, EachRosterLineHasOneEditOnItsDaysPage) {
  std::vector<int> seen(TDutyRoster::kLines, 0);
  for (const TControlLayout& row : Form1Layout()) {
    if (row.line == 0) continue;
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.kind, TControlKind::Edit);
    EXPECT_EQ(row.name, "Edit" + std::to_string(EditBoxNumber(row.day, row.line)));
    const TControlLayout& group = Form1Control(row.parent);
    EXPECT_EQ(group.day, row.day);
    EXPECT_EQ(Form1Control(group.parent).kind, TControlKind::TabSheet);
    EXPECT_EQ(Form1Control(group.parent).day, row.day);
    ++seen.at(RosterIndex(row.day, row.line));
  }
  EXPECT_EQ(seen, std::vector<int>(TDutyRoster::kLines, 1));
}

// A screen reader names each stop of the Tab key by its own name, never the
// group box's caption all the roster edits share; a button's name is its
// caption without the spacing blank.
TEST(Form1Layout, EveryTabStopHasANameOfItsOwn) {
  std::set<std::u16string> names;
  for (const std::string& stop : Form1TabStops()) {
    SCOPED_TRACE(stop);
    const TControlLayout& row = Form1Control(stop);
    EXPECT_FALSE(row.accessibleName.empty());
    EXPECT_TRUE(names.insert(row.accessibleName).second) << "named as another";
    if (row.kind == TControlKind::Button) {
      std::u16string caption = row.caption;
      std::erase(caption, u' ');
      EXPECT_EQ(row.accessibleName, caption);
    }
  }
  EXPECT_EQ(Form1Control("Edit2").accessibleName, u"星期一 第1行");
  EXPECT_EQ(Form1Control("Edit11").accessibleName, u"星期三 第2行");
  EXPECT_EQ(Form1Control("Edit29").accessibleName, u"星期日 第4行");
}

}  // namespace
