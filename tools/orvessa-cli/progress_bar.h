#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// The lines `send` shows on a terminal while an upload runs.

// "[#######.............]  5,000 of 16,136 bytes, 12.8 s left": the bytes
// the port has taken of the `total` an upload writes, and the time the rest
// needs on the line at `bitsPerSecond` (11 bits a byte: start, 8 data,
// parity, stop). Without the time when bitsPerSecond is 0 or less.
// At most `width` characters: where the whole line does not fit, the bar
// has fewer cells (the same number all through an upload), then none (below
// 5), and at last the words are cut at the end.
std::string UploadProgressLine(std::size_t sent, std::size_t total, int bitsPerSecond,
                               std::size_t width = std::string::npos);

// "3.1 s": seconds to a tenth.
std::string SecondsText(double seconds);

// "sent 16,136 bytes in 18.6 s".
std::string UploadDoneLine(std::size_t sent, double seconds);

// Redraws the progress line in place on a terminal (`to`) that is `columns`
// wide (0 when it does not say), within one row: every line drawn leaves the
// last column free, since a character there makes some terminals wrap.
class TUploadProgressBar {
 public:
  TUploadProgressBar(std::FILE* to, int bitsPerSecond, int columns);

  void Show(std::size_t sent, std::size_t total);
  // Replaces the bar by UploadDoneLine and ends the line.
  void Finish(std::size_t sent, double seconds);

 private:
  void Draw(std::string line);

  std::FILE* to_;
  int bitsPerSecond_;
  std::size_t room_;       // the most characters a line may have
  std::size_t drawn_ = 0;  // length of the line on screen
};

// Several uploads at once, seen as the slowest one still running: what a
// single bar shows for them.
class TSlowestUpload {
 public:
  explicit TSlowestUpload(std::size_t uploads) : sent_(uploads, 0), running_(uploads, true) {}

  // Upload `i` has sent `sent` bytes; returns the fewest any upload still
  // running has sent, `total` when none is.
  std::size_t Sent(std::size_t i, std::size_t sent, std::size_t total);
  // Upload `i` has ended, in success or not: it no longer holds the bar back.
  void Ended(std::size_t i) { running_[i] = false; }

 private:
  std::vector<std::size_t> sent_;
  std::vector<bool> running_;
};
