// Records the text report the side-by-side benchmarks run on (48 lines of
// text a page), so that a script can time whole programs on it:
//
//   make_report PAGES FILE
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "bench/BenchSupport.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_report PAGES FILE\n");
    return 2;
  }
  const int pages = std::atoi(argv[1]);
  if (pages < 1 || pages > 1000000) {
    std::fprintf(stderr, "make_report: PAGES must be 1 to 1000000\n");
    return 2;
  }
  try {
    ixa::bench::RecordTextReport(argv[2], pages);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_report: %s\n", e.what());
    return 1;
  }
  return 0;
}
