#include "link/serial_port_win32.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "link/drain_bound.h"
#include "link/link_error.h"
#include "os/device_win32.h"
#include "os/stop_signals_win32.h"
#include "os/windows_error_text_win32.h"

namespace {

// PortSystemError with the system's text for a Windows error.
ELinkError PortWindowsError(std::string_view format, const std::string& portName, DWORD error) {
  return ELinkError(Tr(format, {portName, WindowsErrorText(error)}));
}

TPortOpening OpenDevice(const std::string& device, std::string name) {
  HANDLE h = OpenDeviceExclusive(device);
  if (h == INVALID_HANDLE_VALUE) return PortFailureOfWindowsError(name, ::GetLastError());
  return std::make_unique<TWin32Port>(h, std::move(name));
}

}  // namespace

TWin32Port::TWin32Port(HANDLE handle, std::string name) : handle_(handle), name_(std::move(name)) {}

TWin32Port::~TWin32Port() { Close(); }

BOOL TWin32Port::Flush(HANDLE h) { return ::FlushFileBuffers(h); }
BOOL TWin32Port::GetState(HANDLE h, DCB* dcb) { return ::GetCommState(h, dcb); }
BOOL TWin32Port::SetState(HANDLE h, DCB* dcb) { return ::SetCommState(h, dcb); }
BOOL TWin32Port::GetTimeouts(HANDLE h, COMMTIMEOUTS* timeouts) { return ::GetCommTimeouts(h, timeouts); }
BOOL TWin32Port::SetTimeouts(HANDLE h, COMMTIMEOUTS* timeouts) { return ::SetCommTimeouts(h, timeouts); }
BOOL TWin32Port::QueuedBytes(HANDLE h, DWORD* queued) {
  DWORD errors = 0;
  COMSTAT status{};
  if (!::ClearCommError(h, &errors, &status)) return FALSE;
  *queued = status.cbOutQue;
  return TRUE;
}
BOOL TWin32Port::DropOutput(HANDLE h) { return ::PurgeComm(h, PURGE_TXABORT | PURGE_TXCLEAR); }
BOOL TWin32Port::WriteSome(HANDLE h, const void* data, DWORD size, DWORD* written) {
  *written = 0;
  OVERLAPPED pending{};
  pending.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!pending.hEvent) return FALSE;
  BOOL ok = ::WriteFile(h, data, size, nullptr, &pending);
  if (ok || ::GetLastError() == ERROR_IO_PENDING) {
    // The write's time-outs end it; a stop signal ends it sooner.
    const HANDLE stop = StopWakeEvent();
    const HANDLE events[] = {pending.hEvent, stop};
    if (!ok && ::WaitForMultipleObjects(stop ? 2 : 1, events, FALSE, INFINITE) != WAIT_OBJECT_0)
      ::CancelIoEx(h, &pending);
    ok = ::GetOverlappedResult(h, &pending, written, TRUE);
  }
  const DWORD error = ::GetLastError();
  ::CloseHandle(pending.hEvent);
  ::SetLastError(error);
  return ok;
}
BOOL TWin32Port::CloseDevice(HANDLE h) { return CloseDeviceHandle(h); }

void TWin32Port::RequireOpen() const {
  if (!handle_) throw std::logic_error(name_ + " is closed");
}

void TWin32Port::Stuck(std::size_t bytes) {
  stuck_ = true;
  throw LineDidNotDrain(name_, DrainBound(bytes, speed_));
}

void TWin32Port::ApplyLineSettings(int speed, TParity parity) {
  RequireOpen();
  // Speed 0 is no speed to any driver.
  if (speed <= 0) throw ELinkError(Tr("%s does not accept the speed %s", {name_, std::to_string(speed)}));
  Drain();
  Flush(handle_);
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetState(handle_, &dcb)) throw PortWindowsError(kCannotReadSettingsOf, name_, ::GetLastError());
  if (!found_) {
    COMMTIMEOUTS timeouts{};
    if (!GetTimeouts(handle_, &timeouts))
      throw PortWindowsError(kCannotReadSettingsOf, name_, ::GetLastError());
    foundState_ = dcb;
    foundTimeouts_ = timeouts;
    found_ = true;
  }
  dcb.BaudRate = static_cast<DWORD>(speed);
  dcb.ByteSize = 8;
  dcb.StopBits = ONESTOPBIT;
  dcb.Parity = parity == TParity::Mark ? MARKPARITY : SPACEPARITY;
  // A driver refuses here what it cannot do, a speed included.
  if (!SetState(handle_, &dcb)) throw PortWindowsError(kCannotSetLineOf, name_, ::GetLastError());
  speed_ = speed;
  // A write returns after three line times of its bytes plus two seconds at
  // most, having taken what it could (no time-outs: it would wait for ever
  // on a line held back by flow control).
  COMMTIMEOUTS timeouts = foundTimeouts_;
  timeouts.WriteTotalTimeoutMultiplier =
      static_cast<DWORD>(std::max<long long>(1, 3 * LineTime(1000, speed).count() / 1000));
  timeouts.WriteTotalTimeoutConstant = 2000;
  if (!SetTimeouts(handle_, &timeouts)) throw PortWindowsError(kCannotSetLineOf, name_, ::GetLastError());
}

void TWin32Port::Write(std::span<const std::uint8_t> bytes) {
  RequireOpen();
  const auto deadline = std::chrono::steady_clock::now() + DrainBound(bytes.size(), speed_);
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    const BOOL ok = WriteSome(handle_, bytes.data() + done, chunk, &written);
    const DWORD error = ::GetLastError();
    // A stop signal cuts a write short: that, not what became of the write, is the news.
    if (!ok || written < chunk) ThrowIfStopped();
    if (!ok) throw PortWindowsError(kCannotWriteTo, name_, error);
    // A write that took nothing ran into its time-out.
    if (written == 0 || std::chrono::steady_clock::now() > deadline) Stuck(bytes.size());
    done += written;
  }
}

void TWin32Port::Drain() {
  RequireOpen();
  DWORD queued = 0;
  if (!QueuedBytes(handle_, &queued)) throw PortWindowsError(kCannotWriteTo, name_, ::GetLastError());
  const std::size_t first = queued;
  const auto deadline = std::chrono::steady_clock::now() + DrainBound(first, speed_);
  while (queued > 0) {
    if (std::chrono::steady_clock::now() >= deadline) Stuck(first);
    SleepUnlessStopped(std::chrono::milliseconds(10));
    if (!QueuedBytes(handle_, &queued)) throw PortWindowsError(kCannotWriteTo, name_, ::GetLastError());
  }
}

void TWin32Port::Close() {
  if (!handle_) return;
  // Closing would wait for what a stuck line still holds; nothing of it is
  // wanted any more, nor after a stop signal.
  if (stuck_ || StopSignal() != 0) DropOutput(handle_);
  if (found_) {
    SetState(handle_, &foundState_);
    SetTimeouts(handle_, &foundTimeouts_);
  }
  CloseDevice(handle_);
  handle_ = nullptr;
}

TPortFailure PortFailureOfWindowsError(const std::string& device, DWORD error) {
  TPortFault fault = TPortFault::Other;
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      fault = TPortFault::NotFound;
      break;
    // An open port refuses a second handle with access denied.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      fault = TPortFault::Held;
      break;
    default:
      break;
  }
  return {fault, device, static_cast<int>(error), WindowsErrorText(error)};
}

TPortOpening OpenPanelPort(int portNumber) {
  const std::string name = "com" + std::to_string(portNumber);
  // Beyond com9 a bare name is no device but a file; the ports are 1 to 9.
  if (portNumber < 1 || portNumber > 9)
    return TPortFailure{TPortFault::NotFound, name, 0, Tr("no such port")};
  return OpenDevice(name, name);
}

TPortOpening OpenPanelDevice(const std::string& path) {
  // "COM12" is reached only through the device namespace, as \\.\COM12.
  const std::string device = path.starts_with("\\\\") ? path : "\\\\.\\" + path;
  return OpenDevice(device, path);
}
