#include "output/api/IxaReport.h"

#include <cstdint>
#include <exception>
#include <utility>

#include "document/IxaFile.h"
#include "output/IxaReportExport.h"
#include "platform/base/IxaErrors.h"
#include "platform/text/IxaTextConversion.h"

namespace ixa {
namespace {

TIxaExportFormat ExportFormatOf(ReportFormat format) {
  switch (format) {
    case ReportFormat::Pdf: return TIxaExportFormat::Pdf;
    case ReportFormat::Png: return TIxaExportFormat::Png;
    case ReportFormat::Svg: return TIxaExportFormat::Svg;
    case ReportFormat::PostScript: return TIxaExportFormat::Ps;
  }
  throw EIxaError("unknown report format " + std::to_string(static_cast<int>(format)));
}

}  // namespace

Report::Report(const std::string& path) : FDocument(std::make_unique<TIxaIxaFile>()) {
  try {
    FDocument->LoadFromFile(path);
  } catch (const std::exception& e) {
    // The loader names the section and the offset; the caller may hold many files.
    throw EIxaError(path + ": " + e.what());
  }
}

Report::~Report() = default;
Report::Report(Report&&) noexcept = default;
Report& Report::operator=(Report&&) noexcept = default;

int Report::PageCount() const { return FDocument->PageCount(); }

std::string Report::Description() const { return Utf16ToUtf8(FDocument->Description()); }

void Report::Convert(const std::string& output, ReportFormat format, const ConvertOptions& options) {
  TIxaExportOptions e;
  e.Format = ExportFormatOf(format);
  if (options.Pages.empty()) {
    for (int32_t p = 1; p <= PageCount(); ++p) e.Pages.push_back(p);
  } else {
    for (int page : options.Pages) {
      if (page < 1 || page > PageCount())
        throw EIxaError("page " + std::to_string(page) + " is outside the report's " + std::to_string(PageCount()) +
                        " page(s)");
      e.Pages.push_back(page);
    }
  }
  if (options.Dpi != 0 && (options.Dpi < 10 || options.Dpi > 2400))
    throw EIxaError("resolution " + std::to_string(options.Dpi) + " dpi is outside 10 to 2400");
  if (options.Zoom < 1 || options.Zoom > 1000)
    throw EIxaError("zoom " + std::to_string(options.Zoom) + "% is outside 1 to 1000");
  e.Dpi = options.Dpi == 0 ? DefaultExportDpi(e.Format) : options.Dpi;
  e.Zoom = options.Zoom;
  ExportReport(*FDocument, e, output);
}

}  // namespace ixa
