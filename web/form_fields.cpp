/*
 * Parses form bodies and cookie headers and escapes text for HTML. ParseFormBody cuts the body at
 * "&" and "=" before Decoded turns escapes into bytes, so an encoded %26 stays part of its value.
 * A form that cannot be read ends in EFormError, while CookieValue just passes over a piece
 * without "=".
 */
#include "web/form_fields.h"

#include "roster/exchange/roster_text.h"
#include "text/hex_text.h"
#include "text/message_text.h"

namespace {

std::string Decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%') {
      // Both digits must lie inside the text, or the -1 leads to the throw. %2F gives 2 << 4 | 15,
      // which is 47, a slash.
      const int high = i + 2 < text.size() ? HexDigitValue(text[i + 1]) : -1;
      const int low = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
      if (high < 0 || low < 0) throw EFormError(Tr("a %% in the form is not followed by two hex digits", {}));
      out += static_cast<char>(high << 4 | low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  // Checked on the decoded whole, since one character may come as several escapes: %C3%A9 is a
  // single é.
  if (!IsUtf8(out)) throw EFormError(Tr("the form is not UTF-8"));
  return out;
}

}  // namespace

TFormFields ParseFormBody(std::string_view body) {
  TFormFields fields;
  while (!body.empty()) {
    const std::size_t end = body.find('&');
    const std::string_view pair = body.substr(0, end);
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    // An empty pair, as in "a=1&&b=2", is skipped and does not count toward the limit.
    if (pair.empty()) continue;
    if (fields.size() == kMaxFormFields) throw EFormError(Tr("the form has too many fields"));
    const std::size_t equals = pair.find('=');
    std::string name = Decoded(pair.substr(0, equals));
    // A name without "=" is kept with an empty value. Only the first "=" splits, so "a=b=c" gives
    // "b=c".
    std::string value = equals == std::string_view::npos ? std::string() : Decoded(pair.substr(equals + 1));
    if (!fields.emplace(std::move(name), std::move(value)).second)
      throw EFormError(Tr("a field of the form is given twice"));
  }
  return fields;
}

std::optional<std::string> CookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const std::size_t end = header.find(';');
    std::string_view pair = header.substr(0, end);
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    while (!pair.empty() && (pair.front() == ' ' || pair.front() == '\t')) pair.remove_prefix(1);
    while (!pair.empty() && (pair.back() == ' ' || pair.back() == '\t')) pair.remove_suffix(1);
    const std::size_t equals = pair.find('=');
    // The name must match exactly, case included, and the value is returned as sent, without
    // decoding.
    if (equals != std::string_view::npos && pair.substr(0, equals) == name)
      return std::string(pair.substr(equals + 1));
  }
  return std::nullopt;
}

std::string HtmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Without a "?" find gives npos, and substr returns the whole target.
std::string_view TargetPath(std::string_view target) { return target.substr(0, target.find('?')); }
