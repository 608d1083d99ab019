/*
 * Converts the week's roster to CSV bytes and back. The roster holds GBK, so writing converts
 * either the lines or the day names, depending on the encoding, while reading brings every field
 * it uses to GBK through one decoder chosen for the whole file. Reading fills a copy of the roster
 * and hands it over only after all seven days were found. Faults of a field come out as ECsvError
 * with row and column counted from 1.
 */
#include "tools/orvessa-cli/roster_csv.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "text/gbk_text.h"
#include "text/utf8_text.h"
#include "tools/orvessa-cli/csv_table.h"
#include "tools/orvessa-cli/roster_text.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kDayColumn = 1;

// A field's text in the file's encoding, as GBK roster bytes.
using TFieldDecoder = std::string (*)(std::string_view field);

std::string FromUtf8(std::string_view field) { return RosterLineFromUtf8(field); }

// Only checks the field: the bytes already are what the roster keeps, so they are returned
// unchanged. It steps by whole characters, since the second byte of a pair means nothing by
// itself.
std::string FromGbk(std::string_view field) {
  const auto* p = reinterpret_cast<const unsigned char*>(field.data());
  for (std::size_t i = 0; i < field.size();) {
    const TGbkChar c = DecodeGbkChar(p + i, field.size() - i);
    // The message can rule out UTF-8 too, as this decoder is chosen only when the file as a whole
    // is not valid UTF-8.
    if (c.length == 0) {
      char text[48];
      std::snprintf(text, sizeof text, "byte 0x%02X is neither UTF-8 nor GBK", p[i]);
      throw ERosterTextError(text);
    }
    if (c.codePoint == '\r' || c.codePoint == '\n')
      throw ERosterTextError("a roster line cannot hold a line break");
    i += static_cast<std::size_t>(c.length);
  }
  return std::string(field);
}

// The decoders know only the field's text; the place in the file is added here. `column` counts
// from 1, the record's index from 0.
std::string Decode(TFieldDecoder decode, const TCsvRecord& record, std::size_t row, std::size_t column) {
  try {
    return decode(record[column - 1]);
  } catch (const ERosterTextError& e) {
    throw ECsvError(row, column, e.what());
  }
}

// The day (1..7) a row names, or nullopt when its day field is empty.
std::optional<int> DayOfRow(const std::string& gbkDay, std::size_t row) {
  if (gbkDay.empty()) return std::nullopt;
  // The field is GBK by now, so the UTF-8 caption is converted before the two are compared.
  for (int day = 1; day <= TDutyRoster::kDays; ++day)
    if (gbkDay == std::to_string(day) || gbkDay == RosterLineFromUtf8(kDayTabCaptions[day - 1])) return day;
  throw ECsvError(row, kDayColumn, "not a day: give 星期一 ... 星期日, 1 ... 7 or nothing");
}

// True for a row such as ",,,,". RosterFromCsv drops these at the end of the file, where the
// eighth would otherwise count by its place as a day beyond the week.
bool IsEmptyRecord(const TCsvRecord& record) {
  return std::all_of(record.begin(), record.end(), [](const std::string& f) { return f.empty(); });
}

}  // namespace

std::string RosterToCsv(const TDutyRoster& roster, TCsvEncoding encoding) {
  std::string out(encoding == TCsvEncoding::Utf8 ? kByteOrderMark : "");
  out += FormatCsvRecord({"day", "line1", "line2", "line3", "line4"});
  for (int day = 1; day <= TDutyRoster::kDays; ++day) {
    TCsvRecord record = {kDayTabCaptions[day - 1]};
    for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line) record.push_back(roster.Line(day, line));
    if (encoding == TCsvEncoding::Utf8) {
      // Starts at 1, because field 0 is the day's caption and already UTF-8.
      for (std::size_t f = 1; f < record.size(); ++f) record[f] = Utf16ToUtf8(GbkToUtf16(record[f]));
    } else {
      record[0] = RosterLineFromUtf8(record[0]);
    }
    out += FormatCsvRecord(record);
  }
  return out;
}

void RosterFromCsv(std::string_view bytes, TDutyRoster& roster) {
  const bool bom = bytes.starts_with(kByteOrderMark);
  if (bom) bytes.remove_prefix(kByteOrderMark.size());
  // With a byte-order mark the file is held to UTF-8: a malformed byte is then an error and does
  // not turn the file into GBK.
  const TFieldDecoder decode = bom || IsUtf8(bytes) ? FromUtf8 : FromGbk;

  std::vector<TCsvRecord> records = ParseCsv(bytes);
  while (records.size() > 1 && IsEmptyRecord(records.back())) records.pop_back();

  TDutyRoster read = roster;
  bool given[TDutyRoster::kDays] = {};
  for (std::size_t r = 1; r < records.size(); ++r) {
    const TCsvRecord& record = records[r];
    const std::size_t row = r + 1;
    // Record 0 is the header, so a row's index is its day by place: with an empty day field,
    // records[3], row 4 of the file, is day 3.
    const int day = DayOfRow(Decode(decode, record, row, kDayColumn), row).value_or(static_cast<int>(r));
    if (day > TDutyRoster::kDays) throw ECsvError(row, kDayColumn, "a week has seven days");
    // The range check above must come first, as a row counted by place can lie past the end of
    // `given`.
    if (given[day - 1])
      throw ECsvError(row, kDayColumn, std::string(kDayTabCaptions[day - 1]) + " is given twice");
    given[day - 1] = true;
    for (std::size_t column = 2; column <= record.size(); ++column) {
      const int line = static_cast<int>(column) - 1;
      if (line <= TDutyRoster::kLinesPerDay) {
        read.SetLine(day, line, Decode(decode, record, row, column));
      } else if (!record[column - 1].empty()) {
        throw ECsvError(row, column, "a day has four lines: nothing may follow the fourth");
      }
    }
    for (int line = static_cast<int>(record.size()); line <= TDutyRoster::kLinesPerDay; ++line)
      read.SetLine(day, line, "");
  }
  // The row named is where the day would stand in a file in weekday order: day 3 gives row 4.
  for (int day = 1; day <= TDutyRoster::kDays; ++day)
    if (!given[day - 1])
      throw ECsvError(static_cast<std::size_t>(day) + 1, kDayColumn,
                      "no row for " + std::string(kDayTabCaptions[day - 1]));
  roster = read;
}
