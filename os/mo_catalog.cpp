/*
 * Parses a compiled gettext catalogue into a hash map of copied strings, so that lookups no longer
 * need the input bytes. TWords settles the byte order from the first word and checks its reads
 * against the size of the input. The constructor walks the two parallel tables through it, and
 * Find then consults only the map.
 */
#include "os/mo_catalog.h"

#include <cstdint>
#include <stdexcept>

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;

class TWords {
 public:
  explicit TWords(std::string_view bytes) : bytes_(bytes) {
    const std::uint32_t magic = Raw(0);
    if (magic != kMagic && magic != kSwappedMagic) throw std::runtime_error("not a .mo catalogue");
    swapped_ = magic == kSwappedMagic;
  }

  std::uint32_t At(std::size_t offset) const {
    const std::uint32_t w = Raw(offset);
    // Reverses the four bytes: 0x12345678 becomes 0x78563412.
    return swapped_ ? (w >> 24) | ((w >> 8) & 0xff00) | ((w << 8) & 0xff0000) | (w << 24) : w;
  }

  // The text that table entry `index` at `table` describes (length, offset).
  std::string_view Text(std::uint32_t table, std::uint32_t index) const {
    // An entry is two words of four bytes, so entry 3 of a table at 28 starts at 52.
    const std::size_t entry = table + std::size_t{8} * index;
    const std::size_t length = At(entry);
    const std::size_t offset = At(entry + 4);
    // Subtracting after the first test avoids the overflow that offset + length could have.
    if (offset > bytes_.size() || length > bytes_.size() - offset)
      throw std::runtime_error(".mo entry outside the file");
    return bytes_.substr(offset, length);
  }

 private:
  // The 32-bit word at `offset`, as the file's first word was written.
  std::uint32_t Raw(std::size_t offset) const {
    if (offset > bytes_.size() || bytes_.size() - offset < 4) throw std::runtime_error(".mo file cut short");
    const auto* b = reinterpret_cast<const unsigned char*>(bytes_.data() + offset);
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
           std::uint32_t{b[3]} << 24;
  }

  std::string_view bytes_;
  bool swapped_ = false;
};

}  // namespace

TMoCatalog::TMoCatalog(std::string_view bytes) {
  const TWords words(bytes);
  const std::uint32_t count = words.At(8);
  const std::uint32_t originals = words.At(12);
  const std::uint32_t translations = words.At(16);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string_view english = words.Text(originals, i);
    // Of duplicate messages the first stays, as emplace does not overwrite.
    if (!english.empty()) entries_.emplace(english, words.Text(translations, i));
  }
}

const char* TMoCatalog::Find(const std::string& english) const {
  const auto found = entries_.find(english);
  // The pointer leads into the map's own string, so it is valid only while the catalogue lives.
  return found == entries_.end() ? nullptr : found->second.c_str();
}
