#pragma once

#include <string>
#include <vector>

#include "roster/settings_merge.h"
#include "web/form_fields.h"

// The page's form: roster lines "line1" ... "line28" in roster order,
// "port", "speed", and "base", the settings the page was made from.

// A field the page refused, by the name the page gives it ("星期三 第2行",
// "串口号", "波特率"), and why, in Chinese.
struct TFieldRefusal {
  std::string field;
  std::string reason;
};

// The page's name of the field on line `line` of the settings file
// (TSettingsMerge's numbering).
std::string FieldNameOfLine(int line);

// The form field of roster line `index` (0..27): "line1" ... "line28".
std::string LineFieldName(int index);

// A roster line as its text input shows it: the GBK bytes as UTF-8.
std::string LineShown(const std::string& bytes);

// The value of "base" for settings `fields`, and back: the hex of their
// settings-file lines (FormatSettings). EFormError for a value that is none.
std::string BaseFieldValue(const TSettingsFields& fields);
TSettingsFields BaseOfFieldValue(const std::string& value);

struct TRosterForm {
  TSettingsFields base;  // what the page was made from
  TSettingsFields mine;  // base with the form's changes; complete only when nothing was refused
  std::vector<TFieldRefusal> refused;
};

// Reads a posted form with `orvessa-cli set`'s rules. A line whose text is
// the one the page showed for it keeps base's bytes exactly (LineShown);
// another is taken as GBK (RosterLineFromUtf8): refused for a control
// character or a character GBK lacks, or beyond the cap (CheckRosterLine).
// The port must be one of TLinkSettings's, the speed an entry of its list
// or "" (base's, which may be none of them). Every refused field is
// listed, in file order. Throws EFormError for a form without its fields.
TRosterForm ReadRosterForm(const TFormFields& form);
