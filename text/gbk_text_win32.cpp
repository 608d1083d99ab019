// GBK conversion through Windows' own tables for code page 936.
#include "text/gbk_text.h"
#include "text/utf16.h"

#include <windows.h>

#include <stdexcept>

namespace {

// Named, never CP_ACP: the machine's ANSI code page need not be GBK.
constexpr UINT kGbk = 936;

}  // namespace

TGbkChar DecodeGbkChar(const unsigned char* bytes, std::size_t size) {
  if (size == 0) return {};
  if (bytes[0] < 0x80) return {bytes[0], 1};
  wchar_t unit[2];
  const char* text = reinterpret_cast<const char*>(bytes);
  // 0x80 and 0xFF are characters of their own (U+20AC, U+F8F5); every other
  // high byte leads a pair. No MB_ERR_INVALID_CHARS for them: Wine's rejects 0xFF.
  if (!::IsDBCSLeadByteEx(kGbk, bytes[0]))
    return ::MultiByteToWideChar(kGbk, 0, text, 1, unit, 2) == 1 ? TGbkChar{unit[0], 1} : TGbkChar{};
  // A pair the table does not hold fails here rather than giving "?".
  if (size < 2 || ::MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, text, 2, unit, 2) != 1) return {};
  return {static_cast<char32_t>(unit[0]), 2};
}

namespace {

// GBK has no surrogates: Windows would put a "?" for each half of a pair.

void AppendGbk(std::u16string_view run, std::string& out) {
  if (run.empty()) return;
  const auto* wide = reinterpret_cast<const wchar_t*>(run.data());
  const int count = static_cast<int>(run.size());
  // No best fit: a character GBK lacks becomes "?", never a look-alike.
  const int size = ::WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide, count, nullptr, 0, "?", nullptr);
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(size > 0 ? size : 0));
  if (size <= 0 || ::WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide, count, out.data() + at, size, "?",
                                         nullptr) != size)
    throw std::runtime_error("GBK conversion failed");
}

}  // namespace

std::string Utf16ToGbk(std::u16string_view text) {
  std::string out;
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (!IsUtf16Surrogate(text[i])) {
      ++i;
      continue;
    }
    AppendGbk(text.substr(runStart, i - runStart), out);
    out.push_back('?');  // one for a character beyond the first plane
    i += IsSurrogatePairAt(text, i) ? 2 : 1;
    runStart = i;
  }
  AppendGbk(text.substr(runStart), out);
  return out;
}
