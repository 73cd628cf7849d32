// The text report drawn by a bare Cairo and Pango program (BareTextPdf.h),
// for side-by-side timing against ixaconvert to PDF.
//
//   bare_text_pdf PAGES FILE.pdf
#include <cstdio>
#include <cstdlib>

#include "bench/BareTextPdf.h"

int main(int argc, char** argv) {
  const int pages = argc == 3 ? std::atoi(argv[1]) : 0;
  if (pages < 1) {
    std::fprintf(stderr, "usage: bare_text_pdf PAGES FILE.pdf\n");
    return 2;
  }
  return ixa::bench::BareTextPdf(argv[2], pages) ? 0 : 1;
}
