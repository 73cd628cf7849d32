// The record types of a report's record stream and the rules by which the
// file's version changes how a file is read. Every reader and writer of the
// format takes its numbers from here.
#pragma once

#include <cstdint>

namespace ixa {

// Record types: each record is this uint16 followed by the type's payload.
inline constexpr uint16_t rtSelectObject = 4;
inline constexpr uint16_t rtBeginPage = 5;
inline constexpr uint16_t rtEndPage = 6;
inline constexpr uint16_t rtSetTextAlign = 20;
inline constexpr uint16_t rtTextout = 21;
inline constexpr uint16_t rtMoveTo = 23;
inline constexpr uint16_t rtLineTo = 24;
inline constexpr uint16_t rtPTextout = 25;
inline constexpr uint16_t rtExtTextout = 26;
inline constexpr uint16_t rtTextRect = 27;
inline constexpr uint16_t rtFillRect = 28;
inline constexpr uint16_t rtRectangle = 29;
inline constexpr uint16_t rtRoundRect = 30;
inline constexpr uint16_t rtEllipse = 31;
inline constexpr uint16_t rtDraw = 32;
inline constexpr uint16_t rtStretchDraw = 33;
inline constexpr uint16_t rtShadeRect = 34;
inline constexpr uint16_t rtSetBkColor = 35;
inline constexpr uint16_t rtTextJustify = 37;
inline constexpr uint16_t rtDrawBitmap = 38;
inline constexpr uint16_t rtStretchDrawBitmap = 39;
inline constexpr uint16_t rtRtfDraw = 40;
inline constexpr uint16_t rtDrawCheckBox = 41;
inline constexpr uint16_t rtDrawShapeType = 42;
inline constexpr uint16_t rtPolyDrawType = 43;
inline constexpr uint16_t rtPrint3of9Barcode = 44;
inline constexpr uint16_t rtPrint2of5Barcode = 45;
inline constexpr uint16_t rtPrinterInfo = 100;
inline constexpr uint16_t rtPrinterSetup = 101;

// Kind words of the style-object table entries in the file. They differ from
// the ordinals of TIxaIxaFileObjectTypes. 0 is what an entry of no type is
// written as; like every unknown kind it reads back as an entry of no type.
inline constexpr uint16_t okNone = 0;
inline constexpr uint16_t okFont = 1;
inline constexpr uint16_t okPen = 2;
inline constexpr uint16_t okBrush = 3;

// The poly kind of rtPolyDrawType.
inline constexpr uint8_t pkPolygon = 0;
inline constexpr uint8_t pkPolyline = 1;

// rtDraw / rtStretchDraw picture kinds (informative only).
inline constexpr int16_t gkIcon = 0;
inline constexpr int16_t gkBitmap = 1;
inline constexpr int16_t gkMetafile = 2;
inline constexpr int16_t gkOther = 3;

// What a file's Version changes. A version that is not a number is refused
// before any of these is asked.
struct TIxaFormatVersion {
  float Version;

  static bool IsSupported(float v) { return v <= 5.0f; }  // false for NaN too
  // 217-byte header, 82-byte fonts, UTF-16 strings.
  bool IsCurrent() const { return Version >= 5.0f; }
  bool HasWideText() const { return Version >= 5.0f; }
  // String byte counts are int32 (int16 before 4.0).
  bool HasLongStringCounts() const { return Version >= 4.0f; }
  // The document printer setup is an rtPrinterSetup record (a bare printer
  // information record before 4.0).
  bool HasPrinterSetupRecord() const { return Version >= 4.0f; }
  // The bare printer information record carries CollatedCopies.
  bool HasCollatedCopies() const { return Version >= 3.0f; }
  // rtTextJustify carries its full rectangle.
  bool HasJustifyFullRect() const { return Version > 1.0f; }
};

}  // namespace ixa
