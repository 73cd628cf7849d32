// The viewer's drawing of the sample's A4 landscape page (page 2) at 100 %
// and 96 dpi, timed in this process:
//   - a repaint from the kept page, as a scroll or an expose does (goal:
//     under 2 ms);
//   - playing the page fresh, as the viewer does on a page change, against
//     ixaconvert's work for the same page at the same resolution: the page
//     played onto a raster, and the whole PNG conversion (goal: at most
//     1.2 times the former);
//   - paging a long text report from end to end in the preview, each page
//     played and kept as the window does, in a child process (goal: peak
//     memory under 150 MB, since only the page on view is kept as pixels).
//
//   viewer_bench [REPEATS] [PAGES]      (300 and 2000 by default)
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "document/IxaFile.h"
#include "output/IxaReportExport.h"
#include "viewer/IxaPreview.h"
#include "viewer/gtk/IxaGtkPagePaint.h"

using namespace ixa;

namespace {

// Milliseconds per run, after one run that warms the font caches: the best
// of five batches, so that other work on a shared machine counts less.
double MsPerRun(int repeats, const std::function<void()>& work) {
  work();
  const int batch = std::max(1, repeats / 5);
  double best = 0;
  for (int b = 0; b < 5; ++b) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < batch; ++i) work();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / batch;
    if (b == 0 || ms < best) best = ms;
  }
  return best;
}

const char* Goal(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::atoi(argv[1]) : 300;
  const int pages = argc > 2 ? std::atoi(argv[2]) : 2000;
  if (repeats < 1 || pages < 1) return 2;
  const std::string sample = IXA_SOURCE_DIR "/examples/sample.ixa";
  constexpr int32_t Page = 2;
  constexpr int Dpi = 96;
  try {
    TIxaPreview preview;
    preview.SetScreenPixelsPerInch(Dpi);
    preview.LoadFromFile(sample);
    preview.SetPage(Page);
    std::unique_ptr<TIxaRasterSurface> kept;
    const double fresh = MsPerRun(repeats, [&] { kept = RenderPreviewPage(preview, 1); });

    TIxaIxaFile doc;
    doc.LoadFromFile(sample);
    const double play = MsPerRun(repeats, [&] {
      const TDevicePage page = ExportDevicePage(doc, Page, Dpi, 100);
      auto raster = CreateRasterSurface(page);
      raster->StartPage(page);
      doc.PlayPage(raster->Handle(), Page);
      raster->EndPage();
    });
    const std::string png = (std::filesystem::temp_directory_path() / "ixa_viewer_bench.png").string();
    TIxaExportOptions options;
    options.Format = TIxaExportFormat::Png;
    options.Pages = {Page};
    options.Dpi = Dpi;
    const double convert = MsPerRun(repeats, [&] { ExportReport(doc, options, png); });
    std::filesystem::remove(png);

    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1600, 1200);
    cairo_t* cr = cairo_create(window);
    const TPaperPixels box = preview.PaperBox();
    const double repaint = MsPerRun(repeats * 10, [&] {
      PaintKeptPage(cr, box, kept.get(), 1);
      cairo_surface_flush(window);
    });
    cairo_destroy(cr);
    cairo_surface_destroy(window);

    std::printf("page %d, %dx%d pixels at %d dpi, %d runs each\n", Page, kept->Width(), kept->Height(), Dpi, repeats);
    std::printf("repaint from the kept page   %7.3f ms   goal under 2 ms: %s\n", repaint, Goal(repaint < 2.0));
    std::printf("viewer plays the page fresh  %7.3f ms\n", fresh);
    std::printf("ixaconvert plays the page    %7.3f ms   viewer/ixaconvert %.2f   goal at most 1.2: %s\n", play,
                fresh / play, Goal(fresh <= 1.2 * play));
    std::printf("ixaconvert page to PNG file  %7.3f ms   viewer/ixaconvert %.2f\n", convert, fresh / convert);

    const std::string report = (std::filesystem::temp_directory_path() / "ixa_viewer_bench.ixa").string();
    bench::RecordTextReport(report, pages);
    const bench::TRun paging = bench::InChild([&] {
      TIxaPreview longReport;
      longReport.LoadFromFile(report);
      for (int32_t page = 1; page <= longReport.PageCount(); ++page) {
        longReport.SetPage(page);
        kept = RenderPreviewPage(longReport, 1);
      }
    });
    std::filesystem::remove(report);
    std::printf("paging %d pages end to end   %7.2f s    peak %.1f MB   goal under 150 MB: %s\n", pages, paging.Seconds,
                paging.PeakKb / 1024.0, paging.Ok ? Goal(paging.PeakKb < 150 * 1024) : "FAILED");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "viewer_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
