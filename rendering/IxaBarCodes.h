// Bar-code painters: Code 39 and Interleaved 2 of 5, drawn straight onto a
// device context as filled rectangles. No human-readable text is drawn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/IxaGdiTypes.h"

namespace ixa {

// The geometry of a bar code: element widths, bar length and orientation.
// Horizontal codes read left to right with upright bars Height() long;
// vertical codes read top to bottom with flat bars Width() long.
class TIxaBarCode {
 public:
  TIxaBarCode() = default;
  virtual ~TIxaBarCode() = default;

  // Length of the drawn code along the reading direction, in device units of dc.
  virtual int32_t BarCodeLength(HDC dc, std::u16string_view code) const = 0;
  // Draws the code with its first element at (x, y); every bar is a FillRect
  // with brush.
  virtual void PrintDC(HDC dc, HBRUSH brush, int32_t x, int32_t y, std::u16string_view str) const = 0;

  // Draws on a drawing canvas with the canvas's own brush (made on demand by
  // its SelectBrush). Any canvas with Handle() and SelectBrush() will do.
  template <class Canvas>
  void Print(Canvas& canvas, int32_t x, int32_t y, std::u16string_view str) const {
    PrintDC(canvas.Handle(), canvas.SelectBrush(), x, y, str);
  }

  int32_t NarrowWidth() const { return FNarrowWidth; }
  void SetNarrowWidth(int32_t value) { FNarrowWidth = value; }
  int32_t WideWidth() const { return FWideWidth; }
  void SetWideWidth(int32_t value) { FWideWidth = value; }
  bool Vertical() const { return FVertical; }
  void SetVertical(bool value) { FVertical = value; }
  // Bar length of a horizontal code, device units; never scaled.
  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t value) { FHeight = value; }
  // Bar length of a vertical code, device units; never scaled.
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t value) { FWidth = value; }
  // True: NarrowWidth and WideWidth are thousandths of an inch.
  bool WidthInInches_1000() const { return FWidthInInches_1000; }
  void SetWidthInInches_1000(bool value) { FWidthInInches_1000 = value; }

 protected:
  struct TElementWidths {
    int32_t Narrow;
    int32_t Wide;
  };
  // Narrow and wide element widths in device units of dc.
  TElementWidths ElementWidths(HDC dc) const;
  // One element at the running position: a bar is filled, and the position
  // moves on by width along the reading direction.
  void DrawElement(HDC dc, HBRUSH brush, int64_t& x, int64_t& y, int32_t width, bool bar) const;

 private:
  int32_t FNarrowWidth = 1;
  int32_t FWideWidth = 3;
  bool FVertical = false;
  int32_t FHeight = 0;
  int32_t FWidth = 0;
  bool FWidthInInches_1000 = false;
};

// Code 39 with '*' start and stop characters; letters are upper-cased and
// characters outside the symbology are skipped without a trace.
class TIxa3of9BarCode : public TIxaBarCode {
 public:
  int32_t BarCodeLength(HDC dc, std::u16string_view code) const override;
  void PrintDC(HDC dc, HBRUSH brush, int32_t x, int32_t y, std::u16string_view str) const override;

  // Nine elements of a character, bars at even indexes, '1' wide and '0'
  // narrow; empty for a character outside the symbology.
  static std::string EncodeChar(char16_t c);
  // Whether EncodeChar has elements for c, without building them.
  static bool CanEncode(char16_t c);
};

// Interleaved 2 of 5; an odd count of digits gets a leading zero. A text with
// anything but digits draws nothing.
class TIxa2of5BarCode : public TIxaBarCode {
 public:
  int32_t BarCodeLength(HDC dc, std::u16string_view code) const override;
  void PrintDC(HDC dc, HBRUSH brush, int32_t x, int32_t y, std::u16string_view str) const override;

  // The ten elements of a digit pair: '0' narrow bar, '1' narrow space, '2'
  // wide bar, '3' wide space; empty when either is not a digit.
  static std::string EncodePair(char16_t a, char16_t b);
  static bool IsDigits(std::u16string_view s);
};

}  // namespace ixa
