#include "platform/surfaces/IxaPngEncode.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "platform/base/IxaErrors.h"

namespace ixa {
namespace {

// The chunks are written here and the image data deflated with libdeflate,
// which compresses a page about as small as zlib's fastest level in a
// fraction of its time (see the choice of levels below); libpng's writer
// would tie us to zlib.

enum TColourType : uint8_t { ctGrey = 0, ctRgb = 2, ctRgba = 6 };

// libdeflate levels. Measured on text pages and on the sample report at 96
// and 150 dpi with the "up" filter: level 2 is the fastest level that writes
// files no larger than zlib's level 1 did (a tenth smaller in colour, far
// smaller in grey); 6 saves another few per cent at twice the time; 12 is the
// smallest libdeflate writes, at many times the time.
int DeflateLevel(TIxaPngCompression c) {
  switch (c) {
    case TIxaPngCompression::Small: return 6;
    case TIxaPngCompression::Smallest: return 12;
    case TIxaPngCompression::Fast: break;
  }
  return 2;
}

// Image data goes out in chunks of at most this size, as other writers do.
constexpr size_t kMaxIdat = 1 << 20;

struct TCompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

class TChunkWriter {
 public:
  explicit TChunkWriter(const TByteSink& sink) : FSink(sink) {}
  void Signature() {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    FSink(kSignature, sizeof kSignature);
  }
  void Chunk(const char (&type)[5], const uint8_t* data, size_t size) {
    uint8_t head[8];
    Put32(head, static_cast<uint32_t>(size));
    std::copy(type, type + 4, head + 4);
    uint32_t crc = libdeflate_crc32(0, head + 4, 4);
    if (size > 0) crc = libdeflate_crc32(crc, data, size);
    uint8_t tail[4];
    Put32(tail, crc);
    FSink(head, sizeof head);
    if (size > 0) FSink(data, size);
    FSink(tail, sizeof tail);
  }
  static void Put32(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
  }

 private:
  const TByteSink& FSink;
};

TColourType ColourTypeOf(const uint32_t* pixels, int width, int height, int stride) {
  bool grey = true;
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = row[x];
      if ((p >> 24) != 0xFF) return ctRgba;
      grey = grey && ((p >> 16) & 0xFF) == (p & 0xFF) && ((p >> 8) & 0xFF) == (p & 0xFF);
    }
  }
  return grey ? ctGrey : ctRgb;
}

// One row as the PNG holds it, alpha divided out.
void UnpackRow(const uint32_t* in, int width, TColourType type, uint8_t* out) {
  for (int x = 0; x < width; ++x) {
    const uint32_t p = in[x];
    if (type == ctGrey) {
      *out++ = static_cast<uint8_t>(p);
      continue;
    }
    const uint32_t a = p >> 24;
    uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (type == ctRgba && a != 0xFF && a != 0) {
      r = (r * 255 + a / 2) / a;
      g = (g * 255 + a / 2) / a;
      b = (b * 255 + a / 2) / a;
    }
    *out++ = static_cast<uint8_t>(r);
    *out++ = static_cast<uint8_t>(g);
    *out++ = static_cast<uint8_t>(b);
    if (type == ctRgba) *out++ = static_cast<uint8_t>(a);
  }
}

}  // namespace

void EncodePng(const uint32_t* pixels, int width, int height, int stridePixels, const TByteSink& sink, int dpiX,
               int dpiY, TIxaPngCompression compression) {
  if (width < 1 || height < 1 || stridePixels < width) throw EIxaError("Could not write the PNG image: no pixels");
  const TColourType type = ColourTypeOf(pixels, width, height, stridePixels);
  const size_t channels = type == ctGrey ? 1 : type == ctRgb ? 3 : 4;
  const size_t rowBytes = static_cast<size_t>(width) * channels;
  const size_t filteredSize = (rowBytes + 1) * static_cast<size_t>(height);

  // Pages are mostly paper, where the row above predicts nearly every row:
  // every row carries the "up" filter.
  auto filtered = std::make_unique_for_overwrite<uint8_t[]>(filteredSize);
  auto rows = std::make_unique<uint8_t[]>(2 * rowBytes);  // the row above starts as zeros
  uint8_t* above = rows.get();
  uint8_t* current = rows.get() + rowBytes;
  for (int y = 0; y < height; ++y) {
    UnpackRow(pixels + static_cast<size_t>(y) * stridePixels, width, type, current);
    uint8_t* out = filtered.get() + static_cast<size_t>(y) * (rowBytes + 1);
    *out++ = 2;
    for (size_t i = 0; i < rowBytes; ++i) out[i] = static_cast<uint8_t>(current[i] - above[i]);
    std::swap(above, current);
  }

  std::unique_ptr<libdeflate_compressor, TCompressorFree> compressor(
      libdeflate_alloc_compressor(DeflateLevel(compression)));
  if (!compressor) throw EOutOfResources("Not enough memory to write a PNG image");
  // A page deflates to a small part of its pixels; the whole bound is
  // reserved only when a first, smaller buffer does not hold it.
  size_t capacity = std::min(filteredSize / 4 + 4096, libdeflate_zlib_compress_bound(compressor.get(), filteredSize));
  auto packed = std::make_unique_for_overwrite<uint8_t[]>(capacity);
  size_t packedSize = libdeflate_zlib_compress(compressor.get(), filtered.get(), filteredSize, packed.get(), capacity);
  if (packedSize == 0) {
    capacity = libdeflate_zlib_compress_bound(compressor.get(), filteredSize);
    packed = std::make_unique_for_overwrite<uint8_t[]>(capacity);
    packedSize = libdeflate_zlib_compress(compressor.get(), filtered.get(), filteredSize, packed.get(), capacity);
    if (packedSize == 0) throw EIxaError("Could not write the PNG image: the image data could not be compressed");
  }
  filtered.reset();

  TChunkWriter out(sink);
  out.Signature();
  uint8_t header[13];
  TChunkWriter::Put32(header, static_cast<uint32_t>(width));
  TChunkWriter::Put32(header + 4, static_cast<uint32_t>(height));
  header[8] = 8;  // bits per channel
  header[9] = type;
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filters
  header[12] = 0;  // not interlaced
  out.Chunk("IHDR", header, sizeof header);
  if (dpiX > 0 && dpiY > 0) {
    uint8_t density[9];
    TChunkWriter::Put32(density, static_cast<uint32_t>(std::lround(dpiX / 0.0254)));
    TChunkWriter::Put32(density + 4, static_cast<uint32_t>(std::lround(dpiY / 0.0254)));
    density[8] = 1;  // pixels per metre
    out.Chunk("pHYs", density, sizeof density);
  }
  for (size_t at = 0; at < packedSize; at += kMaxIdat)
    out.Chunk("IDAT", packed.get() + at, std::min(kMaxIdat, packedSize - at));
  out.Chunk("IEND", nullptr, 0);
}

}  // namespace ixa
