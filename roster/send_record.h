#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/file_store.h"
#include "roster/duty_roster.h"

// The send record: every upload attempt, one line each, in a file beside
// the settings file it was made from (docs/formats.md has the format).

enum class TSendResult { Sent, Failed, Interrupted };

// "sent", "failed", "interrupted".
std::string_view SendResultText(TSendResult result);

// Where one day's lines of a sent week came from.
struct TDaySource {
  // The rota's row of the date; nullopt when the rota lists none, or there was no rota.
  std::optional<std::size_t> rotaRow;
  // The settings file's lines went instead of that row: a person changed
  // them since the last send took the rota's.
  bool kept = false;
  // Kept, and the row differs from what the last send took too: the person
  // and the rota's planner disagree, which the planner should see.
  bool rotaDiffers = false;
  friend bool operator==(const TDaySource&, const TDaySource&) = default;
};

// One upload attempt to one device.
struct TSendRecord {
  std::string at;      // local time and its UTC offset: "2027-01-04 00:05:02 +08:00"
  std::string origin;  // "window", "cli", "web"
  std::string device;  // as it was named: --device, or the window's port device
  std::string week;    // the week's Monday: "2027-01-04"
  std::array<TDaySource, TDutyRoster::kDays> days;  // Monday first
  TDutyRoster roster;                               // the 28 lines sent, GBK bytes exactly
  TSendResult result = TSendResult::Sent;
  std::string message;  // why it failed or was interrupted; empty when sent
  double seconds = 0;   // from the start of the attempt to its end
  // Sent, but a network server did not say that the bytes left its line.
  bool deliveryUnconfirmed = false;
  // The rota's rows the week was made without, that could not be read, as
  // they were told ("row 12, column 1: ..."); records of the first format have none.
  std::vector<std::string> skippedRows;
};

// The Monday of the week that holds the day, as the record names weeks:
// "2027-01-04"; std::invalid_argument for a day the calendar lacks.
std::string WeekOfDay(int year, int month, int day);

// The record of the settings file at `settingsPath`: "<path>.sends".
std::string SendRecordPath(const std::string& settingsPath);

// Past this size an append first drops the oldest records, keeping the
// newest that fit in half of it.
inline constexpr std::size_t kSendRecordBound = 1 << 20;

// The record's line for `record`, ending in its checksum and a line break.
std::string SendRecordLine(const TSendRecord& record);

// The record a line holds (without its line break); nullopt for a line
// that is damaged: cut short, a wrong checksum, a field that is none.
std::optional<TSendRecord> ParseSendRecordLine(std::string_view line);

// What a record file holds: its records, oldest first, and the lines (from
// 1) that were passed over as damaged, a torn last line among them.
struct TSendRecordReading {
  std::vector<TSendRecord> records;
  std::vector<std::size_t> damagedLines;
};
TSendRecordReading ParseSendRecord(std::string_view bytes);

// ParseSendRecord of the file at `path`; empty when there is none. Throws
// EInOutError when it cannot be read.
TSendRecordReading ReadSendRecord(const std::string& path, TFileStore& store = SystemFileStore());

// Adds `record` to the file at `path` under its writers' lock (TFileStore::
// LockForUpdate, kFileLockWait), so that senders at the same time lose
// nothing: one line appended (AppendLine), or, when that would take the file
// past kSendRecordBound, the file replaced by its newest records and this
// one. Throws EFileLockTimeout or EInOutError; a damaged file is no error.
void AppendSendRecord(const std::string& path, const TSendRecord& record,
                      TFileStore& store = SystemFileStore());

// Where the one send leaves its records, one call per attempt and device.
class TSendRecorder {
 public:
  virtual ~TSendRecorder() = default;
  // Throws what the writing throws; the send reports it and goes on.
  virtual void Record(const TSendRecord& record) = 0;
};

// The record beside a settings file (SendRecordPath).
class TSendRecordFile : public TSendRecorder {
 public:
  explicit TSendRecordFile(const std::string& settingsPath, TFileStore& store = SystemFileStore());
  void Record(const TSendRecord& record) override;

 private:
  std::string path_;
  TFileStore& store_;
};
