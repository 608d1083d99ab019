#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "os/file_store.h"
#include "roster/settings_merge.h"
#include "web/form_fields.h"
#include "web/host_rules.h"
#include "web/web_exchange.h"
#include "web/web_sessions.h"

// How one panel took a send.
struct TSendOutcome {
  std::string device;  // "/dev/ttyUSB0", "rfc2217://panel:2217"
  bool sent = false;
  // A network serial server may not say that every byte left its line.
  bool confirmed = true;
  std::string error;  // when not sent: "Com error: reason", or what failed
};

// What the page does with the panels, given by the program: it draws a day
// as `orvessa-cli render --day N` does and sends as `orvessa-cli send` does.
class TWebPanels {
 public:
  virtual ~TWebPanels() = default;
  // The PNG of day `day`'s page (1 = Monday) for `fields` as now.
  virtual std::vector<std::uint8_t> DayPicture(const TSettingsFields& fields, int day) = 0;
  // Uploads `fields`, the file as just saved; one outcome per panel.
  virtual std::vector<TSendOutcome> Send(const TSettingsFields& fields) = 0;
};

struct TWebAppConfig {
  TFileStore& store;
  std::string iniPath;
  THostRules hosts;
  // The line of the password file (PasswordHashLine); none: no login.
  std::optional<std::string> passwordHash;
  TWebPanels& panels;
  // The wait after a wrong password, from the fifth in a row.
  std::function<void(std::chrono::milliseconds)> sleep;
};

// The page and every rule of the office network, as answers to requests
// (TWebServer gives them). Each refusal is a 4xx and changes nothing:
// - a Host that does not name this server (HostAllowed): 421, no content;
// - a POST whose Origin is present and not the page's own: 403;
// - with a password, every page but the login form and its style and
//   script: 303 to /login until this browser logged in;
// - a POST without this browser's session cookie or with a form token not
//   its session's: 403;
// - a form that cannot be read: 400; another method than GET and POST: 405.
// Routes: GET / the page (RosterPageHtml), GET /day/N.png a day's picture,
// POST /save and /send, GET and POST /login, POST /logout, GET /style.css
// and /page.js. Save holds the settings file's lock and merges
// (SaveMergedSettings); Send saves as Save does, then sends the file as
// saved through TWebPanels and shows a line per panel. The session cookie is
// HttpOnly and SameSite=Strict. A wrong password is answered, from the
// fifth in a row, no sooner than 1 s after it came.
class TWebApp {
 public:
  static constexpr char kCookieName[] = "orvessa_session";
  static constexpr int kFreeTries = 4;
  static constexpr std::chrono::milliseconds kSlowAnswer{1000};

  explicit TWebApp(TWebAppConfig config);

  // Safe from several threads at once.
  TWebResponse Handle(const TWebRequest& request);

 private:
  TWebResponse Page(std::optional<TWebSessions::TSession> session);
  TWebResponse Picture(const std::string& path);
  TWebResponse SaveOrSend(const TFormFields& form, const TWebSessions::TSession& session, bool send);
  TWebResponse Login(const TWebRequest& request, std::optional<TWebSessions::TSession> session);
  TSettingsFields FieldsOnDisk();
  std::vector<std::string> Status();

  TWebAppConfig config_;
  TWebSessions sessions_;
  std::mutex loginMutex_;
  int wrongInARow_ = 0;
};
