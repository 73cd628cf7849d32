/*
 * Checks that pictures read from streams draw the right pixels and that broken input is handled in
 * a defined way. Sample files are built in memory, loaded through a stream, drawn on a new surface
 * and read back pixel by pixel. Raster formats share parameterised tests that compare the drawing
 * with the decoded image over white paper. Metafiles are put together record by record after a
 * common start that selects a brush and a null pen, so plain boxes show the effect of mapping,
 * clipping and object records; a recording surface shows the calls instead. Bad headers must
 * raise, while bad records must leave earlier boxes drawn.
 */
#include "platform/graphics/IxaPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/IxaMath.h"
#include "platform/dc/IxaGdi.h"
#include "platform/streams/IxaStream.h"
#include "platform/surfaces/IxaSurface.h"
#include "tests/support/MetafileWriter.h"
#include "tests/support/PictureWriters.h"
#include "tests/support/SurfaceTestUtil.h"

namespace ixa {
namespace {

using namespace test;

// A premultiplied pixel over white paper.
uint32_t OverWhite(uint32_t p) {
  // With premultiplied colour the blend is v + (255 - a) in each channel. Half-transparent green,
  // 0x80008000, gives 127, 255, 127, that is 0x7FFF7F. No channel may exceed its alpha, or the sum
  // would pass 255 and spill into the next channel.
  const uint32_t a = ArgbAlpha(p);
  auto c = [&](uint8_t v) { return static_cast<uint32_t>(v + (255 - a)); };
  return (c(ArgbRed(p)) << 16) | (c(ArgbGreen(p)) << 8) | c(ArgbBlue(p));
}

// Compares red, green and blue one by one, so a small difference in a high channel is not taken
// for a huge one. The top byte is ignored, and a difference equal to the tolerance still passes.
bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

// --- Raster pictures: loaded through the stream, drawn 1:1, compared with
// their decoded pixels over the white page.

struct TPictureCase {
  const char* Name;
  // A factory, so that each test starts with a picture that has loaded nothing yet.
  std::function<std::unique_ptr<TRasterGraphic>()> Make;
  std::function<TBytes()> File;
  // Largest difference allowed per colour channel, in levels of 255.
  int Tolerance;
};

// The 108-byte header has room for an alpha mask, and compression 3 (BI_BITFIELDS) is what makes
// the four masks count. The pixels cover opaque, half-transparent, fully transparent and
// quarter-opaque cases.
TBytes SampleBmp() {
  TDibSpec s;
  s.HeaderSize = 108;
  s.Width = 3;
  s.Height = 2;
  s.BitCount = 32;
  s.Compression = 3;
  s.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  return MakeBmpFile(
      MakeDibHeader(s),
      MakeDibRows({{0xFFFF0000, 0x8000FF00, 0x00000000}, {0xFF0000FF, 0xFF000000, 0x40FFFFFF}}, 32, false));
}

// Four bytes a pixel, red, green, blue, alpha: 3 * 2 * 4 = 24 samples. PNG stores colours not
// multiplied by alpha, so the decoder has to premultiply the green at alpha 128 and the last pixel
// at 64 before they match OverWhite.
TBytes SamplePng() {
  TPngSpec s;
  s.Width = 3;
  s.Height = 2;
  s.ColorType = PNG_COLOR_TYPE_RGBA;
  s.Samples = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 0, 0, 0, 0, 255, 255, 9, 9, 9, 255, 200, 100, 50, 64};
  return WritePng(s);
}

TBytes SampleGif() {
  TGifSpec s;
  s.ScreenWidth = s.Width = 3;
  s.ScreenHeight = s.Height = 2;
  s.Colours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {1, 2, 3}};
  // Index 3 is used once, at the top right pixel. Its palette colour (1, 2, 3) must not show
  // there, as the index stands for transparency.
  s.Transparent = 3;
  s.Indexes = {0, 1, 3, 2, 0, 1};
  return WriteGif(s);
}

TBytes SampleJpeg() {
  TJpegSpec s;
  s.Width = s.Height = 16;
  s.Components = 3;
  // 16 * 16 = 256 pixels of one colour, so there are no edges for the lossy coding to smear.
  for (int i = 0; i < 256; ++i) s.Samples.insert(s.Samples.end(), {30, 160, 220});
  return WriteJpeg(s);
}

TBytes SampleIcon() {
  TDibSpec dibShape;
  dibShape.Width = 2;
  // Twice the icon's height of 2: the height in an icon's bitmap header counts the colour rows and
  // the mask rows together.
  dibShape.Height = 4;
  dibShape.BitCount = 24;
  TBytes dib = MakeDibHeader(dibShape);
  AppendBytes(dib, MakeDibRows({{0xFF0000, 0x00FF00}, {0x0000FF, 0x102030}}, 24, false));
  // The one-bit mask follows the colour rows. A 1 makes its pixel transparent, so each row here
  // has one visible and one transparent pixel.
  AppendBytes(dib, MakeDibRows({{0, 1}, {1, 0}}, 1, false));
  TBytes b;
  // The directory header: a reserved word, type 1 for icon, and a count of one image. The 16-byte
  // entry for that image follows, starting with its width and height in one byte each.
  Append16(b, 0);
  Append16(b, 1);
  Append16(b, 1);
  b.insert(b.end(), {2, 2, 0, 0});
  Append16(b, 1);
  Append16(b, 24);
  Append32(b, static_cast<uint32_t>(dib.size()));
  // Where the image data starts: 6 bytes of directory header plus one 16-byte entry make 22. A
  // second entry would move it to 38.
  Append32(b, 22);
  AppendBytes(b, dib);
  return b;
}

class RasterPictures : public ::testing::TestWithParam<TPictureCase> {};

TEST_P(RasterPictures, DrawTheirDecodedPixelsWithTransparency) {
  const TPictureCase& c = GetParam();
  auto picture = c.Make();
  TMemoryStream stream = StreamOf(c.File());
  picture->LoadFromStream(stream);
  ASSERT_FALSE(picture->Empty());
  const TArgbImage& image = picture->Image();
  EXPECT_EQ(picture->Width(), image.Width);
  EXPECT_EQ(picture->Height(), image.Height);
  auto surface = DisplayRaster();
  // Drawn away from the corner, with different offsets across and down, so that a lost or swapped
  // offset shows up as a mismatch.
  picture->Draw(surface->Handle(), {5, 7, 5 + image.Width, 7 + image.Height});
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x)
      EXPECT_TRUE(Near(RgbAt(*surface, 5 + x, 7 + y), OverWhite(image.At(x, y)), c.Tolerance))
          << x << "," << y << std::hex << " drawn " << RgbAt(*surface, 5 + x, 7 + y) << " decoded " << image.At(x, y);
  // The pixels just left and right of the first row must still be paper; the right edge of the
  // rectangle is exclusive.
  EXPECT_EQ(RgbAt(*surface, 4, 7), 0xFFFFFFu);
  EXPECT_EQ(RgbAt(*surface, 5 + image.Width, 7), 0xFFFFFFu);
}

TEST_P(RasterPictures, StretchToTwiceTheSize) {
  const TPictureCase& c = GetParam();
  auto picture = c.Make();
  TMemoryStream stream = StreamOf(c.File());
  picture->LoadFromStream(stream);
  const TArgbImage& image = picture->Image();
  auto surface = DisplayRaster();
  // Source pixel (0, 0) covers 0..1 both ways, so (1, 1) lies in its block, and the last pixel of
  // the target lies in the block of the last source pixel. Scaling is allowed two levels more than
  // the 1:1 draw.
  picture->Draw(surface->Handle(), {0, 0, 2 * image.Width, 2 * image.Height});
  // The centre of each doubled pixel block carries the pixel.
  EXPECT_TRUE(Near(RgbAt(*surface, 1, 1), OverWhite(image.At(0, 0)), c.Tolerance + 2));
  EXPECT_TRUE(Near(RgbAt(*surface, 2 * image.Width - 1, 2 * image.Height - 1),
                   OverWhite(image.At(image.Width - 1, image.Height - 1)), c.Tolerance + 2));
}

// The last argument turns each case's name into the test's suffix, which GoogleTest requires to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    All, RasterPictures,
    ::testing::Values(TPictureCase{"Bitmap", [] { return std::make_unique<TBitmap>(); }, SampleBmp, 1},
                      TPictureCase{"Png", [] { return std::make_unique<TPngImage>(); }, SamplePng, 1},
                      TPictureCase{"Gif", [] { return std::make_unique<TGIFImage>(); }, SampleGif, 1},
                      TPictureCase{"Jpeg", [] { return std::make_unique<TJPEGImage>(); }, SampleJpeg, 1},
                      TPictureCase{"Icon", [] { return std::make_unique<TIcon>(); }, SampleIcon, 1}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

TEST(Pictures, KnownPixelsOfTheSamplesSurviveTheDraw) {
  // Against fixed values, not only against the decoder: the transparent
  // corner shows the paper, the half-transparent pixel is blended.
  TPngImage png;
  TMemoryStream stream = StreamOf(SamplePng());
  png.LoadFromStream(stream);
  auto surface = DisplayRaster();
  png.Draw(surface->Handle(), {0, 0, 3, 2});
  EXPECT_EQ(RgbAt(*surface, 0, 0), 0xFF0000u);
  EXPECT_EQ(RgbAt(*surface, 2, 0), 0xFFFFFFu);
  // Alpha 128 leaves 255 - 128 = 127 of the white paper, so red and blue become 0x7F while green
  // stays full.
  EXPECT_TRUE(Near(RgbAt(*surface, 1, 0), 0x7FFF7F, 2)) << std::hex << RgbAt(*surface, 1, 0);
  EXPECT_EQ(RgbAt(*surface, 0, 1), 0x0000FFu);
}

TEST(Pictures, LoadFailureRaisesAndLeavesThePictureEmpty) {
  const TBytes garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
  std::vector<std::unique_ptr<TGraphic>> graphics;
  graphics.push_back(std::make_unique<TBitmap>());
  graphics.push_back(std::make_unique<TIcon>());
  graphics.push_back(std::make_unique<TPngImage>());
  graphics.push_back(std::make_unique<TGIFImage>());
  graphics.push_back(std::make_unique<TJPEGImage>());
  graphics.push_back(std::make_unique<TMetafile>());
  for (auto& g : graphics) {
    TMemoryStream stream = StreamOf(garbage);
    EXPECT_THROW(g->LoadFromStream(stream), EInvalidGraphic);
    EXPECT_TRUE(g->Empty());
    // A stream with no bytes at all must raise too. EXPECT_THROW also accepts classes derived from
    // the one named, so this asks for any error of the EIxaError family.
    TMemoryStream empty;
    EXPECT_THROW(g->LoadFromStream(empty), EIxaError);
  }
  // A picture that loaded once and then fails forgets the old pixels.
  TPngImage png;
  TMemoryStream good = StreamOf(SamplePng());
  png.LoadFromStream(good);
  TMemoryStream bad = StreamOf(garbage);
  EXPECT_THROW(png.LoadFromStream(bad), EInvalidGraphic);
  EXPECT_TRUE(png.Empty());
}

TEST(Pictures, LoadReadsFromTheStreamPosition) {
  TBytes bytes = {1, 2, 3, 4, 5};
  AppendBytes(bytes, SampleBmp());
  TMemoryStream stream = StreamOf(bytes);
  // Skips the five stray bytes in front. Reading from the start of the stream would find them
  // where the bitmap's signature should be.
  stream.SetPosition(5);
  TBitmap bitmap;
  bitmap.LoadFromStream(stream);
  EXPECT_EQ(bitmap.Width(), 3);
  EXPECT_EQ(stream.Position(), stream.Size());
}

// --- Metafiles

enum : uint32_t {
  // Type numbers that open each record of an enhanced metafile. The file format fixes them, so
  // they cannot be renumbered.
  EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10,
  EMR_SETVIEWPORTEXTEX = 11,
  EMR_SETMAPMODE = 17,
  EMR_SETTEXTCOLOR = 24,
  EMR_EXCLUDECLIPRECT = 29,
  EMR_INTERSECTCLIPRECT = 30,
  EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34,
  EMR_SETWORLDTRANSFORM = 35,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_EXTSELECTCLIPRGN = 75,
  EMR_STRETCHDIBITS = 81,
  EMR_EXTTEXTOUTW = 84,
  EMR_POLYGON16 = 86,
};
// In a select record the top bit marks a stock object; without it the number is a slot in the
// metafile's own object table.
constexpr uint32_t KStock = 0x80000000u;
constexpr uint32_t KNullPen = KStock | NULL_PEN;

// Records are made of 32-bit words, so a float travels as its bit pattern: F(1) is 0x3F800000, not
// 1.
uint32_t F(float v) { return std::bit_cast<uint32_t>(v); }

// A red brush at index 1 and no outline, for solid filled boxes.
TEmfWriter RedBoxes() {
  TEmfWriter w(400, 400);  // 40 x 40 reference pixels
  // Slot 0 of an enhanced metafile's table belongs to the metafile itself, so created objects are
  // numbered from 1.
  w.Add(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, RGB(255, 0, 0), 0});
  w.Add(EMR_SELECTOBJECT, {1});
  w.Add(EMR_SELECTOBJECT, {KNullPen});
  return w;
}

// The stream dies when this returns, so the picture must by then hold everything it needs for
// drawing.
TMetafile Loaded(const TBytes& bytes) {
  TMetafile m;
  TMemoryStream stream = StreamOf(bytes);
  m.LoadFromStream(stream);
  return m;
}

TEST(Metafiles, EnhancedFrameMapsOntoTheRectangle) {
  TEmfWriter w = RedBoxes();
  w.Add(EMR_RECTANGLE, {10, 10, 20, 20});
  const TMetafile m = Loaded(w.Bytes());
  EXPECT_TRUE(m.Enhanced());
  EXPECT_TRUE(m.IsMetafile());
  // The frame is measured in hundredths of a millimetre, 2540 to the inch: 400 * 96 / 2540 = 15.1,
  // so 15 pixels.
  EXPECT_EQ(m.Width(), MulDiv(400, ScreenPixelsPerInch(), 2540));
  {
    auto s = DisplayRaster();
    // The target has the 40 x 40 size of the reference, so record coordinates are pixels here and
    // the box fills from 10 to about 20.
    m.Draw(s->Handle(), {0, 0, 40, 40});
    EXPECT_EQ(RgbAt(*s, 10, 10), 0xFF0000u);
    EXPECT_EQ(RgbAt(*s, 18, 18), 0xFF0000u);
    EXPECT_EQ(RgbAt(*s, 9, 12), 0xFFFFFFu);
    EXPECT_EQ(RgbAt(*s, 21, 21), 0xFFFFFFu);
  }
  {
    auto s = DisplayRaster();  // half size, moved by (4, 2)
    // The box 10..20 is halved and moved: across it becomes 9..14, down 7..12. So (10, 8) is
    // inside, while (8, 6) and (16, 16) are on either side of it.
    m.Draw(s->Handle(), {4, 2, 24, 22});
    EXPECT_EQ(RgbAt(*s, 10, 8), 0xFF0000u);
    EXPECT_EQ(RgbAt(*s, 16, 16), 0xFFFFFFu);
    EXPECT_EQ(RgbAt(*s, 8, 6), 0xFFFFFFu);
  }
}

TEST(Metafiles, MappingModesAndWorldTransform) {
  TEmfWriter w = RedBoxes();
  // Anisotropic: window 0..100 onto viewport 0..40 pixels.
  w.Add(EMR_SETMAPMODE, {MM_ANISOTROPIC});
  w.Add(EMR_SETWINDOWEXTEX, {100, 100});
  w.Add(EMR_SETVIEWPORTEXTEX, {40, 40});
  w.Add(EMR_RECTANGLE, {0, 0, 25, 25});  // pixels 0..10
  // A world transform moving by (50, 50) window units: pixels 20..30.
  w.Add(EMR_SETWORLDTRANSFORM, {F(1), F(0), F(0), F(1), F(50), F(50)});
  // The world transform works ahead of the window mapping: 0..25 becomes 50..75, and times 40 /
  // 100 that is 20..30. A shift applied after the mapping would land at 50..60, outside the
  // picture.
  w.Add(EMR_RECTANGLE, {0, 0, 25, 25});
  auto s = DisplayRaster();
  Loaded(w.Bytes()).Draw(s->Handle(), {0, 0, 40, 40});
  EXPECT_EQ(RgbAt(*s, 5, 5), 0xFF0000u);
  EXPECT_EQ(RgbAt(*s, 15, 15), 0xFFFFFFu);
  EXPECT_EQ(RgbAt(*s, 25, 25), 0xFF0000u);
  EXPECT_EQ(RgbAt(*s, 32, 32), 0xFFFFFFu);
}

TEST(Metafiles, ClippingIsResetToTheCallersClipNotBeyond) {
  TEmfWriter w = RedBoxes();
  // Cuts the next box, which runs from 10 to 20 across, at column 15: (12, 10) is red and (17, 10)
  // stays white.
  w.Add(EMR_INTERSECTCLIPRECT, {0, 0, 15, 40});
  w.Add(EMR_RECTANGLE, {10, 5, 20, 15});
  w.Add(EMR_EXTSELECTCLIPRGN, {0, RGN_COPY});  // no region: back to no clip
  w.Add(EMR_RECTANGLE, {10, 20, 40, 30});
  // Save, exclude and restore belong together: -1 goes back to the latest saved state, and with it
  // goes the exclusion that would have hidden the last box.
  w.Add(EMR_SAVEDC, {});
  w.Add(EMR_EXCLUDECLIPRECT, {0, 30, 40, 40});
  w.Add(EMR_RESTOREDC, {static_cast<uint32_t>(-1)});
  w.Add(EMR_RECTANGLE, {0, 32, 5, 38});  // drawn: the exclusion was restored away
  auto s = DisplayRaster();
  const HDC dc = s->Handle();
  // Set before the playback, so the metafile's own reset has to come back to this clip. Were it to
  // drop clipping altogether, the box reaching to column 40 would paint (37, 25).
  IntersectClipRect(dc, 0, 0, 36, 40);  // the caller's clip
  SetTextColor(dc, RGB(1, 2, 3));
  Loaded(w.Bytes()).Draw(dc, {0, 0, 40, 40});
  EXPECT_EQ(RgbAt(*s, 12, 10), 0xFF0000u);
  EXPECT_EQ(RgbAt(*s, 17, 10), 0xFFFFFFu);  // clipped by the metafile
  EXPECT_EQ(RgbAt(*s, 30, 25), 0xFF0000u);  // after the reset
  EXPECT_EQ(RgbAt(*s, 37, 25), 0xFFFFFFu);  // still the caller's clip
  EXPECT_EQ(RgbAt(*s, 2, 35), 0xFF0000u);
  // The context is as the caller left it.
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  // The playback maps the frame with transforms of its own, so the identity and the clip edge at
  // 36 show that the caller's state was put back.
  XFORM x;
  ASSERT_TRUE(GetWorldTransform(dc, &x));
  EXPECT_EQ(x.eM11, 1.0f);
  EXPECT_EQ(x.eDx, 0.0f);
  TRect clip;
  ASSERT_TRUE(GetClipBox(dc, &clip));
  EXPECT_EQ(clip.Right, 36);
}

// Deleting takes the object out of the table, but the context still has it selected, so the red
// brush must last through both boxes. The selects of slots 1 and 99 find nothing to select; had
// the black brush been taken in, the second box would be black.
TEST(Metafiles, ObjectsDeletedWhileSelectedStayUsableAndAreFreed) {
  TEmfWriter w = RedBoxes();
  w.Add(EMR_DELETEOBJECT, {1});                          // still selected
  w.Add(EMR_RECTANGLE, {0, 0, 10, 10});                  // red all the same
  w.Add(EMR_SELECTOBJECT, {1});                          // gone from the table: nothing changes
  w.Add(EMR_CREATEBRUSHINDIRECT, {99, BS_SOLID, 0, 0});  // beyond the table: ignored
  w.Add(EMR_SELECTOBJECT, {99});
  w.Add(EMR_RECTANGLE, {20, 20, 30, 30});
  auto s = DisplayRaster();
  Loaded(w.Bytes()).Draw(s->Handle(), {0, 0, 40, 40});
  EXPECT_EQ(RgbAt(*s, 5, 5), 0xFF0000u);
  EXPECT_EQ(RgbAt(*s, 25, 25), 0xFF0000u);
}

TEST(Metafiles, RecordsReachTheContextAsCalls) {
  TEmfWriter w = RedBoxes();
  w.Add(EMR_SETTEXTCOLOR, {RGB(0, 0, 255)});
  // EXTTEXTOUTW: bounds, graphics mode, scales, reference point, 2 characters
  // at offset 76, options 0, no rectangle, no spacing.
  w.AddRaw([] {
    // The fixed part is 76 bytes: 8 for type and size, 16 bounds, 12 mode and scales, 8 reference
    // point, 12 count, offset and options, 16 rectangle, 4 spacing. Two characters of two bytes
    // bring the record to 80.
    TBytes r;
    Append32(r, EMR_EXTTEXTOUTW);
    Append32(r, 80);
    for (int i = 0; i < 4; ++i) Append32(r, 0);
    Append32(r, GM_COMPATIBLE);
    Append32(r, 0);
    Append32(r, 0);
    Append32(r, 3);   // x
    Append32(r, 4);   // y
    Append32(r, 2);   // characters
    Append32(r, 76);  // string offset
    Append32(r, 0);   // options
    for (int i = 0; i < 4; ++i) Append32(r, 0);
    Append32(r, 0);  // no spacing
    Append16(r, 'O');
    Append16(r, 'K');
    return r;
  }());
  // Four words of bounds, the count, then one word a point with x in the low half and y in the
  // high half: (0, 0), (0, 10), (10, 10).
  w.Add(EMR_POLYGON16, {0, 0, 0, 0, 3, 0x00000000, 0x000A0000, 0x000A000A});
  w.Add(EMR_ELLIPSE, {1, 2, 3, 4});
  TDevicePage page;
  page.DpiX = page.DpiY = 96;
  auto s = CreateRecordingSurface(page);
  // Empties the log, so that what is searched below comes from the playback.
  s->ClearLog();
  Loaded(w.Bytes()).Draw(s->Handle(), {0, 0, 40, 40});
  std::string log;
  for (const auto& line : s->Log()) log += line + "\n";
  // The searches give only the start of a call or its text, so the other arguments in the log are
  // not pinned down by this test.
  EXPECT_NE(log.find("ExtTextOutW(3,4"), std::string::npos) << log;
  EXPECT_NE(log.find("\"OK\""), std::string::npos) << log;
  EXPECT_NE(log.find("Polygon("), std::string::npos) << log;
  EXPECT_NE(log.find("Ellipse(1,2,3,4)"), std::string::npos) << log;
}

TEST(Metafiles, BitmapRecordsGoThroughTheDibCall) {
  TDibSpec dibShape;
  dibShape.Width = 2;
  dibShape.Height = 2;
  const TBytes header = MakeDibHeader(dibShape);
  const TBytes bits = MakeDibRows({{0x0000FF, 0x0000FF}, {0x0000FF, 0x0000FF}}, 24, false);
  TBytes r;
  Append32(r, EMR_STRETCHDIBITS);
  // The fixed part takes 80 bytes: type and size 8, bounds 16, six coordinates 24, offsets and
  // sizes 16, usage and operation 8, target size 8. The bitmap header and the bits follow it.
  Append32(r, static_cast<uint32_t>(80 + header.size() + bits.size()));
  for (int i = 0; i < 4; ++i) Append32(r, 0);                  // bounds
  for (uint32_t v : {5u, 6u, 0u, 0u, 2u, 2u}) Append32(r, v);  // dest x, y; source x, y, w, h
  // Offsets count from the start of the record, so the header lies at 80 and the bits directly
  // after it.
  Append32(r, 80);
  Append32(r, static_cast<uint32_t>(header.size()));
  Append32(r, static_cast<uint32_t>(80 + header.size()));
  Append32(r, static_cast<uint32_t>(bits.size()));
  Append32(r, DIB_RGB_COLORS);
  Append32(r, SRCCOPY);
  Append32(r, 10);  // dest w, h
  Append32(r, 10);
  AppendBytes(r, header);
  AppendBytes(r, bits);
  TEmfWriter w(400, 400);
  w.AddRaw(r);
  TDevicePage page;
  page.DpiX = page.DpiY = 96;
  auto s = CreateRecordingSurface(page);
  s->ClearLog();
  Loaded(w.Bytes()).Draw(s->Handle(), {0, 0, 40, 40});
  std::string log;
  for (const auto& line : s->Log()) log += line + "\n";
  // The record has the target size at its end, whereas the call takes it right after the position:
  // 5,6,10,10 for the target, then 0,0,2,2 for the source.
  EXPECT_NE(log.find("StretchDIBits(5,6,10,10,0,0,2,2,bits=" + std::to_string(bits.size()) +
                     ",header=" + std::to_string(header.size())),
            std::string::npos)
      << log;
}

// Function numbers of the older 16-bit metafile records. Such records list the arguments of most
// calls backwards, which is why rectangles below read bottom, right, top, left.
enum : uint16_t {
  META_SELECTOBJECT = 0x012D,
  META_SETWINDOWEXT = 0x020C,
  META_SETWINDOWORG = 0x020B,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEBRUSHINDIRECT = 0x02FC,
  META_RECTANGLE = 0x041B,
  META_DELETEOBJECT = 0x01F0,
  META_POLYGON = 0x0324,
};

// Create records here carry no slot number: each object takes the lowest free slot, so the brush
// gets 0 and the pen 1. Changing the order of the creates would change what the selects pick.
TWmfWriter BlueWmf(int16_t size = 100) {
  TWmfWriter w(0, 0, size, size);
  w.Add(META_CREATEBRUSHINDIRECT, {BS_SOLID, 0x0000, 0x00FF, 0});  // blue: 0x00FF0000 as two words
  w.Add(META_SELECTOBJECT, {0});
  w.Add(META_CREATEPENINDIRECT, {PS_NULL, 0, 0, 0, 0});
  w.Add(META_SELECTOBJECT, {1});
  return w;
}

TEST(Metafiles, PlaceableBoundingBoxMapsOntoTheRectangle) {
  TWmfWriter w = BlueWmf();
  w.Add(META_RECTANGLE, {50, 50, 0, 0});  // bottom, right, top, left
  const TMetafile m = Loaded(w.Bytes());
  EXPECT_FALSE(m.Enhanced());
  // Two roundings, in this order: 100 units at 1440 to the inch are 176.4, so 176 hundredths of a
  // millimetre, and 176 * 96 / 2540 = 6.65, so 7 pixels.
  EXPECT_EQ(m.Width(), MulDiv(MulDiv(100, 2540, 1440), ScreenPixelsPerInch(), 2540));
  auto s = DisplayRaster();
  // The box of 100 units spans 40 pixels, so the rectangle of 50 units fills 0..20: (10, 10) is
  // blue and (30, 30) is paper.
  m.Draw(s->Handle(), {0, 0, 40, 40});
  EXPECT_EQ(RgbAt(*s, 10, 10), 0x0000FFu);
  EXPECT_EQ(RgbAt(*s, 30, 30), 0xFFFFFFu);
}

TEST(Metafiles, PlaceableWindowRecordsOverrideTheBox) {
  TWmfWriter w = BlueWmf();
  w.Add(META_SETWINDOWORG, {0, 0});
  // Twice the box's 100 units: 50 units now come to 50 * 40 / 200 = 10 pixels, where the box alone
  // would give 20 and turn (15, 15) blue.
  w.Add(META_SETWINDOWEXT, {200, 200});   // y, x
  w.Add(META_RECTANGLE, {50, 50, 0, 0});  // now a quarter of the width: 0..10
  w.Add(META_DELETEOBJECT, {0});
  // The freed slot 0 takes the next object (a red brush).
  w.Add(META_CREATEBRUSHINDIRECT, {BS_SOLID, 0x00FF, 0x0000, 0});
  w.Add(META_SELECTOBJECT, {0});
  // Polygon points are in reading order, x before y: (150, 150), (200, 150), (200, 200) map to
  // (30, 30), (40, 30), (40, 40). The point (37, 32) lies inside this triangle.
  w.Add(META_POLYGON, {3, 150, 150, 200, 150, 200, 200});
  auto s = DisplayRaster();
  Loaded(w.Bytes()).Draw(s->Handle(), {0, 0, 40, 40});
  EXPECT_EQ(RgbAt(*s, 5, 5), 0x0000FFu);
  EXPECT_EQ(RgbAt(*s, 15, 15), 0xFFFFFFu);
  EXPECT_EQ(RgbAt(*s, 37, 32), 0xFF0000u);
}

// --- Malformed metafiles: headers refused, records that do not fit stop the
// playback without harm, and what came before them is drawn.

struct TBadHeaderCase {
  const char* Name;
  TBytes Data;
};

class MetafileHeaders : public ::testing::TestWithParam<TBadHeaderCase> {};

// Reading the header alone and loading through a picture must both refuse the data, and the failed
// load must not leave the picture half filled.
TEST_P(MetafileHeaders, AreRefused) {
  EXPECT_THROW(ReadMetafileHeader(GetParam().Data), EInvalidGraphic);
  TMetafile m;
  TMemoryStream stream = StreamOf(GetParam().Data);
  EXPECT_THROW(m.LoadFromStream(stream), EInvalidGraphic);
  EXPECT_TRUE(m.Empty());
}

INSTANTIATE_TEST_SUITE_P(All, MetafileHeaders,
                         ::testing::Values(TBadHeaderCase{"EmfHeaderTruncated",
                                                          [] {
                                                            TBytes b = TEmfWriter(400, 400).Bytes();
                                                            // A complete header has at least 88 bytes, so the
                                                            // cut at 60 falls inside it.
                                                            b.resize(60);
                                                            return b;
                                                          }()},
                                           TBadHeaderCase{"EmfHeaderSizePastTheEnd",
                                                          [] {
                                                            TBytes b = TEmfWriter(400, 400).Bytes();
                                                            // Offset 4 holds the size the header record claims
                                                            // for itself, here far more than the file has.
                                                            PutLE32(b.data() + 4, 100000);
                                                            return b;
                                                          }()},
                                           TBadHeaderCase{"EmfHeaderSizeTooSmall",
                                                          [] {
                                                            TBytes b = TEmfWriter(400, 400).Bytes();
                                                            // Eight bytes would cover only the type and size
                                                            // fields, without frame or bounds.
                                                            PutLE32(b.data() + 4, 8);
                                                            return b;
                                                          }()},
                                           TBadHeaderCase{"EmfEmptyFrameAndBounds", TEmfWriter(0, 0).Bytes()},
                                           TBadHeaderCase{"WmfBadChecksum",
                                                          [] {
                                                            TBytes b = BlueWmf().Bytes();
                                                            // Bytes 20 and 21 are the checksum over the words
                                                            // before them. Turning one bit makes the two
                                                            // disagree while the box itself stays valid.
                                                            b[20] ^= 1;
                                                            return b;
                                                          }()},
                                           TBadHeaderCase{"WmfZeroUnitsPerInch", TWmfWriter(0, 0, 10, 10, 0).Bytes()},
                                           TBadHeaderCase{"WmfEmptyBox", TWmfWriter(5, 5, 5, 10).Bytes()},
                                           TBadHeaderCase{"WmfHeaderMissing",
                                                          [] {
                                                            TBytes b = BlueWmf().Bytes();
                                                            // Keeps the 22-byte placeable header but only 8 of
                                                            // the 18 bytes of the standard header that must
                                                            // follow.
                                                            b.resize(30);
                                                            return b;
                                                          }()},
                                           TBadHeaderCase{"NotAMetafile", TBytes(200, 0x41)}),
                         [](const auto& testInfo) { return std::string(testInfo.param.Name); });

struct TBadRecordCase {
  const char* Name;
  TBytes Record;  // placed after a box drawn at 0..10 and before one at 20..30
  // False where the record's size is unusable, since the next record cannot then be found. True
  // where the size is sound and only the contents do not fit, so playback can step over it.
  bool SecondDrawn;
};

// Claimed size and real length are separate, so a record can lie about itself. At least 8 bytes
// are kept, or the resize would cut off the type and size just written; the rest is zero.
TBytes RawRecord(uint32_t type, uint32_t size, size_t bytes) {
  TBytes r;
  Append32(r, type);
  Append32(r, size);
  r.resize(std::max<size_t>(bytes, 8), 0);
  return r;
}

class MetafileRecords : public ::testing::TestWithParam<TBadRecordCase> {};

// The first box proves that playback got as far as the bad record, the second tells whether it
// went on. The bytes go straight to PlayMetafile, without a TMetafile in between.
TEST_P(MetafileRecords, BadRecordsStopOrSkipCleanly) {
  const TBadRecordCase& c = GetParam();
  TEmfWriter w = RedBoxes();
  w.Add(EMR_RECTANGLE, {0, 0, 10, 10});
  w.AddRaw(c.Record);
  w.Add(EMR_RECTANGLE, {20, 20, 30, 30});
  auto s = DisplayRaster();
  PlayMetafile(s->Handle(), w.Bytes(), {0, 0, 40, 40});
  EXPECT_EQ(RgbAt(*s, 5, 5), 0xFF0000u);
  EXPECT_EQ(RgbAt(*s, 25, 25), c.SecondDrawn ? 0xFF0000u : 0xFFFFFFu);
}

// A size of zero would never move playback forward, and one past the end points outside the data,
// so both stop it. The 12-byte rectangle has room for only one of its four coordinates.
INSTANTIATE_TEST_SUITE_P(All, MetafileRecords,
                         ::testing::Values(TBadRecordCase{"SizeZero", RawRecord(EMR_RECTANGLE, 0, 8), false},
                                           TBadRecordCase{"SizePastTheEnd", RawRecord(EMR_RECTANGLE, 0x7FFFFFF0, 8),
                                                          false},
                                           // Shorter than its fields: skipped, playback goes on.
                                           TBadRecordCase{"RectangleTooShort", RawRecord(EMR_RECTANGLE, 12, 12), true},
                                           TBadRecordCase{"PolygonCountBeyondRecord",
                                                          [] {
                                                            TBytes r = RawRecord(EMR_POLYGON16, 36, 36);
                                                            // The point count. At four bytes a point 0x40000000
                                                            // needs 2^32 bytes, which is 0 in 32-bit arithmetic,
                                                            // so a check done in 32 bits would let it pass.
                                                            PutLE32(r.data() + 24, 0x40000000);
                                                            return r;
                                                          }(),
                                                          true},
                                           TBadRecordCase{"DibOffsetsBeyondRecord",
                                                          [] {
                                                            TBytes r = RawRecord(EMR_STRETCHDIBITS, 80, 80);
                                                            // Offset and size of the bitmap header. In 32 bits
                                                            // 0xFFFFFFF0 + 40 wraps to 24, which looks as if it
                                                            // lay within the 80-byte record.
                                                            PutLE32(r.data() + 48, 0xFFFFFFF0);
                                                            PutLE32(r.data() + 52, 40);
                                                            return r;
                                                          }(),
                                                          true},
                                           TBadRecordCase{"TextLengthBeyondRecord",
                                                          [] {
                                                            TBytes r = RawRecord(EMR_EXTTEXTOUTW, 76, 76);
                                                            // Character count and string offset. 0x7FFFFFFF
                                                            // characters take 0xFFFFFFFE bytes; adding the
                                                            // offset 76 wraps to 74 in 32 bits, seemingly inside
                                                            // the record.
                                                            PutLE32(r.data() + 44, 0x7FFFFFFF);
                                                            PutLE32(r.data() + 48, 76);
                                                            return r;
                                                          }(),
                                                          true},
                                           TBadRecordCase{"RegionCountBeyondRecord",
                                                          [] {
                                                            TBytes r = RawRecord(EMR_EXTSELECTCLIPRGN, 48, 48);
                                                            PutLE32(r.data() + 8, 0xFFFFFF00);
                                                            PutLE32(r.data() + 12, RGN_AND);
                                                            // A count of a million rectangles of 16 bytes each,
                                                            // although the 48-byte record ends right after the
                                                            // 32-byte region header that starts at 16.
                                                            PutLE32(r.data() + 24, 1000000);
                                                            return r;
                                                          }(),
                                                          true},
                                           TBadRecordCase{"SingularWorldTransform",
                                                          [] {
                                                            TBytes r = RawRecord(EMR_SETWORLDTRANSFORM, 32, 32);
                                                            return r;  // all zero: refused, the identity stays
                                                          }(),
                                                          true},
                                           TBadRecordCase{"RestoreWithoutSave",
                                                          [] {
                                                            TBytes r = RawRecord(EMR_RESTOREDC, 12, 12);
                                                            // A negative number counts back from the latest
                                                            // saved state. The metafile has saved none, so the
                                                            // restore must not reach into states that belong to
                                                            // the caller.
                                                            PutLE32(r.data() + 8, static_cast<uint32_t>(-5));
                                                            return r;
                                                          }(),
                                                          true},
                                           TBadRecordCase{"SelectUnknownObject",
                                                          [] {
                                                            TBytes r = RawRecord(EMR_SELECTOBJECT, 12, 12);
                                                            // No object has this number, so the red brush stays
                                                            // selected and the second box is red.
                                                            PutLE32(r.data() + 8, 12345);
                                                            return r;
                                                          }(),
                                                          true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.Name); });

TEST(Metafiles, WmfRecordWithWrongSizeStopsPlayback) {
  TWmfWriter w = BlueWmf();
  w.Add(META_RECTANGLE, {10, 10, 0, 0});
  TBytes bad;
  // Sizes in this format count 16-bit words. The next record cannot be found from this one, so
  // playback has to end here.
  Append32(bad, 0x40000000);  // far more words than the file holds
  Append16(bad, META_RECTANGLE);
  w.AddRaw(bad);
  w.Add(META_RECTANGLE, {80, 80, 60, 60});
  auto s = DisplayRaster();
  PlayMetafile(s->Handle(), w.Bytes(), {0, 0, 40, 40});
  // Units map at 40 / 100: the first box covers 0..4 and is blue at (2, 2). The second would cover
  // 24..32, so paper at (28, 28) shows that it was not played.
  EXPECT_EQ(RgbAt(*s, 2, 2), 0x0000FFu);
  EXPECT_EQ(RgbAt(*s, 28, 28), 0xFFFFFFu);
}

}  // namespace
}  // namespace ixa
