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
#include "platform/dc/IxaGdiTypes.h"

namespace ixa {

class TStream;
class TFont;
class TPen;
class TBrush;
class TGraphic;
enum TIxaShadePercent : uint8_t;
enum TIxaCheckStyle : uint8_t;
enum TIxaDrawType : uint8_t;

class TIxaExportFilter {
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

  // Every operation below raises EAbstractError unless a filter overrides it.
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
  virtual void SetTextAlign(uint16_t flags);
  virtual void Textout(int32_t x, int32_t y, std::u16string_view text);
  virtual void MoveTo(int32_t x, int32_t y);
  virtual void LineTo(int32_t x, int32_t y);
  virtual void PTextout(int32_t x, int32_t y, const char16_t* text, int32_t count);
  virtual void ExtTextout(int32_t x, int32_t y, uint16_t options, const TRect& rect, const char16_t* text,
                          uint16_t count);
  virtual void TextRect(const TRect& rect, int32_t x, int32_t y, std::u16string_view text);
  virtual void FillRect(const TRect& rect);
  virtual void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  virtual void RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
  virtual void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  virtual void Draw(int32_t x, int32_t y, const TGraphic& graphic);
  virtual void StretchDraw(const TRect& rect, const TGraphic& graphic);
  virtual void DrawBitmap(int32_t x, int32_t y, TStream& stream);
  virtual void StretchDrawBitmap(const TRect& rect, TStream& stream);
  virtual void ShadeRect(const TRect& rect, TIxaShadePercent shade);
  virtual void SetBkColor(int32_t bkColor);
  virtual void TextJustify(const TRect& rect, int32_t x, int32_t y, std::u16string_view text, bool endParagraph,
                           const TRect& fullRect);
  virtual void RtfDraw(const TRect& rect, TStream& stream, int32_t startPos, int32_t endPos, bool setDefFont);
  virtual void DrawCheckBox(const TRect& rect, TIxaCheckStyle checkStyle, TColor color, int32_t thickness);
  virtual void DrawShapeType(TIxaDrawType dt, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                             int32_t y3, int32_t x4, int32_t y4);
  virtual void PolyDrawType(uint8_t kind, std::span<const TPoint> points);
  virtual void Print3of9Barcode(int32_t left, int32_t top, int32_t width, int32_t height, int32_t narrowWidth,
                                int32_t wideWidth, bool inches, bool vertical, std::u16string_view barData);
  virtual void Print2of5Barcode(int32_t left, int32_t top, int32_t width, int32_t height, int32_t narrowWidth,
                                int32_t wideWidth, bool inches, bool vertical, std::u16string_view barData);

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
