#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

// A compiled gettext catalogue (msgfmt's .mo file), read whole: what the
// Windows programs look their messages up in, where no gettext exists.
class TMoCatalog {
 public:
  // The catalogue in `bytes`, either byte order. std::runtime_error when they
  // are no .mo file or an entry lies outside them; nothing is kept then.
  explicit TMoCatalog(std::string_view bytes);

  // The translation of `english`, nullptr when the catalogue has none. The
  // header entry (the empty msgid) is none.
  const char* Find(const std::string& english) const;

  // Every message and its translation, for the catalogue's own tests.
  const std::unordered_map<std::string, std::string>& Entries() const { return entries_; }

 private:
  std::unordered_map<std::string, std::string> entries_;
};
