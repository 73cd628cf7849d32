// Converting a report's pages to PDF, PostScript, PNG or SVG files, or to
// their text, without a printer, as ixaconvert and the viewer's export filters do. Every file is
// written atomically: a failure leaves no half-written file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/streams/IxaStream.h"
#include "platform/surfaces/IxaSurface.h"

namespace ixa {

class TIxaIxaFile;

// Txt: the text of each page as it is laid out (PageTextLayout), UTF-8, a
// form feed between pages.
enum class TIxaExportFormat { Pdf, Png, Svg, Ps, Txt };

struct TIxaExportOptions {
  TIxaExportFormat Format = TIxaExportFormat::Pdf;
  // 1-based, in output order.
  std::vector<int32_t> Pages;
  // Raster resolution, or the device resolution of vector output.
  int Dpi = 600;
  int Zoom = 100;
  TIxaPngCompression PngCompression = TIxaPngCompression::Fast;
  // Worker processes for the formats of one file a page (PNG, SVG); 1 draws
  // every page in this process.
  int Jobs = 1;
};

// 150 for raster output, 600 for vector output.
int DefaultExportDpi(TIxaExportFormat format);

// The paper of a page as recorded, at dpi and zoom; Letter when the recorded
// paper has no sane size.
TDevicePage ExportDevicePage(TIxaIxaFile& doc, int32_t page, int dpi, int zoom);

// output, or output with "-NNN" (the page) before its extension when a
// format of one page per file writes several. The number has three digits, or
// as many as pageCount has, so that the names sort in page order.
std::string NumberedExportName(const std::string& output, int32_t page, bool several, int32_t pageCount);

// Draws one page into the file fileName as a PNG or SVG. mode Create makes
// the file; OpenReadWrite writes into one that exists (an atomic file's
// empty temporary file), so that a worker never brings back a file another
// process has removed.
void WritePageFile(TIxaIxaFile& doc, const TIxaExportOptions& options, int32_t page, const std::string& fileName,
                   TFileMode mode);

// PDF, PostScript and text put every page in output; PNG and SVG write a file per
// page (see NumberedExportName), all under temporary names until the last is
// done (TIxaAtomicFileSet): a failure leaves none of them. step is told how
// many pages are done.
void ExportReport(TIxaIxaFile& doc, const TIxaExportOptions& options, const std::string& output,
                  const std::function<void(int done)>& step = {});

}  // namespace ixa
