// A terminal under two names is one device; so is a name that names nothing
// yet, written two ways.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <filesystem>

#include "link/device_key.h"

// Both pseudo-terminals stay open until the end, so names[0] and names[1] are two existing devices
// while the names are compared.
TEST(DeviceKeyPosixTest, NamesOfOneDeviceAgreeAndOthersDiffer) {
  int master[2], slave[2];
  char names[2][64];
  for (int i = 0; i < 2; ++i) ASSERT_EQ(::openpty(&master[i], &slave[i], names[i], nullptr, nullptr), 0);
  std::string pattern = (std::filesystem::temp_directory_path() / "device-key-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so dir is taken from pattern only
  // afterwards.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  std::filesystem::create_symlink(names[0], dir / "com1");
  // A relative target is looked up from the link's own folder: link-to-com1 leads to com1, and
  // that to names[0].
  std::filesystem::create_symlink("com1", dir / "link-to-com1");
  const std::filesystem::path before = std::filesystem::current_path();
  // Names such as ./com1 resolve against the working directory, which the whole process shares; it
  // is put back before the folder is removed.
  std::filesystem::current_path(dir);

  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  const Case cases[] = {
      {names[0], names[0], true},
      {names[0], (dir / "com1").string(), true},
      {"com1", "./link-to-com1", true},
      {"./com1", (dir / "com1").string(), true},
      {names[0], names[1], false},
      {"missing", "./missing", true},
      {"missing", (dir / "missing").string(), true},
      {"sub/../missing", "missing", true},
      {"missing", "other", false},
      {"com1", "missing", false},
  };
  for (const Case& c : cases) EXPECT_EQ(DeviceKey(c.a) == DeviceKey(c.b), c.same) << c.a << " and " << c.b;

  std::filesystem::current_path(before);
  std::filesystem::remove_all(dir);
  for (int i = 0; i < 2; ++i) {
    ::close(master[i]);
    ::close(slave[i]);
  }
}
