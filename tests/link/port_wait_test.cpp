/*
 * Feeds WaitingPortOpener a scripted list of failures and a pause that records its length instead
 * of sleeping, so the whole retry schedule runs in no real time. Rows of one table give the bound
 * and the expected tries, pauses, outcome and notice. The callbacks capture the row's local
 * counters by reference, so those are read after the single call to open.
 */
#include "link/port_wait.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_port.h"

namespace {

TPortFailure Failure(TPortFault fault) { return {fault, "/dev/com2", 0, ""}; }

TEST(WaitingPortOpener, TriesAHeldPortAgainUntilItIsFreeOrTheBoundHasPassed) {
  struct Case {
    const char* what;
    std::vector<TPortFault> failures;  // one per try before the port opens
    int boundMs;
    int tries;
    std::vector<int> pauses;
    bool opens;
    TPortFault fault;  // when it does not
  };
  using F = TPortFault;
  // With a bound of 250 the tries fall at 0, 100, 200 and 250 ms: the last pause is cut to the 50
  // ms left, and one more try follows it. Twenty scripted failures keep that row from opening by
  // running out of them.
  const Case cases[] = {
      {"free at once", {}, 1000, 1, {}, true, {}},
      {"held twice", {F::Held, F::Held}, 1000, 3, {100, 100}, true, {}},
      {"held beyond the bound", std::vector<F>(20, F::Held), 250, 4, {100, 100, 50}, false, F::Held},
      {"no wait with a zero bound", {F::Held}, 0, 1, {}, false, F::Held},
      {"other faults at once", {F::PermissionDenied}, 1000, 1, {}, false, F::PermissionDenied},
      {"held, then gone", {F::Held, F::NotFound}, 1000, 2, {100}, false, F::NotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int tries = 0;
    std::vector<int> pauses;
    std::vector<std::string> heard;
    const TPortOpener open = WaitingPortOpener(
        [&](int port) -> TPortOpening {
          EXPECT_EQ(port, 2);
          // The index is the count before this try, so try 1 takes failures[0], and a try past the
          // end of the list opens.
          const std::size_t i = static_cast<std::size_t>(tries++);
          if (i < c.failures.size()) return Failure(c.failures[i]);
          return std::make_unique<TFakePort>(std::make_shared<TPortLog>());
        },
        std::chrono::milliseconds(c.boundMs), [&](int ms) { pauses.push_back(ms); },
        [&](const TPortFailure& f) { heard.push_back(PortFailureText(f)); });
    const TPortOpening opening = open(2);
    EXPECT_EQ(tries, c.tries);
    EXPECT_EQ(pauses, c.pauses);
    EXPECT_EQ(static_cast<bool>(opening), c.opens);
    if (!c.opens) {
      EXPECT_EQ(opening.failure.fault, c.fault);
    }
    // The notice is expected once however many tries find the port held, and not at all when a
    // zero bound rules out waiting.
    const bool held = !c.failures.empty() && c.failures[0] == F::Held && c.boundMs > 0;
    EXPECT_EQ(heard, held ? std::vector<std::string>{"/dev/com2: held by another program"}
                          : std::vector<std::string>{});
  }
}

}  // namespace
