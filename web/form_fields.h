#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A form body or cookie that cannot be read as such.
class EFormError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The fields of an application/x-www-form-urlencoded body: name=value pairs
// joined by "&", "+" for a space and %XX for a byte, names and values
// decoded. Throws EFormError for a % not followed by two hex digits, a name
// given twice, more than kMaxFormFields fields, and a name or value that is
// not UTF-8. An empty body has no fields.
using TFormFields = std::map<std::string, std::string, std::less<>>;
inline constexpr std::size_t kMaxFormFields = 64;
TFormFields ParseFormBody(std::string_view body);

// The value of cookie `name` in a Cookie header ("a=1; b=2"), the first
// when it is given more than once; nullopt when it is not there.
std::optional<std::string> CookieValue(std::string_view header, std::string_view name);

// `text` made safe inside HTML text and attribute values: & < > " ' as
// character references.
std::string HtmlEscaped(std::string_view text);

// The path of a request target without its query: "/day/3.png" for
// "/day/3.png?v=2".
std::string_view TargetPath(std::string_view target);
