#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "text/message_text.h"

// Comma-separated records as RFC 4180 has them: fields split by ",", records
// ended by CR LF, a lone LF or a lone CR; a field in double quotes may hold
// commas, line breaks and "" for one quote. Works on bytes, so it serves any
// encoding whose multibyte characters never use the bytes 0x22, 0x2C, 0x0D
// and 0x0A (UTF-8 and GBK both keep to that).

// Malformed input, at a record (row) and a field (column), both from 1.
class ECsvError : public std::runtime_error {
 public:
  ECsvError(std::size_t row, std::size_t column, const std::string& what);
  std::size_t Row() const { return row_; }
  std::size_t Column() const { return column_; }

 private:
  std::size_t row_;
  std::size_t column_;
};

// What a cell beyond a day's four lines is told, in a week's table and in a rota.
inline constexpr std::string_view kFourLinesOnly =
    TrLater("a day has four lines: nothing may follow the fourth");

using TCsvRecord = std::vector<std::string>;

// The records of `bytes`, their fields unquoted. A line break at the very
// end makes no further record; an empty line is a record of one empty field.
// Throws ECsvError for a quote inside an unquoted field, anything but a comma
// or a line break after a closing quote, and a quote never closed (at the
// field it opened).
std::vector<TCsvRecord> ParseCsv(std::string_view bytes);

// The record (row) and field (column), both from 1, that hold the byte at
// `offset` of `bytes`, as ParseCsv counts them; a separator or line break
// counts with the field before it. Throws ECsvError as ParseCsv does.
struct TCsvPlace {
  std::size_t row = 0;
  std::size_t column = 0;
};
TCsvPlace CsvPlaceOf(std::string_view bytes, std::size_t offset);

// Whether every field of the record is empty, as spreadsheets write a blank row.
bool IsEmptyCsvRecord(const TCsvRecord& record);

// One record as a line ending in CR LF; a field holding a comma, a quote, CR
// or LF is quoted, its quotes doubled. ParseCsv reads it back as it was.
std::string FormatCsvRecord(const TCsvRecord& fields);
