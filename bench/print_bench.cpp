// Printing a long text-heavy report to the built-in "Print to PDF" printer,
// against a bare Cairo+Pango program drawing the same text into a PDF.
//
//   print_bench [PAGES]      (2000 by default)
//
// Each side runs in a child process of its own so that its peak memory can be
// read apart. Prints pages per second, the ratio of the two times and the
// peak resident memory of the print run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/BenchSupport.h"
#include "document/IxaFile.h"
#include "output/IxaPrintDriver.h"
#include "platform/printers/IxaPdfPrinter.h"
#include "platform/printers/IxaPrinter.h"

using namespace ixa;
using namespace ixa::bench;

namespace {

void PrintReport(const std::string& fileName) {
  TPrinter& printer = Printer();
  const auto& names = printer.Printers();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == PdfPrinterName) printer.SetPrinterIndex(static_cast<int>(i));
  TIxaIxaFile doc;
  doc.LoadFromFile(fileName);
  TIxaPrinter driver;
  driver.LoadPages(doc, 1, doc.PageCount());
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::atoi(argv[1]) : 2000;
  if (pages < 1) return 2;
  // Only the built-in printer: no spooler is asked.
  setenv("CUPS_SERVER", "127.0.0.1:1", 1);
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("ixa_print_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  const std::string report = (dir / "report.ixa").string();

  const TRun record = InChild([&] { RecordTextReport(report, pages); });
  const TRun print = InChild([&] { PrintReport(report); });
  const TRun bare = InChild([&] {
    if (!BareTextPdf((dir / "bare.pdf").string().c_str(), pages)) throw std::runtime_error("cairo failed");
  });
  const auto pdfSize = fs::exists(dir / "Benchmark report.pdf") ? fs::file_size(dir / "Benchmark report.pdf") : 0;
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  if (!record.Ok || !print.Ok || !bare.Ok || pdfSize == 0) {
    std::fprintf(stderr, "print_bench: a run failed (record %d, print %d, bare %d, pdf %zu bytes)\n", record.Ok,
                 print.Ok, bare.Ok, static_cast<size_t>(pdfSize));
    return 1;
  }
  std::printf("pages                    %d\n", pages);
  std::printf("recording the report     %.2f s\n", record.Seconds);
  std::printf("IxaPrint to PDF printer  %.2f s  %.0f pages/s  peak %.1f MB\n", print.Seconds, pages / print.Seconds,
              print.PeakKb / 1024.0);
  std::printf("bare Cairo+Pango         %.2f s  %.0f pages/s  peak %.1f MB\n", bare.Seconds, pages / bare.Seconds,
              bare.PeakKb / 1024.0);
  std::printf("ratio print / bare       %.2fx (goal at most 0.6x)\n", print.Seconds / bare.Seconds);
  std::printf("peak memory goal         %s (under 100 MB)\n", print.PeakKb < 100 * 1024 ? "met" : "MISSED");
  return 0;
}
