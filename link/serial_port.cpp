#include "link/serial_port.h"

#include "link/speed_text.h"

void SetLineMode(TPanelPort& port, std::string_view speedText, TParity parity) {
  port.ApplyLineSettings(SpeedFromText(speedText), parity);
}

void WritePortByte(TPanelPort& port, std::uint8_t byte) {
  port.Write(std::span<const std::uint8_t>(&byte, 1));
}

void ClosePanelPort(std::unique_ptr<TPanelPort>& port) {
  if (!port) return;
  port->Close();
  port.reset();
}
