// Pictures on a device context: TIxaBitmap draws the BMP files of a report's
// bitmap records straight from their bytes; GraphicFromStream recognises a
// stored picture and makes the framework graphic that loads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/base/IxaGdiTypes.h"
#include "platform/dc/IxaGdiHolders.h"
#include "platform/pictures/IxaBmpHeaders.h"
#include "platform/streams/IxaStream.h"

namespace ixa {

class TGraphic;

// Base of the report system's own picture classes.
class TIxaImage {
 public:
  virtual ~TIxaImage() = default;
};

enum TIxaBitmapType : uint8_t {
  abtNone,     // nothing loaded
  abtWindows,  // information header of 40 bytes
  abtPresMan,  // core header of 12 bytes
};

// Colours in a table of a bitmap of this depth: 2, 16 or 256; 0 for the
// depths that have none.
uint32_t NumColors(uint16_t bitCount);

// A device-independent bitmap in the BMP file format (core or information
// header), drawn with StretchDIBits straight from the loaded bytes. Load once,
// draw any number of times. Other header versions, and data too short for
// the header and colour table they declare, leave the bitmap empty: it then
// draws nothing.
class TIxaBitmap : public TIxaImage {
 public:
  TIxaBitmap();
  ~TIxaBitmap() override;
  TIxaBitmap(const TIxaBitmap&) = delete;
  TIxaBitmap& operator=(const TIxaBitmap&) = delete;

  // Back to nothing loaded: data, headers and palette are forgotten.
  void Clear();
  // Reads a BMP file from the stream's position to its end.
  void LoadFromStream(TStream& stream);
  // Stretched into rect, whose right and bottom edges are inclusive.
  void StretchDraw(HDC dc, const TRect& rect);
  // At (x, y), scaled from the bitmap's resolution to the device's.
  void Draw(HDC dc, int32_t x, int32_t y);

  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t value) { FWidth = value; }
  // As stored: negative for a bitmap whose rows run top down.
  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t value) { FHeight = value; }
  // The resolution taken when the bitmap states none; the screen's at first.
  int32_t PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int32_t value) { FPixelsPerInch = value; }

  TIxaBitmapType BitmapType() const { return FBitmapType; }
  bool Monochrome() const { return FMonochrome; }
  const TIxaBmpFileHeader& FileHeader() const { return FBitmapFileHeader; }
  const TIxaBmpCoreHeader& CoreHeader() const { return FCoreHeader; }
  const TIxaBmpInfoHeader& InfoHeader() const { return FInfoHeader; }
  // Bytes of colour table, bit-field masks included.
  uint32_t ColorSize() const { return FColorSize; }
  // Bytes of pixel data (biSizeImage when that is smaller than what follows).
  int64_t BitsSize() const { return FBitsSize; }
  // Where the pixel data start, counted from the byte after the file header.
  size_t DIBBitsOffset() const { return FDIBBits; }
  // The palette made for the first device drawn on; 0 when none.
  HPALETTE Palette() const { return FPalette.Handle(); }
  // The header block handed to StretchDIBits: header and colour table.
  std::span<const uint8_t> HeaderBlock() const;
  // The pixel data handed to StretchDIBits: every byte behind the colour table.
  std::span<const uint8_t> PixelData() const;

  int32_t DeviceWidth(HDC dc) const;
  int32_t DeviceHeight(HDC dc) const;

 private:
  bool ReadHeader();
  bool ReadColorTable();
  void MakePalette();
  void MakeWindowsPalette();
  void MakePresManPalette();
  int32_t SourceWidth() const;
  int32_t SourceHeight() const;

  TIxaGdiObject FPalette;
  size_t FDIBBits = 0;
  bool FMonochrome = false;
  TIxaBitmapType FBitmapType = abtNone;
  TIxaBmpFileHeader FBitmapFileHeader;
  // Every byte of the file behind the file header.
  TMemoryStream FBitmapStream;
  TIxaBmpCoreHeader FCoreHeader;
  TIxaBmpInfoHeader FInfoHeader;
  uint32_t FColorSize = 0;
  int64_t FBitsSize = 0;
  // Header followed by its colour table, as StretchDIBits takes it.
  std::vector<uint8_t> FBitmapInfo;      // abtWindows
  std::vector<uint8_t> FBitmapCoreInfo;  // abtPresMan
  HDC FDC = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FPixelsPerInch;
};

// A new framework graphic loaded from the stream (a bitmap, an enhanced or
// placeable metafile, an icon, a PNG, GIF or JPEG picture, tried in that
// order), or none when no kind can load it. Never raises for bad data.
std::unique_ptr<TGraphic> GraphicFromStream(TStream& stream);

// The graphic GraphicFromStream makes of a stored picture's bytes, or none.
// A report draws the same picture on page after page (a logo), each page
// with its own copy of the bytes; the graphics made last are kept by their
// bytes (and the picture limits they were made under), so that a picture is
// decoded once and drawn from the same pixels, which a document then embeds
// once. Keeps at most kKeptPictures graphics and kKeptPictureBytes bytes of
// files and pixels; a larger picture is made each time. Thread-safe.
inline constexpr size_t kKeptPictures = 16;
inline constexpr int64_t kKeptPictureBytes = int64_t(64) << 20;
std::shared_ptr<const TGraphic> SharedGraphicFromBytes(std::span<const uint8_t> bytes);

}  // namespace ixa
