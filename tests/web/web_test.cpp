/*
 * Checks the web side's building blocks by calling them directly, with no server running: hashing
 * and password lines, form and cookie parsing, HTML escaping, the rules for Host and Origin, and
 * the reading of a posted roster. The hash tests compare with published vectors. The roster tests
 * build a form from known settings with FormOf, change some fields, and compare what
 * ReadRosterForm makes of it with the settings expected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "roster/settings_format.h"
#include "web/form_fields.h"
#include "text/hex_text.h"
#include "web/host_rules.h"
#include "web/password_hash.h"
#include "web/roster_form.h"
#include "web/sha256.h"

namespace {

// The span points into the string's own storage, so the string must outlive it. A temporary lasts
// to the end of the full expression, which is enough for the calls below.
std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  return HexText(std::string(bytes.begin(), bytes.end()));
}

// RFC 7914 section 11's PBKDF2-HMAC-SHA256 vectors; the second runs many
// rounds, the first shows the block index and a key of two blocks.
TEST(Pbkdf2Test, GivesTheStandardsVectors) {
  EXPECT_EQ(Hex(Pbkdf2HmacSha256(Bytes("passwd"), Bytes("salt"), 1, 64)),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
  EXPECT_EQ(Hex(Pbkdf2HmacSha256(Bytes("Password"), Bytes("NaCl"), 80000, 64)),
            "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
            "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

// FIPS 180-4's examples, and a message fed in pieces across block ends.
TEST(Sha256Test, GivesTheStandardsDigests) {
  const auto digest = [](const std::vector<std::string>& pieces) {
    TSha256 h;
    for (const std::string& p : pieces) h.Update(Bytes(p));
    const TSha256::TDigest d = h.Final();
    return HexText(std::string(d.begin(), d.end()));
  };
  EXPECT_EQ(digest({"abc"}), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(digest({""}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // Two pieces of 28 bytes make 56. With the 0x80 byte and the 8-byte length that is 65, one more
  // than a block holds, so the padding spills into a second block.
  EXPECT_EQ(digest({"abcdbcdecdefdefgefghfghighij", "hijkijkljklmklmnlmnomnopnopq"}),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(PasswordHashTest, MatchesOnlyItsPasswordAndRefusesWeakerLines) {
  const std::string line = PasswordHashLine("duty 值班", std::string(16, '\x01'));
  // Scheme, rounds, salt and hash are joined by "$". The 16 salt bytes of 0x01 show as 32 hex
  // digits, and 600000 is the count used when the caller names none.
  EXPECT_TRUE(line.starts_with("pbkdf2-sha256$600000$01010101010101010101010101010101$")) << line;
  EXPECT_TRUE(PasswordMatches(line + "\n", "duty 值班"));
  EXPECT_FALSE(PasswordMatches(line, "duty 值"));
  EXPECT_FALSE(PasswordMatches(line, ""));
  // Another salt, another line for the same password.
  EXPECT_NE(PasswordHashLine("duty 值班", std::string(16, '\x02')), line);

  const std::string weak = PasswordHashLine("x", "salt", 1000);
  // A line that cannot be used throws, while a wrong password just gives false. Here are too few
  // rounds with a short salt, no fields at all, another scheme, a hash one byte short, and a tail
  // that is not hex. The first is refused although "x" is its password.
  for (const std::string& bad : {weak, std::string("x"), std::string("pbkdf2-sha1$600000$00$00"),
                                 line.substr(0, line.size() - 2), line + "zz"})
    EXPECT_THROW(PasswordMatches(bad, "x"), EPasswordFileError) << bad;
}

TEST(FormBodyTest, DecodesFieldsAndRefusesWhatNoBrowserSends) {
  // Splitting comes before decoding, so %3D%26 ends up as the value "=&" and not as separators. A
  // plus sign is a space, "c=" and a bare "d" both give an empty value, and the empty part between
  // "&&" gives no field.
  const TFormFields fields = ParseFormBody("a=1&b=%E6%98%9F+%E6%9C%9F&c=&d&e=%3D%26&&f=%20%20");
  const TFormFields expected = {{"a", "1"}, {"b", "星 期"}, {"c", ""}, {"d", ""}, {"e", "=&"}, {"f", "  "}};
  EXPECT_EQ(fields, expected);
  EXPECT_TRUE(ParseFormBody("").empty());

  std::string many;
  // Counting up to and including kMaxFormFields makes one field too many, each with its own name
  // so that the refusal cannot be for a duplicate.
  for (std::size_t i = 0; i <= kMaxFormFields; ++i) many += std::to_string(i) + "=&";
  // Cut or non-hex escapes, a repeated name, and a byte that is not UTF-8.
  for (const std::string& bad : {std::string("a=%"), std::string("a=%4"), std::string("a=%zz"),
                                 std::string("a=1&a=2"), std::string("a=%FF"), many})
    EXPECT_THROW(ParseFormBody(bad), EFormError) << bad;
}

TEST(CookieTest, FindsTheNamedCookie) {
  struct TCase {
    const char* header;
    std::optional<std::string> value;
  };
  // The name must match as a whole and be followed by "=", and the first of two equal names wins.
  const TCase cases[] = {
      {"orvessa_session=abc", "abc"},
      {"x=1; orvessa_session=abc; y=2", "abc"},
      {"x=1;orvessa_session=abc", "abc"},
      {"orvessa_session=first; orvessa_session=second", "first"},
      {"my_orvessa_session=abc", std::nullopt},
      {"orvessa_session", std::nullopt},
      {"", std::nullopt},
  };
  for (const TCase& c : cases) EXPECT_EQ(CookieValue(c.header, "orvessa_session"), c.value) << c.header;
}

TEST(HtmlTest, EscapesEveryCharacterThatEndsTextOrAnAttribute) {
  // Text that already looks escaped is escaped again, so "&amp;" is shown as typed.
  EXPECT_EQ(HtmlEscaped("<b a=\"x\" c='y'>&amp;</b>"),
            "&lt;b a=&quot;x&quot; c=&#39;y&#39;&gt;&amp;amp;&lt;/b&gt;");
}

TEST(HostRulesTest, AdmitsOnlyTheNamesOfThisServer) {
  // An extra name without a port is admitted bare or with the server's own port 8036, but not with
  // 9999. A name given with a port, panel.lan:80, is admitted in exactly that form.
  const THostRules loopback{"127.0.0.1", 8036, {"duty.example", "panel.lan:80"}, {}};
  const THostRules wildcard{"0.0.0.0", 8036, {}, {"DutyPC"}};
  const THostRules v6{"::1", 8036, {}, {}};
  struct TCase {
    const THostRules* rules;
    const char* host;
    const char* reached;
    bool allowed;
  };
  // A numeric host without a port is refused here because it stands for HTTP's default port 80,
  // not 8036.
  const TCase cases[] = {
      {&loopback, "127.0.0.1:8036", "127.0.0.1", true},
      {&loopback, "localhost:8036", "127.0.0.1", true},
      {&loopback, "LocalHost:8036", "127.0.0.1", true},
      {&loopback, "127.0.0.1:8037", "127.0.0.1", false},
      {&loopback, "127.0.0.1", "127.0.0.1", false},
      {&loopback, "localhost", "127.0.0.1", false},
      {&loopback, "evil.example:8036", "127.0.0.1", false},
      {&loopback, "127.0.0.1.evil.example:8036", "127.0.0.1", false},
      {&loopback, "", "127.0.0.1", false},
      {&loopback, "duty.example", "127.0.0.1", true},
      {&loopback, "duty.example:8036", "127.0.0.1", true},
      {&loopback, "duty.example:9999", "127.0.0.1", false},
      {&loopback, "panel.lan:80", "127.0.0.1", true},
      {&loopback, "panel.lan", "127.0.0.1", false},
      {&loopback, "panel.lan:8036", "127.0.0.1", false},
      // A wildcard listen answers to the address reached and the machine's name.
      {&wildcard, "192.168.1.5:8036", "192.168.1.5", true},
      {&wildcard, "192.168.1.6:8036", "192.168.1.5", false},
      {&wildcard, "dutypc:8036", "192.168.1.5", true},
      {&wildcard, "0.0.0.0:8036", "192.168.1.5", false},
      {&wildcard, "evil.example:8036", "192.168.1.5", false},
      {&v6, "[::1]:8036", "::1", true},
      {&v6, "::1:8036", "::1", false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(HostAllowed(*c.rules, c.host, c.reached), c.allowed) << c.host << " at " << c.reached;
}

TEST(HostRulesTest, AnOriginIsTheOwnOnlyWhenItIsThisHost) {
  EXPECT_TRUE(SameOrigin("http://127.0.0.1:8036", "127.0.0.1:8036"));
  EXPECT_TRUE(SameOrigin("http://LOCALHOST:8036", "localhost:8036"));
  EXPECT_FALSE(SameOrigin("null", "127.0.0.1:8036"));
  EXPECT_FALSE(SameOrigin("https://127.0.0.1:8036", "127.0.0.1:8036"));
  EXPECT_FALSE(SameOrigin("http://evil.example", "127.0.0.1:8036"));
  EXPECT_FALSE(SameOrigin("", "127.0.0.1:8036"));
}

// A form as the page would post it for `base`, unchanged.
TFormFields FormOf(const TSettingsFields& base) {
  // Carries the settings the page was drawn from, which lets ReadRosterForm tell an edited line
  // from an untouched one.
  TFormFields form = {{"base", BaseFieldValue(base)},
                      {"port", std::to_string(base.link.PortNumber())},
                      {"speed", base.link.SpeedText()}};
  for (int i = 0; i < TDutyRoster::kLines; ++i) form[LineFieldName(i)] = LineShown(base.roster.LineAt(i));
  return form;
}

TEST(RosterFormTest, AnUntouchedLineKeepsItsBytesAndAnEditedOneBecomesGbk) {
  TSettingsFields base;
  base.roster.SetLine(2, 1, std::string("\xff\x81 odd", 6));  // no GBK character begins with 0xFF
  base.roster.SetLine(4, 4, "  ");
  TFormFields form = FormOf(base);
  form[LineFieldName(RosterIndex(1, 3))] = "值班 <b>";
  form["port"] = "7";
  form["speed"] = TLinkSettings::kSpeedList[1];

  const TRosterForm read = ReadRosterForm(form);
  EXPECT_TRUE(read.refused.empty());
  TSettingsFields expected = base;
  // The form's UTF-8 text takes two GBK bytes for each Chinese character; "<b>" is stored as
  // typed, without HTML escaping.
  expected.roster.SetLine(1, 3, "\xd6\xb5\xb0\xe0 <b>");
  expected.link.SetPortNumber(7);
  expected.link.SelectSpeed(1);
  EXPECT_EQ(read.mine.roster, expected.roster);
  EXPECT_EQ(read.mine.link, expected.link);
  EXPECT_EQ(read.base.roster, base.roster);
}

TEST(RosterFormTest, RefusesEachBadFieldByTheNameThePageGivesIt) {
  const TSettingsFields base;
  TFormFields form = FormOf(base);
  form[LineFieldName(RosterIndex(3, 2))] = "한";
  form[LineFieldName(RosterIndex(5, 1))] = "a\tb";
  form[LineFieldName(RosterIndex(7, 4))] = std::string(TDutyRoster::kMaxLineBytes + 1, 'x');
  form["port"] = "10";
  form["speed"] = "9600";
  const TRosterForm read = ReadRosterForm(form);
  std::vector<std::string> fields;
  for (const TFieldRefusal& r : read.refused) fields.push_back(r.field);
  // One pass reports all five refusals: port and speed first, then the lines in roster order,
  // whatever order they were set in above.
  EXPECT_EQ(fields,
            (std::vector<std::string>{"串口号", "波特率", "星期三 第2行", "星期五 第1行", "星期日 第4行"}));
  // Index 2 is the first refused line, after port and speed; its reason names the character GBK
  // lacks by code point.
  EXPECT_NE(read.refused[2].reason.find("U+D55C"), std::string::npos) << read.refused[2].reason;

  // Without the base there is nothing to compare the lines with, so the whole form is rejected
  // instead of a field.
  form.erase("base");
  EXPECT_THROW(ReadRosterForm(form), EFormError);
}

}  // namespace
