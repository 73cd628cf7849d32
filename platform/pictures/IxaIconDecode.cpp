#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/IxaEndian.h"
#include "platform/base/IxaGdiTypes.h"
#include "platform/pictures/IxaDibDecode.h"
#include "platform/pictures/IxaImageDecoders.h"

namespace ixa {

namespace {

struct TIconEntry {
  int Width;  // from the directory; 0 there means 256
  int Height;
  int BitCount;
  std::span<const uint8_t> Data;
};

// A DIB image of an icon: the header states twice the height (colour rows
// followed by the 1-bit AND mask rows); mask bits of 1 are transparent.
TArgbImage DecodeIconDib(std::span<const uint8_t> data, int64_t maxPixels) {
  TDibHeader h = ReadDibHeader(data);
  if (h.HeaderSize == 12 || h.Height <= 0) throw EInvalidGraphic("Icon: unsupported image header");
  const int32_t height = h.Height / 2 > 0 ? h.Height / 2 : h.Height;
  const uint64_t bitsAt = h.PackedBitsOffset();
  if (bitsAt > data.size()) throw EInvalidGraphic("Icon: colour table runs past the image data");
  // Decode the colour rows through a copy of the header with the real height.
  std::vector<uint8_t> header(data.begin(), data.begin() + static_cast<ptrdiff_t>(bitsAt));
  PutLE32(header.data() + 8, static_cast<uint32_t>(height));
  const std::span<const uint8_t> bits = data.subspan(static_cast<size_t>(bitsAt));
  TDibDecodeOptions options;
  options.AlphaIn32BitRgb = true;
  options.MaxPixels = maxPixels;
  TArgbImage image = DecodeDib(header, bits, options);

  const auto colourStride = DibRowStride(h.Width, h.BitCount);
  const auto maskStride = DibRowStride(h.Width, 1);
  if (!colourStride || !maskStride || h.Compression != BI_RGB) return image;
  const uint64_t colourBytes = *colourStride * static_cast<uint64_t>(height);
  // Icons with alpha of their own ignore the mask.
  if (h.BitCount == 32) {
    for (uint64_t i = 3; i < colourBytes && i < bits.size(); i += 4)
      if (bits[i] != 0) return image;
  }
  // Writers that leave out the mask give an opaque icon.
  if (bits.size() < colourBytes + *maskStride * static_cast<uint64_t>(height)) return image;
  const uint8_t* mask = bits.data() + colourBytes;
  for (int32_t r = 0; r < height; ++r) {
    const uint8_t* row = mask + *maskStride * static_cast<uint64_t>(r);
    const int y = height - 1 - r;
    for (int x = 0; x < image.Width; ++x)
      if ((row[x >> 3] >> (7 - (x & 7))) & 1) image.At(x, y) = 0;
  }
  return image;
}

}  // namespace

TArgbImage DecodeIcon(std::span<const uint8_t> data, int64_t maxPixels) {
  if (data.size() < 6) throw EInvalidGraphic("Icon: directory missing");
  const uint16_t type = GetLE16(data.data() + 2);
  const uint16_t count = GetLE16(data.data() + 4);
  if (GetLE16(data.data()) != 0 || (type != 1 && type != 2) || count == 0)
    throw EInvalidGraphic("Icon: not an icon directory");
  if (6 + 16ull * count > data.size())
    throw EInvalidGraphic("Icon: directory of " + std::to_string(count) + " entries runs past the end");

  std::vector<TIconEntry> entries;
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t* e = data.data() + 6 + 16 * i;
    const uint32_t size = GetLE32(e + 8);
    const uint32_t offset = GetLE32(e + 12);
    if (offset >= data.size() || size == 0) continue;
    // An image that claims more than the file holds gets what is there.
    const size_t available = std::min<size_t>(size, data.size() - offset);
    entries.push_back(
        {e[0] == 0 ? 256 : e[0], e[1] == 0 ? 256 : e[1], GetLE16(e + 6), data.subspan(offset, available)});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const TIconEntry& a, const TIconEntry& b) {
    const int64_t areaA = static_cast<int64_t>(a.Width) * a.Height, areaB = static_cast<int64_t>(b.Width) * b.Height;
    return areaA != areaB ? areaA > areaB : a.BitCount > b.BitCount;
  });
  // The best image that decodes; a damaged one gives way to the next few
  // (not to all: a directory of thousands of entries on one large damaged
  // image would otherwise decode it thousands of times).
  constexpr size_t KMaxAttempts = 4;
  if (entries.size() > KMaxAttempts) entries.resize(KMaxAttempts);
  std::string firstError = "Icon: no image in the directory";
  for (const TIconEntry& entry : entries) {
    try {
      return HasPngSignature(entry.Data) ? DecodePng(entry.Data, maxPixels) : DecodeIconDib(entry.Data, maxPixels);
    } catch (const EInvalidGraphic& e) {
      if (&entry == &entries.front()) firstError = std::string("Icon: ") + e.what();
    }
  }
  throw EInvalidGraphic(firstError);
}

}  // namespace ixa
