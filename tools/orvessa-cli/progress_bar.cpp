#include "tools/orvessa-cli/progress_bar.h"

namespace {

constexpr int kBarWidth = 20;
constexpr int kBitsPerByte = 11;

// 16136 -> "16,136". Built front to back: GCC 12 at -O3 takes an insert
// into a string for an overlapping copy (a false -Wrestrict).
std::string Grouped(std::size_t n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", s);
  return text;
}

}  // namespace

std::string UploadProgressLine(std::size_t sent, std::size_t total, int bitsPerSecond) {
  if (sent > total) sent = total;
  const int filled = total > 0 ? static_cast<int>(sent * kBarWidth / total) : kBarWidth;
  std::string line = "[";
  line.append(filled, '#').append(kBarWidth - filled, '.');
  line += "] ";
  line += Grouped(sent);
  line += " of ";
  line += Grouped(total);
  line += " bytes";
  if (bitsPerSecond > 0)
    line += ", " + Seconds(double(total - sent) * kBitsPerByte / bitsPerSecond) + " left";
  return line;
}

std::string UploadDoneLine(std::size_t sent, double seconds) {
  return "sent " + Grouped(sent) + " bytes in " + Seconds(seconds);
}

void TUploadProgressBar::Show(std::size_t sent, std::size_t total) {
  Draw(UploadProgressLine(sent, total, bitsPerSecond_));
}

void TUploadProgressBar::Finish(std::size_t sent, double seconds) {
  Draw(UploadDoneLine(sent, seconds));
  std::fputc('\n', to_);
  std::fflush(to_);
  drawn_ = 0;
}

void TUploadProgressBar::Draw(const std::string& line) {
  // Blanks over what a longer line before left on screen.
  const std::size_t pad = drawn_ > line.size() ? drawn_ - line.size() : 0;
  std::fprintf(to_, "\r%s%s", line.c_str(), std::string(pad, ' ').c_str());
  std::fflush(to_);
  drawn_ = line.size();
}
