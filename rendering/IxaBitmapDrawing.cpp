/*
 * Loads a BMP from a stream into memory and draws it scaled onto a device context. LoadFromStream
 * keeps the bytes behind the file header, ReadHeader works out kind, size and pixel offset, and
 * ReadColorTable builds the header block that StretchDIBits later receives; if either fails, the
 * bitmap is empty again. FBitmapType steers the later steps, with abtNone meaning nothing to draw.
 * Draw derives a device rectangle from the picture's resolution and passes it to StretchDraw,
 * which makes the palette on first need and keeps it until Clear.
 */
#include "rendering/IxaBitmapDrawing.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/base/IxaEndian.h"
#include "platform/base/IxaMath.h"
#include "platform/dc/IxaGdi.h"

namespace ixa {

namespace {

constexpr uint32_t kBitFieldMasksSize = 12;
constexpr uint16_t kPaletteVersion = 0x300;

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool HasBitFieldMasks(const TIxaBmpInfoHeader& h) {
  return (h.biBitCount == 16 || h.biBitCount == 32) && h.biCompression == BI_BITFIELDS;
}

}  // namespace

uint32_t NumColors(uint16_t bitCount) {
  switch (bitCount) {
    case 1:
    case 4:
    case 8: return 1u << bitCount;
    default: return 0;
  }
}

// Taken once here and left alone by Clear; DeviceWidth and DeviceHeight fall back on it for
// pictures without a usable resolution.
TIxaBitmap::TIxaBitmap() : FPixelsPerInch(ScreenPixelsPerInch()) {}

TIxaBitmap::~TIxaBitmap() { Clear(); }

void TIxaBitmap::Clear() {
  FBitmapStream.Clear();
  FBitmapInfo.clear();
  FBitmapCoreInfo.clear();
  FPalette.Reset();
  FDC = 0;
  // Nothing may be drawn from data that are gone: the bitmap forgets what it
  // had read, down to its kind.
  FBitmapType = abtNone;
  FBitmapFileHeader = {};
  FCoreHeader = {};
  FInfoHeader = {};
  FMonochrome = false;
  FColorSize = 0;
  FBitsSize = 0;
  FDIBBits = 0;
  FWidth = 0;
  FHeight = 0;
}

void TIxaBitmap::LoadFromStream(TStream& stream) {
  Clear();
  const int64_t size = stream.Size();
  if (stream.Position() < 0 || stream.Position() >= size) return;

  uint8_t fileHeader[kBmpFileHeaderSize];
  if (stream.Read(fileHeader, kBmpFileHeaderSize) != kBmpFileHeaderSize) return;
  FBitmapFileHeader = ReadBmpFileHeader(fileHeader);
  if (FBitmapFileHeader.bfType != kBmpSignature) return;

  // Everything behind the file header is kept as it is: the pixels are drawn
  // straight from this copy.
  const int64_t rest = size - stream.Position();
  if (rest > 0) FBitmapStream.CopyFrom(stream, rest);
  FBitmapStream.SetPosition(0);
  // The order matters: ReadColorTable copies FColorSize bytes and relies on the bounds ReadHeader
  // has checked. Clear also undoes the fields that a failing ReadHeader has already filled in.
  if (!ReadHeader() || !ReadColorTable()) Clear();
  FBitmapStream.SetPosition(0);
}

bool TIxaBitmap::ReadHeader() {
  const uint8_t* data = FBitmapStream.Memory();
  const int64_t available = FBitmapStream.DataSize();
  if (available < 4) return false;
  const uint32_t headerSize = GetLE32(data);
  // Just two exact header sizes are accepted; a longer header makes the load fail and leaves the
  // bitmap empty.
  if (headerSize == kBmpCoreHeaderSize && available >= kBmpCoreHeaderSize) {
    FCoreHeader = ReadBmpCoreHeader(data);
    FCoreHeader.bcSize = kBmpCoreHeaderSize;
    FMonochrome = FCoreHeader.bcPlanes == 1 && FCoreHeader.bcBitCount == 1;
    FBitmapType = abtPresMan;
    FColorSize = NumColors(FCoreHeader.bcBitCount) * 3;
    FDIBBits = kBmpCoreHeaderSize + FColorSize;
    FWidth = FCoreHeader.bcWidth;
    FHeight = FCoreHeader.bcHeight;
  } else if (headerSize == kBmpInfoHeaderSize && available >= kBmpInfoHeaderSize) {
    FInfoHeader = ReadBmpInfoHeader(data);
    FInfoHeader.biSize = kBmpInfoHeaderSize;
    FMonochrome = FInfoHeader.biPlanes == 1 && FInfoHeader.biBitCount == 1;
    FBitmapType = abtWindows;
    // Zero means the full table for the depth: 8 bits give 256 entries or 1024 bytes, so the
    // pixels start at 40 + 1024 = 1064. ReadColorTable writes the filled-in count into the header
    // block.
    if (FInfoHeader.biClrUsed == 0) FInfoHeader.biClrUsed = NumColors(FInfoHeader.biBitCount);
    // The table's size is checked against the data before anything relies on
    // it, so a count no file could hold leaves the bitmap empty.
    const uint64_t colorSize =
        static_cast<uint64_t>(FInfoHeader.biClrUsed) * 4 + (HasBitFieldMasks(FInfoHeader) ? kBitFieldMasksSize : 0);
    if (colorSize > static_cast<uint64_t>(available - kBmpInfoHeaderSize)) return false;
    FColorSize = static_cast<uint32_t>(colorSize);
    FDIBBits = kBmpInfoHeaderSize + FColorSize;
    FWidth = FInfoHeader.biWidth;
    FHeight = FInfoHeader.biHeight;
  } else {
    return false;
  }
  // The Windows branch has settled this above; for the core branch this is the check of its table
  // against the data. Equality passes, and PixelData then returns an empty span.
  return FDIBBits <= static_cast<uint64_t>(available);
}

bool TIxaBitmap::ReadColorTable() {
  const uint8_t* data = FBitmapStream.Memory();
  const int64_t available = FBitmapStream.DataSize();
  if (FBitmapType == abtWindows) {
    FBitmapInfo.assign(kBmpInfoHeaderSize + FColorSize, 0);
    WriteBmpInfoHeader(FInfoHeader, FBitmapInfo.data());
    std::copy_n(data + kBmpInfoHeaderSize, FColorSize, FBitmapInfo.data() + kBmpInfoHeaderSize);
    FBitsSize = available - (kBmpInfoHeaderSize + FColorSize);
    // A stated size can shorten FBitsSize but not stretch it beyond the data held.
    if (FInfoHeader.biSizeImage != 0 && FInfoHeader.biSizeImage < FBitsSize) FBitsSize = FInfoHeader.biSizeImage;
    return true;
  }
  if (FBitmapType == abtPresMan) {
    FBitmapCoreInfo.assign(kBmpCoreHeaderSize + FColorSize, 0);
    WriteBmpCoreHeader(FCoreHeader, FBitmapCoreInfo.data());
    std::copy_n(data + kBmpCoreHeaderSize, FColorSize, FBitmapCoreInfo.data() + kBmpCoreHeaderSize);
    // Rows are padded to whole 32-bit words: 10 pixels of 24 bits are 240 bits, giving (240 + 31)
    // / 32 * 4 = 32 bytes.
    const int64_t rowBytes = (static_cast<int64_t>(FCoreHeader.bcWidth) * FCoreHeader.bcBitCount + 31) / 32 * 4;
    FBitsSize = rowBytes * FCoreHeader.bcHeight;
    return true;
  }
  return false;
}

std::span<const uint8_t> TIxaBitmap::HeaderBlock() const {
  switch (FBitmapType) {
    case abtWindows: return FBitmapInfo;
    case abtPresMan: return FBitmapCoreInfo;
    default: return {};
  }
}

std::span<const uint8_t> TIxaBitmap::PixelData() const {
  if (FBitmapType == abtNone) return {};
  const auto available = static_cast<size_t>(FBitmapStream.DataSize());
  if (FDIBBits >= available) return {};
  // Runs to the end of the stored data, whatever FBitsSize says, and points into FBitmapStream, so
  // the span must not outlive the next Clear or load.
  return {FBitmapStream.Memory() + FDIBBits, available - FDIBBits};
}

void TIxaBitmap::MakePalette() {
  // StretchDraw sets FDC for the length of its call, so outside it this does nothing. An existing
  // palette is reused, even when a later call draws on another device context.
  if (FPalette || FDC == 0) return;
  if (FBitmapType == abtWindows)
    MakeWindowsPalette();
  else if (FBitmapType == abtPresMan)
    MakePresManPalette();
}

void TIxaBitmap::MakeWindowsPalette() {
  // A logical palette holds at most 65535 entries.
  const uint32_t count = std::min<uint32_t>(FInfoHeader.biClrUsed, 0xFFFF);
  if (count < 3) return;
  std::vector<PALETTEENTRY> entries(count);
  const int deviceSize = GetDeviceCaps(FDC, SIZEPALETTE);
  if (count == 16 && deviceSize > 15) {
    // Sixteen colours on a palette device: the system's own first and last
    // eight, which such devices keep fixed.
    GetSystemPaletteEntries(FDC, 0, 8, entries.data());
    // With 256 device entries this reads 248 to 255 into the upper half of the sixteen.
    GetSystemPaletteEntries(FDC, static_cast<uint32_t>(deviceSize - 8), 8, entries.data() + 8);
  } else {
    // The colour masks sit between header and table and have to be skipped. The loop stays in
    // bounds because ReadHeader sized the table from the same biClrUsed.
    const size_t table = kBmpInfoHeaderSize + (HasBitFieldMasks(FInfoHeader) ? kBitFieldMasksSize : 0);
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* quad = FBitmapInfo.data() + table + 4 * static_cast<size_t>(i);
      entries[i] = PALETTEENTRY{quad[2], quad[1], quad[0], 0};
    }
  }
  FPalette = TIxaGdiObject(CreatePalette(kPaletteVersion, entries));
}

void TIxaBitmap::MakePresManPalette() {
  // The core header has no colour count, so it comes from the depth, just as ReadHeader sized
  // FColorSize; the triples read below therefore lie inside FBitmapCoreInfo.
  const uint32_t count = NumColors(FCoreHeader.bcBitCount);
  if (count == 0) return;
  std::vector<PALETTEENTRY> entries(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* triple = FBitmapCoreInfo.data() + kBmpCoreHeaderSize + 3 * static_cast<size_t>(i);
    entries[i] = PALETTEENTRY{triple[2], triple[1], triple[0], 0};
  }
  FPalette = TIxaGdiObject(CreatePalette(kPaletteVersion, entries));
}

// A top-down bitmap says so in its header; the size it is drawn at is its
// height's magnitude.
int32_t TIxaBitmap::SourceWidth() const {
  switch (FBitmapType) {
    case abtWindows: return FInfoHeader.biWidth;
    case abtPresMan: return FCoreHeader.bcWidth;
    default: return 0;
  }
}

int32_t TIxaBitmap::SourceHeight() const {
  switch (FBitmapType) {
    // Widened first because the magnitude of -2147483648 does not fit in 32 bits; it is clamped to
    // 2147483647.
    case abtWindows: return Clamp32(std::abs(static_cast<int64_t>(FInfoHeader.biHeight)));
    case abtPresMan: return FCoreHeader.bcHeight;
    default: return 0;
  }
}

void TIxaBitmap::StretchDraw(HDC dc, const TRect& rect) {
  const TIxaSavedDC saved(dc);
  FDC = dc;
  MakePalette();
  // COLORONCOLOR drops surplus rows and columns when shrinking instead of combining their pixels;
  // monochrome pictures keep the mode already set in dc.
  if (!FMonochrome) SetStretchBltMode(dc, COLORONCOLOR);
  HPALETTE oldPalette = 0;
  if (FPalette) {
    oldPalette = SelectPalette(dc, FPalette.Handle(), true);
    RealizePalette(dc);
  }
  if (FBitmapType != abtNone) {
    // Both edges belong to the rectangle, so Left 10 and Right 109 give a width of 100.
    StretchDIBits(dc, rect.Left, rect.Top, Clamp32(static_cast<int64_t>(rect.Right) - rect.Left + 1),
                  Clamp32(static_cast<int64_t>(rect.Bottom) - rect.Top + 1), 0, 0, SourceWidth(), SourceHeight(),
                  PixelData(), HeaderBlock(), DIB_RGB_COLORS, SRCCOPY);
  }
  // FPalette stays the owner and Clear may release it, so it must not remain selected in dc.
  if (FPalette) SelectPalette(dc, oldPalette, true);
  FDC = 0;
}

int32_t TIxaBitmap::DeviceWidth(HDC dc) const {
  if (FBitmapType == abtNone) return 0;
  int32_t resolution = 0;
  // Pixels per metre times 0.0254 gives pixels per inch: 3780 becomes 96. A zero, negative or tiny
  // value ends up at or below zero and is replaced by FPixelsPerInch before it is used as a
  // divisor.
  if (FBitmapType == abtWindows) resolution = MulDiv(FInfoHeader.biXPelsPerMeter, 254, 10000);
  if (resolution <= 0) resolution = FPixelsPerInch;
  return MulDiv(FWidth, GetDeviceCaps(dc, LOGPIXELSX), resolution);
}

int32_t TIxaBitmap::DeviceHeight(HDC dc) const {
  if (FBitmapType == abtNone) return 0;
  int32_t resolution = 0;
  if (FBitmapType == abtWindows) resolution = MulDiv(FInfoHeader.biYPelsPerMeter, 254, 10000);
  if (resolution <= 0) resolution = FPixelsPerInch;
  // The height is negative for a top-down bitmap, so its magnitude is scaled.
  return MulDiv(Clamp32(std::abs(static_cast<int64_t>(FHeight))), GetDeviceCaps(dc, LOGPIXELSY), resolution);
}

void TIxaBitmap::Draw(HDC dc, int32_t x, int32_t y) {
  // StretchDraw takes right and bottom as inclusive, so the picture covers one
  // device pixel more than its size each way, as it always has.
  const TRect rect{x, y, Clamp32(static_cast<int64_t>(x) + DeviceWidth(dc)),
                   Clamp32(static_cast<int64_t>(y) + DeviceHeight(dc))};
  // At x = 10 a device width of 100 gives Right = 110, which StretchDraw turns into 101 pixels.
  StretchDraw(dc, rect);
}

}  // namespace ixa
