/*
 * Checks where justified, right-aligned and centred text lines start and end. The tests draw on a
 * recording page and judge the result by the current position, which drawing leaves at the end of
 * the line, and by the logged MoveToEx and TextOutW calls. Expected positions are built from
 * measured widths, so they hold no fixed font metrics. Text alignment stays in the device context
 * between calls and chooses the path taken, so a test sets it before drawing when it needs other
 * than left.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/dc/IxaGdi.h"
#include "rendering/IxaDrawingHelpers.h"
#include "tests/support/SurfaceTestUtil.h"

namespace ixa {
namespace {

class TextJustify : public testing::Test {
 protected:
  void SetUp() override {
    FSurface = test::RecordingPage(96);
    FDC = FSurface->Handle();
    LOGFONTW lf;
    lf.lfHeight = -16;
    const std::u16string face = u"Liberation Sans";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    FFont = CreateFontIndirectW(lf);
    SelectObject(FDC, FFont);
    // Emptied last, so that the moves and text calls a test counts are its own and not those of
    // the set-up.
    FSurface->ClearLog();
  }
  void TearDown() override {
    // GDI does not delete a font properly while it is selected, so the stock font takes its place
    // first.
    SelectObject(FDC, GetStockObject(SYSTEM_FONT));
    DeleteObject(FFont);
  }
  TPoint Position() {
    TPoint p;
    GetCurrentPositionEx(FDC, &p);
    return p;
  }
  // A line's natural width: it is drawn character by character.
  int Natural(std::u16string_view text) {
    int sum = 0;
    for (char16_t c : text) sum += TextWidthDC(FDC, std::u16string_view(&c, 1));
    return sum;
  }
  // A word whose natural width is odd (or even when odd is false).
  std::u16string WordOfParity(bool odd) {
    for (const char16_t* w : {u"i", u"ii", u"m", u"mm", u"W", u"ab", u"abc", u"Hello", u"xyz", u"wide"})
      if ((Natural(w) % 2 == 1) == odd) return w;
    return {};
  }

  std::unique_ptr<TIxaRecordingSurface> FSurface;
  HDC FDC = 0;
  HFONT FFont = 0;
};

TEST_F(TextJustify, JustifiedLineEndsExactlyAtTheRightEdge) {
  const std::u16string text = u"one two three four";
  const int natural = Natural(text);
  ASSERT_GT(natural, 50);
  // Three inner spaces take +57, +1 and -20. Neither 1 nor 20 divides by three, so the remainder
  // must be placed too for the line to end at the edge. The check above keeps the squeezed width
  // positive.
  for (int right : {10 + natural + 57, 10 + natural + 1, 10 + natural - 20}) {
    const TRect rect{0, 0, right, 40};
    // The two added trailing spaces must neither be drawn nor take a share of the gap, or the line
    // would end elsewhere.
    TextJustifyDC(FDC, rect, 10, 5, text + u"  ", false, rect);
    EXPECT_EQ(Position(), (TPoint{right, 5})) << "right edge " << right;
    EXPECT_EQ(GetTextAlign(FDC), TA_LEFT | TA_TOP);
  }
}

TEST_F(TextJustify, SpacesTakeTheExtraWidthEvenly) {
  const std::u16string text = u"a b c d";
  const int natural = Natural(text);
  const int extra = 7;  // over three spaces: 2, 2, 3
  // The width counts both end units, hence the + 1: with a natural width of 40 the call gets 48
  // and the position ends at 47.
  TextOutSpacedDC(FDC, 0, 0, text, natural + 1 + extra);
  const auto moves = test::CallsNamed(*FSurface, "MoveToEx");
  // One move to the start and one after each widened space.
  ASSERT_EQ(moves.size(), 4u);
  EXPECT_EQ(Position(), (TPoint{natural + extra, 0}));
}

TEST_F(TextJustify, LinesWithoutInnerSpacesKeepTheirNaturalWidth) {
  const TRect full{0, 0, 1000, 40};
  for (const std::u16string& text :
       {std::u16string(u"single"), std::u16string(u"  leading"), std::u16string(u"trailing   ")}) {
    const int natural = Natural(TrimTrailingSpaces(text));
    TextJustifyDC(FDC, TRect{0, 0, 900, 40}, 20, 3, text, false, full);
    EXPECT_EQ(Position(), (TPoint{20 + natural, 3})) << std::string(text.begin(), text.end());
  }
}

TEST_F(TextJustify, LastLineKeepsNaturalSpacingUnlessItPassesTheFullRectangle) {
  const std::u16string text = u"end of the paragraph";
  const int natural = Natural(text);
  TextJustifyDC(FDC, TRect{0, 0, 900, 40}, 10, 0, text, true, TRect{0, 0, 900, 40});
  EXPECT_EQ(Position().X, 10 + natural);
  // Too wide for what is left of the full rectangle: pressed into it.
  const int fullRight = 10 + natural - 15;
  // The paragraph rectangle still reaches to 900, so it is the full rectangle that forces the line
  // in, by 15 units over three spaces.
  TextJustifyDC(FDC, TRect{0, 0, 900, 40}, 10, 0, text, true, TRect{0, 0, fullRight, 40});
  EXPECT_EQ(Position().X, fullRight);
}

TEST_F(TextJustify, RightAlignedLineEndsAtXAndIsPressedIntoTheLeftEdge) {
  SetTextAlign(FDC, TA_RIGHT | TA_BASELINE);
  const std::u16string text = u"right aligned words";
  const int natural = Natural(text);
  TextJustifyDC(FDC, TRect{0, 0, 0, 40}, 500, 9, text, true, TRect{0, 0, 1000, 40});
  // Drawn backwards from x: the current position ends at the line's start.
  EXPECT_EQ(Position(), (TPoint{500 - natural, 9}));
  EXPECT_EQ(GetTextAlign(FDC), TA_RIGHT | TA_BASELINE);
  // The room left is natural - 12, so the line must shrink by 12 to start at this edge.
  const int fullLeft = 500 - natural + 12;
  TextJustifyDC(FDC, TRect{0, 0, 0, 40}, 500, 9, text, true, TRect{fullLeft, 0, 1000, 40});
  EXPECT_EQ(Position().X, fullLeft);
}

TEST_F(TextJustify, RightToLeftSpacedTextStartsAtXMinusWidthPlusOne) {
  SetTextAlign(FDC, TA_RIGHT);
  TextOutSpacedDC(FDC, 400, 0, u"ab cd ef", 150);
  // The mirror of the left-to-right case: a width of 150 that includes both end units covers 251
  // to 400.
  EXPECT_EQ(Position().X, 400 - 150 + 1);
  EXPECT_EQ(GetTextAlign(FDC), TA_RIGHT);
}

TEST_F(TextJustify, CentredOddWidthGivesTheRightHalfTheOddUnit) {
  for (bool odd : {true, false}) {
    const std::u16string word = WordOfParity(odd);
    ASSERT_FALSE(word.empty());
    const int w = Natural(word);
    // Set on each pass, because the call below leaves the context left aligned.
    SetTextAlign(FDC, TA_CENTER | TA_BASELINE);
    TextJustifyDC(FDC, TRect{0, 0, 0, 40}, 300, 7, word, false, TRect{0, 0, 1000, 40});
    // A width of 7 gives 300 - 3 = 297 and 300 + 3 + 1 = 304; a width of 8 gives 296 and 304.
    const int left = 300 - w / 2;
    const int right = 300 + w / 2 + w % 2;
    EXPECT_EQ(Position(), (TPoint{right, 7})) << "width " << w;
    EXPECT_EQ(right - left, w);
    // Left aligned from here on.
    EXPECT_EQ(GetTextAlign(FDC), TA_LEFT | TA_BASELINE);
    const auto moves = test::CallsNamed(*FSurface, "MoveToEx");
    ASSERT_FALSE(moves.empty());
    EXPECT_NE(moves.front().find(std::to_string(left)), std::string::npos) << moves.front();
    // The next pass reads the first move in the log, which must be its own.
    FSurface->ClearLog();
  }
}

TEST_F(TextJustify, CentredTextIsKeptInsideTheFullRectangle) {
  const std::u16string text = u"centred words";
  const int w = Natural(text);
  SetTextAlign(FDC, TA_CENTER);
  // With a width of 81 the start would be 10 - 40 = -30, outside the edge at 5, while the end
  // stays at 10 + 40 + 1 = 51.
  TextJustifyDC(FDC, TRect{0, 0, 0, 40}, 10, 0, text, true, TRect{5, 0, 1000, 40});
  // Starts at the full rectangle's left edge; the right half keeps its end.
  EXPECT_EQ(Position().X, 10 + w / 2 + w % 2);
  EXPECT_EQ(GetTextAlign(FDC), TA_LEFT);
}

TEST_F(TextJustify, EmptyOrBlankTextOnlyMovesThePosition) {
  for (const std::u16string& text : {std::u16string(), std::u16string(u"    ")}) {
    // A position other than the target, so that a call that does nothing would fail. Four blanks
    // count as -4 inner spaces, which must not be used as a divisor.
    MoveToEx(FDC, 1, 1, nullptr);
    FSurface->ClearLog();
    TextJustifyDC(FDC, TRect{0, 0, 500, 40}, 33, 44, text, false, TRect{0, 0, 500, 40});
    EXPECT_EQ(Position(), (TPoint{33, 44}));
    EXPECT_TRUE(test::CallsNamed(*FSurface, "TextOutW").empty());
    EXPECT_EQ(GetTextAlign(FDC), TA_LEFT);
  }
}

TEST_F(TextJustify, LeadingSpacesOfALeftToRightLineTakeTheGap) {
  // One inner space by count, but the first space met is a leading one.
  const std::u16string text = u" ab cd";
  ASSERT_EQ(CountInnerSpaces(text), 1);
  const int natural = Natural(text);
  // The single gap of 30 goes to the leading space, so the inner one keeps its natural width and
  // causes no second widened move.
  TextOutSpacedDC(FDC, 0, 0, text, natural + 1 + 30);
  const auto moves = test::CallsNamed(*FSurface, "MoveToEx");
  ASSERT_EQ(moves.size(), 2u);
  const int spaceWidth = TextWidthDC(FDC, u" ");
  EXPECT_NE(moves[1].find(std::to_string(spaceWidth + 30)), std::string::npos) << moves[1];
  EXPECT_EQ(Position().X, natural + 30);
}

TEST_F(TextJustify, SurrogatePairsAreDrawnWhole) {
  TextOutSpacedDC(FDC, 0, 0, u"a\U0001F600b", 100);
  const auto outs = test::CallsNamed(*FSurface, "TextOutW");
  // The text has four UTF-16 units but three characters; a split pair would give a fourth call.
  EXPECT_EQ(outs.size(), 3u);
}

}  // namespace
}  // namespace ixa
