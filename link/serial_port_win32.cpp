#include "link/serial_port_win32.h"

#include <algorithm>
#include <stdexcept>

#include "link/link_error.h"

namespace {

std::string SystemText(DWORD error) {
  char* text = nullptr;
  const DWORD n = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string out = n > 0 ? std::string(text, n) : "";
  if (text) ::LocalFree(text);
  // The system's texts end in ".\r\n"; the error box adds its own full stop.
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.' ||
                          out.back() == ' '))
    out.pop_back();
  return out.empty() ? "error " + std::to_string(error) : out;
}

// "Cannot write to com1: <the system's text>".
ELinkError PortWindowsError(const std::string& action, const std::string& portName, DWORD error) {
  return ELinkError("Cannot " + action + " " + portName + ": " + SystemText(error));
}

std::unique_ptr<TPanelPort> OpenDevice(const std::string& device, std::string name) {
  // Exclusive (no sharing) and synchronous (not overlapped).
  HANDLE h = ::CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_SYSTEM, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<TWin32Port>(h, std::move(name));
}

}  // namespace

TWin32Port::TWin32Port(HANDLE handle, std::string name) : handle_(handle), name_(std::move(name)) {}

TWin32Port::~TWin32Port() { Close(); }

BOOL TWin32Port::Flush(HANDLE h) { return ::FlushFileBuffers(h); }
BOOL TWin32Port::GetState(HANDLE h, DCB* dcb) { return ::GetCommState(h, dcb); }
BOOL TWin32Port::SetState(HANDLE h, DCB* dcb) { return ::SetCommState(h, dcb); }
BOOL TWin32Port::WriteSome(HANDLE h, const void* data, DWORD size, DWORD* written) {
  return ::WriteFile(h, data, size, written, nullptr);
}
BOOL TWin32Port::CloseDevice(HANDLE h) { return ::CloseHandle(h); }

void TWin32Port::RequireOpen() const {
  if (!handle_) throw std::logic_error(name_ + " is closed");
}

void TWin32Port::ApplyLineSettings(int speed, TParity parity) {
  RequireOpen();
  // Speed 0 is no speed to any driver.
  if (speed <= 0) throw ELinkError(name_ + " does not accept the speed " + std::to_string(speed));
  if (!Flush(handle_)) throw PortWindowsError("drain", name_, ::GetLastError());
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetState(handle_, &dcb)) throw PortWindowsError("read the settings of", name_, ::GetLastError());
  dcb.BaudRate = static_cast<DWORD>(speed);
  dcb.ByteSize = 8;
  dcb.StopBits = ONESTOPBIT;
  dcb.Parity = parity == TParity::Mark ? MARKPARITY : SPACEPARITY;
  // A driver refuses here what it cannot do, a speed included.
  if (!SetState(handle_, &dcb)) throw PortWindowsError("set the line of", name_, ::GetLastError());
}

void TWin32Port::Write(std::span<const std::uint8_t> bytes) {
  RequireOpen();
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    if (!WriteSome(handle_, bytes.data() + done, chunk, &written))
      throw PortWindowsError("write to", name_, ::GetLastError());
    if (written == 0) throw PortWindowsError("write to", name_, ERROR_WRITE_FAULT);
    done += written;
  }
}

void TWin32Port::Close() {
  if (!handle_) return;
  CloseDevice(handle_);
  handle_ = nullptr;
}

std::unique_ptr<TPanelPort> OpenPanelPort(int portNumber) {
  // Beyond com9 a bare name is no device but a file; the ports are 1 to 9.
  if (portNumber < 1 || portNumber > 9) return nullptr;
  const std::string name = "com" + std::to_string(portNumber);
  return OpenDevice(name, name);
}

std::unique_ptr<TPanelPort> OpenPanelDevice(const std::string& path) {
  // "COM12" is reached only through the device namespace, as \\.\COM12.
  const std::string device = path.starts_with("\\\\") ? path : "\\\\.\\" + path;
  return OpenDevice(device, path);
}
