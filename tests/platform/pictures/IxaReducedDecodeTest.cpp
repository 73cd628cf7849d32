// Pictures decoded reduced to the size they are drawn: the same as the whole
// picture reduced by the mean of the pixels each target pixel covers (within
// what an interlaced PNG's last pass and JPEG's scaled decoding change), and
// the whole picture when the size asked for is not smaller.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/pictures/IxaImageDecoders.h"
#include "tests/support/PictureWriters.h"

namespace ixa {
namespace {

using namespace test;

// The whole picture reduced here, independently of TArgbRowSink: each target
// pixel the rounded mean of the source pixels whose cell it is.
TArgbImage BoxReduced(const TArgbImage& whole, int width, int height) {
  TArgbImage out;
  out.Width = width;
  out.Height = height;
  out.Pixels.resize(size_t(width) * size_t(height));
  std::vector<uint64_t> sums(size_t(width) * size_t(height) * 5, 0);
  for (int y = 0; y < whole.Height; ++y)
    for (int x = 0; x < whole.Width; ++x) {
      const size_t cell = (size_t(int64_t(y) * height / whole.Height) * width + size_t(int64_t(x) * width / whole.Width));
      const uint32_t p = whole.At(x, y);
      for (int c = 0; c < 4; ++c) sums[cell * 5 + c] += (p >> (8 * c)) & 0xFF;
      ++sums[cell * 5 + 4];
    }
  for (size_t i = 0; i < out.Pixels.size(); ++i) {
    const uint64_t n = sums[i * 5 + 4];
    uint32_t v = 0;
    for (int c = 0; c < 4; ++c) v |= uint32_t((sums[i * 5 + c] + n / 2) / n) << (8 * c);
    out.Pixels[i] = v;
  }
  return out;
}

int LargestChannelDifference(const TArgbImage& a, const TArgbImage& b) {
  int worst = 0;
  for (size_t i = 0; i < a.Pixels.size(); ++i)
    for (int c = 0; c < 4; ++c)
      worst = std::max(worst, std::abs(int((a.Pixels[i] >> (8 * c)) & 0xFF) - int((b.Pixels[i] >> (8 * c)) & 0xFF)));
  return worst;
}

// Smooth content: what interlacing and scaled decoding leave out differs
// little from what they keep.
uint8_t Smooth(int x, int y, int w, int h, int k) {
  return static_cast<uint8_t>(40 + x * 120 / w + y * 60 / h + k * 10);
}

TBytes RgbaPng(int w, int h, bool interlaced) {
  TPngSpec s;
  s.Width = w;
  s.Height = h;
  s.ColorType = PNG_COLOR_TYPE_RGBA;
  s.Interlaced = interlaced;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 4; ++k) s.Samples.push_back(k == 3 ? (x < w / 3 ? 128 : 255) : Smooth(x, y, w, h, k));
  return WritePng(s);
}

TBytes Jpeg(int w, int h, int components) {
  TJpegSpec s;
  s.Width = w;
  s.Height = h;
  s.Components = components;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < components; ++k) s.Samples.push_back(Smooth(x, y, w, h, k));
  return WriteJpeg(s);
}

struct TCase {
  std::string Name;
  std::function<TBytes()> Make;
  std::function<TArgbImage(std::span<const uint8_t>, TArgbSize)> Decode;
  TArgbSize Want;
  TArgbSize Expected;  // the size decoded to
  int Tolerance;       // per channel against the whole picture reduced
};

TArgbImage Png(std::span<const uint8_t> d, TArgbSize want) { return DecodePng(d, KMaxImagePixels, want); }
TArgbImage Jpg(std::span<const uint8_t> d, TArgbSize want) { return DecodeJpeg(d, KMaxImagePixels, want); }

TEST(ReducedDecode, EqualsTheWholePictureReduced) {
  const std::vector<TCase> cases = {
      {"png", [] { return RgbaPng(301, 203, false); }, Png, {75, 50}, {75, 50}, 1},
      {"png to one pixel", [] { return RgbaPng(301, 203, false); }, Png, {1, 1}, {1, 1}, 1},
      {"png one side only", [] { return RgbaPng(301, 203, false); }, Png, {100, 400}, {100, 203}, 1},
      {"png interlaced", [] { return RgbaPng(301, 203, true); }, Png, {75, 50}, {75, 50}, 4},
      {"png interlaced, little", [] { return RgbaPng(301, 203, true); }, Png, {300, 200}, {300, 101}, 4},
      {"jpeg grey", [] { return Jpeg(640, 480, 1); }, Jpg, {70, 50}, {70, 50}, 6},
      {"jpeg colour", [] { return Jpeg(640, 480, 3); }, Jpg, {200, 150}, {200, 150}, 6},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TBytes data = c.Make();
    const TArgbImage whole = c.Decode(data, {});
    const TArgbImage reduced = c.Decode(data, c.Want);
    ASSERT_EQ(reduced.Width, c.Expected.Width);
    ASSERT_EQ(reduced.Height, c.Expected.Height);
    EXPECT_LE(LargestChannelDifference(reduced, BoxReduced(whole, reduced.Width, reduced.Height)), c.Tolerance);
  }
}

TEST(ReducedDecode, NotSmallerIsThePictureWhole) {
  for (const bool interlaced : {false, true}) {
    const TBytes png = RgbaPng(64, 48, interlaced);
    for (const TArgbSize want : {TArgbSize{64, 48}, TArgbSize{1000, 1000}, TArgbSize{}}) {
      const TArgbImage whole = DecodePng(png);
      const TArgbImage asked = DecodePng(png, KMaxImagePixels, want);
      EXPECT_EQ(asked.Pixels, whole.Pixels);
    }
  }
  const TBytes jpeg = Jpeg(64, 48, 3);
  EXPECT_EQ(DecodeJpeg(jpeg, KMaxImagePixels, {64, 48}).Pixels, DecodeJpeg(jpeg).Pixels);
}

TEST(ReducedDecode, SizesAreReadFromTheHeaderAndChecked) {
  EXPECT_EQ(PngSize(RgbaPng(301, 203, false)).Width, 301);
  EXPECT_EQ(JpegSize(Jpeg(64, 48, 1)).Height, 48);
  const TBytes junk = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0};
  EXPECT_THROW(PngSize(junk), EInvalidGraphic);
  EXPECT_THROW(JpegSize(TBytes{0xFF, 0xD8, 0xFF}), EInvalidGraphic);
  // What the reduced picture may take is checked after the reduction.
  EXPECT_THROW(DecodePng(RgbaPng(301, 203, false), 100, {75, 50}), EInvalidGraphic);
  EXPECT_EQ(DecodePng(RgbaPng(301, 203, false), 75 * 50, {75, 50}).Width, 75);
}

}  // namespace
}  // namespace ixa
