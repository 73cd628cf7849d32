/*
 * Keeps a parsed document together with default attributes and formats ranges of it on request.
 * The layout is built on first use from both and then reused, so whatever changes the document or
 * the defaults drops it first. Callers load text, then call FormatRange repeatedly, passing each
 * result as the next cpMin.
 */
#include "rendering/richtext/IxaRichText.h"

#include <algorithm>
#include <string>

#include "platform/dc/IxaGdi.h"
#include "platform/graphics/IxaGraphics.h"
#include "platform/streams/IxaStream.h"
#include "rendering/richtext/IxaRtfPainter.h"
#include "rendering/richtext/IxaRtfReader.h"

namespace ixa {

TIxaRichText::TIxaRichText() = default;

TIxaRichText::~TIxaRichText() {
  FLayout.reset();  // its fonts leave the measuring context first
  if (FMeasureDC) DeleteDC(FMeasureDC);
}

// The default attributes survive this, so they also apply to the next text loaded.
void TIxaRichText::Clear() {
  FLayout.reset();
  FDoc.Clear();
}

void TIxaRichText::LoadFromStream(TStream& stream) {
  Clear();
  std::string bytes;
  // Read in slices: the stream's claimed size is not trusted for allocation.
  char buffer[65536];
  for (;;) {
    const int64_t n = stream.Read(buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  LoadFromString(bytes);
}

void TIxaRichText::LoadFromString(std::string_view rtf) {
  Clear();
  FDoc = ReadRtf(rtf);
}

void TIxaRichText::SetDefAttributes(const TFont& font) {
  FLayout.reset();
  FDefaults.Use = true;
  FDefaults.Face = font.Name();
  // Sizes are kept in half points: 12 points become 24, and zero or a negative size becomes 2.
  FDefaults.SizeHalfPoints = std::clamp(font.Size() * 2, 2, 3276);
  const TFontStyles style = font.Style();
  FDefaults.Bold = style & fsBold;
  FDefaults.Italic = style & fsItalic;
  FDefaults.Underline = style & fsUnderline;
  FDefaults.Strike = style & fsStrikeOut;
  FDefaults.Color = ColorToRGB(font.Color());
  FDefaults.CharSet = font.CharSet();
}

void TIxaRichText::ClearDefAttributes() {
  FLayout.reset();
  FDefaults = TIxaRtfDefaults();
}

// The fallback context matters only when a layout is being built and no memory context could be
// created; a cached layout ignores it.
TIxaRtfLayout& TIxaRichText::Layout(HDC fallback) {
  if (!FLayout) {
    if (!FMeasureDC) FMeasureDC = CreateCompatibleDC(0);
    FLayout = std::make_unique<TIxaRtfLayout>(FDoc, FMeasureDC ? FMeasureDC : fallback, FDefaults);
  }
  return *FLayout;
}

int TIxaRichText::FormatRange(bool render, TIxaFormatRange* range) {
  if (!range) {
    FLayout.reset();
    return 0;
  }
  TIxaRtfLayout& layout = Layout(range->hdcTarget ? range->hdcTarget : range->hdc);
  // The subtraction is done in 64 bits so that extreme coordinates cannot overflow. An empty or
  // inverted rectangle is formatted with width 1 or height 0.
  const int64_t width = static_cast<int64_t>(range->rc.Right) - range->rc.Left;
  const int64_t height = static_cast<int64_t>(range->rc.Bottom) - range->rc.Top;
  const TIxaRtfPage page =
      layout.Format(range->cpMin, range->cpMax, static_cast<int>(std::clamp<int64_t>(width, 1, INT32_MAX)),
                    static_cast<int>(std::clamp<int64_t>(height, 0, INT32_MAX)));
  if (render && range->hdc) PaintRtfPage(range->hdc, layout, page, range->rc.Left, range->rc.Top);
  // page.Bottom counts from the top of the rectangle: Top 1440 and 500 used give 1940. This
  // overwrites the caller's limit, so rc.Bottom must be set again before the next page.
  range->rc.Bottom = static_cast<int32_t>(
      std::clamp<int64_t>(static_cast<int64_t>(range->rc.Top) + page.Bottom, INT32_MIN, INT32_MAX));
  return page.Next;
}

}  // namespace ixa
