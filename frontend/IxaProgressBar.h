// A progress bar for the command-line tools: on standard error, only when
// that is a terminal, and only once the work has taken more than a second,
// so that quick runs and scripts see nothing.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>

namespace ixa {

class TIxaProgressBar {
 public:
  using TClock = std::function<std::chrono::steady_clock::time_point()>;

  // Shown on standard error when it is a terminal and quiet is false.
  TIxaProgressBar(bool quiet, int total);
  // For tests: out is written to when enabled, with time from clock.
  TIxaProgressBar(bool enabled, int total, std::FILE* out, TClock clock);
  ~TIxaProgressBar();
  TIxaProgressBar(const TIxaProgressBar&) = delete;
  TIxaProgressBar& operator=(const TIxaProgressBar&) = delete;

  // done of the total pages are finished.
  void Step(int done);
  // A batch learns its pages as it opens its files.
  void SetTotal(int total) { FTotal = total; }
  bool Shown() const { return FShown; }

 private:
  bool FEnabled;
  int FTotal;
  std::FILE* FOut;
  TClock FClock;
  std::chrono::steady_clock::time_point FStart;
  bool FShown = false;
};

}  // namespace ixa
