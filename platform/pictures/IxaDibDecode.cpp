/*
 * Decodes a device-independent bitmap, given as a header span and a pixel span, into premultiplied
 * ARGB. ReadDibHeader brings the header forms to one TDibHeader, with masks filled in even where
 * the file has none. DecodeDib then checks format, size and amount of data, in that order, before
 * it allocates the image and hands it to DecodeRle or DecodeUncompressed. Those two repeat few of
 * the checks, so they must not be called without them. Errors are thrown as EInvalidGraphic
 * through Fail; TryDecodeDib turns them into an empty result.
 */
#include "platform/pictures/IxaDibDecode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <string>

#include "platform/base/IxaEndian.h"
#include "platform/base/IxaGdiTypes.h"
#include "platform/pictures/IxaBmpHeaders.h"

namespace ixa {

namespace {

// Eight times what runs can paint: room for encoders that skip blank areas.
constexpr uint64_t KRlePixelsPerByte = 1024;
// Added whatever the data size, so a picture of up to 65536 pixels, such as 256 x 256, passes even
// with hardly any data.
constexpr uint64_t KRleSlackPixels = 1 << 16;

[[noreturn]] void Fail(const std::string& what) { throw EInvalidGraphic("Bitmap: " + what); }

bool IsInfoHeaderSize(uint32_t size) { return size == 40 || size == 52 || size == 56 || size == 108 || size == 124; }

// One colour channel of a bit-field mask, scaled to 8 bits.
class TMaskChannel {
 public:
  explicit TMaskChannel(uint32_t mask) : FMask(mask) {
    // A zero mask has 32 trailing zeros, and shifting a 32-bit value by 32 is undefined, so shift
    // and width stay 0 and the channel reads as 0.
    if (mask == 0) return;
    FShift = std::countr_zero(mask);
    // Measured from the lowest to the highest set bit, so gaps inside a mask count as part of its
    // width.
    FBits = std::bit_width(mask >> FShift);
  }
  bool Present() const { return FMask != 0; }
  uint8_t operator()(uint32_t pixel) const {
    if (FMask == 0) return 0;
    const uint32_t v = (pixel & FMask) >> FShift;
    // Wide channels keep their top 8 bits: 1023 of 10 bits becomes 1023 >> 2 = 255. Narrow ones
    // are scaled with rounding so that their maximum reaches 255: with 5 bits, 16 becomes (16 *
    // 255 + 15) / 31 = 132 and 31 becomes 255.
    if (FBits >= 8) return static_cast<uint8_t>(v >> (FBits - 8));
    const uint32_t max = (1u << FBits) - 1;
    return static_cast<uint8_t>((v * 255 + max / 2) / max);
  }

 private:
  uint32_t FMask;
  int FShift = 0;
  int FBits = 0;
};

using TPalette = std::array<uint32_t, 256>;

// Entries the header declares but the span does not hold stay black.
TPalette ReadPalette(const TDibHeader& h, std::span<const uint8_t> header) {
  TPalette palette;
  palette.fill(OpaqueArgb(0, 0, 0));
  if (h.BitCount > 8 || header.size() <= h.ColorTableOffset) return palette;
  const uint64_t available = (header.size() - h.ColorTableOffset) / h.ColorEntrySize;
  // The division above drops an entry cut off at the end, and the cap of 256 protects the array
  // from a larger declared count. Since the array has 256 entries, an 8-bit index needs no check
  // later.
  const uint64_t count = std::min<uint64_t>({available, h.ColorCount, 256u});
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* e = header.data() + h.ColorTableOffset + i * h.ColorEntrySize;
    // Entries are stored blue, green, red; the fourth byte of a 4-byte entry is ignored.
    palette[i] = OpaqueArgb(e[2], e[1], e[0]);
  }
  return palette;
}

// Run-length data (BI_RLE8, BI_RLE4), bottom-up. Stops at the end of the data,
// the end-of-bitmap escape or the top row; pixels beyond the right edge are
// dropped; pixels the runs skip stay transparent, as the device underneath
// shows through there.
void DecodeRle(const TDibHeader& h, const TPalette& palette, std::span<const uint8_t> bits, TArgbImage& image) {
  const bool rle4 = h.Compression == BI_RLE4;
  const int64_t width = image.Width;
  const int64_t height = image.Height;
  const uint8_t* b = bits.data();
  const size_t n = bits.size();
  int64_t x = 0;
  int64_t y = 0;  // stored row, 0 = bottom
  // Advances x even when the pixel is dropped, so the position stays true to the data. Stored row
  // 0 lands in the image's last row.
  auto put = [&](uint8_t index) {
    if (x < width && y < height) image.At(static_cast<int>(x), static_cast<int>(height - 1 - y)) = palette[index];
    ++x;
  };
  size_t i = 0;
  while (i + 1 < n && y < height) {
    const uint8_t count = b[i];
    const uint8_t value = b[i + 1];
    i += 2;
    if (count > 0) {
      // Stopping at the right edge loses nothing, as the whole run is held in the two bytes
      // already read. In 4-bit data the two halves alternate, high one first: count 3 with value
      // 0x1F paints 1, 15, 1.
      for (int k = 0; k < count && x < width; ++k)
        put(rle4 ? static_cast<uint8_t>((k & 1) ? (value & 0x0F) : (value >> 4)) : value);
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++y;
        break;
      case 1:  // end of bitmap
        return;
      case 2:  // delta
        if (i + 1 >= n) return;
        // Moves right and up without painting. x may pass the right edge, where put drops pixels
        // until an end of line resets it; y past the top ends the loop.
        x += b[i];
        y += b[i + 1];
        i += 2;
        break;
      default: {  // absolute run of `value` pixels, padded to a 16-bit boundary
        const size_t bytes = rle4 ? (value + 1u) / 2u : value;
        for (int k = 0; k < value; ++k) {
          const size_t at = i + (rle4 ? static_cast<size_t>(k / 2) : static_cast<size_t>(k));
          // Data cut off inside a run keeps the pixels painted so far.
          if (at >= n) return;
          const uint8_t byte = b[at];
          put(rle4 ? static_cast<uint8_t>((k & 1) ? (byte & 0x0F) : (byte >> 4)) : byte);
        }
        // Five 4-bit pixels take 3 bytes and skip 4. If the padding byte is missing at the end, i
        // passes n and the loop condition ends the decoding.
        i += (bytes + 1) & ~static_cast<size_t>(1);
        break;
      }
    }
  }
}

void DecodeUncompressed(const TDibHeader& h, const TPalette& palette, std::span<const uint8_t> bits,
                        const TDibDecodeOptions& options, TArgbImage& image) {
  const int width = image.Width;
  const int height = image.Height;
  // Dereferenced without a test because DecodeDib has already limited width and bit count to
  // values that have a stride. It has also made sure that bits holds every row read below.
  const uint64_t stride = *DibRowStride(width, h.BitCount);

  const bool bitFields = h.Compression == BI_BITFIELDS || h.Compression == BI_ALPHABITFIELDS_VALUE;
  uint32_t alphaMask = 0;
  // Without bit fields, the top byte of a 32-bit pixel counts as alpha only if the caller asks for
  // it.
  if (h.BitCount == 32 && !bitFields && options.AlphaIn32BitRgb) alphaMask = 0xFF000000u;
  if (bitFields) alphaMask = h.AlphaMask;
  const TMaskChannel red(h.RedMask), green(h.GreenMask), blue(h.BlueMask), alpha(alphaMask);
  const bool withAlpha = alpha.Present() && (h.BitCount == 16 || h.BitCount == 32);
  bool anyAlpha = false;

  for (int r = 0; r < height; ++r) {
    const uint8_t* row = bits.data() + stride * static_cast<uint64_t>(r);
    const int y = h.TopDown() ? r : height - 1 - r;
    uint32_t* out = image.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    switch (h.BitCount) {
      case 1:
        // The leftmost pixel sits in the highest bit: x = 10 reads bit 5 of byte 1.
        for (int x = 0; x < width; ++x) out[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case 4:
        for (int x = 0; x < width; ++x) out[x] = palette[(x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4)];
        break;
      case 8:
        for (int x = 0; x < width; ++x) out[x] = palette[row[x]];
        break;
      case 24:
        for (int x = 0; x < width; ++x) {
          const uint8_t* p = row + 3 * static_cast<size_t>(x);
          out[x] = OpaqueArgb(p[2], p[1], p[0]);
        }
        break;
      case 16:
      case 32:
        for (int x = 0; x < width; ++x) {
          const uint32_t v =
              h.BitCount == 16 ? GetLE16(row + 2 * static_cast<size_t>(x)) : GetLE32(row + 4 * static_cast<size_t>(x));
          // Straight alpha for now; premultiplied below once we know it is used.
          const uint8_t a = withAlpha ? alpha(v) : 255;
          anyAlpha = anyAlpha || a != 0;
          out[x] = (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(red(v)) << 16) |
                   (static_cast<uint32_t>(green(v)) << 8) | blue(v);
        }
        break;
    }
  }
  if (!withAlpha) return;
  // Only after the last row is it known whether alpha is used. If it is 0 everywhere, the channel
  // is taken as unused and the picture made opaque, as it would otherwise vanish; if not, the
  // colours are premultiplied.
  for (uint32_t& p : image.Pixels)
    p = anyAlpha ? PremultipliedArgb(ArgbAlpha(p), ArgbRed(p), ArgbGreen(p), ArgbBlue(p)) : (p | 0xFF000000u);
}

}  // namespace

std::optional<uint64_t> DibRowStride(int64_t width, uint32_t bitCount) {
  if (width <= 0 || width > INT32_MAX || bitCount == 0 || bitCount > 32) return std::nullopt;
  // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which round up to 4
  // units or 16 bytes.
  return (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
}

TDibHeader ReadDibHeader(std::span<const uint8_t> header) {
  if (header.size() < 4) Fail("header missing");
  const uint8_t* p = header.data();
  TDibHeader h;
  h.HeaderSize = GetLE32(p);
  if (h.HeaderSize == kBmpCoreHeaderSize) {
    if (header.size() < kBmpCoreHeaderSize) Fail("core header truncated");
    const TIxaBmpCoreHeader core = ReadBmpCoreHeader(p);
    h.Width = core.bcWidth;
    h.Height = core.bcHeight;
    h.Planes = core.bcPlanes;
    h.BitCount = core.bcBitCount;
    h.Compression = BI_RGB;
    h.ColorTableOffset = 12;
    h.ColorEntrySize = 3;
    // The bit count is not validated until DecodeDib, so the test also keeps the shift small. 4
    // bits give 16 entries.
    h.ColorCount = h.BitCount <= 8 ? 1u << h.BitCount : 0;
  } else if (IsInfoHeaderSize(h.HeaderSize)) {
    if (header.size() < h.HeaderSize)
      Fail("header of " + std::to_string(h.HeaderSize) + " bytes truncated to " + std::to_string(header.size()));
    const TIxaBmpInfoHeader info = ReadBmpInfoHeader(p);
    h.Width = info.biWidth;
    h.Height = info.biHeight;
    h.Planes = info.biPlanes;
    h.BitCount = info.biBitCount;
    h.Compression = info.biCompression;
    h.SizeImage = info.biSizeImage;
    h.XPelsPerMeter = info.biXPelsPerMeter;
    h.YPelsPerMeter = info.biYPelsPerMeter;
    h.ClrUsed = info.biClrUsed;
    h.ColorTableOffset = h.HeaderSize;
    h.ColorEntrySize = 4;
    if (h.BitCount <= 8)
      h.ColorCount = h.ClrUsed == 0 && h.BitCount > 0 ? 1u << h.BitCount : h.ClrUsed;
    else
      h.ColorCount = h.ClrUsed;  // an optional palette the pixels do not use
    const bool bitFields = h.Compression == BI_BITFIELDS || h.Compression == BI_ALPHABITFIELDS_VALUE;
    if (bitFields) {
      const uint32_t maskCount = h.Compression == BI_ALPHABITFIELDS_VALUE ? 4 : 3;
      // Later header versions hold the masks themselves; after the 40-byte
      // header they come before the colour table.
      const bool inHeader = h.HeaderSize >= 52;
      // A header of 52 bytes has room for three masks, from 56 bytes on there is a fourth. Behind
      // a 40-byte header the compression value decides. Either way the masks start at byte 40, so
      // one read serves both.
      const bool withAlpha = inHeader ? h.HeaderSize >= 56 : maskCount == 4;
      if (!inHeader && header.size() < kBmpInfoHeaderSize + 4 * maskCount) Fail("bit-field masks missing");
      const TIxaBmpMasks masks = ReadBmpMasks(p + kBmpInfoHeaderSize, withAlpha);
      h.RedMask = masks.Red;
      h.GreenMask = masks.Green;
      h.BlueMask = masks.Blue;
      h.AlphaMask = masks.Alpha;
      // The colour table moves behind the masks, to byte 52 or 56.
      if (!inHeader) h.ColorTableOffset = kBmpInfoHeaderSize + 4 * maskCount;
    }
  } else {
    Fail("unsupported header size " + std::to_string(h.HeaderSize));
  }
  const bool bitFields = h.Compression == BI_BITFIELDS || h.Compression == BI_ALPHABITFIELDS_VALUE;
  // Plain 16-bit and 32-bit pixels get fixed masks, 5 or 8 bits per colour, so DecodeUncompressed
  // treats them like bit fields.
  if (!bitFields) {
    if (h.BitCount == 16) {
      h.RedMask = 0x7C00;
      h.GreenMask = 0x03E0;
      h.BlueMask = 0x001F;
    } else if (h.BitCount == 32) {
      h.RedMask = 0x00FF0000;
      h.GreenMask = 0x0000FF00;
      h.BlueMask = 0x000000FF;
    }
  }
  return h;
}

TArgbImage DecodeDib(std::span<const uint8_t> header, std::span<const uint8_t> bits, const TDibDecodeOptions& options) {
  const TDibHeader h = ReadDibHeader(header);
  if (h.Width <= 0 || h.Height == 0 || h.Height == INT32_MIN)
    Fail("size " + std::to_string(h.Width) + " x " + std::to_string(h.Height) + " is not a picture");
  // A negative height marks rows stored top down; its magnitude is the real height. INT32_MIN was
  // refused above because its magnitude does not fit an int.
  const int64_t height = h.Height < 0 ? -static_cast<int64_t>(h.Height) : h.Height;

  // The decoders rely on this table: DecodeUncompressed would leave an unlisted depth transparent,
  // and DecodeRle paints bottom-up only, so top-down run-length data is refused.
  const bool depthOk = [&] {
    switch (h.Compression) {
      case BI_RGB:
        return h.BitCount == 1 || h.BitCount == 4 || h.BitCount == 8 || h.BitCount == 16 || h.BitCount == 24 ||
               h.BitCount == 32;
      case BI_RLE8: return h.BitCount == 8 && !h.TopDown();
      case BI_RLE4: return h.BitCount == 4 && !h.TopDown();
      case BI_BITFIELDS:
      case BI_ALPHABITFIELDS_VALUE: return h.BitCount == 16 || h.BitCount == 32;
      default: return false;
    }
  }();
  if (!depthOk)
    Fail("unsupported format: " + std::to_string(h.BitCount) + " bits, compression " + std::to_string(h.Compression) +
         (h.TopDown() ? ", top-down" : ""));

  // Has to come before the products below, which count on sides that fit an int.
  CheckImageSize(h.Width, height, options.MaxPixels, "Bitmap");
  const bool rle = h.Compression == BI_RLE8 || h.Compression == BI_RLE4;
  if (rle) {
    // A run paints at most 255 pixels for 2 bytes; the escapes paint none
    // and leave the rest transparent. A picture far larger than its data
    // could paint is refused rather than allocated: it would be mostly holes.
    const uint64_t paintable = KRlePixelsPerByte * static_cast<uint64_t>(bits.size()) + KRleSlackPixels;
    // With 100 bytes the limit is 1024 * 100 + 65536 = 167936 pixels, so 400 x 400 passes and 500
    // x 500 is refused.
    if (static_cast<uint64_t>(h.Width) * static_cast<uint64_t>(height) > paintable)
      Fail("run-length picture of " + std::to_string(h.Width) + " x " + std::to_string(height) + " pixels from " +
           std::to_string(bits.size()) + " bytes of data");
  } else {
    // The last row may lack its padding; anything shorter is damaged. Checked
    // before allocating, so a false size costs nothing.
    const uint64_t stride = *DibRowStride(h.Width, h.BitCount);
    const uint64_t lastRow = (static_cast<uint64_t>(h.Width) * h.BitCount + 7) / 8;
    // Two rows of 3 pixels at 24 bits need 12 + 9 = 21 bytes, not 24.
    const uint64_t needed = stride * static_cast<uint64_t>(height - 1) + lastRow;
    if (bits.size() < needed)
      Fail("pixel data of " + std::to_string(bits.size()) + " bytes, " + std::to_string(needed) + " needed for " +
           std::to_string(h.Width) + " x " + std::to_string(height) + " at " + std::to_string(h.BitCount) + " bits");
  }
  TArgbImage image = MakeArgbImage(h.Width, height, options.MaxPixels, "Bitmap");
  const TPalette palette = ReadPalette(h, header);
  if (rle)
    DecodeRle(h, palette, bits, image);
  else
    DecodeUncompressed(h, palette, bits, options, image);
  return image;
}

std::optional<TArgbImage> TryDecodeDib(std::span<const uint8_t> header, std::span<const uint8_t> bits,
                                       const TDibDecodeOptions& options) noexcept {
  // A failed allocation also ends as an empty result. Anything thrown that is not a std::exception
  // would terminate the program, since the function is noexcept.
  try {
    return DecodeDib(header, bits, options);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace ixa
