// A Windows device's name is one device in any case and in the device
// namespace.
#include <gtest/gtest.h>

#include "link/device_key.h"

TEST(DeviceKeyWin32Test, DeviceNamesAgreeWhateverTheirCase) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"COM5", "com5", true},  {"COM5", "\\\\.\\COM5", true}, {"\\\\.\\com12", "COM12", true},
      {"COM5", "COM6", false}, {"COM1", "COM12", false},
  };
  for (const Case& c : cases) EXPECT_EQ(DeviceKey(c.a) == DeviceKey(c.b), c.same) << c.a << " and " << c.b;
}
