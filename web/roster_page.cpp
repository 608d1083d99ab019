/*
 * Builds the roster page and the login page as HTML, appending to one string from top to bottom.
 * In a view, base supplies the hidden form field, the picture version and the default speed, while
 * lines, port and speed supply what the inputs show, so a refused form can show typed text over
 * unchanged base settings. FreshView makes a view in which the two agree, and its caller then adds
 * messages and status.
 */
#include "web/roster_page.h"

#include "roster/settings_format.h"
#include "web/form_fields.h"
#include "text/hex_text.h"
#include "web/sha256.h"

namespace {

// The head is left open: each page adds its own title and closes it.
constexpr char kHead[] =
    "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<link rel=\"stylesheet\" href=\"/style.css\">\n<script src=\"/page.js\" defer></script>\n";

// Which roster the pictures show, so that a browser fetches them again
// after a change.
std::string PictureVersion(const TSettingsFields& fields) {
  // Hashing the settings text ties the version to content: a changed roster or link gives a new
  // picture address, equal settings give the same one.
  const std::string bytes = FormatSettings(fields.roster, fields.link);
  TSha256 hash;
  hash.Update({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  const TSha256::TDigest digest = hash.Final();
  // Eight of the digest's 32 bytes, 16 hex characters, keep the address short.
  return HexText(std::string(digest.begin(), digest.begin() + 8));
}

// No items give no list at all, so callers append the result without a test. Items are escaped
// here and must come in as plain text; `id` goes in as it is.
std::string List(const char* id, const std::vector<std::string>& items) {
  if (items.empty()) return {};
  std::string html = std::string("<ul id=\"") + id + "\">\n";
  for (const std::string& item : items) html += "<li>" + HtmlEscaped(item) + "</li>\n";
  return html + "</ul>\n";
}

}  // namespace

// `speed` stays empty, which makes the page select base's own speed.
TRosterPageView FreshView(const TSettingsFields& fields, std::string token) {
  TRosterPageView view;
  view.base = fields;
  for (int i = 0; i < TDutyRoster::kLines; ++i) view.lines[i] = LineShown(fields.roster.LineAt(i));
  view.port = std::to_string(fields.link.PortNumber());
  view.token = std::move(token);
  return view;
}

std::string RosterPageHtml(const TRosterPageView& view) {
  std::string html = std::string(kHead) + "<title>值班表</title>\n</head>\n<body>\n<h1>值班表</h1>\n";
  if (!view.failure.empty())
    html += "<p id=\"failure\" class=\"refused\">" + HtmlEscaped(view.failure) + "</p>\n";
  std::vector<std::string> refused;
  // Joined without escaping, as List escapes the whole item.
  for (const TFieldRefusal& r : view.refused) refused.push_back(r.field + "：" + r.reason);
  if (!refused.empty()) html += "<p class=\"refused\">以下内容未能保存，文件没有改动：</p>\n";
  html += List("refused", refused) + List("notices", view.notices) + List("sent", view.sent);

  html += "<form method=\"post\" action=\"/save\" id=\"week\">\n";
  html += "<input type=\"hidden\" name=\"token\" value=\"" + HtmlEscaped(view.token) + "\">\n";
  // Hex needs no escaping. It brings base back with the form, so that a save can tell this page's
  // changes from another writer's.
  html += "<input type=\"hidden\" name=\"base\" value=\"" + BaseFieldValue(view.base) + "\">\n";
  // Taken once from base for all the pictures; typed text that was refused does not alter it.
  const std::string version = PictureVersion(view.base);
  for (int day = 1; day <= TDutyRoster::kDays; ++day) {
    const std::string name = kDayTabCaptions[day - 1];
    html += "<section class=\"day\" id=\"day" + std::to_string(day) + "\">\n<h2>" + name + "</h2>\n";
    html += "<img src=\"/day/" + std::to_string(day) + ".png?v=" + version +
            "\" width=\"128\" height=\"144\" alt=\"" + name + "的显示屏画面\">\n<div class=\"lines\">\n";
    for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line) {
      // One index picks both the field name and the text, so an input cannot post under another
      // line's name.
      const int index = RosterIndex(day, line);
      html += "<input type=\"text\" name=\"" + LineFieldName(index) + "\" value=\"" +
              HtmlEscaped(view.lines[index]) + "\" aria-label=\"" + name + " 第" + std::to_string(line) +
              "行\">\n";
    }
    html += "</div>\n</section>\n";
  }
  html += "<fieldset id=\"link\">\n<label>串口号 <input type=\"number\" name=\"port\" min=\"" +
          std::to_string(TLinkSettings::kMinPort) + "\" max=\"" + std::to_string(TLinkSettings::kMaxPort) +
          "\" value=\"" + HtmlEscaped(view.port) + "\"></label>\n<label>波特率 <select name=\"speed\">\n";
  // A speed outside the list gets an option of its own with an empty value, which ReadRosterForm
  // takes as leaving base's speed alone.
  const bool listed = view.base.link.SpeedChoice() >= 0 &&
                      view.base.link.SpeedChoice() < static_cast<int>(TLinkSettings::kSpeedList.size());
  if (!listed)
    html +=
        "<option value=\"\" selected>" + HtmlEscaped(LineShown(view.base.link.SpeedText())) + "</option>\n";
  for (std::size_t i = 0; i < TLinkSettings::kSpeedList.size(); ++i) {
    const std::string& entry = TLinkSettings::kSpeedList[i];
    // A posted speed wins over base's. If base's speed is unlisted and a listed one was posted,
    // two options are marked selected, and a browser takes the later one.
    const bool chosen = view.speed.empty() ? listed && static_cast<int>(i) == view.base.link.SpeedChoice()
                                           : view.speed == entry;
    html += "<option value=\"" + entry + "\"" + (chosen ? " selected" : "") + ">" + entry + "</option>\n";
  }
  html += "</select></label>\n</fieldset>\n";
  // Both buttons submit the same form; formaction alone decides whether it is also sent.
  html +=
      "<div id=\"buttons\">\n<button type=\"submit\" id=\"save\" formaction=\"/save\">保存</button>\n"
      "<button type=\"submit\" id=\"send\" formaction=\"/send\">发送</button>\n"
      "<span id=\"progress\" aria-live=\"polite\"></span>\n</div>\n</form>\n";
  html += "<section id=\"status\">\n<h2>显示屏状态</h2>\n";
  if (view.status.empty())
    html += "<p>本页面启动以来尚未发送。</p>\n";
  else
    html += List("panels", view.status);
  html += "</section>\n";
  // Logging out has its own form, since HTML forms cannot nest, and repeats the token because its
  // POST is checked for it too.
  if (view.logout)
    html +=
        "<form method=\"post\" action=\"/logout\" id=\"logout\">\n<input type=\"hidden\" name=\"token\" "
        "value=\"" +
        HtmlEscaped(view.token) + "\">\n<button type=\"submit\">退出登录</button>\n</form>\n";
  return html + "</body>\n</html>\n";
}

// The token is needed before any login, as the login POST passes the same token check as the
// others.
std::string LoginPageHtml(const std::string& token, const std::string& message) {
  std::string html = std::string(kHead) + "<title>登录 - 值班表</title>\n</head>\n<body>\n<h1>值班表</h1>\n";
  if (!message.empty()) html += "<p id=\"failure\" class=\"refused\">" + HtmlEscaped(message) + "</p>\n";
  return html +
         "<form method=\"post\" action=\"/login\" id=\"login\">\n<input type=\"hidden\" name=\"token\" "
         "value=\"" +
         HtmlEscaped(token) +
         "\">\n<label>密码 <input type=\"password\" name=\"password\" autocomplete=\"current-password\" "
         "autofocus></label>\n<button type=\"submit\">登录</button>\n</form>\n</body>\n</html>\n";
}

// The ids and classes are those the page functions write, and the picture size repeats the image's
// width and height attributes, so they change together.
const char kPageStyle[] =
    "body{font-family:sans-serif;margin:1em;max-width:70em}\n"
    ".day{display:inline-block;vertical-align:top;margin:0 1em 1em 0;padding:.5em;border:1px solid #ccc}\n"
    ".day h2{font-size:1.1em;margin:0 0 .3em}\n"
    ".day img{display:block;width:128px;height:144px;image-rendering:pixelated;background:#000}\n"
    ".lines input{display:block;width:14em;margin:.2em 0;font-size:1em}\n"
    ".refused{color:#b00}\n#notices{color:#060}\n"
    "#buttons button{font-size:1.1em;margin:.5em .5em .5em 0;padding:.3em 1.5em}\n"
    "fieldset{border:none;padding:0}\n";

// The login page loads this too and has no `week` form, hence the early return. The buttons are
// disabled in a zero timeout, when the submission is already under way with the pressed button's
// formaction; after that a second click does nothing.
const char kPageScript[] =
    "document.addEventListener('DOMContentLoaded', function () {\n"
    "  var form = document.getElementById('week');\n"
    "  if (!form) return;\n"
    "  form.addEventListener('submit', function (event) {\n"
    "    var sending = event.submitter && event.submitter.id === 'send';\n"
    "    document.getElementById('progress').textContent = sending ? '正在发送…' : '正在保存…';\n"
    "    setTimeout(function () {\n"
    "      document.querySelectorAll('#buttons button').forEach(function (b) { b.disabled = true; });\n"
    "    }, 0);\n"
    "  });\n"
    "});\n";
