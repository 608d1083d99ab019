/*
 * Builds the notice from the list of changed lines: each line becomes a field name, and an empty
 * list selects the wording for an unreadable file.
 */
#include "app/presenter/merge_notice.h"

#include "roster/duty_roster.h"
#include "roster/settings_merge.h"

namespace {

// A field by the name the window gives it: "串口号", "波特率", "星期二第3行".
std::string FieldName(int line) {
  if (line == TSettingsMerge::kPortLine) return "串口号";
  if (line == TSettingsMerge::kSpeedLine) return "波特率";
  // Any other line is taken for a roster line. Index 6, at four lines a day, gives caption 6 / 4 =
  // 1 (the second day) and row 6 % 4 + 1 = 3.
  const int index = line - TSettingsMerge::kFirstRosterLine;
  return std::string(kDayTabCaptions[index / TDutyRoster::kLinesPerDay]) + "第" +
         std::to_string(index % TDutyRoster::kLinesPerDay + 1) + "行";
}

}  // namespace

std::string MergeNotice(const std::string& path, const std::vector<int>& lines) {
  std::string what;
  if (lines.empty()) {
    what = path + " 被其他程序改得无法读取";
  } else {
    std::string fields;
    for (const int line : lines) fields += (fields.empty() ? "" : "、") + FieldName(line);
    what = "其他程序也修改了 " + path + " 的" + fields;
  }
  return "在本窗口打开期间，" + what + "：已保存本窗口的内容，磁盘上原来的文件保留为 " + path + ".bak";
}
