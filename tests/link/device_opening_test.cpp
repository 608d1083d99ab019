// A --device names a terminal device or a network serial server; either way
// the port carries the name it was given.
#include "link/device_opening.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

#include "fake_com_port_server.h"

namespace {

using namespace std::chrono_literals;

TEST(DeviceOpening, APathOpensTheTerminalAndAnRfc2217AddressTheServer) {
  int master = -1;
  int slave = -1;
  char name[256];
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  TFakeComPortServer server;
  ASSERT_NE(server.Port(), 0);
  for (const std::string& device : {std::string(name), server.Device()}) {
    const TPortOpening opening = OpenDeviceOrServer(device, 10ms);
    ASSERT_TRUE(opening) << device << ": " << PortFailureText(opening.failure);
    EXPECT_EQ(opening.port->Name(), device);
  }
  ::close(master);
  ::close(slave);
}

TEST(DeviceOpening, AFailureNamesTheDeviceAsGiven) {
  for (const std::string device : {"/nonexistent/com1", "rfc2217://127.0.0.1"}) {
    const TPortOpening opening = OpenDeviceOrServer(device, 10ms);
    EXPECT_FALSE(opening) << device;
    EXPECT_EQ(opening.failure.device, device);
  }
}

}  // namespace
