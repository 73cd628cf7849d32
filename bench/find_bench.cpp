// Finding text in a long report as the viewer's find bar does, timed in this
// process: each page's lines come from PageText (the page played onto the
// text surface, lines only), kept in a TIxaPageTextCache for the searches
// that follow, and TIxaFind searches them page after page, passing over
// the pages whose text records rule the needle out (TIxaTextPrecheck).
//   - the first hit after typing, on a 2,000-page report, for a word on the
//     page on view and for one a thousand pages on (goal: under 0.1 s);
//   - every hit of a phrase on each line of a 20,000-page report (goal: under
//     2 s; the viewer runs it in idle time, 8 ms at a time);
//   - the same search again (typing on), from the kept lines;
//   - one page's text, the unit of both.
//
//   find_bench [PAGES_SMALL] [PAGES_LARGE]      (2000 and 20000 by default)
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchSupport.h"
#include "document/IxaFile.h"
#include "output/IxaPageText.h"
#include "platform/text/IxaUnicode.h"
#include "viewer/IxaFind.h"

using namespace ixa;

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The machine may be shared: the process's CPU time says what the work
// cost when the wall clock says how long others kept us waiting too.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double LastCpu = 0;

const char* Goal(bool met) { return met ? "met" : "MISSED"; }

// As much as the find bar keeps.
constexpr size_t kCacheBytes = size_t{32} << 20;

// Time from the start of a search to its first hit, or to its end.
double Search(TIxaIxaFile& doc, TIxaPageTextCache& cache, const std::string& needle, int32_t from, bool toTheEnd,
              size_t& hits) {
  TIxaFind find;
  cache.NewSearch();
  const double cpu = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  find.Start(Utf8ToUtf32(needle), false, doc.PageCount(), from);
  TIxaTextPrecheck precheck(Utf8ToUtf32(needle), false);
  const auto text = [&](int32_t page) {
    return cache.Get(page, [&doc](int32_t p) { return PageText(doc, p, TIxaTextDetail::LinesOnly); });
  };
  const auto mayHold = [&](int32_t page) { return cache.Holds(page) || precheck.MayHold(doc, page); };
  while (!find.Done() && (toTheEnd || find.Current() == nullptr)) find.Step(text, 1, mayHold);
  hits = find.Count();
  LastCpu = CpuSeconds() - cpu;
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int small = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int large = argc > 2 ? std::atoi(argv[2]) : 20000;
  if (small < 1000 || large < 1) return 2;
  const auto dir = std::filesystem::temp_directory_path();
  try {
    const std::string smallName = (dir / "ixa_find_bench_small.ixa").string();
    const std::string largeName = (dir / "ixa_find_bench_large.ixa").string();
    bench::RecordTextReport(smallName, small);
    bench::RecordTextReport(largeName, large);

    TIxaIxaFile doc;
    doc.LoadFromFile(smallName);
    (void)PageText(doc, 1);  // the fonts realised once, as the window has them
    constexpr int kRepeats = 50;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRepeats; ++i) (void)PageText(doc, 1 + i, TIxaTextDetail::LinesOnly);
    const double perPage = Seconds(start) / kRepeats * 1000;
    std::printf("one page's text (48 lines)          %7.2f ms\n", perPage);
    size_t hits = 0;
    TIxaPageTextCache cache(kCacheBytes);
    const double onView = Search(doc, cache, "lazy dog", 1, false, hits);
    std::printf("first hit on the page on view       %7.3f s    goal under 0.1 s: %s  (CPU %.3f s)\n", onView, Goal(onView < 0.1), LastCpu);
    const double later = Search(doc, cache, "Page 1001", 1, false, hits);
    std::printf("first hit 1,000 pages on (%d pages) %7.3f s    goal under 0.1 s: %s  (CPU %.3f s)\n", small, later,
                Goal(later < 0.1), LastCpu);
    const double again = Search(doc, cache, "Page 1001,", 1, false, hits);
    std::printf("the same, one more key typed        %7.3f s    goal under 0.1 s: %s  (CPU %.3f s)\n", again, Goal(again < 0.1), LastCpu);

    TIxaIxaFile big;
    big.SetReadInPlace(true);
    big.LoadFromFile(largeName);
    TIxaPageTextCache bigCache(kCacheBytes);
    const double all = Search(big, bigCache, "lazy dog", 1, true, hits);
    std::printf("all %zu hits in %d pages      %7.2f s    goal under 2 s: %s  (CPU %.2f s)\n", hits, large, all, Goal(all < 2), LastCpu);
    std::filesystem::remove(smallName);
    std::filesystem::remove(largeName);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "find_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
