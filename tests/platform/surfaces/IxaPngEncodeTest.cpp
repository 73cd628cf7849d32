/*
 * Encodes pictures held as 32-bit ARGB pixels to PNG in memory and checks the bytes that come out.
 * Pixels go through EncodePng, whose sink appends chunks to a byte vector, and DecodePng turns
 * them back for comparison. Strides count pixels, and one wider than the picture leaves padding
 * that must not affect the result. Colour type and resolution are read straight from the file's
 * bytes, since equal pixels would not reveal them. The last test expects exceptions instead, from
 * a failing sink and from sizes the encoder refuses.
 */
#include "platform/surfaces/IxaPngEncode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/IxaErrors.h"
#include "platform/pictures/IxaArgbImage.h"
#include "platform/pictures/IxaImageDecoders.h"

namespace ixa {
namespace {

// Passes 0, 0 as the resolution, so pictures encoded through here carry no pHYs chunk.
std::vector<uint8_t> Encode(const std::vector<uint32_t>& pixels, int width, int height, int stride,
                            TIxaPngCompression compression = TIxaPngCompression::Fast) {
  std::vector<uint8_t> out;
  EncodePng(
      pixels.data(), width, height, stride,
      [&out](const uint8_t* data, size_t size) { out.insert(out.end(), data, data + size); }, 0, 0, compression);
  return out;
}

// 8 bytes of signature, 4 of length, 4 of tag, 8 of width and height and 1 of depth come before
// it: 25.
constexpr int kColourTypeOffset = 25;  // in IHDR, after signature, length, tag, size, depth

TEST(PngEncodeTest, PixelsComeBackAsTheyWereWhateverTheirAlpha) {
  // The colour types are PNG's own: 0 is grey, 2 is RGB and 6 is RGB with alpha. The padding value
  // 0xDEADBEEF is neither grey nor opaque, so an encoder that looked at it would choose the wrong
  // type.
  struct Case {
    const char* Name;
    std::vector<uint32_t> Pixels;  // 3 x 2, stride 4 (the fourth column is padding)
    int ColourType;
  } cases[] = {
      {"grey page", {0xFFFFFFFF, 0xFF000000, 0xFF7F7F7F, 0xDEADBEEF, 0xFF010101, 0xFFFEFEFE, 0xFFFFFFFF, 0}, 0},
      {"grey but for one channel of one pixel",
       {0xFFFFFFFF, 0xFF000000, 0xFF7F7F7F, 0xDEADBEEF, 0xFF010101, 0xFFFEFEFE, 0xFFFFFEFF, 0},
       2},
      {"opaque page", {0xFFFFFFFF, 0xFF000000, 0xFF123456, 0xDEADBEEF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0}, 2},
      {"translucent",
       {PremultipliedArgb(0x80, 0x20, 0x40, 0xFF), PremultipliedArgb(1, 255, 255, 255), 0, 0x12345678,
        PremultipliedArgb(0xFE, 0x01, 0x80, 0xFF), 0xFFFFFFFF, PremultipliedArgb(0x33, 0x99, 0x00, 0x66), 0},
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> png = Encode(c.Pixels, 3, 2, 4);
    ASSERT_GT(png.size(), static_cast<size_t>(kColourTypeOffset));
    EXPECT_EQ(png[kColourTypeOffset], c.ColourType);
    const TArgbImage back = DecodePng(png);
    ASSERT_EQ(back.Width, 3);
    ASSERT_EQ(back.Height, 2);
    // PNG stores colours not multiplied by alpha, so translucent pixels are divided on the way out
    // and multiplied again on the way in; exact equality requires the rounding of both steps to
    // cancel out.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(back.At(x, y), c.Pixels[y * 4 + x]) << x << "," << y;
  }
}

TEST(PngEncodeTest, AResolutionIsKeptInPhys) {
  const std::vector<uint32_t> pixels(4, 0xFFFFFFFF);
  // The pHYs chunk: its tag, pixels per unit across and down, the unit.
  auto phys = [](const std::vector<uint8_t>& png) -> std::vector<uint32_t> {
    const std::string bytes(png.begin(), png.end());
    const size_t at = bytes.find("pHYs");
    // The last byte read is the unit at at + 12, so 13 bytes must follow from the tag's start.
    if (at == std::string::npos || at + 13 > bytes.size()) return {};
    auto u32 = [&](size_t i) {
      return uint32_t{png[i]} << 24 | uint32_t{png[i + 1]} << 16 | uint32_t{png[i + 2]} << 8 | uint32_t{png[i + 3]};
    };
    return {u32(at + 4), u32(at + 8), png[at + 12]};
  };
  // pHYs counts pixels per metre, which is unit 1: 96 / 0.0254 = 3779.5 is rounded to 3780, and
  // 600 / 0.0254 to 23622.
  const struct {
    int DpiX, DpiY;
    std::vector<uint32_t> Phys;
  } cases[] = {
      {96, 96, {3780, 3780, 1}},
      {150, 150, {5906, 5906, 1}},
      {600, 300, {23622, 11811, 1}},
      {0, 0, {}},  // no resolution given: no chunk
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out;
    EncodePng(
        pixels.data(), 2, 2, 2, [&out](const uint8_t* data, size_t size) { out.insert(out.end(), data, data + size); },
        c.DpiX, c.DpiY);
    EXPECT_EQ(phys(out), c.Phys) << c.DpiX << "x" << c.DpiY;
    EXPECT_EQ(DecodePng(out).Width, 2);
  }
}

// A page-sized picture of text-like rows and a colour band, at every level:
// the same pixels come back, and a higher level is never larger.
TEST(PngEncodeTest, EveryCompressionLevelKeepsThePixels) {
  constexpr int kWidth = 300, kHeight = 200, kStride = 304;
  std::vector<uint32_t> pixels(static_cast<size_t>(kStride) * kHeight, 0xFFFFFFFF);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // At x = 3, y = 1 the sum 24 leaves 2 modulo 11, so the pixel is set to grey 3 * 1, or
      // 0xFF030303.
      if (y % 20 < 9 && (x * 7 + y * 3) % 11 < 4) pixels[y * kStride + x] = 0xFF000000 | 0x010101u * ((x * y) % 256);
      // The band overwrites the grey pattern in rows 151 to 199 and keeps the picture from being
      // encoded as grey.
      if (y > 150 && x < 100) pixels[y * kStride + x] = 0xFF000000 | (x << 16) | (y << 8) | 0x40;
    }
  size_t previous = SIZE_MAX;
  // The order matters: each size is compared with the one before it, and SIZE_MAX lets the first
  // pass.
  for (TIxaPngCompression c : {TIxaPngCompression::Fast, TIxaPngCompression::Small, TIxaPngCompression::Smallest}) {
    SCOPED_TRACE(static_cast<int>(c));
    const std::vector<uint8_t> png = Encode(pixels, kWidth, kHeight, kStride, c);
    EXPECT_LE(png.size(), previous);
    previous = png.size();
    const TArgbImage back = DecodePng(png);
    ASSERT_EQ(back.Width, kWidth);
    ASSERT_EQ(back.Height, kHeight);
    // Counting mismatches gives one failure message instead of up to 60000.
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) wrong += back.At(x, y) != pixels[y * kStride + x];
    EXPECT_EQ(wrong, 0);
  }
}

TEST(PngEncodeTest, FailuresReachTheCaller) {
  const std::vector<uint32_t> pixels(4, 0xFFFFFFFF);
  // The sink's own exception type must arrive unchanged, not wrapped in an EIxaError.
  EXPECT_THROW(EncodePng(pixels.data(), 2, 2, 2, [](const uint8_t*, size_t) { throw std::length_error("disk full"); }),
               std::length_error);
  EXPECT_THROW(Encode(pixels, 0, 2, 2), EIxaError);
  // A stride of 1 is shorter than the width of 2, so the rows would overlap.
  EXPECT_THROW(Encode(pixels, 2, 2, 1), EIxaError);
}

}  // namespace
}  // namespace ixa
