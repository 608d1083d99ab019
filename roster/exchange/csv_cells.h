#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "roster/exchange/csv_table.h"

// The rules for the text of a spreadsheet file, for every reader and writer
// of one: its encoding (the byte-order mark, UTF-8 or GBK, told or found) and
// the cell that holds a roster line (the apostrophe that keeps a spreadsheet
// from taking it for a formula, line breaks, control characters).

enum class TCsvEncoding {
  Utf8,  // with a byte-order mark, which spreadsheets on Windows look for
  Gbk,   // the lines' bytes as they are, as Chinese Windows spreadsheets save
};

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// A spreadsheet file's records, their cells still in the file's encoding.
struct TCsvText {
  TCsvEncoding encoding = TCsvEncoding::Utf8;
  std::vector<TCsvRecord> records;
};

// Parses a spreadsheet file (ParseCsv). Its encoding is `told` when given;
// otherwise UTF-8 when it starts with a byte-order mark (which is no part of
// the first cell) or is valid UTF-8 throughout, GBK when not. Throws
// ECsvError for malformed quoting, for a file told GBK that starts with a
// UTF-8 byte-order mark, and at the first byte that is not UTF-8, naming it
// and its offset in the file, in a file taken for UTF-8 (told, or by its
// mark) and in one not told that is mostly UTF-8: more well-formed multibyte
// characters than such bytes, as in a UTF-8 file where another program put
// one Latin-1 "é". GBK text has a few times fewer; read as GBK, such a file
// would be nonsense.
TCsvText ParseCsvText(std::string_view bytes, std::optional<TCsvEncoding> told);

// Reads one cell of a parsed file: GbkOfCell, RosterLineOfCell.
using TCellReader = std::string (*)(std::string_view cell, TCsvEncoding encoding);

// The cell at `row` and `column` (from 1) of `file`, read by `read`; its
// ERosterTextError as ECsvError at that cell.
std::string ReadCsvCell(TCellReader read, const TCsvText& file, std::size_t row, std::size_t column);

// A cell's text as GBK bytes: UTF-8 converted (ERosterTextError for a
// character GBK has no form for, roster_text.h), GBK as it is.
std::string GbkOfCell(std::string_view cell, TCsvEncoding encoding);

// A cell that holds a roster line, as that line in GBK: one leading
// apostrophe dropped (the one CellOfRosterLine adds), each CR or LF a space,
// as the settings file writes one. Throws ERosterTextError as GbkOfCell
// does, and for a control character.
std::string RosterLineOfCell(std::string_view cell, TCsvEncoding encoding);

// The cell for a roster line (GBK bytes) in `encoding`. A line that begins
// with "=", "+", "-", "@", a tab or a CR, which a spreadsheet would take for
// a formula, and a line that begins with an apostrophe get an apostrophe in
// front, which RosterLineOfCell drops. In UTF-8 a byte that begins no GBK
// character becomes U+FFFD.
std::string CellOfRosterLine(std::string_view line, TCsvEncoding encoding);

// Why RosterLineOfCell does not give back a roster line from its cell, or
// nullopt when it does: bytes UTF-8 cannot carry as they are, or a control
// character it refuses. A CR or LF does not count: it comes back as a space,
// as the settings file keeps it.
std::optional<std::string> CellLoss(std::string_view line, TCsvEncoding encoding);
