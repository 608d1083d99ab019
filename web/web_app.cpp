/*
 * Answers the roster page's web requests. Handle checks host, method and origin, serves the style
 * and script, then looks up the session and, when a password is configured, sends a browser not
 * logged in to the login page. What remains is a GET of the page or a picture, or a POST that must
 * carry its session's token before it saves, sends or logs out. A save merges the form under a
 * file lock, and a send uses the merged settings just saved. Sessions and the count of wrong
 * passwords last between requests.
 */
#include "web/web_app.h"

#include <exception>

#include "os/file_lock.h"
#include "roster/send_record.h"
#include "roster/send_status.h"
#include "roster/settings_file.h"
#include "web/form_fields.h"
#include "text/hex_text.h"
#include "web/password_hash.h"
#include "web/roster_form.h"
#include "web/roster_page.h"
#include "text/message_text.h"

namespace {

using TSession = TWebSessions::TSession;

TWebResponse Html(int status, std::string html) {
  TWebResponse response;
  response.status = status;
  response.contentType = "text/html; charset=utf-8";
  response.body = std::move(html);
  return response;
}

// "%s" the reason.
constexpr std::string_view kBadRequest = TrLater("400 Bad Request: %s");

// 303 makes the browser follow with a GET even after a POST, so reloading the page it lands on
// posts nothing again.
TWebResponse Redirect(const std::string& to) {
  TWebResponse response = PlainAnswer(303, "303 See Other");
  response.headers.emplace_back("Location", to);
  return response;
}

// HttpOnly hides the id from scripts, and SameSite=Strict keeps browsers from sending it with
// requests made by other sites. With no expiry given, it is a session cookie.
void SetCookie(TWebResponse& response, const TSession& session) {
  response.headers.emplace_back("Set-Cookie", std::string(TWebApp::kCookieName) + "=" + session.id +
                                                  "; Path=/; HttpOnly; SameSite=Strict");
}

// A send without confirmation still counts as sent and only gets a note; `error` is used just for
// one that failed.
std::string OutcomeLine(const TSendOutcome& outcome) {
  if (!outcome.sent) return outcome.device + ": " + outcome.error;
  return outcome.device + ": 已发送" + (outcome.confirmed ? "" : "（网络串口服务器未确认送达）");
}

// What the page says when its values stood over another writer's.
std::string MergeNoticeText(const std::string& path, const TMergedSave& saved) {
  std::string what;
  // For an unreadable file only the path is named; otherwise the fields both sides changed are
  // listed, by the names the page uses.
  if (saved.unreadable) {
    what = path + " 被其他程序改得无法读取";
  } else {
    std::string fields;
    for (const int line : saved.merge.bothChanged)
      fields += (fields.empty() ? "" : "、") + FieldNameOfLine(line);
    what = "在本页面打开期间，其他程序也修改了 " + path + " 的" + fields;
  }
  return what + "：已保存本页面的内容，磁盘上原来的文件保留为 " + path + ".bak";
}

// The day of "/day/N.png", 0 for any other path.
int PictureDay(const std::string& path) {
  // Five characters of prefix, one digit and four of suffix make 10, so path[5] is the digit:
  // "/day/3.png" gives 3, while "/day/9.png" is beyond the week and gives 0.
  if (path.size() != 10 || !path.starts_with("/day/") || !path.ends_with(".png")) return 0;
  const int day = path[5] - '0';
  return day >= 1 && day <= TDutyRoster::kDays ? day : 0;
}

// The refusal of a POST that is not a form of `session`'s own page: none
// when `form` then holds its fields.
std::optional<TWebResponse> RefusedForm(const TWebRequest& request, const std::optional<TSession>& session,
                                        TFormFields& form) {
  // The session comes first because the token is compared with its own; a GET of the page opens
  // one.
  if (!session) return PlainAnswer(403, Tr("403 Forbidden: no session; load the page first"));
  try {
    form = ParseFormBody(request.body);
  } catch (const EFormError& e) {
    return PlainAnswer(400, Tr(kBadRequest, {e.what()}));
  }
  // A missing token gets the same answer as a wrong one.
  const auto token = form.find("token");
  if (token == form.end() || !SameSecret(token->second, session->token))
    return PlainAnswer(403, Tr("403 Forbidden: the form's token is missing or wrong; load the page again"));
  return std::nullopt;
}

}  // namespace

TWebApp::TWebApp(TWebAppConfig config) : config_(std::move(config)) {}

TWebResponse TWebApp::Handle(const TWebRequest& request) {
  // Comes before all else, so a refused host gets not even the style sheet.
  if (!HostAllowed(config_.hosts, request.host, request.localAddress))
    return PlainAnswer(421, "421 Misdirected Request");
  const bool post = request.method == "POST";
  if (!post && request.method != "GET") {
    TWebResponse response = PlainAnswer(405, "405 Method Not Allowed");
    response.headers.emplace_back("Allow", "GET, POST");
    return response;
  }
  // A POST without an Origin header goes on, and is then held to the form token.
  if (post && request.origin && !SameOrigin(*request.origin, request.host))
    return PlainAnswer(403, Tr("403 Forbidden: the request comes from another site"));
  const std::string path(TargetPath(request.target));
  // Style and script come before the password test, as the login page links them too.
  if (!post && path == "/style.css") {
    TWebResponse response = PlainAnswer(200, kPageStyle);
    response.contentType = "text/css; charset=utf-8";
    return response;
  }
  if (!post && path == "/page.js") {
    TWebResponse response = PlainAnswer(200, kPageScript);
    response.contentType = "text/javascript; charset=utf-8";
    return response;
  }

  std::optional<TSession> session;
  if (const auto id = CookieValue(request.cookie, kCookieName)) session = sessions_.Find(*id);
  // Must stand before the password test, which would otherwise redirect the login page to itself
  // without end.
  if (path == "/login") return Login(request, session);
  // Having a session is not enough: the login page opens one before any password is given.
  if (config_.passwordHash && !(session && session->loggedIn)) return Redirect("/login");
  if (!post) {
    if (path == "/") return Page(session);
    if (PictureDay(path) != 0) return Picture(path);
    return PlainAnswer(404, "404 Not Found");
  }

  TFormFields form;
  // Beyond this line `session` holds a value, since RefusedForm refuses a request without one; the
  // uses below depend on that.
  if (auto refused = RefusedForm(request, session, form)) return *refused;
  if (path == "/save" || path == "/send") return SaveOrSend(form, *session, path == "/send");
  if (path == "/logout") {
    sessions_.Close(session->id);
    return Redirect(config_.passwordHash ? "/login" : "/");
  }
  return PlainAnswer(404, "404 Not Found");
}

// Loaded on each call and not kept, so pages and pictures show what other programs have written
// meanwhile.
TSettingsFields TWebApp::FieldsOnDisk() {
  TSettingsFields fields;
  LoadSettings(config_.store, config_.iniPath, fields.roster, fields.link);
  return fields;
}

TWebResponse TWebApp::Page(std::optional<TSession> session) {
  // Remembered now, as `session` is filled in next and only a new one needs its cookie sent.
  const bool opened = !session;
  if (opened) session = sessions_.Open();
  TWebResponse response;
  try {
    TRosterPageView view = FreshView(FieldsOnDisk(), session->token);
    view.status = Status();
    view.logout = config_.passwordHash.has_value();
    response = Html(200, RosterPageHtml(view));
  } catch (const std::exception& e) {
    // Nothing to edit: a form made from the defaults would save them over the file.
    response = PlainAnswer(500, "无法读取 " + config_.iniPath + "：" + e.what());
  }
  // Set on the 500 answer as well, so that the next load can use the session just opened.
  if (opened) SetCookie(response, *session);
  return response;
}

// `path` must have passed PictureDay in Handle. The picture is drawn from the file as it is now,
// not from the version in the page's link.
TWebResponse TWebApp::Picture(const std::string& path) {
  TWebResponse response;
  response.contentType = "image/png";
  const std::vector<std::uint8_t> png = config_.panels.DayPicture(FieldsOnDisk(), PictureDay(path));
  response.body.assign(png.begin(), png.end());
  return response;
}

TWebResponse TWebApp::SaveOrSend(const TFormFields& form, const TSession& session, bool send) {
  TRosterForm read;
  try {
    read = ReadRosterForm(form);
  } catch (const EFormError& e) {
    return PlainAnswer(400, Tr(kBadRequest, {e.what()}));
  }
  // A refused form comes back as it was typed.
  TRosterPageView posted = FreshView(read.base, session.token);
  // These lookups cannot fail: ReadRosterForm has already fetched every line, the port and the
  // speed, and throws when one is missing.
  for (int i = 0; i < TDutyRoster::kLines; ++i) posted.lines[i] = form.at(LineFieldName(i));
  posted.port = form.at("port");
  posted.speed = form.at("speed");
  posted.logout = config_.passwordHash.has_value();
  posted.status = Status();
  // One refused field stops the whole save, since read.mine is then incomplete. The page keeps the
  // same base, so the next try is compared with the same start.
  if (!read.refused.empty()) {
    posted.refused = read.refused;
    return Html(422, RosterPageHtml(posted));
  }

  TMergedSave saved;
  try {
    // Held through SaveMergedSettings and released at the end of the try block, so sending runs
    // without it.
    const std::unique_ptr<TFileLock> lock = config_.store.LockForUpdate(config_.iniPath, kFileLockWait);
    saved = SaveMergedSettings(config_.store, config_.iniPath, read.base, read.mine);
  } catch (const std::exception& e) {
    posted.failure = std::string("保存失败，文件没有改动：") + e.what();
    return Html(500, RosterPageHtml(posted));
  }
  // The new form is based on the merged result, not on the posted values.
  TRosterPageView view = FreshView(saved.merge.fields, session.token);
  view.logout = posted.logout;
  view.notices.push_back("已保存到 " + config_.iniPath);
  if (saved.backedUp) view.notices.push_back(MergeNoticeText(config_.iniPath, saved));
  if (send) {
    // The save stands when sending fails: the answer is still 200, with the failure shown along
    // with the saved notice.
    try {
      const std::vector<TSendOutcome> outcomes = config_.panels.Send(saved.merge.fields);
      for (const TSendOutcome& outcome : outcomes) view.sent.push_back(OutcomeLine(outcome));
    } catch (const std::exception& e) {
      view.failure = std::string("发送失败：") + e.what();
    }
  }
  // Read after the send and not before, so that what it recorded shows.
  view.status = Status();
  return Html(200, RosterPageHtml(view));
}

// Every panel as the send record has it, whoever sent: the window, the
// daily send, this page.
std::vector<std::string> TWebApp::Status() {
  TSendRecordReading reading;
  try {
    // A record that cannot be read becomes a line of the status list, and the rest of the page
    // still works.
    reading = ReadSendRecord(SendRecordPath(config_.iniPath), config_.store);
  } catch (const std::exception& e) {
    return {std::string("无法读取发送记录：") + e.what()};
  }
  std::vector<std::string> lines;
  for (const TDeviceSummary& panel : SummarizeByDevice(reading.records)) {
    const TSendRecord& last = panel.last;
    std::string line = panel.device + ": ";
    if (last.result == TSendResult::Sent) {
      line += "已发送 " + last.week + " 这一周（" + last.at + "）" +
              (last.deliveryUnconfirmed ? "（网络串口服务器未确认送达）" : "");
    } else {
      line += (last.result == TSendResult::Interrupted ? "发送被中断（" : "发送失败（") + last.at + "）：" +
              last.message;
      // After a failure the line also names the last week sent successfully, which the newest
      // record alone does not tell.
      line += panel.lastSent
                  ? "；上次成功发送 " + panel.lastSent->week + " 这一周（" + panel.lastSent->at + "）"
                  : "；从未发送成功";
    }
    lines.push_back(line);
  }
  if (!reading.damagedLines.empty()) lines.push_back("发送记录有损坏的行，已跳过");
  return lines;
}

TWebResponse TWebApp::Login(const TWebRequest& request, std::optional<TSession> session) {
  if (!config_.passwordHash || (session && session->loggedIn)) return Redirect("/");
  if (request.method != "POST") {
    // The login form needs a token to post back, so a session is opened before the password is
    // known.
    const bool opened = !session;
    if (opened) session = sessions_.Open();
    TWebResponse response = Html(200, LoginPageHtml(session->token, ""));
    if (opened) SetCookie(response, *session);
    return response;
  }
  TFormFields form;
  if (auto refused = RefusedForm(request, session, form)) return *refused;
  const auto password = form.find("password");

  // One attempt at a time, so that the slow answers hold for attempts in parallel too.
  const std::lock_guard lock(loginMutex_);
  // Taken before the check, so that the time spent on hashing counts towards the slow answer.
  const auto start = std::chrono::steady_clock::now();
  bool right = false;
  try {
    // A form without a password field counts as a wrong password, not as a bad request.
    right = password != form.end() && PasswordMatches(*config_.passwordHash, password->second);
  } catch (const EPasswordFileError& e) {
    return PlainAnswer(500, Tr("500 Internal Server Error: the password file: %s", {e.what()}));
  }
  if (right) {
    wrongInARow_ = 0;
    // The cookie is made from what LogIn returns, not from the earlier `session`.
    const TSession in = sessions_.LogIn(session->id);
    TWebResponse response = Redirect("/");
    SetCookie(response, in);
    return response;
  }
  // The count is shared by all sessions, under loginMutex_, and a right password resets it. The
  // first kFreeTries wrong ones are answered without delay; later ones take at least kSlowAnswer:
  // were that 1000 ms and the check took 300, the sleep would be 700. The lock is held meanwhile,
  // so other attempts wait their turn.
  if (++wrongInARow_ > kFreeTries) {
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (spent < kSlowAnswer) config_.sleep(kSlowAnswer - spent);
  }
  return Html(403, LoginPageHtml(session->token, "密码错误"));
}
