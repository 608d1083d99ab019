/*
 * Runs SpeedFromText over one table of texts, each paired with the number it must give or with
 * nothing where it must throw EConvertError. One loop checks both outcomes, including the exact
 * error message.
 */
#include "link/speed_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

TEST(SpeedFromText, ConvertsOrRejectsWithTheTextInTheMessage) {
  struct Case {
    const char* text;
    // Empty means the text must be refused. No number could mark that, since even -1 is a valid
    // result.
    std::optional<int> value;
  };
  const Case cases[] = {
      {"57600", 57600},
      {" 57600", 57600},  // leading spaces are skipped
      {"   115200", 115200},
      {"57600 ", std::nullopt},   // trailing ones are not
      {"\t57600", std::nullopt},  // only spaces are skipped
      {"57 600", std::nullopt},
      {"$E100", 57600},
      {"0xE100", 57600},
      {"0xe100", 57600},
      {"$7FFFFFFF", INT_MAX},
      {"$80000000", std::nullopt},  // beyond the range, not a negative number
      {"0xFFFFFFFF", std::nullopt},
      {"0X10", std::nullopt},
      {"-$10", std::nullopt},  // no sign before a hexadecimal number
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"+9600", 9600},
      {"-1", -1},
      {"+", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"2147483647", INT_MAX},
      {"2147483648", std::nullopt},
      {"-2147483648", INT_MIN},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"000000000000000000057600", 57600},
      {"12a", std::nullopt},
      {"9600.0", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text '") + c.text + "'");
    // Tests for presence, not for nonzero, so a row expecting 0 would still be compared.
    if (c.value) {
      EXPECT_EQ(SpeedFromText(c.text), *c.value);
      continue;
    }
    try {
      SpeedFromText(c.text);
      // Reached only if nothing was thrown; the failure is nonfatal, so later rows still run.
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
      // The text is quoted untrimmed: "57600 " keeps its trailing space inside the quotes.
      EXPECT_EQ(e.what(), std::string("'") + c.text + "' is not a valid integer value");
    }
  }
}
