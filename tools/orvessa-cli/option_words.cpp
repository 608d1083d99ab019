/*
 * Splits the text in one pass: a turn of the outer loop takes one blank, one comment or one whole
 * word, and `line` follows every line break passed.
 */
#include "tools/orvessa-cli/option_words.h"

#include "tools/orvessa-cli/cli_args.h"
#include "text/message_text.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::vector<TOptionWord> OptionWords(std::string_view text, std::string_view home, const std::string& file) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<TOptionWord> words;
  int line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsBlank(text[i])) {
      line += text[i++] == '\n';
      continue;
    }
    if (text[i] == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      // The line break itself stays for the blank case above, which counts it.
      continue;
    }
    std::string word;
    // Kept now, because a quoted line break moves `line` on before the word ends.
    const int starts = line;
    const bool tilde = !home.empty() && text[i] == '~' &&
                       (i + 1 == text.size() || text[i + 1] == '/' || IsBlank(text[i + 1]));
    if (tilde) {
      word = home;
      ++i;
    }
    // Bare and quoted pieces join until a blank outside quotes: a"b c"d gives the word ab cd, and
    // "" alone gives an empty word.
    while (i < text.size() && !IsBlank(text[i])) {
      const char c = text[i++];
      if (c != '"' && c != '\'') {
        word += c;
        continue;
      }
      const std::size_t close = text.find(c, i);
      if (close == std::string_view::npos)
        throw EUsageError(
            c == '"' ? Tr("%s line %s: a double quote is never closed", {file, std::to_string(line)})
                     : Tr("%s line %s: a single quote is never closed", {file, std::to_string(line)}));
      const std::string_view quoted = text.substr(i, close - i);
      for (const char q : quoted) line += q == '\n';
      word += quoted;
      i = close + 1;
    }
    words.push_back({std::move(word), starts});
  }
  return words;
}
