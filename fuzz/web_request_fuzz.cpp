// Feeds what a browser could send to the page's code: the bytes split at
// NUL into a form body, a Cookie header, a Host and an Origin header, and
// a request target. The readers must never crash; a form that parses must
// read back the same once encoded again; every answer of the page is one of
// the statuses it promises; a form posted with the session's own cookie and
// token (the fuzzer's "TOKEN" replaced by it) writes only a file that loads,
// and only when it answers 200.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "roster/settings_format.h"
#include "web/form_fields.h"
#include "web/host_rules.h"
#include "web/roster_form.h"
#include "web/web_app.h"

namespace {

// Files in memory; the lock is the one writer's anyway.
class TMemoryStore final : public TFileStore {
 public:
  std::map<std::string, std::string> files;

  std::optional<std::string> ReadFile(const std::string& path) override {
    const auto at = files.find(path);
    return at == files.end() ? std::nullopt : std::optional(at->second);
  }
  TFileKind KindOf(const std::string& path) override {
    return files.count(path) ? TFileKind::Regular : TFileKind::None;
  }
  std::string ReadAtMost(const std::string& path, std::size_t limit) override {
    return ReadFile(path).value_or("").substr(0, limit);
  }
  void ReplaceFile(const std::string& path, std::string_view bytes) override { files[path] = bytes; }
  void RenameFile(const std::string& from, const std::string& to) override {
    files[to] = files[from];
    files.erase(from);
  }
  void RemoveFile(const std::string& path) override { files.erase(path); }
  std::unique_ptr<TFileLock> LockForUpdate(const std::string&, std::chrono::milliseconds) override {
    return std::make_unique<TFileLock>();
  }
};

class TNoPanels final : public TWebPanels {
 public:
  std::vector<std::uint8_t> DayPicture(const TSettingsFields&, int) override { return {}; }
  std::vector<TSendOutcome> Send(const TSettingsFields&) override { return {{"pty", true, true, {}}}; }
};

std::string Encoded(const std::string& text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    out += '%';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

void CheckFormComesBack(std::string_view body) {
  TFormFields fields;
  try {
    fields = ParseFormBody(body);
  } catch (const EFormError&) {
    return;
  }
  std::string again;
  for (const auto& [name, value] : fields) again += Encoded(name) + "=" + Encoded(value) + "&";
  if (ParseFormBody(again) != fields) std::abort();
  try {
    const TRosterForm read = ReadRosterForm(fields);
    if (read.refused.empty())
      for (int i = 0; i < TDutyRoster::kLines; ++i)
        if (read.mine.roster.LineAt(i).size() > TDutyRoster::kMaxLineBytes &&
            read.mine.roster.LineAt(i) != read.base.roster.LineAt(i))
          std::abort();
  } catch (const EFormError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts(5);
  std::size_t part = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && part + 1 < parts.size())
      ++part;
    else
      parts[part] += static_cast<char>(data[i]);
  }
  const std::string& body = parts[0];
  CheckFormComesBack(body);
  if (const auto value = CookieValue(parts[1], TWebApp::kCookieName))
    if (value->find(';') != std::string::npos) std::abort();
  (void)TargetPath(parts[4]);

  static TMemoryStore store;
  static TNoPanels panels;
  static TWebApp app(TWebAppConfig{.store = store,
                                   .iniPath = "zhiban.ini",
                                   .hosts = HostRulesFor("127.0.0.1", 8036, {"duty.example"}),
                                   .passwordHash = std::nullopt,
                                   .panels = panels,
                                   .sleep = [](std::chrono::milliseconds) {}});
  store.files.clear();
  const std::string host = "127.0.0.1:8036";
  TWebRequest get{.method = "GET", .target = "/", .host = host, .localAddress = "127.0.0.1"};
  const TWebResponse page = app.Handle(get);
  std::string cookie;
  for (const auto& [name, value] : page.headers)
    if (name == "Set-Cookie") cookie = value.substr(0, value.find(';'));
  std::smatch token;
  static const std::regex kToken("name=\"token\" value=\"([0-9a-f]+)\"");
  if (!std::regex_search(page.body, token, kToken) || cookie.empty()) std::abort();

  std::string posted = body;
  for (std::size_t at; (at = posted.find("TOKEN")) != std::string::npos;)
    posted.replace(at, 5, token[1].str());
  static const char* const kTargets[] = {"/save", "/send", "/", "/login", "/logout", "/day/1.png"};
  const std::string target =
      parts[4].empty() ? "/save" : kTargets[static_cast<unsigned char>(parts[4][0]) % 6];
  TWebRequest post{.method = "POST",
                   .target = target,
                   .host = parts[2].empty() ? host : parts[2],
                   .cookie = parts[1].empty() ? cookie : parts[1] + "; " + cookie,
                   .body = posted,
                   .localAddress = "127.0.0.1"};
  if (!parts[3].empty()) post.origin = parts[3];
  const TWebResponse answer = app.Handle(post);
  static const std::set<int> kStatuses = {200, 303, 400, 403, 404, 421, 422};
  if (!kStatuses.count(answer.status)) std::abort();
  const auto written = store.ReadFile("zhiban.ini");
  if (written && answer.status != 200) std::abort();
  if (written) {
    TDutyRoster roster;
    TLinkSettings link;
    ParseSettings(*written, roster, link);  // a throw ends the run too
  }
  return 0;
}
