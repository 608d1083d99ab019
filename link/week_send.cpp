/*
 * Composes a week once, has it played on each target's port and turns each result into a send
 * record. The `compose` callback is handed to PlayOnEveryTarget and fills `sent.clock` and
 * `sent.week` as it runs; RecordOf later looks at `sent.clock` to tell whether there is a week to
 * record. The results, the device names and the order's targets are matched by index.
 */
#include "link/week_send.h"

#include <chrono>
#include <exception>

#include "link/speed_text.h"
#include "link/upload_steps.h"
#include "os/stop_signals.h"
#include "text/message_text.h"

namespace {

TSendRecord RecordOf(const TTargetResult& result, const std::string& device, const TWeekSent& sent,
                     const std::string& origin, const std::string& moment) {
  TSendRecord record;
  record.at = moment;
  record.origin = origin;
  record.device = device;
  if (sent.clock) {
    record.week = WeekOfDay(sent.clock->year, sent.clock->month, sent.clock->day);
    record.days = sent.week.days;
    record.skippedRows = sent.week.skippedRows;
    record.roster = sent.week.roster;
  } else {
    // Clears each line, so the record shows none whatever a new TDutyRoster holds.
    for (int i = 0; i < TDutyRoster::kLines; ++i) record.roster.SetLineAt(i, "");
    // `moment` has to begin with year, month and day at fixed places: "2031-04-09" gives 2031, 4
    // and 9. Text that is no number makes stoi throw, which RecordEvery keeps as a record error.
    record.week = WeekOfDay(std::stoi(moment.substr(0, 4)), std::stoi(moment.substr(5, 2)),
                            std::stoi(moment.substr(8, 2)));
  }
  record.seconds = result.took.count();
  if (result.done) {
    record.result = TSendResult::Sent;
    record.deliveryUnconfirmed = !result.deliveryConfirmed;
  } else {
    record.result = result.stopSignal != 0 ? TSendResult::Interrupted : TSendResult::Failed;
    record.message = FailureText(result);
  }
  return record;
}

void RecordEvery(TWeekSent& sent, const TSendOrder& order, TSendRecorder* recorder,
                 const std::string& moment) {
  if (!recorder) return;
  for (std::size_t i = 0; i < sent.results.size(); ++i) {
    // The try is inside the loop, so a record that fails does not keep the next targets from
    // theirs.
    try {
      recorder->Record(RecordOf(sent.results[i], sent.devices[i], sent, order.origin, moment));
    } catch (const std::exception& e) {
      sent.recordErrors.push_back(e.what());
    }
  }
}

}  // namespace

std::string FailureText(const TTargetResult& result) {
  // The stop signal is tested first, as in RecordOf, so a record marked Interrupted carries this
  // text even when the result also holds an error.
  if (result.stopSignal != 0)
    return Tr(
        "interrupted by %s after %s of %s bytes",
        {SignalName(result.stopSignal), std::to_string(result.sent), std::to_string(kUploadStreamSize)});
  if (result.portFailure) return ComErrorWithReason(*result.portFailure);
  return result.error;
}

TWeekSent SendWeek(const TSendOrder& order, TPageCanvas& canvas, const TUploadServices& services,
                   TSendRecorder* recorder, const TTargetEvents& events) {
  // Taken before a port is opened: the records share this one time, the start of the send.
  const std::string moment = services.moment();
  TWeekSent sent;
  std::exception_ptr composeFailed;
  const auto compose = [&] {
    try {
      // Before the pages are drawn: a bad speed text leaves the canvas as it was.
      const int speed = SpeedFromText(order.speedText);
      sent.clock = services.readClock();
      sent.week = order.weekAt(*sent.clock);
      return TPlayable{UploadSteps(sent.week.roster, canvas, *sent.clock), speed};
    } catch (...) {
      // Kept as well as rethrown: the throw ends the playing, the copy lets SendWeek fail after
      // the records are made.
      composeFailed = std::current_exception();
      throw;
    }
  };
  std::vector<TUploadTarget> targets;
  for (const TSendTarget& target : order.targets) targets.push_back({target.device, target.open});
  sent.results = PlayOnEveryTarget(compose, targets, services.pause, events);
  // Has to come before RecordEvery, which reads `devices` at each result's index.
  for (std::size_t i = 0; i < sent.results.size(); ++i)
    sent.devices.push_back(order.targets[i].device.empty() ? sent.results[i].device
                                                           : order.targets[i].device);
  RecordEvery(sent, order, recorder, moment);
  // A bad speed text is the send's failure, not a port's.
  if (composeFailed) std::rethrow_exception(composeFailed);
  return sent;
}
