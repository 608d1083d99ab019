#pragma once

// The Debian package as a user gets it: the one `make deb` built, unpacked
// with dpkg-deb into a root of its own once for all the cases.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "orvessa_version.h"
#include "shell_run.h"

namespace deb_test {

namespace fs = std::filesystem;

// Standard error is kept with the output, for the failure messages.
inline TShellRun RunMerged(const std::string& command) { return Shell(command + " 2>&1"); }

inline std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string Quoted(const fs::path& path) { return "'" + path.native() + "'"; }

// One unpacked package for the whole suite.
class DebPackageTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "deb-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = new fs::path(pattern);
    const std::string arch = RunMerged("dpkg --print-architecture").out;
    deb_ = new fs::path(fs::path(ORVESSA_DEB_BUILD) / ("orvessa_" + std::string(kOrvessaVersion) + "_" +
                                                       arch.substr(0, arch.find('\n')) + ".deb"));
    ASSERT_TRUE(fs::exists(*deb_)) << *deb_ << " is missing: make deb builds it";
    const TShellRun extract = RunMerged("dpkg-deb -x " + Quoted(*deb_) + " " + Quoted(*dir_ / "root"));
    ASSERT_EQ(extract.status, 0) << extract.out;
    fs::create_directory(*dir_ / "work");
  }
  static void TearDownTestSuite() {
    if (dir_) fs::remove_all(*dir_);
    delete dir_;
    delete deb_;
    dir_ = deb_ = nullptr;
  }
  void SetUp() override {
    if (!deb_ || !fs::exists(*dir_ / "root")) GTEST_SKIP() << "no package was built (see the suite's set-up)";
  }

  static fs::path Root() { return *dir_ / "root"; }
  static std::string Field(const std::string& name) {
    std::string value = RunMerged("dpkg-deb -f " + Quoted(*deb_) + " " + name).out;
    return value.substr(0, value.find('\n'));
  }
  // Runs the unpacked orvessa-cli in an empty working directory.
  static TShellRun Cli(const std::string& args) {
    return RunMerged("cd " + Quoted(*dir_ / "work") + " && " + Quoted(Root() / "usr/bin/orvessa-cli") + " " +
                     args);
  }

  inline static fs::path* dir_ = nullptr;
  inline static fs::path* deb_ = nullptr;
};

}  // namespace deb_test
