/*
 * Splits bytes into CSV records and joins fields back into lines. Parse does the reading for two
 * callers: ParseCsv wants just the records, while CsvPlaceOf has it note where each field begins
 * and then looks an offset up in those notes, so both count rows and columns alike.
 */
#include "roster/exchange/csv_table.h"

#include <algorithm>
#include "text/message_text.h"

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Where each field begins, record by record.
using TFieldStarts = std::vector<std::vector<std::size_t>>;

std::vector<TCsvRecord> Parse(std::string_view bytes, TFieldStarts* starts) {
  std::vector<TCsvRecord> records;
  std::size_t i = 0;
  // Each pass takes at least one byte, a line break if nothing else, so the loop ends; empty input
  // gives no records.
  while (i < bytes.size()) {
    TCsvRecord& record = records.emplace_back();
    if (starts) starts->emplace_back();
    const std::size_t row = records.size();
    // After a comma the loop runs once more even at the end of the bytes, so "a," gives two
    // fields, the second empty.
    for (bool more = true; more;) {
      if (starts) starts->back().push_back(i);
      std::string& field = record.emplace_back();
      const std::size_t column = record.size();
      if (i < bytes.size() && bytes[i] == '"') {
        for (++i;; ++i) {
          if (i >= bytes.size()) throw ECsvError(row, column, Tr("a quote is never closed"));
          if (bytes[i] != '"') {
            field += bytes[i];
          } else if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
            // The extra step passes the second quote of the pair: the field "a""b" is read as a"b.
            field += '"';
            ++i;
          } else {
            ++i;
            break;
          }
        }
        if (i < bytes.size() && bytes[i] != ',' && !IsLineEnd(bytes[i]))
          throw ECsvError(row, column, Tr("text after a closing quote"));
      } else {
        while (i < bytes.size() && bytes[i] != ',' && !IsLineEnd(bytes[i])) {
          if (bytes[i] == '"') throw ECsvError(row, column, Tr("a quote inside an unquoted field"));
          field += bytes[i++];
        }
      }
      more = i < bytes.size() && bytes[i] == ',';
      if (more) ++i;
    }
    // The record ends at a line break (CR LF taken as one) or at the end.
    if (i < bytes.size() && bytes[i] == '\r') ++i;
    if (i < bytes.size() && bytes[i] == '\n') ++i;
  }
  return records;
}

}  // namespace

// True for the single empty field of an empty line as well as for ",,,,"; a space in a field makes
// it false.
bool IsEmptyCsvRecord(const TCsvRecord& record) {
  return std::all_of(record.begin(), record.end(), [](const std::string& f) { return f.empty(); });
}

ECsvError::ECsvError(std::size_t row, std::size_t column, const std::string& what)
    : std::runtime_error(Tr("row %s, column %s: %s", {std::to_string(row), std::to_string(column), what})),
      row_(row),
      column_(column) {}

std::vector<TCsvRecord> ParseCsv(std::string_view bytes) { return Parse(bytes, nullptr); }

TCsvPlace CsvPlaceOf(std::string_view bytes, std::size_t offset) {
  TFieldStarts starts;
  Parse(bytes, &starts);
  TCsvPlace place;
  // The last field starting at or before the offset wins. In "ab,c" the fields start at 0 and 3,
  // so offset 2, the comma, is row 1, column 1. starts[r][0] exists because Parse gives every
  // record at least one field.
  for (std::size_t r = 0; r < starts.size() && starts[r][0] <= offset; ++r) {
    place.row = r + 1;
    place.column = 0;
    for (std::size_t f = 0; f < starts[r].size() && starts[r][f] <= offset; ++f) place.column = f + 1;
  }
  return place;
}

std::string FormatCsvRecord(const TCsvRecord& fields) {
  std::string line;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (f > 0) line += ',';
    const std::string& text = fields[f];
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
      line += text;
      continue;
    }
    line += '"';
    for (const char c : text) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  return line + "\r\n";
}
