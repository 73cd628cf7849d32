/*
 * Gives each export format a filter whose format, fixed at construction, decides its label, file
 * pattern, resolution and page choice. GenerateToFile loads its own document from the stream,
 * lists the pages to draw and leaves the drawing to ExportReport.
 */
#include "output/IxaGraphicExportFilter.h"

#include <algorithm>

#include "document/IxaFile.h"
#include "platform/streams/IxaStream.h"

namespace ixa {
namespace {

// Both pointers refer to string literals, so copies stay valid.
struct TFormatType {
  const char16_t* Name;
  const char16_t* Pattern;
};

TFormatType TypeOf(TIxaExportFormat format) {
  switch (format) {
    case TIxaExportFormat::Pdf: return {u"PDF File (*.pdf)", u"*.pdf"};
    case TIxaExportFormat::Png: return {u"PNG Image (*.png)", u"*.png"};
    case TIxaExportFormat::Svg: return {u"SVG Image (*.svg)", u"*.svg"};
    case TIxaExportFormat::Txt: return {u"Text File (*.txt)", u"*.txt"};
    case TIxaExportFormat::Ps: break;
  }
  // Reached by Ps through its break, and by a value outside the enumerators.
  return {u"PostScript File (*.ps)", u"*.ps"};
}

}  // namespace

TIxaGraphicExportFilter::TIxaGraphicExportFilter(TIxaExportFormat format) : FFormat(format) {
  const TFormatType type = TypeOf(format);
  SetDisplayName(type.Name);
  SetFileExtension(type.Pattern);
  SetIsGraphicExport(true);
}

void TIxaGraphicExportFilter::GenerateToFile(TStream& ixaFileStream, const std::string& fileName, int32_t currentPage) {
  TIxaIxaFile doc;
  // Loading starts at the stream's current position, which the caller may have left elsewhere.
  ixaFileStream.SetPosition(0);
  doc.LoadFromStream(ixaFileStream);
  TIxaExportOptions options;
  options.Format = FFormat;
  options.Dpi = DefaultExportDpi(FFormat);
  const int32_t count = doc.PageCount();
  if (FFormat == TIxaExportFormat::Pdf || FFormat == TIxaExportFormat::Ps) {
    for (int32_t page = 1; page <= count; ++page) options.Pages.push_back(page);
  } else if (count > 0) {
    // With 5 pages, 0 becomes 1 and 9 becomes 5. The count check matters because std::clamp is
    // undefined when its upper bound is below its lower.
    options.Pages.push_back(std::clamp(currentPage, 1, count));
  }
  ExportReport(doc, options, fileName);
}

std::vector<std::unique_ptr<TIxaGraphicExportFilter>> CreateGraphicExportFilters() {
  std::vector<std::unique_ptr<TIxaGraphicExportFilter>> filters;
  for (TIxaExportFormat f : {TIxaExportFormat::Pdf, TIxaExportFormat::Png, TIxaExportFormat::Svg, TIxaExportFormat::Ps})
    filters.push_back(std::make_unique<TIxaGraphicExportFilter>(f));
  return filters;
}

}  // namespace ixa
