// Device-independent bitmaps (the pixel format of BMP files, icon images and
// the bitmap records of metafiles) decoded into premultiplied ARGB32.
//
// The header span holds the header as stored (BITMAPCOREHEADER of 12 bytes;
// BITMAPINFOHEADER of 40 bytes or one of its longer versions: 52, 56, 108,
// 124) followed by its bit-field masks and colour table; the bits span holds
// the pixel rows. Nothing in either is trusted: sizes are checked against
// what the spans hold before anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/pictures/IxaArgbImage.h"

namespace ixa {

// The fields of whichever header version was found, in the information
// header's terms.
struct TDibHeader {
  uint32_t HeaderSize = 0;  // 12, 40, 52, 56, 108 or 124
  int32_t Width = 0;
  int32_t Height = 0;  // as stored: negative for top-down rows
  uint16_t Planes = 0;
  uint16_t BitCount = 0;
  uint32_t Compression = 0;  // BI_RGB, BI_RLE8, BI_RLE4, BI_BITFIELDS, BI_ALPHABITFIELDS
  uint32_t SizeImage = 0;
  int32_t XPelsPerMeter = 0;
  int32_t YPelsPerMeter = 0;
  uint32_t ClrUsed = 0;
  // Bit-field masks (from the header, behind it, or the defaults of the depth).
  uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0, AlphaMask = 0;
  // Where the colour table starts in the header span, and its declared entries
  // (3 bytes each for the core header, 4 otherwise).
  size_t ColorTableOffset = 0;
  uint32_t ColorEntrySize = 4;
  uint32_t ColorCount = 0;

  bool TopDown() const { return Height < 0; }
  // Bytes of header, masks and declared colour table: where the pixel data of
  // a packed bitmap begin.
  uint64_t PackedBitsOffset() const { return ColorTableOffset + static_cast<uint64_t>(ColorCount) * ColorEntrySize; }
};

// BI_ALPHABITFIELDS: red, green, blue and alpha masks behind an information header.
constexpr uint32_t BI_ALPHABITFIELDS_VALUE = 6;

// Reads the header fields. Raises EInvalidGraphic when the span is shorter
// than the header, the header size is not one of the known ones, or the masks
// it needs are missing. Does not judge the picture's size or depth.
TDibHeader ReadDibHeader(std::span<const uint8_t> header);

struct TDibDecodeOptions {
  // 32-bit pixels without an alpha mask normally count as opaque (the fourth
  // byte is reserved); icon images carry their transparency in it.
  bool AlphaIn32BitRgb = false;
  int64_t MaxPixels = KMaxImagePixels;
};

// Decodes the whole picture, top row first. Raises EInvalidGraphic for what
// it cannot decode: unknown header, depth or compression; size beyond
// MaxPixels; pixel data shorter than the rows need (run-length data is
// decoded as far as it goes; what it does not reach stays transparent).
// A 32-bit picture whose alpha values are all 0 is taken as opaque: writers
// that leave the byte at 0 are common.
TArgbImage DecodeDib(std::span<const uint8_t> header, std::span<const uint8_t> bits,
                     const TDibDecodeOptions& options = {});

// The same without raising: nothing when the data cannot be decoded.
std::optional<TArgbImage> TryDecodeDib(std::span<const uint8_t> header, std::span<const uint8_t> bits,
                                       const TDibDecodeOptions& options = {}) noexcept;

// Bytes per stored row of an uncompressed picture (rows are padded to 4
// bytes); nothing when the width or depth make no sense.
std::optional<uint64_t> DibRowStride(int64_t width, uint32_t bitCount);

}  // namespace ixa
