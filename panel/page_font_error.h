#pragma once

#include <stdexcept>
#include <string_view>

#include "text/message_text.h"

// The page font cannot be found or loaded.
class EPageFontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "%s" the font file's path.
inline constexpr std::string_view kCannotLoadPageFont = TrLater("Cannot load the page font %s");
