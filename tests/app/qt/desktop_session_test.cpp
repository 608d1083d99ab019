#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>

#include "app/qt/desktop_session.h"

namespace {

struct TCase {
  const char* what;
  std::map<std::string, std::string> environment;
  bool opens;
};

void PrintTo(const TCase& c, std::ostream* os) { *os << c.what; }

class DesktopSessionTest : public testing::TestWithParam<TCase> {};

TEST_P(DesktopSessionTest, WindowOpensOnlyWithADisplayOrANamedPlatform) {
  const TCase& c = GetParam();
  const std::string message = NoDesktopSessionMessage([&](const char* name) -> const char* {
    const auto found = c.environment.find(name);
    return found == c.environment.end() ? nullptr : found->second.c_str();
  });
  EXPECT_EQ(message.empty(), c.opens);
  if (!c.opens) {
    EXPECT_EQ(message.find('\n'), std::string::npos);
    for (const char* named :
         {"DISPLAY", "WAYLAND_DISPLAY", "orvessa-cli render", "orvessa-cli send", "orvessa-cli panel"})
      EXPECT_NE(message.find(named), std::string::npos) << named;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DesktopSessionTest,
    testing::Values(TCase{"nothing", {}, false},
                    TCase{"empty values", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, false},
                    TCase{"unrelated", {{"TERM", "xterm"}, {"XDG_SESSION_TYPE", "tty"}}, false},
                    TCase{"X11", {{"DISPLAY", ":0"}}, true},
                    TCase{"Wayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
                    TCase{"offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}, true}),
    [](const auto& info) {
      std::string name = info.param.what;
      std::erase(name, ' ');
      return name;
    });

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program itself, as `make run` starts it on a machine without a desktop.
TEST(DesktopSessionProgramTest, WithoutDisplayOneLineAndStatusOne) {
  std::string pattern = (std::filesystem::temp_directory_path() / "no-display-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  const std::string command = "cd '" + dir.string() +
                              "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" ORVESSA_APP
                              "' >stdout.txt 2>stderr.txt";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  const std::string err = Slurp(dir / "stderr.txt");
  EXPECT_EQ(Slurp(dir / "stdout.txt"), "");
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  EXPECT_NE(err.find("desktop session"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(dir / "zhiban.ini"));
  std::filesystem::remove_all(dir);
}

}  // namespace
