#include "platform/surfaces/IxaPngEncode.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/base/IxaErrors.h"
#include "platform/pictures/IxaArgbImage.h"
#include "platform/pictures/IxaImageDecoders.h"

namespace ixa {
namespace {

std::vector<uint8_t> Encode(const std::vector<uint32_t>& pixels, int width, int height, int stride) {
  std::vector<uint8_t> out;
  EncodePng(pixels.data(), width, height, stride,
            [&out](const uint8_t* data, size_t size) { out.insert(out.end(), data, data + size); });
  return out;
}

constexpr int kColourTypeOffset = 25;  // in IHDR, after signature, length, tag, size, depth

TEST(PngEncodeTest, PixelsComeBackAsTheyWereWhateverTheirAlpha) {
  struct Case {
    const char* Name;
    std::vector<uint32_t> Pixels;  // 3 x 2, stride 4 (the fourth column is padding)
    int ColourType;
  } cases[] = {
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
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(back.At(x, y), c.Pixels[y * 4 + x]) << x << "," << y;
  }
}

TEST(PngEncodeTest, FailuresReachTheCaller) {
  const std::vector<uint32_t> pixels(4, 0xFFFFFFFF);
  EXPECT_THROW(EncodePng(pixels.data(), 2, 2, 2, [](const uint8_t*, size_t) { throw std::length_error("disk full"); }),
               std::length_error);
  EXPECT_THROW(Encode(pixels, 0, 2, 2), EIxaError);
  EXPECT_THROW(Encode(pixels, 2, 2, 1), EIxaError);
}

}  // namespace
}  // namespace ixa
