// The export filters a viewer offers besides IXA: PDF, PostScript, PNG and
// SVG, drawn by the same conversion as ixaconvert. PDF and PostScript hold
// every page; PNG and SVG, which hold one picture, the page on view.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/IxaExportFilter.h"
#include "output/IxaReportExport.h"

namespace ixa {

class TIxaGraphicExportFilter : public TIxaExportFilter {
 public:
  explicit TIxaGraphicExportFilter(TIxaExportFormat format);

  TIxaExportFormat Format() const { return FFormat; }
  void GenerateToFile(TStream& ixaFileStream, const std::string& fileName, int32_t currentPage) override;

 private:
  TIxaExportFormat FFormat;
};

// One active filter per format, in the order PDF, PNG, SVG, PostScript; each
// is registered while it lives.
std::vector<std::unique_ptr<TIxaGraphicExportFilter>> CreateGraphicExportFilters();

}  // namespace ixa
