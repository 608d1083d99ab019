#include "tools/orvessa-cli/progress_bar.h"

#include "tools/orvessa-cli/console_text.h"
#include "text/message_text.h"

#include <algorithm>

namespace {

constexpr std::size_t kBarWidth = 20;
constexpr std::size_t kNarrowestBar = 5;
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

// "6,920 of 16,136 bytes, 10.6 s left", `left` the bytes the time is for.
std::string Words(std::size_t sent, std::size_t total, int bitsPerSecond, std::size_t left) {
  if (bitsPerSecond <= 0) return Tr("%s of %s bytes", {Grouped(sent), Grouped(total)});
  return Tr("%s of %s bytes, %s left",
            {Grouped(sent), Grouped(total), SecondsText(double(left) * kBitsPerByte / bitsPerSecond)});
}

}  // namespace

std::string SecondsText(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", s);
  return Tr("%s s", {text});
}

std::string UploadProgressLine(std::size_t sent, std::size_t total, int bitsPerSecond, std::size_t width) {
  if (sent > total) sent = total;
  const std::string words = Words(sent, total, bitsPerSecond, total - sent);
  // The bar takes what the longest words leave, so that it keeps its size
  // while the upload runs; it gives way before the words do.
  const std::size_t widest = Words(total, total, bitsPerSecond, total).size() + 3;  // "[", "] "
  const std::size_t cells = width > widest ? std::min<std::size_t>(width - widest, kBarWidth) : 0;
  if (cells < kNarrowestBar) return words.substr(0, width);
  const std::size_t filled = total > 0 ? sent * cells / total : cells;
  std::string line = "[";
  line.append(filled, '#').append(cells - filled, '.');
  line += "] ";
  line += words;
  return line;
}

std::string UploadDoneLine(std::size_t sent, double seconds) {
  return Tr("sent %s bytes in %s", {Grouped(sent), SecondsText(seconds)});
}

TUploadProgressBar::TUploadProgressBar(std::FILE* to, int bitsPerSecond, int columns)
    : to_(to), bitsPerSecond_(bitsPerSecond), room_(columns > 0 ? columns - 1 : std::string::npos) {}

void TUploadProgressBar::Show(std::size_t sent, std::size_t total) {
  Draw(UploadProgressLine(sent, total, bitsPerSecond_, room_));
}

void TUploadProgressBar::Finish(std::size_t sent, double seconds) {
  Draw(UploadDoneLine(sent, seconds));
  WriteText(to_, "\n");
  std::fflush(to_);
  drawn_ = 0;
}

void TUploadProgressBar::Draw(std::string line) {
  if (line.size() > room_) line.resize(room_);
  // Blanks over what a longer line before left on screen.
  const std::size_t pad = drawn_ > line.size() ? drawn_ - line.size() : 0;
  WriteText(to_, "\r" + line + std::string(pad, ' '));
  std::fflush(to_);
  drawn_ = line.size();
}

std::size_t TSlowestUpload::Sent(std::size_t i, std::size_t sent, std::size_t total) {
  sent_[i] = sent;
  std::size_t slowest = total;
  for (std::size_t j = 0; j < sent_.size(); ++j)
    if (running_[j]) slowest = std::min(slowest, sent_[j]);
  return slowest;
}
