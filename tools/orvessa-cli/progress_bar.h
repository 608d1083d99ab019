#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The lines `send` shows on a terminal while an upload runs.

// "[#######.............]  5,000 of 16,136 bytes, 12.8 s left": the bytes
// the port has taken of the `total` an upload writes, and the time the rest
// needs on the line at `bitsPerSecond` (11 bits a byte: start, 8 data,
// parity, stop). Without the time when bitsPerSecond is 0 or less.
std::string UploadProgressLine(std::size_t sent, std::size_t total, int bitsPerSecond);

// "sent 16,136 bytes in 18.6 s".
std::string UploadDoneLine(std::size_t sent, double seconds);

// Redraws the progress line in place on a terminal (`to`).
class TUploadProgressBar {
 public:
  TUploadProgressBar(std::FILE* to, int bitsPerSecond) : to_(to), bitsPerSecond_(bitsPerSecond) {}

  void Show(std::size_t sent, std::size_t total);
  // Replaces the bar by UploadDoneLine and ends the line.
  void Finish(std::size_t sent, double seconds);

 private:
  void Draw(const std::string& line);

  std::FILE* to_;
  int bitsPerSecond_;
  std::size_t drawn_ = 0;  // length of the line on screen
};
