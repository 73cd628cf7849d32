// Printing a long text-heavy report to the built-in "Print to PDF" printer,
// against a bare Cairo+Pango program drawing the same text into a PDF.
//
//   print_bench [PAGES]      (2000 by default)
//
// Each side runs in a child process of its own so that its peak memory can be
// read apart. Prints pages per second, the ratio of the two times and the
// peak resident memory of the print run.
#include <unistd.h>

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// The same pages with nothing between the text and cairo: one layout, the
// text set line by line, Letter pages at 600 dots per inch.
void BareCairo(const std::string& fileName, int pages) {
  cairo_surface_t* surface = cairo_pdf_surface_create(fileName.c_str(), 612, 792);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, 72.0 / 600, 72.0 / 600);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_from_string("Arial");
  pango_font_description_set_absolute_size(desc, 10.0 * 600 / 72 * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  for (int p = 1; p <= pages; ++p) {
    for (int l = 0; l < kLines; ++l) {
      const std::string text = LineText(p, l);
      pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
      cairo_move_to(cr, 72.0 * 600 / kPpi, LineY(l) * 600.0 / kPpi);
      pango_cairo_show_layout(cr, layout);
    }
    cairo_show_page(cr);
  }
  pango_font_description_free(desc);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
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
  const TRun bare = InChild([&] { BareCairo((dir / "bare.pdf").string(), pages); });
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
