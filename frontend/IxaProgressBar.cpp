/*
 * Draws a one-line progress bar that rewrites itself in place, and stays silent for runs that
 * finish within a second.
 */
#include "frontend/IxaProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>

namespace ixa {

TIxaProgressBar::TIxaProgressBar(bool quiet, int total)
    : TIxaProgressBar(!quiet && ::isatty(STDERR_FILENO) == 1, total, stderr, &std::chrono::steady_clock::now) {}

TIxaProgressBar::TIxaProgressBar(bool enabled, int total, std::FILE* out, TClock clock)
    : FEnabled(enabled), FTotal(total), FOut(out), FClock(std::move(clock)), FStart(FClock()) {}

TIxaProgressBar::~TIxaProgressBar() {
  // The shell prompt goes on a line of its own.
  if (FShown) std::fputs("\n", FOut);
}

void TIxaProgressBar::Step(int done) {
  if (!FEnabled) return;
  // The clock matters only until the first drawing; after that each step redraws.
  if (!FShown && FClock() - FStart <= std::chrono::seconds(1)) return;
  FShown = true;
  constexpr int kWidth = 40;
  // 5 of 8 pages fill 25 of 40 columns. A total of zero or less gives a full bar and avoids the
  // division.
  const int filled = FTotal > 0 ? std::clamp(done, 0, FTotal) * kWidth / FTotal : kWidth;
  std::string bar(static_cast<size_t>(filled), '=');
  bar.resize(kWidth, ' ');
  std::fprintf(FOut, "\r[%s] %d/%d pages", bar.c_str(), done, FTotal);
  std::fflush(FOut);
}

}  // namespace ixa
