// Export filters: a host program derives from TIxaExportFilter to turn a
// report into another file format. Every active filter is listed in one
// process-wide registry (the viewer's save dialog offers them in that order),
// and page playback hands each drawing record to the document's filter
// instead of drawing it while the document is exporting.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/IxaFileRecords.h"
#include "platform/base/IxaGdiTypes.h"
#include "rendering/IxaReportOperations.h"

namespace ixa {

class TStream;
class TFont;
class TPen;
class TBrush;

class TIxaExportFilter : public TIxaReportOperations {
 public:
  // Registers the filter (Active is true from the start). The owner is the
  // host's business; the filter does not keep it.
  TIxaExportFilter();
  // Unregisters the filter.
  virtual ~TIxaExportFilter();
  TIxaExportFilter(const TIxaExportFilter&) = delete;
  TIxaExportFilter& operator=(const TIxaExportFilter&) = delete;

  bool Active() const { return FActive; }
  // true registers (once), false unregisters.
  void SetActive(bool value);
  const std::u16string& DisplayName() const { return FDisplayName; }
  void SetDisplayName(const std::u16string& v) { FDisplayName = v; }
  // Pattern list of the file type, for example *.htm;*.html
  const std::u16string& FileExtension() const { return FFileExtension; }
  void SetFileExtension(const std::u16string& v) { FFileExtension = v; }
  // True: playback draws normally instead of handing records over.
  bool IsGraphicExport() const { return FIsGraphicExport; }
  void SetIsGraphicExport(bool v) { FIsGraphicExport = v; }

  // Every operation below but the style updates raises EAbstractError unless a
  // filter overrides it.
  // ixaFileStream holds a complete report file.
  virtual void GenerateToFile(TStream& ixaFileStream, const std::string& fileName, int32_t currentPage);
  virtual void GenerateToStream(TStream& ixaFileStream, TStream& userStream, int32_t currentPage);
  virtual void BeginDoc();
  virtual void EndDoc();
  virtual void BeginPage();
  virtual void EndPage();
  virtual void SetFont(const TFont& font);
  virtual void SetLogFont(const TFont& font, const TIxaLogFont& logFont);
  virtual void SetPen(const TPen& pen);
  virtual void SetBrush(const TBrush& brush);
  // The report operations, handed over by playback in place of drawing. The
  // style updates call SetLogFont, SetPen and SetBrush with the style
  // selected; a change of resolution is no concern of a filter's.
  IXA_REPORT_OPERATION_OVERRIDES

 protected:
  // For derived filters; this class does not use them.
  TStream* FMainStream = nullptr;
  std::string FFileName;

 private:
  bool FActive = false;
  std::u16string FDisplayName;
  std::u16string FFileExtension;
  bool FIsGraphicExport = false;
};

// The active filters in registration order; null while none is active.
const std::vector<TIxaExportFilter*>* ExportFilters();

}  // namespace ixa
