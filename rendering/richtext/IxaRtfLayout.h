// Breaks a rich-text document into lines for a width in twips, with the
// metrics of one measuring device context. Layout happens in twips only:
// fonts are measured at their size in twips, so the result does not depend on
// the resolution of the device that later draws it, and what was measured to
// fit draws exactly so.
#pragma once

#include <string>
#include <vector>

#include "platform/base/IxaGdiTypes.h"
#include "platform/dc/IxaGdiHolders.h"
#include "rendering/richtext/IxaRtfDocument.h"

namespace ixa {

// The caller's default character attributes, for whatever the document does
// not set itself.
struct TIxaRtfDefaults {
  bool Use = false;
  std::u16string Face;
  int SizeHalfPoints = 24;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strike = false;
  COLORREF Color = 0;
  uint8_t CharSet = DEFAULT_CHARSET;
};

// A character format with every attribute decided.
struct TIxaRtfResolvedFormat {
  std::u16string Face;
  int SizeTwips = 240;  // the glyphs' size (reduced for super- and subscript)
  int RaiseTwips = 0;   // baseline shift, upwards positive
  bool Bold = false;
  bool Italic = false;
  bool Strike = false;
  bool Hidden = false;
  TIxaRtfUnderline Underline = TIxaRtfUnderline::None;
  COLORREF Color = 0;
  bool HasHighlight = false;
  COLORREF Highlight = 0;
  uint8_t CharSet = DEFAULT_CHARSET;
  uint8_t Family = 0;
  int Ascent = 0;  // twips, of the measuring font
  int Descent = 0;
  int LineGap = 0;  // the font's external leading, added to single-spaced lines

  // The font at a height of heightUnits (the em, in some device's units).
  LOGFONTW LogFont(int heightUnits) const;
};

// Part of a line drawn in one go: characters of one format, one picture, or
// a list item's label. A soft hyphen has no width but where the line breaks
// at it; there it draws as a hyphen.
struct TIxaRtfPiece {
  int Start = 0;        // character position
  int Length = 0;       // 0 for a label
  std::u16string Text;  // a label's characters, which the document's text does not hold
  int Format = 0;
  int Picture = -1;
  int X = 0;  // twips from the left of the rectangle
  int Width = 0;
  std::vector<int> Advances;  // twips per character (text pieces)
};

struct TIxaRtfLine {
  int Start = 0;  // first character
  int End = 0;    // one past the last, paragraph end included
  int Top = 0;    // twips from the top of the rectangle
  int Height = 0;
  int Baseline = 0;  // from Top
  std::vector<TIxaRtfPiece> Pieces;
};

struct TIxaRtfPage {
  std::vector<TIxaRtfLine> Lines;
  int Next = 0;    // first character not placed
  int Bottom = 0;  // twips from the top of the rectangle to the bottom of the last line
};

class TIxaRtfLayout {
 public:
  // measureDC: the context whose font metrics the layout takes; it is left as
  // it was found.
  TIxaRtfLayout(const TIxaRtfDocument& doc, HDC measureDC, const TIxaRtfDefaults& defaults);
  ~TIxaRtfLayout();
  TIxaRtfLayout(const TIxaRtfLayout&) = delete;
  TIxaRtfLayout& operator=(const TIxaRtfLayout&) = delete;

  // Places the characters from first up to end (-1: the end of the text)
  // into a rectangle width x height twips. Lines that fit are placed; the
  // first line is placed even when it does not fit, so that output always
  // moves on.
  TIxaRtfPage Format(int first, int end, int width, int height);

  const TIxaRtfResolvedFormat& Resolved(int format);
  const TIxaRtfDocument& Document() const { return FDoc; }

 private:
  // One line from start, at most up to end: the steps below, in order.
  struct TLineDraft;
  void LayoutLine(const TIxaRtfParagraph& para, int start, int end, int width, TIxaRtfLine& line, bool& endsPara);
  void PlaceLabel(TLineDraft& d);
  void BreakLine(TLineDraft& d);
  void EndLine(TLineDraft& d);
  void PlaceSlots(TLineDraft& d);
  void AlignLine(TLineDraft& d);
  void MakePieces(TLineDraft& d, TIxaRtfLine& line);
  static void SizeLine(const TIxaRtfParaFormat& pf, int ascent, int descent, int gap, TIxaRtfLine& line);
  int MeasureText(int format, const char16_t* text, int count, int* advances);
  int HyphenWidth(int format);
  int TabStop(const TIxaRtfParaFormat& pf, int x) const;

  const TIxaRtfDocument& FDoc;
  HDC FDC;
  TIxaRtfDefaults FDefaults;
  std::vector<TIxaRtfResolvedFormat> FResolved;
  std::vector<bool> FResolvedDone;
  std::vector<TIxaGdiObject> FFonts;  // measuring fonts, by format
  HGDIOBJ FOriginalFont = 0;
  int FSelected = -1;
};

}  // namespace ixa
