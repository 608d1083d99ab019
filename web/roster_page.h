#pragma once

#include <array>
#include <string>
#include <vector>

#include "roster/settings_merge.h"
#include "web/roster_form.h"

// What the week's page shows.
struct TRosterPageView {
  TSettingsFields base;  // what its form is made from, and the pictures of
  // The text of each roster line's input: base's (LineShown), or what was
  // posted when a Save is refused.
  std::array<std::string, TDutyRoster::kLines> lines;
  std::string port;   // as the input shows it
  std::string speed;  // an entry of the speed list, or "" for base's
  std::string token;  // the form token of the browser's session
  std::vector<TFieldRefusal> refused;
  std::vector<std::string> notices;  // "已保存", what a merge kept
  std::vector<std::string> sent;     // "DEVICE: 已发送", "DEVICE: Com error: reason"
  std::vector<std::string> status;   // each panel's last send
  std::string failure;               // a save or send that failed as a whole
  bool logout = false;               // a password is asked for: the page offers to log out
};

// The view of `fields` as a page made from them shows it, nothing posted.
TRosterPageView FreshView(const TSettingsFields& fields, std::string token);

// The page, UTF-8 HTML in Chinese: seven day sections 星期一 ... 星期日, each
// with its picture (/day/N.png, its query naming the roster drawn) and its
// four inputs, the port and the speed, the panels' status, Save (to /save)
// and Send (to /send). Every text from the file or the form is escaped.
std::string RosterPageHtml(const TRosterPageView& view);

// The login form (to /login), with `message` above it when not empty.
std::string LoginPageHtml(const std::string& token, const std::string& message);

// The page's style sheet and its script (which only shows progress: the
// page works without it).
extern const char kPageStyle[];
extern const char kPageScript[];
