/*
 * Checks how RTF text is measured and drawn piece by piece into rectangles given in device pixels,
 * while the layout works in twips. The recurring loop measures with an open range, closes the
 * range at the measured count and prints, which moves the position to the start of the next piece.
 * Counts and heights are cached between calls, and setting the position drops them, even where it
 * does not move. The hostile cases run the same loop on extreme input and demand that it ends.
 */
#include "rendering/richtext/IxaRtfDraw.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/graphics/IxaGraphics.h"
#include "platform/streams/IxaStream.h"
#include "platform/surfaces/IxaSurface.h"
#include "rendering/richtext/IxaRichText.h"

namespace ixa {
namespace {

// Edges are inclusive, so a size is Right - Left + 1, scaled and rounded apart from the corner. In
// the first case the left is 10 * 1440 / 300 = 48, the width 100 becomes 480, and the right is 48
// + 480 - 1 = 527. In the third, 2.4 rounds to 2 and 4.8 to 5, so the right is 6.
TEST(RtfDrawRects, ScaleRectScalesCornerAndSizeApart) {
  struct TCase {
    TRect In;
    int DenX, DenY, NumX, NumY;
    TRect Out;
  } cases[] = {
      {{10, 20, 109, 219}, 300, 300, 1440, 1440, {48, 96, 527, 1055}},
      {{0, 0, 0, 0}, 96, 96, 1440, 1440, {0, 0, 14, 14}},
      {{1, 1, 2, 2}, 600, 300, 1440, 1440, {2, 5, 6, 14}},
      {{0, 0, 99, 99}, 0, 96, 1440, 1440, {-1, 0, -3, 1499}},  // MulDiv by 0 gives -1
  };
  for (const auto& c : cases) EXPECT_EQ(ScaleRect(c.In, c.DenX, c.DenY, c.NumX, c.NumY), c.Out);
  EXPECT_EQ(RectToTwips(TRect{10, 20, 109, 219}, 300, 300), (TRect{48, 96, 527, 1055}));
}

// Forty paragraphs of exactly 300 twips each.
std::string Lines(int count) {
  std::string rtf = "{\\rtf1\\sl-300 ";
  // The last paragraph gets no \par, so the text is one character shorter than
  // ParagraphStart(count).
  for (int i = 0; i < count; ++i) rtf += "Line " + std::to_string(i) + (i + 1 < count ? "\\par " : "");
  return rtf + "}";
}

// The position where paragraph n starts in Lines().
int ParagraphStart(int n) {
  int pos = 0;
  // The paragraph mark counts as one character: paragraph 10 starts at 10 * 7 = 70 and paragraph
  // 14 at 70 + 4 * 8 = 102.
  for (int i = 0; i < n; ++i) pos += static_cast<int>(("Line " + std::to_string(i)).size()) + 1;
  return pos;
}

class RtfDraw : public ::testing::Test {
 protected:
  void SetUp() override { Open(DT_RASPRINTER, 300); }
  void TearDown() override {
    FSurface->EndPage();
    FSurface->Finish();
  }
  void Open(int technology, int dpi) {
    TDevicePage devicePage;
    devicePage.DpiX = devicePage.DpiY = dpi;
    devicePage.Technology = technology;
    FSurface = CreateRecordingSurface(devicePage);
    FSurface->StartPage(devicePage);
  }
  void Load(const std::string& rtf, const TRect& rect, int ppi = 300) {
    TMemoryStream stream;
    stream.Write(rtf.data(), static_cast<int64_t>(rtf.size()));  // left at its end: loading starts at 0
    FDraw.SetHandle(FSurface->Handle());
    FDraw.SetPixelsPerInchX(ppi);
    FDraw.SetPixelsPerInchY(ppi);
    FDraw.SetOutRect(rect);
    FDraw.LoadFromStream(stream);
  }

  std::unique_ptr<TIxaRecordingSurface> FSurface;
  TIxaRtfDraw FDraw;
};

TEST_F(RtfDraw, StartsEmptyAndDoesNothingWithoutText) {
  TIxaRtfDraw draw;
  EXPECT_EQ(draw.Position(), 0);
  EXPECT_EQ(draw.RangeStart(), -1);
  EXPECT_EQ(draw.RangeEnd(), -1);
  EXPECT_EQ(draw.TextLength(), 0);
  EXPECT_EQ(draw.PrintCount(), 0);
  EXPECT_EQ(draw.Height(), 0);
  EXPECT_FALSE(draw.SetDefaultFont);
  draw.SetHandle(FSurface->Handle());
  FSurface->ClearLog();
  draw.Print();
  EXPECT_TRUE(FSurface->Log().empty());
}

TEST_F(RtfDraw, PrintWithoutHandleDoesNothing) {
  Load(Lines(3), TRect{0, 0, 1499, 299});
  FDraw.SetHandle(0);
  FDraw.Print();
  EXPECT_EQ(FDraw.Position(), 0);
}

TEST_F(RtfDraw, MeasuresWhatFitsAndItsHeight) {
  Load(Lines(40), TRect{0, 0, 1499, 299});  // 1440 twips: four lines of 300
  EXPECT_EQ(FDraw.TextLength(), ParagraphStart(40) - 1);
  EXPECT_EQ(FDraw.PrintCount(), ParagraphStart(4));
  EXPECT_EQ(FDraw.Height(), 250);  // MulDiv(1200 + 1, 300, 1440)
}

TEST_F(RtfDraw, PrintsContinueExactlyWhereThePreviousStopped) {
  Load(Lines(40), TRect{0, 0, 1499, 299});
  int pieces = 0;
  while (FDraw.Position() < FDraw.TextLength()) {
    const int start = FDraw.Position();
    // The range still ends where the last piece stopped, which is the current position; left so,
    // there would be nothing to measure.
    FDraw.SetRangeEnd(-1);  // measure to the end of the text
    const int count = FDraw.PrintCount();
    ASSERT_GT(count, 0);
    EXPECT_EQ(start, ParagraphStart(4 * pieces));
    // Print does not stop at the bottom of the rectangle, so without this bound the piece would
    // take in lines meant for the next.
    FDraw.SetRangeEnd(start + count);
    FDraw.Print();
    EXPECT_EQ(FDraw.Position(), start + count);
    ++pieces;
    ASSERT_LT(pieces, 20);
  }
  EXPECT_EQ(pieces, 10);
  EXPECT_EQ(FDraw.Position(), FDraw.TextLength());
}

TEST_F(RtfDraw, PrintingRunsOnBelowTheRectangleUntilTheRangeEnds) {
  Load(Lines(40), TRect{0, 0, 1499, 299});
  FDraw.Print();
  // 1440 + 5000 twips hold 21 lines of 300.
  EXPECT_EQ(FDraw.Position(), ParagraphStart(21));
  FDraw.SetRangeEnd(ParagraphStart(23));
  FDraw.Print();
  EXPECT_EQ(FDraw.Position(), ParagraphStart(23));
}

TEST_F(RtfDraw, RangeStartBeyondPositionStartsThere) {
  Load(Lines(40), TRect{0, 0, 1499, 299});
  FDraw.SetRangeStart(ParagraphStart(10));
  // The count runs from the range start although the position is still 0: 102 - 70 = 32.
  EXPECT_EQ(FDraw.PrintCount(), ParagraphStart(14) - ParagraphStart(10));
  FDraw.SetRangeEnd(ParagraphStart(12));
  FDraw.Print();
  EXPECT_EQ(FDraw.Position(), ParagraphStart(12));
}

TEST_F(RtfDraw, AFirstLineTallerThanTheRectangleStillCounts) {
  Load("{\\rtf1\\sl-1000 tall\\par next}", TRect{0, 0, 1499, 99});  // 480 twips
  EXPECT_EQ(FDraw.PrintCount(), 5);
  // The bottom went up in 140-twip steps from 1000 to 440.
  EXPECT_EQ(FDraw.Height(), 92);
}

TEST_F(RtfDraw, HeightIsAtMostTheRectangleLessOne) {
  // OutRect in twips, 300 tall; the line ends on its last twip.
  Load("{\\rtf1\\sl-299 a\\par b}", TRect{0, 0, 1499, 299}, 1440);
  EXPECT_EQ(FDraw.PrintCount(), 2);
  // One pixel is one twip here. The line would give 299 + 1 = 300, above the limit of Bottom - Top
  // - 1 = 298.
  EXPECT_EQ(FDraw.Height(), 298);
}

TEST_F(RtfDraw, SettingPositionClearsTheCaches) {
  Load(Lines(40), TRect{0, 0, 1499, 299});
  EXPECT_EQ(FDraw.PrintCount(), ParagraphStart(4));
  // Measuring gives 28, so reading back 3 shows that the stored value is returned.
  FDraw.SetPrintCount(3);
  EXPECT_EQ(FDraw.PrintCount(), 3);  // cached
  FDraw.SetPosition(ParagraphStart(38));
  EXPECT_EQ(FDraw.PrintCount(), FDraw.TextLength() - ParagraphStart(38));
  FDraw.SetPosition(FDraw.TextLength());
  EXPECT_EQ(FDraw.PrintCount(), 0);
  EXPECT_EQ(FDraw.Height(), 0);
}

TEST_F(RtfDraw, DefaultFontComesFromFontWhenAsked) {
  const std::string rtf = "{\\rtf1 Some words that wrap around in a narrow rectangle, more than once or twice.}";
  Load(rtf, TRect{0, 0, 299, 2999});
  const int plainCount = FDraw.Height();
  TFont font;
  font.SetName(u"Arial");
  font.SetSize(24);
  FDraw.SetFont(font);
  FDraw.SetDefaultFont = true;
  // The position is 0 already; setting it drops the height cached above, so that the next call
  // measures with the new font.
  FDraw.SetPosition(0);
  EXPECT_GT(FDraw.Height(), plainCount);  // twice the size: more and taller lines
  EXPECT_EQ(FDraw.Font().Size(), 24);
}

struct THostile {
  const char* Name;
  std::string Rtf;
  TRect Rect;
};

// RtfDraw is a Test already, so the parameter comes through WithParamInterface; TestWithParam
// would add a second Test base.
class RtfDrawHostile : public RtfDraw, public ::testing::WithParamInterface<THostile> {};

// Whatever the document holds, splitting it over rectangles moves on with
// every print and ends at the end of the text.
TEST_P(RtfDrawHostile, PrintsToTheEndInBoundedSteps) {
  Load(GetParam().Rtf, GetParam().Rect);
  int prints = 0;
  while (FDraw.Position() < FDraw.TextLength()) {
    const int start = FDraw.Position();
    FDraw.SetRangeEnd(-1);
    const int count = FDraw.PrintCount();
    // A count of 0 would repeat the loop forever, so this has to stop the test and not just
    // report.
    ASSERT_GT(count, 0);
    // The upside-down rectangle gives 0 - 299 - 1 = -300, so the limit is held at 0.
    EXPECT_LE(FDraw.Height(), std::max(0, GetParam().Rect.Bottom - GetParam().Rect.Top - 1));
    FDraw.SetRangeEnd(start + count);
    FDraw.Print();
    ASSERT_EQ(FDraw.Position(), start + count);
    // Each print moves on by at least one character, so a text of n characters takes at most n
    // prints.
    ASSERT_LE(++prints, FDraw.TextLength());
  }
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// NarrowRectangle is one pixel wide, not empty, because edges are inclusive. The names become part
// of the test names, so they must be unique and hold no spaces or dashes.
const THostile kHostile[] = {
    {"HugeFont", R"({\rtf1\fs99999 huge text})", {0, 0, 1499, 299}},
    {"TinyExactLines", "{\\rtf1\\sl-1 " + Repeat("a\\par ", 500) + "}", {0, 0, 1499, 299}},
    {"HugePicture", R"({\rtf1 a{\pict\pngblip\picwgoal99999999\pichgoal99999999 00}b})", {0, 0, 1499, 299}},
    {"IndentBeyondWidth", R"({\rtf1\li99999999 indented beyond the width})", {0, 0, 1499, 299}},
    {"RightIndentBeyondWidth", R"({\rtf1\ri99999999 squeezed to nothing})", {0, 0, 1499, 299}},
    {"NegativeFirstIndent", R"({\rtf1\fi-99999999 hanging far out})", {0, 0, 1499, 299}},
    {"TabBeyondWidth", R"({\rtf1\tx99999999 a\tab b\tab c})", {0, 0, 1499, 299}},
    {"TinyDefaultTab", "{\\rtf1\\deftab1 " + Repeat("\\tab ", 300) + "x}", {0, 0, 1499, 299}},
    {"HugeSpacing", R"({\rtf1\sb99999\sa99999 a\par b\par c})", {0, 0, 1499, 299}},
    {"UpsideDownRectangle", R"({\rtf1 some words\par more words})", {0, 299, 1499, 0}},
    {"NarrowRectangle", R"({\rtf1 some words that cannot fit})", {0, 0, 0, 299}},
    {"LongSpaces", "{\\rtf1 a" + std::string(20000, ' ') + "b}", {0, 0, 1499, 299}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RtfDrawHostile, ::testing::ValuesIn(kHostile),
                         [](const auto& testInfo) { return std::string(testInfo.param.Name); });

}  // namespace
}  // namespace ixa
