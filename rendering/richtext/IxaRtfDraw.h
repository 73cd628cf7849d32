// TIxaRtfDraw: draws a character range of a rich-text document into a
// rectangle of a device context, and measures how much of it fits there.
// Height, PrintCount and Position let a caller split a long document over
// several rectangles or pages: each Print continues at Position.
#pragma once

#include <memory>

#include "platform/base/IxaGdiTypes.h"

namespace ixa {

class TFont;
class TStream;
class TIxaRichText;

// (Left, Top, Right, Bottom) inclusive, scaled from DenX/DenY units into
// NumX/NumY units: size and corner are scaled apart.
TRect ScaleRect(const TRect& rect, int denX, int denY, int numX, int numY);
// The rectangle in twips (1440 per inch).
TRect RectToTwips(const TRect& rect, int pixelsPerInchX, int pixelsPerInchY);

class TIxaRtfDraw {
 public:
  TIxaRtfDraw();
  virtual ~TIxaRtfDraw();
  TIxaRtfDraw(const TIxaRtfDraw&) = delete;
  TIxaRtfDraw& operator=(const TIxaRtfDraw&) = delete;

  void Reset();
  // Loads the whole stream, from its start, as rich text.
  void LoadFromStream(TStream& stream);
  // Draws from Position (or RangeStart, when later) to RangeEnd onto Handle;
  // afterwards Position is the first character not drawn.
  void Print();

  // Characters from the start of the range that fit into OutRect.
  int PrintCount();
  void SetPrintCount(int value) { FPrintCount = value; }
  // Height, in units of PixelsPerInchY, of the part that fits.
  int Height();
  int TextLength();

  TIxaRichText& RichEdit() { return *FRichEdit; }
  const TRect& OutRect() const { return FOutRect; }
  void SetOutRect(const TRect& rect) { FOutRect = rect; }
  HDC Handle() const { return FHandle; }
  void SetHandle(HDC dc) { FHandle = dc; }
  int PixelsPerInchX() const { return FPixelsPerInchX; }
  void SetPixelsPerInchX(int value) { FPixelsPerInchX = value; }
  int PixelsPerInchY() const { return FPixelsPerInchY; }
  void SetPixelsPerInchY(int value) { FPixelsPerInchY = value; }
  int Position() const { return FPosition; }
  void SetPosition(int value);
  int RangeStart() const { return FRangeStart; }
  void SetRangeStart(int value) { FRangeStart = value; }
  int RangeEnd() const { return FRangeEnd; }
  void SetRangeEnd(int value) { FRangeEnd = value; }
  TFont& Font() { return *FFont; }
  void SetFont(const TFont& font);

  // True: what the document leaves unset is taken from Font before every
  // formatting pass.
  bool SetDefaultFont = false;

 private:
  TRect GetMeasureRect() const;
  TRect GetPrintRect(HDC dc) const;
  void CalcPrintCount();

  std::unique_ptr<TIxaRichText> FRichEdit;
  int FPosition = 0;
  TRect FOutRect;
  HDC FHandle = 0;
  int FTextLength = 0;
  int FPixelsPerInchX = 0;
  int FPixelsPerInchY = 0;
  int FRangeStart = -1;
  int FRangeEnd = -1;
  int FPrintCount = 0;
  int FHeight = 0;
  std::unique_ptr<TFont> FFont;
};

}  // namespace ixa
