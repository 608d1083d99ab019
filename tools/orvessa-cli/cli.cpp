/*
 * Carries what several verbs share between parsed arguments and the outside world: it reads the
 * clock, loads and updates the settings file, moves bytes in and out of files, pipes and standard
 * streams, and refuses repeated devices. File access goes through SystemFileStore, and the
 * EInOutError it throws is caught here and rethrown as an ERunError that names the path in the
 * user's language. A path of "-" is handled before the store is asked, so the store does not see
 * it as a file name. Bad arguments leave as EUsageError instead, which keeps them apart from
 * failures while running.
 */
#include "tools/orvessa-cli/cli.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>

#include "link/device_key.h"
#include "os/io_error.h"
#include "roster/settings_file.h"
#include "roster/settings_format.h"
#include "os/file_store.h"
#include "text/message_text.h"
#include "tools/orvessa-cli/terminal.h"

namespace {

// False for a time the local clock skips, such as 02:30 on the night summer
// time begins: mktime moves it to another hour. A time mktime cannot place
// at all (before 1970 on some systems) is given the benefit of the doubt.
bool LocalTimeExists(const TClockReading& clock) {
  std::tm t{};
  t.tm_year = clock.year - 1900;
  t.tm_mon = clock.month - 1;
  t.tm_mday = clock.day;
  t.tm_hour = clock.hour;
  t.tm_min = clock.minute;
  t.tm_sec = clock.second;
  // Negative leaves it to mktime to decide whether summer time applies; a fixed 0 or 1 could shift
  // a valid time by an hour.
  t.tm_isdst = -1;
  if (std::mktime(&t) == static_cast<std::time_t>(-1)) return true;
  // mktime rewrites `t` to the time it settled on, so a skipped 02:30 comes back as another hour
  // and differs from `clock`. An existing time comes back unchanged.
  return t.tm_year == clock.year - 1900 && t.tm_mon == clock.month - 1 && t.tm_mday == clock.day &&
         t.tm_hour == clock.hour && t.tm_min == clock.minute && t.tm_sec == clock.second;
}

}  // namespace

TClockReading ClockFromArgs(const TCliArgs& args) {
  if (!args.Has("at")) return ReadLocalClock();
  const std::string& at = args.Value("at");
  static constexpr char kShape[] = "dddd-dd-dd dd:dd:dd";
  bool shaped = at.size() == sizeof kShape - 1;
  // Checked by position first, because sscanf alone is too lenient: "%2d" also takes a sign,
  // leading blanks or a single digit, and text after the last field goes unnoticed.
  for (std::size_t i = 0; shaped && i < at.size(); ++i)
    shaped = kShape[i] == 'd' ? at[i] >= '0' && at[i] <= '9' : at[i] == kShape[i];
  int f[6] = {};
  TClockReading clock;
  // The order matters: MakeClockReading fills `clock`, which LocalTimeExists then reads, and
  // neither runs on text of the wrong shape.
  if (!shaped ||
      std::sscanf(at.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]) != 6 ||
      !MakeClockReading(f[0], f[1], f[2], f[3], f[4], f[5], clock) || !LocalTimeExists(clock))
    throw EUsageError(Tr("--at must be a real local time as \"YYYY-MM-DD HH:MM:SS\", not '%s'", {at}));
  return clock;
}

TDate DateOfClock(const TClockReading& clock) { return {clock.year, clock.month, clock.day}; }

// The option's declared default makes Value succeed without --ini; for a verb that declares no
// such option it throws std::out_of_range.
std::string SettingsPath(const TCliArgs& args) { return args.Value("ini"); }

namespace {

enum class TFileUse { Read, Write };

// "cannot read PATH: why", in the system's words where it has some.
ERunError FileError(TFileUse use, const std::string& path, const EInOutError& e) {
  // SystemText may be empty; what() then gives the reason, so the message does not end at the
  // colon.
  const std::string why = e.SystemText().empty() ? e.what() : e.SystemText();
  return ERunError(use == TFileUse::Read ? Tr("cannot read %s: %s", {path, why})
                                         : Tr("cannot write %s: %s", {path, why}));
}

std::string ReadStandardInput(std::size_t limit) {
  // Set before the first read: in text mode Windows would turn CR LF into LF and change the bytes.
  SetBinaryMode(stdin);
  std::string bytes;
  char chunk[65536];
  while (bytes.size() < limit) {
    // Never asks for more than is still allowed: with a limit of 70000 the first call asks for
    // 65536 bytes and, if they all come, the second for 4464.
    const std::size_t n = std::fread(chunk, 1, std::min(sizeof chunk, limit - bytes.size()), stdin);
    bytes.append(chunk, n);
    if (n == 0) break;
  }
  // fread returns 0 both at the end and on an error; only ferror tells them apart, so a broken
  // stream is not taken for a short input.
  if (std::ferror(stdin)) throw ERunError(Tr("cannot read standard input: %s", {std::strerror(errno)}));
  return bytes;
}

}  // namespace

std::string InputName(const std::string& path) { return path == "-" ? Tr("standard input") : path; }

namespace {

// How a load error names the file: a fault in the content names its line,
// where the file could be read.
ERunError LoadError(const std::string& path, const EInOutError& e) {
  if (e.Line() != 0)
    return ERunError(Tr("%s: line %s: %s", {InputName(path), std::to_string(e.Line()), e.what()}));
  return FileError(TFileUse::Read, path, e);
}

}  // namespace

void LoadCliSettings(const TCliArgs& args, TDutyRoster& roster, TLinkSettings& link) {
  const std::string path = SettingsPath(args);
  try {
    if (path != "-") {
      LoadSettings(SystemFileStore(), path, roster, link);
      return;
    }
    const std::string bytes = ReadInputFile(path);
    // An ERunError is no EInOutError, so this one and those from ReadInputFile pass the handler
    // below with their wording intact.
    if (bytes.empty()) throw ERunError(Tr("standard input is empty: no settings came"));
    ParseSettings(bytes, roster, link);
  } catch (const EInOutError& e) {
    throw LoadError(path, e);
  }
}

void UpdateCliSettings(const TCliArgs& args, const TSettingsChange& change,
                       const std::function<void()>& saved) {
  const std::string path = SettingsPath(args);
  if (path == "-") throw EUsageError(Tr("--ini -: standard input cannot be written back"));
  try {
    // The two handlers below only reword file errors. Exceptions of other types, such as those
    // `change` throws, go through to the caller as they are.
    UpdateSettingsFile(SystemFileStore(), path, kFileLockWait, change, saved);
  } catch (const ELockFileError& e) {
    // Names the lock's own path, since that is the file that could not be written, not the
    // settings file.
    throw FileError(TFileUse::Write, e.LockPath(), e);
  } catch (const ESettingsUpdateError& e) {
    // The same update both reads and writes; the step decides between "cannot read", with a line
    // where there is one, and "cannot write".
    if (e.Step() == ESettingsUpdateError::TStep::Read) throw LoadError(path, e);
    throw FileError(TFileUse::Write, path, e);
  }
}

TCliPanel LoadCliPanel(const TCliArgs& args) {
  TCliPanel panel;
  LoadCliSettings(args, panel.roster, panel.link);
  // Held by pointer, so the font keeps its address when the panel is moved to the caller.
  panel.font = std::make_unique<TPageFont>(OpenPageGlyphSource());
  SetUpPageCanvas(panel.canvas, *panel.font);
  return panel;
}

void WriteOutputFile(const std::string& path, const void* data, std::size_t size) {
  if (path == "-") {
    SetBinaryMode(stdout);
    // The flush is part of the check: fwrite may only fill the buffer, and a full disk then shows
    // first when the buffer is written out.
    if (std::fwrite(data, 1, size, stdout) != size || std::fflush(stdout) != 0)
      throw ERunError(Tr("cannot write to standard output: %s", {std::strerror(errno)}));
    return;
  }
  try {
    SystemFileStore().ReplaceFile(path, std::string_view(static_cast<const char*>(data), size));
  } catch (const EInOutError& e) {
    throw FileError(TFileUse::Write, path, e);
  }
}

std::string ReadFileAtMost(const std::string& path, std::size_t limit) {
  if (path == "-") return ReadStandardInput(limit);
  try {
    // A longer file is cut at `limit` without an error. A caller that must notice this asks for
    // one byte more than it accepts, as ReadInputFile does.
    return SystemFileStore().ReadAtMost(path, limit);
  } catch (const EInOutError& e) {
    throw FileError(TFileUse::Read, path, e);
  }
}

namespace {

// Why `path`, of this kind, is not read as a file.
ERunError NotAFile(const std::string& path, TFileKind kind) {
  switch (kind) {
    case TFileKind::Directory:
      return ERunError(Tr("cannot read %s: a directory, not a file", {path}));
    case TFileKind::Pipe:
      return ERunError(Tr("cannot read %s: a pipe, not a file", {path}));
    case TFileKind::Device:
      return ERunError(Tr("cannot read %s: a device, not a file", {path}));
    case TFileKind::Socket:
      return ERunError(Tr("cannot read %s: a socket, not a file", {path}));
    // Also takes the kinds without words of their own above, not only a missing file.
    default:
      return ERunError(Tr("cannot read %s: no such file", {path}));
  }
}

TFileKind KindOfInput(const std::string& path) {
  try {
    return SystemFileStore().KindOf(path);
  } catch (const EInOutError& e) {
    throw FileError(TFileUse::Read, path, e);
  }
}

// Gives nullopt, not an error, when the store finds no regular file at `path`; the callers then
// ask KindOfInput what is there.
std::optional<std::string> ReadRegularFile(const std::string& path) {
  try {
    return SystemFileStore().ReadFile(path);
  } catch (const EInOutError& e) {
    throw FileError(TFileUse::Read, path, e);
  }
}

}  // namespace

std::optional<std::string> ReadFileIfAny(const std::string& path) {
  // Read first and ask for the kind only when that gives nothing, so the usual case needs one call
  // and the kind serves just to choose between nullopt and a refusal.
  std::optional<std::string> bytes = ReadRegularFile(path);
  if (bytes) return bytes;
  const TFileKind kind = KindOfInput(path);
  if (kind == TFileKind::None) return std::nullopt;
  throw NotAFile(path, kind);
}

std::string ReadInputFile(const std::string& path) {
  constexpr std::size_t kLimit = TFileStore::kMaxFileBytes;
  std::optional<std::string> bytes;
  if (path == "-") {
    bytes = ReadStandardInput(kLimit + 1);
  } else if (bytes = ReadRegularFile(path); bytes) {
    // Skips the size check below, which is for streams read up to kLimit + 1 bytes.
    return *bytes;
  } else if (const TFileKind kind = KindOfInput(path); kind == TFileKind::Pipe) {
    // A FIFO, or what <(...) names: read as standard input is.
    bytes = ReadFileAtMost(path, kLimit + 1);
  } else {
    throw NotAFile(path, kind);
  }
  // One byte beyond the limit tells what is too large.
  if (bytes->size() > kLimit)
    throw ERunError(Tr("cannot read %s: %s", {InputName(path), Tr(TFileStore::kTooLargeText)}));
#include "text/message_text.h"
  return *bytes;
}

void RefuseRepeatedDevices(const std::vector<std::string>& devices) {
  std::map<std::string, std::string> seen;  // each device's key, and its name as first given
  for (const std::string& device : devices) {
    if (device.empty()) throw EUsageError(Tr("--device must name a device or rfc2217://HOST:PORT, not ''"));
    // emplace leaves an existing entry alone and returns it, so `first` holds the earlier
    // spelling. With COM5 and then com5, which share a key, the message names com5 as the same
    // device as COM5.
    const auto [first, fresh] = seen.emplace(DeviceKey(device), device);
    if (fresh) continue;
    if (first->second == device) throw EUsageError(Tr("--device %s given twice", {device}));
    throw EUsageError(Tr("--device %s names the same device as --device %s", {device, first->second}));
  }
}
