// PNG through the Windows Imaging Component.
#include <objbase.h>
#include <wincodec.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

#include "panel/png_file.h"
#include "text/message_text.h"

namespace {

// An owned COM interface pointer.
template <typename T>
class TCom {
 public:
  TCom() = default;
  ~TCom() {
    if (p_) p_->Release();
  }
  TCom(const TCom&) = delete;
  TCom& operator=(const TCom&) = delete;
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  // For calls that hand back a new interface. It overwrites p_ without a Release, so pass it only
  // while the TCom is empty.
  T** out() { return &p_; }

 private:
  T* p_ = nullptr;
};

// Turns a failed HRESULT into an exception naming the step; the destructors of TCom and TComScope
// then clean up.
void Check(HRESULT result, const char* step) {
  if (FAILED(result)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(result));
    throw std::runtime_error(Tr("PNG encoding failed: %s %s", {step, code}));
  }
}

// COM for this thread while an image is encoded.
class TComScope {
 public:
  TComScope() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {
    // Already set up otherwise on this thread is fine too.
    if (result_ != RPC_E_CHANGED_MODE) Check(result_, "CoInitializeEx");
  }
  ~TComScope() {
    // S_FALSE, COM already set up in the same mode, counts as success and needs its own
    // CoUninitialize; RPC_E_CHANGED_MODE took no reference, so there is none to give back.
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  TComScope(const TComScope&) = delete;
  TComScope& operator=(const TComScope&) = delete;

 private:
  HRESULT result_;
};

}  // namespace

// The encoder writes to a growing memory stream, which is read back into a vector once both
// commits are done.
std::vector<std::uint8_t> EncodePng(const TRgbImage& image) {
  // Declared first so that it is destroyed last: the interfaces below must be released before
  // CoUninitialize.
  const TComScope com;
  TCom<IWICImagingFactory> factory;
  Check(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           reinterpret_cast<void**>(factory.out())),
        "CoCreateInstance");
  TCom<IStream> stream;
  // TRUE makes the stream free its memory block on its last release.
  Check(::CreateStreamOnHGlobal(nullptr, TRUE, stream.out()), "CreateStreamOnHGlobal");
  TCom<IWICBitmapEncoder> encoder;
  Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out()), "CreateEncoder");
  Check(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache), "Initialize");
  TCom<IWICBitmapFrameEncode> frame;
  TCom<IPropertyBag2> options;
  Check(encoder->CreateNewFrame(frame.out(), options.out()), "CreateNewFrame");
  Check(frame->Initialize(options.get()), "frame Initialize");
  Check(frame->SetSize(image.width, image.height), "SetSize");
  // WIC takes blue first; the encoder writes the file's RGB from it.
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  Check(frame->SetPixelFormat(&format), "SetPixelFormat");
  // SetPixelFormat can succeed yet put another format in its argument; the bytes swapped below fit
  // only 24-bit BGR.
  if (format != GUID_WICPixelFormat24bppBGR) Check(E_UNEXPECTED, "SetPixelFormat");
  std::vector<std::uint8_t> bgr(image.rgb);
  for (std::size_t i = 0; i + 2 < bgr.size(); i += 3) std::swap(bgr[i], bgr[i + 2]);
  // Rows follow each other without padding: 128 pixels take 384 bytes.
  const UINT stride = static_cast<UINT>(image.width) * 3;
  Check(frame->WritePixels(image.height, stride, static_cast<UINT>(bgr.size()), bgr.data()), "WritePixels");
  // The frame is committed before its encoder, which then finishes the file.
  Check(frame->Commit(), "frame Commit");
  Check(encoder->Commit(), "Commit");

  STATSTG stat{};
  Check(stream->Stat(&stat, STATFLAG_NONAME), "Stat");
  std::vector<std::uint8_t> out(static_cast<std::size_t>(stat.cbSize.QuadPart));
  const LARGE_INTEGER start{};
  // Read starts at the stream's current position, so go back to the first byte.
  Check(stream->Seek(start, STREAM_SEEK_SET, nullptr), "Seek");
  ULONG got = 0;
  Check(stream->Read(out.data(), static_cast<ULONG>(out.size()), &got), "Read");
  out.resize(got);
  return out;
}
