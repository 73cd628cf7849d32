// A decoded raster picture: premultiplied 32-bit ARGB pixels (cairo's ARGB32,
// native endian), row after row from the top, no padding. Every picture
// decoder of the platform layer produces one; StretchArgbPixels draws it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/IxaErrors.h"

namespace ixa {

// Data that a picture decoder cannot read: unknown format, damaged or
// truncated data, or a size beyond what we agree to decode.
class EInvalidGraphic : public EIxaError {
 public:
  using EIxaError::EIxaError;
};

// Larger pictures are refused before anything is allocated for them.
constexpr int64_t KMaxImagePixels = 200'000'000;

struct TArgbImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;  // Width * Height

  bool Empty() const { return Width <= 0 || Height <= 0; }
  uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + x]; }
  uint32_t& At(int x, int y) { return Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + x]; }
};

// Checks the size against maxPixels (and against a positive, int-sized width
// and height) and gives an image of that size, every pixel transparent.
// what names the format in the error message.
TArgbImage MakeArgbImage(int64_t width, int64_t height, int64_t maxPixels, const char* what);
// Only the check of MakeArgbImage; raises the same error.
void CheckImageSize(int64_t width, int64_t height, int64_t maxPixels, const char* what);

// The size a picture of width x height pixels is decoded to when it is drawn
// into wantWidth x wantHeight pixels: never larger than the picture itself,
// each side on its own. A want of 0 (or less) on either side: the picture
// whole.
struct TArgbSize {
  int Width = 0;
  int Height = 0;
};
TArgbSize ReducedArgbSize(int width, int height, int wantWidth, int wantHeight);

// Takes a picture's rows as a decoder produces them and gives the picture,
// whole or reduced to a smaller size as the rows arrive (each pixel the mean
// of the picture's pixels it covers), so that a picture drawn small never
// needs the memory of its full size.
class TArgbRowSink {
 public:
  // width x height: the picture's own size, checked already; out: the size
  // wanted (ReducedArgbSize), allocated here.
  TArgbRowSink(int width, int height, TArgbSize out);
  const TArgbSize& Out() const { return FOut; }
  // Row y of the picture, width premultiplied pixels. Rows come top down;
  // some may be left out (an interlaced picture's passes).
  void Row(int y, const uint32_t* pixels);
  TArgbImage Finish();

 private:
  void FlushRow();
  int FWidth, FHeight;
  TArgbSize FOut;
  TArgbImage FImage;
  std::vector<int> FColumn;            // the output column of each column
  std::vector<uint32_t> FColumnCount;  // columns per output column
  std::vector<uint64_t> FSums;         // four channels per output column
  std::vector<bool> FFilled;           // output rows that got a row
  int FRow = -1;                       // the output row being summed
  uint32_t FRowsIn = 0;                // picture rows in it so far
};

constexpr uint32_t OpaqueArgb(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

// Straight (unassociated) alpha to the premultiplied form.
constexpr uint32_t PremultipliedArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  if (a == 255) return OpaqueArgb(r, g, b);
  auto mul = [a](uint8_t c) { return static_cast<uint32_t>((c * a + 127) / 255); };
  return (static_cast<uint32_t>(a) << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

constexpr uint8_t ArgbAlpha(uint32_t p) { return static_cast<uint8_t>(p >> 24); }
constexpr uint8_t ArgbRed(uint32_t p) { return static_cast<uint8_t>(p >> 16); }
constexpr uint8_t ArgbGreen(uint32_t p) { return static_cast<uint8_t>(p >> 8); }
constexpr uint8_t ArgbBlue(uint32_t p) { return static_cast<uint8_t>(p); }

}  // namespace ixa
