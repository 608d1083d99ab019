#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/parallel_upload.h"
#include "link/upload.h"
#include "panel/clock_reading.h"
#include "panel/page_canvas.h"
#include "roster/duty_roster.h"
#include "roster/send_record.h"

// The one send: a week to one panel or to several at once, as the window,
// the tool and a web page ask for it, every attempt left in the send record.

// The week an upload carries, chosen for its clock reading.
struct TWeekToSend {
  TDutyRoster roster;
  std::array<TDaySource, TDutyRoster::kDays> days;  // where each day's lines came from, Monday first
  std::vector<std::string> skippedRows;             // the rota's rows it was made without (TSendRecord)
};
using TWeekAt = std::function<TWeekToSend(const TClockReading&)>;

// One panel: the name it was given (empty: the name its port gives, or the
// failure's device), and how its port opens.
struct TSendTarget {
  std::string device;
  std::function<TPortOpening()> open;
};

struct TSendOrder {
  TWeekAt weekAt;
  std::string speedText;  // TLinkSettings::SpeedText()
  std::vector<TSendTarget> targets;
  std::string origin;  // "window", "cli", "web"
};

struct TWeekSent {
  std::vector<TTargetResult> results;  // in the targets' order
  // The one clock reading and its week; nullopt when no port opened, and the
  // clock was then not read.
  std::optional<TClockReading> clock;
  TWeekToSend week;
  std::vector<std::string> devices;       // each target's name, as recorded
  std::vector<std::string> recordErrors;  // the record's own failures, which fail no send
};

// Opens every target's port at once (PlayOnEveryTarget; one target on the
// calling thread). When the first of them has opened, reads the clock once,
// asks `order.weekAt` for that reading and draws the upload's pages
// (UploadSteps, Sunday's page left on `canvas`); each target then plays them
// at the speed of `order.speedText` as soon as its own port is open, so a
// port another upload holds delays no other. When no port opens, the clock
// is not read and the canvas is left as it was. A target's failure ends that
// target alone; each port is closed on every way out. Every target's
// attempt, failed, interrupted or sent, is then given to `recorder` (when
// there is one) as one TSendRecord, with the week's sources and whether a
// server left its delivery unconfirmed, with services.moment's time of the
// start; what the recorder throws is kept in recordErrors. A target whose
// port did not open before the clock was read records the week of that
// moment and no lines. Throws EConvertError for a bad speed text, after the
// records, before anything is written or drawn.
TWeekSent SendWeek(const TSendOrder& order, TPageCanvas& canvas, const TUploadServices& services,
                   TSendRecorder* recorder, const TTargetEvents& events = {});

// Why a target's upload did not end done, as its record and the tool say
// it, in the user's words: "Com error: /dev/com2: held by another program",
// "interrupted by SIGTERM after 4096 of 16136 bytes", or the error's message.
std::string FailureText(const TTargetResult& result);
