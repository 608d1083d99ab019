/*
 * Translates between settings and the text of a web form, in both directions. The settings a page
 * was made from travel with it as hex, and reading a posted form starts from that base and changes
 * only what differs from it. A missing field or an unreadable base throws, while bad values are
 * collected as refusals and reading goes on.
 */
#include "web/roster_form.h"

#include <algorithm>
#include <charconv>

#include "roster/exchange/roster_text.h"
#include "roster/line_cap.h"
#include "roster/settings_format.h"
#include "text/gbk_text.h"
#include "text/hex_text.h"
#include "text/message_text.h"

namespace {

// The reference points into `form` and is valid only as long as that entry is.
const std::string& Field(const TFormFields& form, const std::string& name) {
  const auto at = form.find(name);
  if (at == form.end()) throw EFormError(Tr("the form has no field %s", {name}));
  return at->second;
}

}  // namespace

std::string FieldNameOfLine(int line) {
  if (line == TSettingsMerge::kPortLine) return "串口号";
  if (line == TSettingsMerge::kSpeedLine) return "波特率";
  const int index = line - TSettingsMerge::kFirstRosterLine;
  return std::string(kDayTabCaptions[index / TDutyRoster::kLinesPerDay]) + " 第" +
         std::to_string(index % TDutyRoster::kLinesPerDay + 1) + "行";
}

std::string LineFieldName(int index) { return "line" + std::to_string(index + 1); }

std::string LineShown(const std::string& bytes) { return GbkToUtf8(bytes); }

std::string BaseFieldValue(const TSettingsFields& fields) {
  return HexText(FormatSettings(fields.roster, fields.link));
}

TSettingsFields BaseOfFieldValue(const std::string& value) {
  const std::optional<std::string> bytes = BytesOfHex(value);
  if (!bytes) throw EFormError(Tr("the form's base is no hex"));
  TSettingsFields fields;
  try {
    ParseSettings(*bytes, fields.roster, fields.link);
  } catch (const std::exception&) {
    throw EFormError(Tr("the form's base is no settings file"));
  }
  return fields;
}

TRosterForm ReadRosterForm(const TFormFields& form) {
  TRosterForm read;
  read.base = BaseOfFieldValue(Field(form, "base"));
  // Starting from a copy leaves untouched and refused fields at base's value.
  read.mine = read.base;

  const std::string& port = Field(form, "port");
  int number = 0;
  // from_chars skips no leading space and stops at the first non-digit, so the end check is what
  // refuses "3x"; an empty text fails with an error.
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
  if (error != std::errc() || end != port.data() + port.size() || number < TLinkSettings::kMinPort ||
      number > TLinkSettings::kMaxPort)
    read.refused.push_back({FieldNameOfLine(TSettingsMerge::kPortLine),
                            "须为 " + std::to_string(TLinkSettings::kMinPort) + " 到 " +
                                std::to_string(TLinkSettings::kMaxPort) + " 的整数"});
  else
    read.mine.link.SetPortNumber(number);

  const std::string& speed = Field(form, "speed");
  const auto& list = TLinkSettings::kSpeedList;
  const auto entry = std::find(list.begin(), list.end(), speed);
  if (entry != list.end()) {
    const int choice = static_cast<int>(entry - list.begin());
    if (choice != read.base.link.SpeedChoice()) read.mine.link.SelectSpeed(choice);
  } else if (!speed.empty()) {
    read.refused.push_back({FieldNameOfLine(TSettingsMerge::kSpeedLine), "不是列表中的波特率"});
  }

  for (int i = 0; i < TDutyRoster::kLines; ++i) {
    const std::string& text = Field(form, LineFieldName(i));
    // The comparison is on the shown text. An unchanged line also skips the checks below, so one
    // already in the file cannot block a save.
    if (text == LineShown(read.base.roster.LineAt(i))) continue;
    const std::string name = FieldNameOfLine(TSettingsMerge::kFirstRosterLine + i);
    std::string bytes;
    try {
      bytes = RosterLineFromUtf8(text);
      CheckRosterLine(bytes);
    } catch (const std::exception& e) {
      // ERosterTextError or ERosterLineTooLong, in the tool's words.
      read.refused.push_back({name, std::string("不能保存（") + e.what() + "）"});
      continue;
    }
    read.mine.roster.SetLineAt(i, std::move(bytes));
  }
  return read;
}
