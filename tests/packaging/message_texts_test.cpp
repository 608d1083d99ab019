// The texts the programs show, read from their sources: the error box adds a
// full stop after a message, so one that asks a question would end in "?.".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace {

TEST(MessageTextsTest, NoneEndsInAQuestionMark) {
  // A string literal of two characters or more whose last one is "?"; a
  // lone "?" is the stand-in for a character GBK lacks.
  const std::regex question(R"re("(?:[^"\\\n]|\\.)+\?")re");
  int files = 0;
  for (const char* folder : {"text", "os", "roster", "panel", "link", "sim", "app", "tools"}) {
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(ORVESSA_SOURCE_DIR) / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      ++files;
      std::ifstream in(entry.path());
      const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      for (std::sregex_iterator m(source.begin(), source.end(), question), end; m != end; ++m)
        ADD_FAILURE() << entry.path().string() << ": " << m->str();
    }
  }
  EXPECT_GT(files, 0) << "no sources under " ORVESSA_SOURCE_DIR;
}

}  // namespace
