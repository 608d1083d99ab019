/*
 * Writes each upload attempt as one tab-separated line closed by a CRC-32, and reads such lines
 * back, noting the numbers of those it cannot accept. SendRecordLine and ParseSendRecordLine
 * mirror each other, so a change to field order or escaping in one needs the same change in the
 * other. Appending reads the old file under the writers' lock, then either adds a line or rewrites
 * the file with its newest part. TSendRecordFile binds that append to one settings file.
 */
#include "roster/send_record.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <cstdint>
#include <system_error>

#include "os/io_error.h"
#include "roster/calendar.h"
#include "text/hex_text.h"

namespace {

// The first format lacks the last two fields before the checksum; it is
// still read, so that an update keeps what the record held.
constexpr std::string_view kVersion = "2", kFirstVersion = "1";
// Both counts include the version and the checksum. A new field changes the count, and with it the
// version that ParseSendRecordLine pairs with it.
constexpr std::size_t kFields = 13, kFirstFields = 11;  // the checksum last

// The reflected CRC-32, low bit first. 0u - (crc & 1u) is all ones when the low bit is set and
// zero otherwise, so the polynomial is mixed in without a branch.
std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (const char c : bytes) {
    // GBK bytes from 0x80 up would be sign-extended where char is signed, changing the upper bits
    // of the sum.
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string Hex32(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(8, '0');
  // Filled from the right, lowest four bits first. Leading zeros stay, as 0x1a gives "0000001a",
  // because the checksum is compared as text.
  for (int i = 7; i >= 0; --i, value >>= 4) out[i] = kDigits[value & 0xf];
  return out;
}

// Tabs and line breaks separate fields and records: they are escaped.
std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash at the very end has nothing to escape, so the field is damaged.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

// Gives one part more than there are separators: "a,,b" gives three, the middle one empty, and
// empty text gives one empty part. The parts are views into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Digits only, and all of the text: "12x" stops early, "-1" does not start, and a number too large
// for size_t is an error; each gives nullopt.
std::optional<std::size_t> Number(std::string_view text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "2027-01-04" shaped: digits and dashes where a date has them.
bool IsDateShaped(std::string_view text) {
  if (text.size() != 10) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((i == 4 || i == 7) ? text[i] != '-' : (text[i] < '0' || text[i] > '9')) return false;
  return true;
}

// Compares with SendResultText, so the words are spelled in one place. A new result has to join
// this list too, or its records read as damaged.
std::optional<TSendResult> ResultOfText(std::string_view text) {
  for (const TSendResult r : {TSendResult::Sent, TSendResult::Failed, TSendResult::Interrupted})
    if (SendResultText(r) == text) return r;
  return std::nullopt;
}

// to_chars ignores the locale, so the decimal mark stays a point and from_chars can read it back.
// One decimal is kept: 12.34 reads back as 12.3.
std::string SecondsText(double seconds) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 1);
  return error == std::errc() ? std::string(text, end) : "0.0";
}

// "ini", "4" (rota row 4), "kept:4" (the settings' lines over row 4),
// "differs:4" (over row 4, which changed too).
std::string DayText(const TDaySource& day) {
  // Without a row the two flags are not written. With one, rotaDiffers is tested first, since
  // "differs:" stands for both flags when read.
  if (!day.rotaRow) return "ini";
  const std::string row = std::to_string(*day.rotaRow);
  return day.rotaDiffers ? "differs:" + row : day.kept ? "kept:" + row : row;
}

std::optional<TDaySource> DayOfText(std::string_view text) {
  TDaySource day;
  if (text == "ini") return day;
  for (const std::string_view kept : {"kept:", "differs:"})
    if (text.starts_with(kept)) {
      day.kept = true;
      day.rotaDiffers = kept == "differs:";
      text.remove_prefix(kept.size());
      break;
    }
  // With its prefix removed, "kept:4" leaves "4"; "kept:" alone leaves empty text, which Number
  // refuses.
  day.rotaRow = Number(text);
  if (!day.rotaRow) return std::nullopt;
  return day;
}

// The skipped rows, one field: a line break between them, escaped.
std::string SkippedText(const std::vector<std::string>& rows) {
  std::string joined;
  for (const std::string& row : rows) {
    if (!joined.empty()) joined += '\n';
    joined += row;
  }
  return Escaped(joined);
}

}  // namespace

std::string_view SendResultText(TSendResult result) {
  switch (result) {
    case TSendResult::Sent:
      return "sent";
    case TSendResult::Failed:
      return "failed";
    case TSendResult::Interrupted:
      return "interrupted";
  }
  // Reached only by a value outside the enum.
  return "failed";
}

std::string WeekOfDay(int year, int month, int day) {
  using namespace std::chrono;
  const std::optional<year_month_day> found = CalendarDay(year, month, day);
  if (!found)
    throw std::invalid_argument("no such day: " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                                std::to_string(day));
  const sys_days date{*found};
  // Counting in sys_days crosses months and years: 2027-01-01, a Friday and so roster day 5, goes
  // back 4 days to 2026-12-28.
  const year_month_day monday{date - days(RosterDayOf(weekday(date)) - 1)};
  char text[16];
  // The remainders bound the width of each number so that the text fits the buffer.
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(monday.year()) % 10000,
                static_cast<unsigned>(monday.month()) % 100, static_cast<unsigned>(monday.day()) % 100);
  return text;
}

std::string SendRecordPath(const std::string& settingsPath) { return settingsPath + ".sends"; }

std::string SendRecordLine(const TSendRecord& record) {
  std::string days;
  for (std::size_t i = 0; i < record.days.size(); ++i) {
    if (i > 0) days += ',';
    days += DayText(record.days[i]);
  }
  std::string lines;
  for (int i = 0; i < TDutyRoster::kLines; ++i) {
    if (i > 0) lines += ',';
    // Hex keeps the GBK bytes exact and free of the commas, tabs and line breaks that structure
    // the record.
    lines += HexText(record.roster.LineAt(i));
  }
  std::string line = std::string(kVersion) + '\t' + Escaped(record.at) + '\t' + Escaped(record.origin) +
                     '\t' + Escaped(record.device) + '\t' + Escaped(record.week) + '\t' +
                     std::string(SendResultText(record.result)) + '\t' + SecondsText(record.seconds) + '\t' +
                     Escaped(record.message) + '\t' + days + '\t' + lines + '\t' +
                     (record.deliveryUnconfirmed ? "unconfirmed" : "confirmed") + '\t' +
                     SkippedText(record.skippedRows);
  // The checksum covers everything before its own tab, the version included; the reader sums the
  // same range.
  return line + '\t' + Hex32(Crc32(line)) + '\n';
}

std::optional<TSendRecord> ParseSendRecordLine(std::string_view line) {
  const std::size_t last = line.rfind('\t');
  // Checked before any field is used. Tabs inside fields are escaped, so the last tab is the one
  // before the checksum.
  if (last == std::string_view::npos || line.substr(last + 1) != Hex32(Crc32(line.substr(0, last))))
    return std::nullopt;
  const std::vector<std::string_view> f = Split(line, '\t');
  // Version and field count must agree: "1" with 11 fields or "2" with 13.
  const bool first = f.size() == kFirstFields && f[0] == kFirstVersion;
  if (!first && (f.size() != kFields || f[0] != kVersion)) return std::nullopt;
  TSendRecord record;
  const auto at = Unescaped(f[1]), origin = Unescaped(f[2]), device = Unescaped(f[3]),
             message = Unescaped(f[7]);
  const auto result = ResultOfText(f[5]);
  if (!at || !origin || !device || !message || !result || !IsDateShaped(f[4])) return std::nullopt;
  record.at = *at;
  record.origin = *origin;
  record.device = *device;
  record.week = std::string(f[4]);
  record.result = *result;
  record.message = *message;
  double seconds = 0;
  const auto [end, error] = std::from_chars(f[6].data(), f[6].data() + f[6].size(), seconds);
  if (error != std::errc() || end != f[6].data() + f[6].size()) return std::nullopt;
  record.seconds = seconds;
  const std::vector<std::string_view> days = Split(f[8], ',');
  if (days.size() != record.days.size()) return std::nullopt;
  for (std::size_t i = 0; i < days.size(); ++i) {
    const std::optional<TDaySource> day = DayOfText(days[i]);
    // The first format has no kept days, so a "kept:" or "differs:" in it is damage.
    if (!day || (first && day->kept)) return std::nullopt;
    record.days[i] = *day;
  }
  const std::vector<std::string_view> lines = Split(f[9], ',');
  if (lines.size() != TDutyRoster::kLines) return std::nullopt;
  for (int i = 0; i < TDutyRoster::kLines; ++i) {
    std::optional<std::string> bytes = BytesOfHex(lines[i]);
    if (!bytes) return std::nullopt;
    record.roster.SetLineAt(i, std::move(*bytes));
  }
  // In the first format field 10 is already the checksum, so the fields below must not be read;
  // the record keeps their defaults, confirmed and no skipped rows.
  if (first) return record;
  if (f[10] != "confirmed" && f[10] != "unconfirmed") return std::nullopt;
  record.deliveryUnconfirmed = f[10] == "unconfirmed";
  const std::optional<std::string> skipped = Unescaped(f[11]);
  if (!skipped) return std::nullopt;
  // Split would turn empty text into one empty row.
  if (skipped->empty()) return record;
  for (const std::string_view row : Split(*skipped, '\n')) record.skippedRows.emplace_back(row);
  return record;
}

TSendRecordReading ParseSendRecord(std::string_view bytes) {
  TSendRecordReading reading;
  std::size_t number = 0;
  for (std::size_t start = 0; start < bytes.size();) {
    // Damaged lines are counted too, so the numbers match the file: a good line, a bad one and a
    // torn tail give damagedLines 2 and 3.
    ++number;
    const std::size_t end = bytes.find('\n', start);
    // A last line without its line break was cut short.
    std::optional<TSendRecord> record;
    if (end != std::string_view::npos) record = ParseSendRecordLine(bytes.substr(start, end - start));
    if (record)
      reading.records.push_back(std::move(*record));
    else
      reading.damagedLines.push_back(number);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return reading;
}

namespace {

// The record's bytes; none when there is no file. Beyond the bound only
// after a record larger than half of it: read it all.
std::string RecordBytes(const std::string& path, TFileStore& store) {
  try {
    return store.ReadAtMost(path, 4 * kSendRecordBound);
  } catch (const EInOutError& e) {
    // Only a file that does not exist counts as empty. Any other failure goes on to the caller, so
    // an append cannot take an unreadable record for an empty one and replace it.
    if (e.Code() == EInOutError::kFileNotFound) return {};
    throw;
  }
}

}  // namespace

TSendRecordReading ReadSendRecord(const std::string& path, TFileStore& store) {
  return ParseSendRecord(RecordBytes(path, store));
}

void AppendSendRecord(const std::string& path, const TSendRecord& record, TFileStore& store) {
  const std::string line = SendRecordLine(record);
  // Held until the function returns. The old bytes are read after it is taken; otherwise a line
  // another sender added in between would be lost when the file is replaced.
  const std::unique_ptr<TFileLock> lock = store.LockForUpdate(path, kFileLockWait);
  const std::string old = RecordBytes(path, store);
  if (old.size() + line.size() <= kSendRecordBound) {
    store.AppendLine(path, line);
    return;
  }
  // The newest whole lines that fit in half the bound.
  constexpr std::size_t kHalf = kSendRecordBound / 2;
  // `keep` is the index of the first byte to keep. Half the bound is 524288, so an old file of
  // 1048000 bytes gives 523712.
  std::size_t keep = old.size() > kHalf ? old.size() - kHalf : 0;
  // Without a line break just before it, the cut fell inside a line: move on to the start of the
  // next, or keep nothing when there is none.
  if (keep > 0 && old[keep - 1] != '\n') {
    const std::size_t next = old.find('\n', keep);
    keep = next == std::string::npos ? old.size() : next + 1;
  }
  std::string kept = old.substr(keep);
  // Ends a torn last line, so that the new record starts a line of its own and only the torn one
  // reads as damaged.
  if (!kept.empty() && kept.back() != '\n') kept += '\n';
  store.ReplaceFile(path, kept + line);
}

// The store is held by reference and must outlive this object.
TSendRecordFile::TSendRecordFile(const std::string& settingsPath, TFileStore& store)
    : path_(SendRecordPath(settingsPath)), store_(store) {}

void TSendRecordFile::Record(const TSendRecord& record) { AppendSendRecord(path_, record, store_); }
