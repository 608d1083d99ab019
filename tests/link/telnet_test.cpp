/*
 * Checks the telnet layer from the bottom up: the negotiation of one option, the escaping of data
 * bytes, the text and bytes of single COM port settings, and last a whole session. A session is
 * driven by bytes alone: Start and Ask open the talk, Hear takes what the server sends, and
 * TakeReplies hands over what must go back. What the session has learnt is then read from its
 * state, through Answer, Suspended, ComPortControl and BinaryOut. No socket is involved, so the
 * server's part is written out as byte lists.
 */
#include "link/telnet.h"

#include <gtest/gtest.h>

#include "link/com_port_control.h"

namespace {

using TBytes = std::vector<std::uint8_t>;
using TSide = TTelnetOption::TSide;
using TState = TTelnetOption::TState;

// WILL and WONT speak of the sender's own side of an option, DO and DONT of the receiver's, so the
// server's DO is about us and its WILL about itself.
constexpr std::uint8_t IAC = kTelnetIac, WILL = kTelnetWill, WONT = kTelnetWont, DO = kTelnetDo,
                       DONT = kTelnetDont, SB = kTelnetSb, SE = kTelnetSe;

TEST(TelnetOption, AnswersWhatTheServerSaysWithoutEverLooping) {
  struct Case {
    const char* name;
    // Decides the verbs: Ours hears DO or DONT and speaks WILL or WONT, Theirs the other way
    // round.
    TSide side;
    // Whether the option may be switched on when the server brings it up first.
    bool agree;
    bool asked;
    TBytes heard;  // the server's verbs, one after the other
    TBytes replies;
    TState state;
  };
  // A reply is due when the server starts a change, not when it answers ours. In "ours on, then
  // switched off" DO answers the WILL and stays without reply, then DONT gets IAC WONT 9 and
  // leaves Off. Refused is kept for a request that was turned down.
  const std::vector<Case> cases = {
      {"ours asked, agreed", TSide::Ours, true, true, {DO}, {}, TState::On},
      {"ours asked, refused", TSide::Ours, true, true, {DONT}, {}, TState::Refused},
      {"ours offered by the server", TSide::Ours, true, false, {DO}, {IAC, WILL, 9}, TState::On},
      {"ours not welcome", TSide::Ours, false, false, {DO, DO}, {IAC, WONT, 9, IAC, WONT, 9}, TState::Off},
      {"ours on, then switched off", TSide::Ours, true, true, {DO, DONT}, {IAC, WONT, 9}, TState::Off},
      {"ours on, asked again", TSide::Ours, true, true, {DO, DO}, {}, TState::On},
      {"ours refused, refused again", TSide::Ours, true, true, {DONT, DONT}, {}, TState::Refused},
      {"theirs asked, agreed", TSide::Theirs, true, true, {WILL}, {}, TState::On},
      {"theirs offered", TSide::Theirs, true, false, {WILL}, {IAC, DO, 9}, TState::On},
      {"theirs not welcome", TSide::Theirs, false, false, {WILL}, {IAC, DONT, 9}, TState::Off},
      {"theirs never on", TSide::Theirs, true, false, {WONT}, {}, TState::Off},
  };
  for (const Case& c : cases) {
    TTelnetOption option(9, c.side, c.agree);
    if (c.asked) {
      const TBytes ask = option.Ask();
      EXPECT_EQ(ask, (TBytes{IAC, c.side == TSide::Ours ? WILL : DO, 9})) << c.name;
      EXPECT_EQ(option.State(), TState::Asked) << c.name;
      // While a request is open a second Ask gives no bytes, so the server's one answer cannot be
      // taken for two.
      EXPECT_TRUE(option.Ask().empty()) << c.name << ": asked twice";
    }
    // Gathered over the whole exchange, so a needless reply to a repeated verb shows as extra
    // bytes.
    TBytes replies;
    for (std::uint8_t verb : c.heard) {
      const TBytes reply = option.Hear(verb);
      replies.insert(replies.end(), reply.begin(), reply.end());
    }
    EXPECT_EQ(replies, c.replies) << c.name;
    EXPECT_EQ(option.State(), c.state) << c.name;
  }
}

TEST(TelnetData, DoublesEveryFFAndWithoutBinaryFollowsEachCRWithNUL) {
  // In binary mode 0x0D passes as it is; the 0x00 after it here is data from the input, not
  // padding.
  EXPECT_EQ(TelnetData(TBytes{0x01, 0xFF, 0x0D, 0x00, 0xFF, 0xFF}, true),
            (TBytes{0x01, 0xFF, 0xFF, 0x0D, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
  // The CR at the very end gets its NUL too: four bytes become seven.
  EXPECT_EQ(TelnetData(TBytes{0x0D, 0x41, 0xFF, 0x0D}, false),
            (TBytes{0x0D, 0x00, 0x41, 0xFF, 0xFF, 0x0D, 0x00}));
  EXPECT_TRUE(TelnetData(TBytes{}, true).empty());
}

TEST(ComPortSetting, RequestsCarryTheValueWithFFDoubledAndAnswersConfirmOrName) {
  using C = TComPortCommand;
  // 57600 is 0xE100 and goes out as four bytes, highest first, after option 44 and command 1.
  EXPECT_EQ(ComPortRequest({C::SetBaudRate, 57600}), (TBytes{IAC, SB, 44, 1, 0, 0, 0xE1, 0x00, IAC, SE}));
  // The 0xFF inside the value is doubled, or the server would read it as the start of a command;
  // the four bytes become five.
  EXPECT_EQ(ComPortRequest({C::SetBaudRate, 0x0001FF00}),
            (TBytes{IAC, SB, 44, 1, 0x00, 0x01, 0xFF, 0xFF, 0x00, IAC, SE}));
  EXPECT_EQ(ComPortRequest({C::SetParity, kComPortMarkParity}), (TBytes{IAC, SB, 44, 3, 4, IAC, SE}));

  struct Case {
    TComPortSetting asked;
    std::uint32_t answered;
    bool confirms;
    const char* answerText;
    const char* refusal;  // when it does not confirm
  };
  // For speeds, 2 % of 57600 is 1152: 57000 is 600 off and confirms, 56000 is 1600 off and does
  // not. The refusal text says "set" when the answer names a usable setting, and "refused" for 0
  // or for a number without a name, such as parity 9.
  const Case cases[] = {
      {{C::SetBaudRate, 57600}, 57600, true, "57600 bit/s", ""},
      {{C::SetBaudRate, 57600}, 57000, true, "57000 bit/s", ""},  // within 2 %
      {{C::SetBaudRate, 57600}, 56000, false, "56000 bit/s", "the server set 56000 bit/s, not 57600 bit/s"},
      {{C::SetBaudRate, 57600}, 0, false, "0 bit/s", "the server refused 57600 bit/s (it answered 0 bit/s)"},
      {{C::SetDataSize, 8}, 7, false, "7 data bits", "the server set 7 data bits, not 8 data bits"},
      {{C::SetDataSize, 8},
       0,
       false,
       "data size 0",
       "the server refused 8 data bits (it answered data size 0)"},
      {{C::SetStopSize, 1}, 2, false, "2 stop bits", "the server set 2 stop bits, not 1 stop bit"},
      {{C::SetControl, kComPortNoFlowControl},
       3,
       false,
       "hardware flow control",
       "the server set hardware flow control, not no flow control"},
      {{C::SetControl, kComPortNoFlowControl},
       0,
       false,
       "flow control 0",
       "the server refused no flow control (it answered flow control 0)"},
      {{C::SetParity, kComPortMarkParity}, kComPortMarkParity, true, "mark parity", ""},
      {{C::SetParity, kComPortMarkParity},
       kComPortSpaceParity,
       false,
       "space parity",
       "the server set space parity, not mark parity"},
      {{C::SetParity, kComPortSpaceParity},
       1,
       false,
       "no parity",
       "the server set no parity, not space parity"},
      {{C::SetParity, kComPortMarkParity},
       0,
       false,
       "parity 0",
       "the server refused mark parity (it answered parity 0)"},
      {{C::SetParity, kComPortSpaceParity},
       9,
       false,
       "parity 9",
       "the server refused space parity (it answered parity 9)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComPortConfirms(c.asked, c.answered), c.confirms) << c.answerText;
    // The command has to go with the answered number, as 1 means no parity for one command and 1
    // stop bit for another.
    EXPECT_EQ(ComPortSettingText({c.asked.command, c.answered}), c.answerText);
    if (!c.confirms) {
      EXPECT_EQ(ComPortRefusalText(c.asked, c.answered), c.refusal);
    }
  }
}

// What ser2net 4.3 sends as soon as a client connects.
const TBytes kSer2netGreeting = {IAC, WILL, 3,  IAC, DO,  3,    IAC, WILL, 1,  IAC, DONT,
                                 1,   IAC,  DO, 0,   IAC, WILL, 0,   IAC,  DO, 44};

TEST(ComPortSession, AgreesWithSer2netsGreetingInAnyPieces) {
  // Once as a whole and once byte by byte, so the session must remember a half-read command
  // between two calls of Hear.
  for (std::size_t piece : {kSer2netGreeting.size(), std::size_t{1}}) {
    TComPortSession session;
    // Offers option 44 and asks for binary in both directions. The greeting's DO 44, DO 0 and WILL
    // 0 answer these and so bring no replies.
    EXPECT_EQ(session.Start(), (TBytes{IAC, WILL, 44, IAC, WILL, 0, IAC, DO, 0}));
    EXPECT_EQ(session.ComPortControl(), TState::Asked);
    for (std::size_t i = 0; i < kSer2netGreeting.size(); i += piece)
      session.Hear(std::span(kSer2netGreeting).subspan(i, std::min(piece, kSer2netGreeting.size() - i)));
    // Suppress-go-ahead both ways is welcome, echo is not.
    EXPECT_EQ(session.TakeReplies(), (TBytes{IAC, DO, 3, IAC, WILL, 3, IAC, DONT, 1})) << piece;
    // Taking the replies empties them; otherwise they would be sent twice.
    EXPECT_TRUE(session.TakeReplies().empty());
    EXPECT_EQ(session.ComPortControl(), TState::On);
    EXPECT_TRUE(session.BinaryOut());
  }
}

TEST(ComPortSession, ReadsAnswersAmongDataAndKnowsWhenToHoldBack) {
  using C = TComPortCommand;
  TComPortSession session;
  session.Start();
  // This speed holds a 0xFF, so the answer below arrives with that byte doubled and must be
  // undone.
  session.Ask({C::SetBaudRate, 0x0001FF00});
  EXPECT_FALSE(session.Answer(C::SetBaudRate));
  // Data from the line (dropped), a doubled 0xFF in it, then the answers.
  session.Hear(TBytes{'o', 'k',  IAC, IAC, 'x', IAC, SB, 44,  101, 0x00, 0x01, IAC,
                      IAC, 0x00, IAC, SE,  IAC, SB,  44, 103, 4,   IAC,  SE});
  // An answer carries its request's command plus 100: 101 belongs to SetBaudRate, 103 to
  // SetParity.
  EXPECT_EQ(session.Answer(C::SetBaudRate), 0x0001FF00u);
  // Kept although no parity was asked for in this session.
  EXPECT_EQ(session.Answer(C::SetParity), 4u);
  EXPECT_FALSE(session.Answer(C::SetDataSize));
  // Asking again forgets the answer before.
  session.Ask({C::SetParity, kComPortSpaceParity});
  EXPECT_FALSE(session.Answer(C::SetParity));
  // An answer of the wrong length is none.
  session.Hear(TBytes{IAC, SB, 44, 103, 5, 5, IAC, SE});
  EXPECT_FALSE(session.Answer(C::SetParity));

  // 108 holds our sending back and 109 lets it go on; the state lasts from one to the other.
  session.Hear(TBytes{IAC, SB, 44, 108, IAC, SE});
  EXPECT_TRUE(session.Suspended());
  session.Hear(TBytes{IAC, SB, 44, 109, IAC, SE});
  EXPECT_FALSE(session.Suspended());

  // A subnegotiation cut short by a command: the command still counts.
  session.Hear(TBytes{IAC, SB, 44, 103, IAC, DO, 24});
  // Option 24 is not welcome, hence WONT, and the half-read parity answer is dropped.
  EXPECT_EQ(session.TakeReplies(), (TBytes{IAC, WONT, 24}));
  EXPECT_FALSE(session.Answer(C::SetParity));
}

TEST(ComPortSession, ARefusalOfBinaryOrOfTheOptionShows) {
  TComPortSession session;
  session.Start();
  session.Hear(TBytes{IAC, DONT, 0, IAC, DONT, 44});
  EXPECT_FALSE(session.BinaryOut());
  EXPECT_EQ(session.ComPortControl(), TState::Refused);
  // Both refusals answer requests made by Start, so replying to them would only begin a new round.
  EXPECT_TRUE(session.TakeReplies().empty());
}

}  // namespace
