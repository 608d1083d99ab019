#pragma once

#include <string>
#include <string_view>

#include "roster/duty_roster.h"
#include "roster/link_settings.h"

// The settings file's bytes: 30 lines, each ended by CR LF; line 1 the port
// number and line 2 the speed choice in decimal, lines 3 to 30 the 28
// roster lines in roster order, their bytes unchanged.

// Reads the fields from `bytes` in file order and applies each as soon as it
// has been read without error: the port number (low 16 bits of line 1 as a
// signed value, through TLinkSettings::SetPortNumber), the speed choice
// (through TLinkSettings::SelectSpeed), then the 28 roster lines.
// Throws EInOutError "Invalid numeric input" for a bad integer field, with
// the line it begins on (Line()); the values read before it stay and the
// rest keep what they held. Missing
// fields read as 0 or as empty text, without error.
void ParseSettings(std::string_view bytes, TDutyRoster& roster, TLinkSettings& link);

// The 30 lines for the roster and link settings. A CR or LF inside a roster
// line is written as a space, so the file always has exactly 30 lines.
std::string FormatSettings(const TDutyRoster& roster, const TLinkSettings& link);
