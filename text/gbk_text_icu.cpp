// GBK conversion through ICU's converter for Windows code page 936.
#include "text/gbk_text.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <memory>
#include <stdexcept>

namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// ICU's own substitute callback drops default-ignorable characters (a soft
// hyphen, say) instead of writing "?" for them.
void SubstituteEveryCharacter(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t, UChar32,
                              UConverterCallbackReason reason, UErrorCode* status) {
  if (reason > UCNV_IRREGULAR) return;
  *status = U_ZERO_ERROR;
  ucnv_cbFromUWriteSub(args, 0, status);
}

Converter OpenCp936() {
  UErrorCode status = U_ZERO_ERROR;
  Converter c(ucnv_open("windows-936", &status));
  // Decoding stops at an invalid byte so the caller decides what it shows;
  // encoding puts "?" for every character GBK cannot hold.
  ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(c.get(), SubstituteEveryCharacter, nullptr, nullptr, nullptr, &status);
  ucnv_setSubstChars(c.get(), "?", 1, &status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU has no converter for code page 936");
  return c;
}

// A converter keeps state between calls; one per thread keeps that simple.
UConverter& Cp936() {
  thread_local Converter c = OpenCp936();
  return *c;
}

}  // namespace

TGbkChar DecodeGbkChar(const unsigned char* bytes, std::size_t size) {
  if (size == 0) return {};
  if (bytes[0] < 0x80) return {bytes[0], 1};
  UConverter& conv = Cp936();
  const char* begin = reinterpret_cast<const char*>(bytes);
  const char* src = begin;
  UErrorCode status = U_ZERO_ERROR;
  UChar32 cp = ucnv_getNextUChar(&conv, &src, begin + (size < 2 ? size : 2), &status);
  ucnv_reset(&conv);
  if (U_FAILURE(status) || src == begin) return {};
  return {static_cast<char32_t>(cp), static_cast<int>(src - begin)};
}

std::string Utf16ToGbk(std::u16string_view text) {
  if (text.empty()) return {};
  UConverter& conv = Cp936();
  UErrorCode status = U_ZERO_ERROR;
  std::string out(text.size() * 2 + 2, '\0');
  int32_t n = ucnv_fromUChars(&conv, out.data(), static_cast<int32_t>(out.size()),
                              reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                              &status);
  ucnv_reset(&conv);
  if (U_FAILURE(status)) throw std::runtime_error("GBK conversion failed");
  out.resize(n);
  return out;
}
