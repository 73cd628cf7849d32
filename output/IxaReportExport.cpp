/*
 * Writes chosen pages of a report as text, PDF, PostScript, PNG or SVG, by playing each page onto
 * a surface or, for text, by laying out its extracted text. ExportReport checks the paper, sets
 * the zoom on the document and then writes either a single file holding the pages in the order
 * given or one file per page, in turn or through the parallel export. The files it writes itself
 * go under temporary names and take their real ones at a commit after the last page.
 */
#include "output/IxaReportExport.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "document/IxaFile.h"
#include "output/IxaPageText.h"
#include "output/IxaParallelExport.h"
#include "platform/base/IxaErrors.h"
#include "platform/streams/IxaAtomicFile.h"
#include "platform/streams/IxaAtomicFileSet.h"
#include "platform/streams/IxaBufferedWriter.h"
#include "platform/streams/IxaStream.h"
#include "platform/text/IxaTextConversion.h"
#include "printing/IxaPrinterSetup.h"

namespace ixa {
namespace {

void PlayOnto(TIxaSurface& surface, TIxaIxaFile& doc, int32_t page, const TDevicePage& devicePage) {
  surface.StartPage(devicePage);
  doc.PlayPage(surface.Handle(), page);
  surface.EndPage();
}

TByteSink FileSink(TIxaBufferedWriter& file) {
  // The sink holds a reference, so the writer must outlive the surface that uses it; callers
  // declare the writer first.
  return [&file](const uint8_t* data, size_t size) { file.Write(data, size); };
}

void Step(const std::function<void(int)>& step, int done) {
  // done counts finished pages, not page numbers: exporting pages 5 and 9 reports 1 and 2.
  if (step) step(done);
}

// Every page's paper is checked before the first is drawn, so that a page no
// surface takes fails the run at once, named, and not after all before it.
void CheckPages(TIxaIxaFile& doc, const TIxaExportOptions& o) {
  for (int32_t page : o.Pages) {
    const TDevicePage layout = ExportDevicePage(doc, page, o.Dpi, o.Zoom);
    // PNG has its own check because the page becomes a pixel image; the other formats, text
    // included, share the second one.
    const std::string problem = o.Format == TIxaExportFormat::Png ? RasterPageProblem(layout) : DevicePageProblem(layout);
    if (!problem.empty()) throw EIxaError("page " + std::to_string(page) + ": " + problem);
  }
}

}  // namespace

// At 150 dpi a Letter page is 1275 by 1650 pixels; 600 dpi would take sixteen times as many.
int DefaultExportDpi(TIxaExportFormat format) { return format == TIxaExportFormat::Png ? 150 : 600; }

TDevicePage ExportDevicePage(TIxaIxaFile& doc, int32_t page, int dpi, int zoom) {
  TIxaPrinterSetup setup;
  doc.GetPagePrinterInfo(setup, page);
  const TPaperInches paper = PaperInchesOf(setup);
  double width = paper.Width;
  double height = paper.Length;
  // Written as a negated range so that NaN falls back too. Width and length are tested separately,
  // before the swap, so the fallback sizes are portrait ones.
  if (!(width > 0.5 && width < 200)) width = 8.5;  // a setup without a sane paper size
  if (!(height > 0.5 && height < 200)) height = 11.0;
  if (setup.Orientation() == 2) std::swap(width, height);
  TDevicePage devicePage;
  // Landscape Letter at zoom 50 comes out as 5.5 by 4.25 inches. The resolution stays the same, so
  // the zoom changes the page's size in dots.
  devicePage.WidthInches = width * zoom / 100.0;
  devicePage.HeightInches = height * zoom / 100.0;
  devicePage.DpiX = devicePage.DpiY = dpi;
  devicePage.Technology = DT_RASPRINTER;
  return devicePage;
}

std::string NumberedExportName(const std::string& output, int32_t page, bool several, int32_t pageCount) {
  if (!several) return output;
  const size_t dot = output.rfind('.');
  const size_t slash = output.rfind('/');
  // At least three digits, more when the page count needs them, so that names sort in page order:
  // page 7 of 12 turns out.png into out-007.png, and of 1500 into out-0007.png.
  const int digits = std::max<int>(3, static_cast<int>(std::to_string(std::max(pageCount, page)).size()));
  char number[24];
  std::snprintf(number, sizeof number, "-%0*d", digits, page);
  // A dot before the last slash belongs to a directory, so dir.v2/out becomes dir.v2/out-007.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return output + number;
  return output.substr(0, dot) + number + output.substr(dot);
}

void WritePageFile(TIxaIxaFile& doc, const TIxaExportOptions& o, int32_t page, const std::string& fileName,
                   TFileMode mode) {
  // Only the page size is zoomed here; ExportReport sets the matching scale on the document
  // beforehand.
  const TDevicePage devicePage = ExportDevicePage(doc, page, o.Dpi, o.Zoom);
  TFileStream file(fileName, mode);
  TIxaBufferedWriter buffered(file);
  if (o.Format == TIxaExportFormat::Png) {
    std::unique_ptr<TIxaRasterSurface> surface = CreateRasterSurface(devicePage);
    surface->SetPngCompression(o.PngCompression);
    PlayOnto(*surface, doc, page, devicePage);
    // The image is written only after the page is complete, whereas the SVG surface below is given
    // its sink at creation.
    surface->WritePng(FileSink(buffered));
  } else {
    std::unique_ptr<TIxaSurface> surface = CreateSvgSurface(FileSink(buffered), devicePage);
    PlayOnto(*surface, doc, page, devicePage);
    surface->Finish();
  }
  // The writer is emptied into the file before the file itself is flushed; the other order would
  // leave buffered bytes behind.
  buffered.Flush();
  file.Flush();
}

void ExportReport(TIxaIxaFile& doc, const TIxaExportOptions& o, const std::string& output,
                  const std::function<void(int)>& step) {
  CheckPages(doc, o);
  doc.SetHorzScale(o.Zoom);
  doc.SetVertScale(o.Zoom);
  int done = 0;

  if (o.Format == TIxaExportFormat::Txt) {
    TIxaAtomicFile out(output);
    {
      // The inner block closes the file before Commit gives it its name. An exception leaves
      // before Commit is reached.
      TFileStream file(out.TempName(), TFileMode::Create);
      TIxaBufferedWriter buffered(file);
      for (int32_t page : o.Pages) {
        // A form feed goes between pages and not after the last: three pages get two.
        if (done > 0) buffered.Write(reinterpret_cast<const uint8_t*>("\f"), 1);
        const std::string text = PageTextLayout(PageText(doc, page));
        buffered.Write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        Step(step, ++done);
      }
      buffered.Flush();
      file.Flush();
    }
    out.Commit();
    return;
  }
  if (o.Format == TIxaExportFormat::Pdf || o.Format == TIxaExportFormat::Ps) {
    TIxaAtomicFile out(output);
    {
      TFileStream file(out.TempName(), TFileMode::Create);
      TIxaBufferedWriter buffered(file);
      // With no pages there is no layout to take, so the surface starts from a default one.
      const TDevicePage first = o.Pages.empty() ? TDevicePage{} : ExportDevicePage(doc, o.Pages.front(), o.Dpi, 100);
      std::unique_ptr<TIxaSurface> surface = o.Format == TIxaExportFormat::Pdf
                                                 ? CreatePdfSurface(FileSink(buffered), first)
                                                 : CreatePostScriptSurface(FileSink(buffered), first);
      surface->SetTitle(Utf16ToUtf8(doc.Description()));
      for (int32_t page : o.Pages) {
        PlayOnto(*surface, doc, page, ExportDevicePage(doc, page, o.Dpi, o.Zoom));
        // The last step is reported before Finish and Commit, so the export can still fail after
        // it.
        Step(step, ++done);
      }
      surface->Finish();
      buffered.Flush();
      file.Flush();
    }
    out.Commit();
    return;
  }

  // Several SVG pages go this way even with one job, PNG pages only with more than one. A single
  // page is written below.
  if ((o.Jobs > 1 || o.Format == TIxaExportFormat::Svg) && o.Pages.size() > 1) {
    ExportPagesInParallel(doc, o, output, step);
    return;
  }
  // One file per page, each complete before the next page starts; none takes
  // its name before the last is done.
  const bool several = o.Pages.size() > 1;
  TIxaAtomicFileSet files;
  for (int32_t page : o.Pages) {
    const std::string& temp = files.Add(NumberedExportName(output, page, several, doc.PageCount()));
    WritePageFile(doc, o, page, temp, TFileMode::Create);
    Step(step, ++done);
  }
  files.Commit();
}

}  // namespace ixa
