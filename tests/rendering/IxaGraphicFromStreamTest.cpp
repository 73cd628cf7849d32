// GraphicFromStream with the framework's own picture kinds, on files made in
// the test (BMP, PNG) and by ImageMagick (GIF, JPEG, icon).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dc/IxaGdi.h"
#include "platform/graphics/IxaPictures.h"
#include "rendering/IxaBitmapDrawing.h"
#include "rendering/IxaDrawingHelpers.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/SurfaceTestUtil.h"

namespace ixa {
namespace {

using test::StreamOf;
using test::WithGraphicHeader;

std::vector<uint8_t> RedSquarePng() {
  auto surface = test::RasterPage(96, 0.125, 0.125);  // 12 x 12
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(surface->Handle(), TRect{0, 0, 12, 12}, red);
  DeleteObject(red);
  surface->EndPage();
  std::vector<uint8_t> png;
  surface->WritePng([&](const uint8_t* data, size_t size) { png.insert(png.end(), data, data + size); });
  return png;
}

// A file converted by ImageMagick from a 12 x 12 red square; empty when the
// tool is missing.
std::vector<uint8_t> Converted(const std::string& extension) {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string base = "ixa-gfs-" + std::to_string(::getpid());
  const std::string out = (dir / (base + "." + extension)).string();
  const std::string command = "convert -size 12x12 xc:'#ff0000' '" + out + "' 2>/dev/null";
  std::vector<uint8_t> bytes;
  if (std::system(command.c_str()) == 0) {
    std::ifstream file(out, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  std::filesystem::remove(out);
  return bytes;
}

std::vector<uint8_t> RedSquareBmp() {
  test::TDibSpec f;
  f.Width = 12;
  f.Height = 12;
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) pixels.insert(pixels.end(), {0, 0, 255});
  return test::MakeBmp(f, {}, pixels);
}

template <class Kind>
void ExpectRedSquareOfKind(const std::vector<uint8_t>& bytes, const char* name) {
  SCOPED_TRACE(name);
  ASSERT_FALSE(bytes.empty());
  TMemoryStream stream = StreamOf(bytes);
  const std::unique_ptr<TGraphic> graphic = GraphicFromStream(stream);
  ASSERT_NE(graphic, nullptr);
  EXPECT_NE(dynamic_cast<Kind*>(graphic.get()), nullptr);
  EXPECT_EQ(graphic->Width(), 12);
  EXPECT_EQ(graphic->Height(), 12);
  auto surface = test::RasterPage(96);
  StretchDrawGraphicDC(surface->Handle(), TRect{10, 10, 34, 34}, *graphic);
  const uint32_t centre = test::RgbAt(*surface, 22, 22);
  EXPECT_GE((centre >> 16) & 0xFF, 0xF0u);
  EXPECT_LE(centre & 0xFFFF, 0x1010u);
  EXPECT_EQ(test::RgbAt(*surface, 40, 40), 0xFFFFFFu);
}

TEST(GraphicFromStreamKinds, BitmapAndPngMadeHere) {
  ExpectRedSquareOfKind<TBitmap>(RedSquareBmp(), "bmp");
  ExpectRedSquareOfKind<TPngImage>(RedSquarePng(), "png");
  ExpectRedSquareOfKind<TPngImage>(WithGraphicHeader(RedSquarePng()), "png after the graphic header");
  ExpectRedSquareOfKind<TBitmap>(WithGraphicHeader(RedSquareBmp()), "bmp after the graphic header");
}

TEST(GraphicFromStreamKinds, FilesOfCommonTools) {
  if (std::system("command -v convert >/dev/null") != 0) GTEST_SKIP() << "ImageMagick not installed";
  ExpectRedSquareOfKind<TGIFImage>(Converted("gif"), "gif");
  ExpectRedSquareOfKind<TJPEGImage>(Converted("jpg"), "jpeg");
  ExpectRedSquareOfKind<TIcon>(Converted("ico"), "icon");
  ExpectRedSquareOfKind<TBitmap>(Converted("bmp"), "bmp of ImageMagick");
}

TEST(GraphicFromStreamKinds, UnreadableDataGivesNone) {
  const std::vector<std::vector<uint8_t>> cases = {
      {},
      {'B', 'M', 1, 2, 3},
      std::vector<uint8_t>(200, 0),
      std::vector<uint8_t>(5000, 0xFF),
      [] {
        auto png = RedSquarePng();
        png.resize(png.size() / 2);
        return png;
      }(),
  };
  for (const auto& bytes : cases) {
    TMemoryStream stream = StreamOf(bytes);
    EXPECT_EQ(GraphicFromStream(stream), nullptr) << bytes.size() << " bytes";
  }
}

// A blue square of the given side, a picture of its own for each side.
std::vector<uint8_t> BlueSquareBmp(int side) {
  test::TDibSpec f;
  f.Width = side;
  f.Height = side;
  std::vector<uint8_t> pixels;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) pixels.insert(pixels.end(), {255, 0, 0});
    while (pixels.size() % 4) pixels.push_back(0);
  }
  return test::MakeBmp(f, {}, pixels);
}

// The same bytes, wherever they are held, give the graphic made the first
// time; other bytes, or other picture limits, give a graphic of their own.
TEST(SharedGraphicFromBytes, SameBytesGiveTheGraphicMadeBefore) {
  const std::vector<uint8_t> png = RedSquarePng();
  const std::shared_ptr<const TGraphic> first = SharedGraphicFromBytes(png);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(dynamic_cast<const TPngImage*>(first.get()), nullptr);
  EXPECT_EQ(first->Width(), 12);

  const std::vector<uint8_t> copy = png;
  EXPECT_EQ(SharedGraphicFromBytes(copy), first);
  EXPECT_EQ(SharedGraphicFromBytes(WithGraphicHeader(png)), SharedGraphicFromBytes(WithGraphicHeader(png)));
  EXPECT_NE(SharedGraphicFromBytes(WithGraphicHeader(png)), first);

  // One byte of the image data changed, the length kept: another picture
  // (or none), never the one kept.
  std::vector<uint8_t> changed = png;
  changed[changed.size() - 20] ^= 0x01;
  EXPECT_NE(SharedGraphicFromBytes(changed), first);

  const TPictureLimits kept = PictureLimits();
  PictureLimits().WholeUpTo = 10;  // the 12 x 12 square now waits until drawn
  const std::shared_ptr<const TGraphic> underOtherLimits = SharedGraphicFromBytes(png);
  PictureLimits() = kept;
  ASSERT_NE(underOtherLimits, nullptr);
  EXPECT_NE(underOtherLimits, first);
  EXPECT_TRUE(dynamic_cast<const TRasterGraphic&>(*underOtherLimits).Image().Empty());
  EXPECT_EQ(SharedGraphicFromBytes(png), first);
}

TEST(SharedGraphicFromBytes, UnreadableDataGivesNoneEveryTime) {
  std::vector<uint8_t> half = RedSquarePng();
  half.resize(half.size() / 2);
  for (const auto& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>(200, 0), half}) {
    EXPECT_EQ(SharedGraphicFromBytes(bytes), nullptr) << bytes.size() << " bytes";
    EXPECT_EQ(SharedGraphicFromBytes(bytes), nullptr) << bytes.size() << " bytes, again";
  }
}

// The kept graphics are bounded: once more pictures than kKeptPictures went
// by, the first is made anew.
TEST(SharedGraphicFromBytes, KeepsOnlyTheLastFew) {
  const std::vector<uint8_t> firstBytes = BlueSquareBmp(1);
  const std::shared_ptr<const TGraphic> first = SharedGraphicFromBytes(firstBytes);
  ASSERT_NE(first, nullptr);
  for (int side = 2; side <= int(kKeptPictures); ++side) ASSERT_NE(SharedGraphicFromBytes(BlueSquareBmp(side)), nullptr);
  EXPECT_EQ(SharedGraphicFromBytes(firstBytes), first);  // used again: now the most recent
  // One more picture puts out the least recently used, not the first.
  ASSERT_NE(SharedGraphicFromBytes(BlueSquareBmp(int(kKeptPictures) + 1)), nullptr);
  EXPECT_EQ(SharedGraphicFromBytes(firstBytes), first);
  for (int side = 100; side < 100 + int(kKeptPictures); ++side)
    ASSERT_NE(SharedGraphicFromBytes(BlueSquareBmp(side)), nullptr);
  const std::shared_ptr<const TGraphic> again = SharedGraphicFromBytes(firstBytes);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, first);
}

// A kept graphic draws the same on each page it is drawn on, also after the
// page it was first drawn on is gone.
TEST(SharedGraphicFromBytes, DrawsOnEveryPage) {
  const std::shared_ptr<const TGraphic> graphic = SharedGraphicFromBytes(RedSquarePng());
  ASSERT_NE(graphic, nullptr);
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    auto surface = test::RasterPage(96);
    StretchDrawGraphicDC(surface->Handle(), TRect{10 + page, 10, 34 + page, 34}, *graphic);
    const uint32_t centre = test::RgbAt(*surface, 22 + page, 22);
    EXPECT_GE((centre >> 16) & 0xFF, 0xF0u);
    EXPECT_LE(centre & 0xFFFF, 0x1010u);
    EXPECT_EQ(test::RgbAt(*surface, 40 + page, 40), 0xFFFFFFu);
  }
}

}  // namespace
}  // namespace ixa
