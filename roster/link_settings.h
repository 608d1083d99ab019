#pragma once

#include <array>
#include <string>

// The serial link's settings as the window holds them: the port number of
// the spin control, the speed text of the drop-down's edit part and the
// index of its selected list entry.
class TLinkSettings {
 public:
  static constexpr int kMinPort = 1;
  static constexpr int kMaxPort = 9;
  static constexpr int kNoChoice = -1;
  // The speed list, in this order.
  static const std::array<std::string, 2> kSpeedList;

  // Port 1, speed "57600", speed choice 0.
  TLinkSettings() = default;

  int PortNumber() const { return portNumber_; }
  // Takes the value as a spin control with the range 1..9 does: values
  // outside the range end at the nearer limit.
  void SetPortNumber(int value);

  const std::string& SpeedText() const { return speedText_; }
  // Text typed by the operator; the choice is left as it is.
  void SetSpeedText(std::string text) { speedText_ = std::move(text); }

  int SpeedChoice() const { return speedChoice_; }
  // Selects a list entry and shows its text; -1 or any index outside the
  // list selects nothing and empties the speed text.
  void SelectSpeed(int index);

  friend bool operator==(const TLinkSettings&, const TLinkSettings&) = default;

 private:
  int portNumber_ = 1;
  std::string speedText_ = "57600";
  int speedChoice_ = 0;
};
