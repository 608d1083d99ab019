/*
 * Decides which encoding a spreadsheet file is in and converts single cells between that encoding
 * and the roster's GBK lines. ParseCsvText comes first; its result carries the encoding, which
 * ReadCsvCell hands to the cell reader its caller picks, adding the cell's position to a
 * conversion error. Writing goes the other way through CellOfRosterLine, while CellLoss tells
 * separately what reading back would not return.
 */
#include "roster/exchange/csv_cells.h"

#include <algorithm>
#include <cstdio>

#include "text/gbk_text.h"
#include "text/utf8_text.h"
#include "text/message_text.h"
#include "roster/exchange/roster_text.h"

namespace {

// What UTF-8 decoding makes of a text.
struct TUtf8Scan {
  std::size_t multibyte = 0;  // well-formed characters of two bytes or more
  std::size_t bad = 0;        // bytes where no well-formed character begins
  std::size_t firstBad = 0;   // the offset of the first of those
};

TUtf8Scan ScanUtf8(std::string_view text) {
  TUtf8Scan scan;
  for (std::size_t i = 0; i < text.size();) {
    const TUtf8Char c = DecodeUtf8Char(text.substr(i));
    if (c.length == 0) {
      // A bad byte moves the scan on by one only, so decoding resumes at the very next byte and
      // the well-formed characters after it still count.
      if (scan.bad++ == 0) scan.firstBad = i;
      ++i;
      continue;
    }
    if (c.length > 1) ++scan.multibyte;
    i += static_cast<std::size_t>(c.length);
  }
  return scan;
}

// The first characters a spreadsheet reads as the start of a formula, and
// the apostrophe that tells it a cell is text.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";
constexpr char kTextMark = '\'';

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

TCsvText ParseCsvText(std::string_view bytes, std::optional<TCsvEncoding> told) {
  const bool mark = bytes.starts_with(kUtf8ByteOrderMark);
  if (mark && told == TCsvEncoding::Gbk)
    throw ECsvError(1, 1, Tr("the file starts with a UTF-8 byte-order mark: it is UTF-8, not GBK"));
  const std::string_view text = bytes.substr(mark ? kUtf8ByteOrderMark.size() : 0);
  const TUtf8Scan scan = ScanUtf8(text);
  // A mark settles on UTF-8 even when bad bytes follow; that then ends in the error below, not in
  // a fallback to GBK.
  const TCsvEncoding encoding = told.value_or(mark || scan.bad == 0 ? TCsvEncoding::Utf8 : TCsvEncoding::Gbk);
  // Malformed quoting is reported before the encoding.
  TCsvText read{encoding, ParseCsv(text)};
  // With 40 well-formed multibyte characters and 1 bad byte the file counts as damaged UTF-8 and
  // is refused; with 3 against 50 it passes as GBK.
  const bool almostUtf8 = !told && !mark && scan.multibyte > scan.bad;
  if (scan.bad == 0 || (encoding == TCsvEncoding::Gbk && !almostUtf8)) return read;
  const TCsvPlace place = CsvPlaceOf(text, scan.firstBad);
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[scan.firstBad]));
  // firstBad counts from after the mark; the difference in size adds the mark's 3 bytes back, or 0
  // without one.
  const std::string offset = std::to_string(bytes.size() - text.size() + scan.firstBad);
  throw ECsvError(place.row, place.column,
                  mark ? Tr("byte %s at offset %s is not UTF-8, which the file's byte-order mark says it is",
                            {byte, offset})
                  : almostUtf8
                      ? Tr("byte %s at offset %s is not UTF-8, though most of the file is: save it as "
                           "UTF-8 again, or give --encoding gbk if it is GBK",
                           {byte, offset})
                      : Tr("byte %s at offset %s is not UTF-8", {byte, offset}));
}

std::string ReadCsvCell(TCellReader read, const TCsvText& file, std::size_t row, std::size_t column) {
  try {
    // Row and column are not checked here: callers must stay within the records and the length of
    // that record.
    return read(file.records[row - 1][column - 1], file.encoding);
  } catch (const ERosterTextError& e) {
    throw ECsvError(row, column, e.what());
  }
}

std::string GbkOfCell(std::string_view cell, TCsvEncoding encoding) {
  return encoding == TCsvEncoding::Utf8 ? RosterLineFromUtf8(cell) : std::string(cell);
}

std::string RosterLineOfCell(std::string_view cell, TCsvEncoding encoding) {
  // Only one apostrophe goes, so a line that itself begins with one, written with two, comes back
  // whole.
  if (cell.starts_with(kTextMark)) cell.remove_prefix(1);
  std::string text(cell);
  // Must precede the conversion and the loop below, which would refuse line breaks.
  std::replace_if(text.begin(), text.end(), IsLineBreak, ' ');
  std::string line = GbkOfCell(text, encoding);
  // UTF-8 text was already checked while being converted; this loop is what covers GBK cells,
  // copied as they are.
  for (const char c : line) RefuseControlCharacter(static_cast<unsigned char>(c));
  return line;
}

std::string CellOfRosterLine(std::string_view line, TCsvEncoding encoding) {
  std::string cell;
  if (!line.empty() && (line[0] == kTextMark || kFormulaStarts.find(line[0]) != std::string_view::npos))
    cell += kTextMark;
  cell += encoding == TCsvEncoding::Utf8 ? GbkToUtf8(line) : std::string(line);
  return cell;
}

std::optional<std::string> CellLoss(std::string_view line, TCsvEncoding encoding) {
  for (const char c : line)
    if (IsControlCharacter(static_cast<unsigned char>(c)) && !IsLineBreak(c))
      return Tr("holds the control character %s, which reading the file back refuses",
                {NameOfCharacter(static_cast<unsigned char>(c))});
  // Bytes that begin no GBK character come back from U+FFFD as "?".
  if (encoding == TCsvEncoding::Utf8 && Utf16ToGbk(GbkToUtf16(line)) != line)
    return Tr("holds bytes that are no GBK character, written as U+FFFD; --encoding gbk writes them exactly");
  return std::nullopt;
}
