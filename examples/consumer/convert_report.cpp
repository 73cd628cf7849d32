// Opens a report through the front door, tells how many pages it has, and
// converts it: every page to PDF, the first page to PNG.
//
//   convert_report INPUT.ixa OUTPUT.pdf OUTPUT.png
#include <cstdio>
#include <exception>

#include "IxaPrint.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: convert_report INPUT.ixa OUTPUT.pdf OUTPUT.png\n");
    return 2;
  }
  try {
    ixa::Report report(argv[1]);
    std::printf("%s: \"%s\", %d page(s)\n", argv[1], report.Description().c_str(), report.PageCount());
    report.Convert(argv[2], ixa::ReportFormat::Pdf);
    report.Convert(argv[3], ixa::ReportFormat::Png, {.Pages = {1}, .Dpi = 72});
  } catch (const std::exception& e) {
    // Errors say what went wrong and where: the file, the section, the offset.
    std::fprintf(stderr, "convert_report: %s\n", e.what());
    return 1;
  }
  return 0;
}
