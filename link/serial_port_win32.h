#pragma once

#include <string>

#include "link/serial_port.h"
#include "os/win32_api.h"

// A port over the Win32 communications calls. They go through the virtual
// members, so that a test can watch them or make one fail; each does what
// the Win32 call does, GetLastError() included. A subclass that replaces
// CloseDevice calls Close() in its own destructor. The settings and time-outs
// the driver had before the first ApplyLineSettings are put back on Close.
class TWin32Port : public TPanelPort {
 public:
  // Takes over `handle`, an open communications device, named `name`.
  TWin32Port(HANDLE handle, std::string name);
  ~TWin32Port() override;
  TWin32Port(const TWin32Port&) = delete;
  TWin32Port& operator=(const TWin32Port&) = delete;

  // Waits until the bytes written before have left (so each keeps the parity
  // it was written with), then changes speed, data bits, stop bits and parity
  // in the settings the driver reports and leaves the rest as they are, and
  // bounds every later write by the time-outs for that speed. They are not
  // read back: ELinkError only when a call fails, SetCommState refusing what
  // the driver cannot do included. A failed FlushFileBuffers is not one: the
  // pause after the address character gives the byte time to leave the
  // chip's own buffer.
  void ApplyLineSettings(int speed, TParity parity) override;
  // A stop signal (TStopSignals) ends a write waiting for room, or a wait
  // for the line to drain, at once with EStopped.
  void Write(std::span<const std::uint8_t> bytes) override;
  void Drain() override;
  const std::string& Name() const override { return name_; }
  void Close() override;

 protected:
  virtual BOOL Flush(HANDLE h);
  virtual BOOL GetState(HANDLE h, DCB* dcb);
  virtual BOOL SetState(HANDLE h, DCB* dcb);
  virtual BOOL GetTimeouts(HANDLE h, COMMTIMEOUTS* timeouts);
  virtual BOOL SetTimeouts(HANDLE h, COMMTIMEOUTS* timeouts);
  // ClearCommError's count of bytes still in the driver's output queue.
  virtual BOOL QueuedBytes(HANDLE h, DWORD* queued);
  // PurgeComm, dropping what is queued for output.
  virtual BOOL DropOutput(HANDLE h);
  // WriteFile on the overlapped handle, waited for; a stop signal cancels
  // it (ERROR_OPERATION_ABORTED, or what it had taken by then).
  virtual BOOL WriteSome(HANDLE h, const void* data, DWORD size, DWORD* written);
  virtual BOOL CloseDevice(HANDLE h);

 private:
  void RequireOpen() const;
  [[noreturn]] void Stuck(std::size_t bytes);

  HANDLE handle_;
  std::string name_;
  int speed_ = 0;
  bool found_ = false;  // foundState_ and foundTimeouts_ hold what was there
  DCB foundState_{};
  COMMTIMEOUTS foundTimeouts_{};
  bool stuck_ = false;
};

// The port failure of a Windows error number from opening `device`.
TPortFailure PortFailureOfWindowsError(const std::string& device, DWORD error);
