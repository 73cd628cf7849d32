// The rich-text formatter behind TIxaRtfDraw: holds one document, reports its
// length in characters, and formats a character range into a rectangle in
// twips, either measuring (first character that does not fit, bottom used) or
// drawing (first character not drawn), as a rich edit control's range
// formatting does. Layout metrics come from one private measuring context,
// whatever the target, so measuring and drawing agree on every device.
#pragma once

#include <memory>
#include <string>

#include "platform/base/IxaGdiTypes.h"
#include "rendering/richtext/IxaRtfDocument.h"
#include "rendering/richtext/IxaRtfLayout.h"

namespace ixa {

class TStream;
class TFont;

// The range-formatting record: target and measuring context, the rendering
// and page rectangles in twips, and the characters cpMin up to cpMax
// (-1: the end of the text).
struct TIxaFormatRange {
  HDC hdc = 0;
  HDC hdcTarget = 0;
  TRect rc;
  TRect rcPage;
  int32_t cpMin = 0;
  int32_t cpMax = 0;
};

class TIxaRichText {
 public:
  TIxaRichText();
  ~TIxaRichText();
  TIxaRichText(const TIxaRichText&) = delete;
  TIxaRichText& operator=(const TIxaRichText&) = delete;

  // Empties the text.
  void Clear();
  // Reads the stream from its position to its end as rich text (or as plain
  // text when it is not rich text).
  void LoadFromStream(TStream& stream);
  void LoadFromString(std::string_view rtf);
  // The length in characters; a paragraph end counts one.
  int TextLength() const { return FDoc.Length(); }
  const std::u16string& Text() const { return FDoc.Text; }
  const TIxaRtfDocument& Document() const { return FDoc; }

  // The default attributes: what the document leaves unset comes from font.
  void SetDefAttributes(const TFont& font);
  void ClearDefAttributes();

  // range null: drops the cached formatting and gives 0. Otherwise formats
  // the range into range->rc: render false measures only. Gives the first
  // character not placed and sets range->rc.Bottom to the bottom used.
  int FormatRange(bool render, TIxaFormatRange* range);

 private:
  TIxaRtfLayout& Layout(HDC fallback);

  TIxaRtfDocument FDoc;
  TIxaRtfDefaults FDefaults;
  std::unique_ptr<TIxaRtfLayout> FLayout;
  HDC FMeasureDC = 0;
};

}  // namespace ixa
