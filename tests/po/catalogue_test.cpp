/*
 * Holds the build's compiled translations to rules on their wording, and checks that malformed
 * bytes are refused at construction. Both tests read the same file into a string and hand it to
 * TMoCatalog: the first walks the entries it yields, the second damages copies of the bytes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "chinese_text.h"
#include "os/mo_catalog.h"

namespace {

std::string Slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The build's compiled catalogue, read as the Windows programs read theirs.
TEST(CatalogueTest, EveryMessageHasChineseWordsAndKeepsTheWindowsTexts) {
  const TMoCatalog catalogue(Slurp(ORVESSA_ZH_CN_MO));
  ASSERT_GT(catalogue.Entries().size(), 30u);
  for (const auto& [english, chinese] : catalogue.Entries()) {
    SCOPED_TRACE(english);
    EXPECT_TRUE(HasChinese(chinese)) << chinese;
    for (const char* kept : {"Com error", "Invalid numeric input", "I/O error", "orvessa-cli"})
      if (english.find(kept) != std::string::npos) {
        EXPECT_NE(chinese.find(kept), std::string::npos) << chinese;
      }
  }
  EXPECT_STREQ(catalogue.Find("usage:"), "用法：");
  EXPECT_EQ(catalogue.Find("no message of ours"), nullptr);
  // In the MO format the empty message carries the catalogue's own header, so looking it up must
  // give null and not that header.
  EXPECT_EQ(catalogue.Find(""), nullptr);
}

TEST(CatalogueTest, RefusesWhatIsNoCatalogue) {
  const std::string good = Slurp(ORVESSA_ZH_CN_MO);
  std::string pointsOutside = good;
  // The first message's offset, far beyond the end.
  const std::size_t originals = static_cast<unsigned char>(good[12]);
  // Each entry of the originals table is a four-byte length, then a four-byte offset, so +4 to +7
  // overwrite the offset alone. Four equal bytes read the same in either byte order.
  pointsOutside[originals + 4] = pointsOutside[originals + 5] = pointsOutside[originals + 6] =
      pointsOutside[originals + 7] = '\x7f';
  for (const std::string& bad : {std::string("not a catalogue at all"), good.substr(0, 10), pointsOutside}) {
    EXPECT_THROW(TMoCatalog{bad}, std::runtime_error);
  }
}

}  // namespace
