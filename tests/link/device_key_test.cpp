// One network serial server under several names is one device.
#include <gtest/gtest.h>

#include "link/device_key.h"

TEST(DeviceKeyTest, AServerIsItsHostAndPort) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"rfc2217://panel:4000", "rfc2217://panel:4000/", true},
      {"rfc2217://panel:4000", "rfc2217://PANEL:4000", true},
      {"rfc2217://panel:4000", "rfc2217://panel:04000", true},
      {"rfc2217://[fe80::1]:4000", "rfc2217://[FE80::1]:4000", true},
      {"rfc2217://panel:4000", "rfc2217://panel:4001", false},
      {"rfc2217://panel:4000", "rfc2217://hall:4000", false},
      {"rfc2217://panel", "rfc2217://panel", true},  // no address: the text itself
      // A server is never a device that happens to have its name.
      {"rfc2217://panel:4000", "panel:4000", false},
  };
  for (const Case& c : cases) EXPECT_EQ(DeviceKey(c.a) == DeviceKey(c.b), c.same) << c.a << " and " << c.b;
}
