#pragma once

#include <cstddef>
#include <string>

// Whether UTF-8 `text` holds a character of the CJK blocks (ideographs,
// their punctuation, full-width forms): a line the catalogue turned Chinese.
inline bool HasChinese(const std::string& text) {
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0xe3 && b <= 0xe9) return true;
    if (b == 0xef && static_cast<unsigned char>(text[i + 1]) >= 0xbc) return true;
  }
  return false;
}
