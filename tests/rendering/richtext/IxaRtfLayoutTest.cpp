/*
 * Checks the layout that turns a parsed RTF document into lines and pieces measured in twips. Lay
 * takes the text, a width, a height, a character range and default formats, and gives a page with
 * its lines, the bottom they reach and Next, the character where a following page would start.
 * Tests that look at text or resolved formats read FDoc and FLayout after calling Lay, so the
 * order matters.
 */
#include "rendering/richtext/IxaRtfLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "platform/surfaces/IxaSurface.h"
#include "rendering/richtext/IxaRtfReader.h"
#include "tests/rendering/richtext/RtfLayoutFixture.h"

namespace ixa {
namespace {

class RtfLayout : public test::RtfLayoutTest {};

TEST_F(RtfLayout, MeasuresGlyphsInTwipsOfTheirPointSize) {
  // \fs counts half-points, so these are 12 and 24 points. The slack of a tenth below leaves room
  // for widths that do not scale to the exact twip.
  const TIxaRtfPage page = Lay(R"({\rtf1\fs24 MMMM\par\fs48 MMMM})");
  ASSERT_EQ(page.Lines.size(), 2u);
  const int small = page.Lines[0].Pieces.at(0).Width;
  const int large = page.Lines[1].Pieces.at(0).Width;
  EXPECT_GT(small, 4 * 100);  // an M of 12 points is wider than 100 twips
  EXPECT_NEAR(large, 2 * small, small / 10);
  EXPECT_GT(page.Lines[1].Height, page.Lines[0].Height * 3 / 2);
  EXPECT_EQ(page.Next, FDoc->Length());
  EXPECT_EQ(page.Bottom, page.Lines[1].Top + page.Lines[1].Height);
}

TEST_F(RtfLayout, BreaksAtSpacesAndKeepsEveryCharacterOnce) {
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + " ";
  const TIxaRtfPage page = Lay("{\\rtf1 " + words + "}", 3000);
  ASSERT_GT(page.Lines.size(), 3u);
  int expected = 0;
  for (const auto& line : page.Lines) {
    // Each start has to equal the previous end; with the check after the loop this proves that no
    // character is lost or placed twice.
    EXPECT_EQ(line.Start, expected);
    EXPECT_LE(ContentRight(line), 3000);
    // Lines end after a space, never inside a word.
    if (line.End < FDoc->Length()) {
      EXPECT_EQ(FDoc->Text[line.End - 1], u' ');
    }
    expected = line.End;
  }
  EXPECT_EQ(expected, FDoc->Length());
}

TEST_F(RtfLayout, AWordWiderThanTheLineIsBrokenBetweenCharacters) {
  const TIxaRtfPage page = Lay(R"({\rtf1 ABCDEFGHIJKLMNOPQRSTUVWXYZ})", 1000);
  ASSERT_GT(page.Lines.size(), 1u);
  for (const auto& line : page.Lines) EXPECT_LE(ContentRight(line), 1000);
}

TEST_F(RtfLayout, AlignsLeftCentreRightAndJustifies) {
  const std::string text = "aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk lll mmm nnn ooo ppp";
  const TIxaRtfPage page = Lay("{\\rtf1\\ql x\\par\\qc x\\par\\qr x\\par\\qj " + text + "}", 4000);
  ASSERT_GE(page.Lines.size(), 5u);
  const auto& left = page.Lines[0].Pieces.at(0);
  const auto& centre = page.Lines[1].Pieces.at(0);
  const auto& right = page.Lines[2].Pieces.at(0);
  EXPECT_EQ(left.X, 0);
  EXPECT_NEAR(centre.X, (4000 - centre.Width) / 2, 1);
  EXPECT_EQ(right.X + right.Width, 4000);
  // A justified line that was broken fills the width; the paragraph's last line does not.
  EXPECT_EQ(ContentRight(page.Lines[3]), 4000);
  EXPECT_LT(ContentRight(page.Lines.back()), 4000);
}

TEST_F(RtfLayout, IndentsFirstLineLeftAndRight) {
  std::string words;
  for (int i = 0; i < 30; ++i) words += "word ";
  const TIxaRtfPage page = Lay("{\\rtf1\\li1000\\fi500\\ri1500 " + words + "}", 6000);
  ASSERT_GT(page.Lines.size(), 2u);
  // The first-line indent counts from the left indent: 1000 + 500.
  EXPECT_EQ(page.Lines[0].Pieces.at(0).X, 1500);
  EXPECT_EQ(page.Lines[1].Pieces.at(0).X, 1000);
  for (const auto& line : page.Lines) EXPECT_LE(ContentRight(line), 6000 - 1500);
  const TIxaRtfPage hanging = Lay(R"({\rtf1\li720\fi-720 1.\tab Item})");
  const auto& pieces = hanging.Lines.at(0).Pieces;
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].X, 0);
  EXPECT_EQ(pieces[1].X, 720);  // the hanging indent is a tab stop
}

TEST_F(RtfLayout, SpacesParagraphsAndLines) {
  const TIxaRtfPage single = Lay(R"({\rtf1 a\par b})");
  // The natural height of a line, against which the spaced cases below are measured.
  const int h = single.Lines.at(0).Height;
  ASSERT_GT(h, 0);
  EXPECT_EQ(single.Lines[1].Top, h);

  const TIxaRtfPage spaced = Lay(R"({\rtf1\sb100\sa200 a\par b})");
  EXPECT_EQ(spaced.Lines.at(0).Top, 100);
  // The second paragraph inherits \sb and \sa, so the 200 after the first and its own 100 before
  // add up.
  EXPECT_EQ(spaced.Lines.at(1).Top, 100 + h + 200 + 100);

  // The sign of \sl chooses the rule: negative sets the exact height, positive a minimum. With
  // \slmult1 it counts in 240ths of a line, so 480 is two lines.
  const TIxaRtfPage exact = Lay(R"({\rtf1\sl-600 a\par b})");
  EXPECT_EQ(exact.Lines.at(0).Height, 600);
  EXPECT_EQ(exact.Lines.at(1).Top, 600);
  const TIxaRtfPage atLeastSmall = Lay(R"({\rtf1\sl10 a})");
  EXPECT_EQ(atLeastSmall.Lines.at(0).Height, h);
  const TIxaRtfPage atLeastLarge = Lay(R"({\rtf1\sl900 a})");
  EXPECT_EQ(atLeastLarge.Lines.at(0).Height, 900);
  const TIxaRtfPage doubled = Lay(R"({\rtf1\sl480\slmult1 a})");
  EXPECT_EQ(doubled.Lines.at(0).Height, 2 * h);
  // The extra room lies above the text: the baseline moves down with it.
  EXPECT_EQ(doubled.Lines[0].Baseline, single.Lines[0].Baseline + h);
}

TEST_F(RtfLayout, TabsGoToTheirStops) {
  // \pard before the third paragraph clears the stops at 2500 and 6000; otherwise its tab would go
  // to 2500 and not to the decimal stop.
  const TIxaRtfPage page =
      Lay(R"({\rtf1\deftab1000 a\tab b\par\tx2500\tqr\tx6000 a\tab b\tab 12345\par\pard\tqdec\tx3000 \tab 12.5})");
  ASSERT_EQ(page.Lines.size(), 3u);
  EXPECT_EQ(page.Lines[0].Pieces.at(1).X, 1000);
  const auto& second = page.Lines[1].Pieces;
  ASSERT_EQ(second.size(), 3u);
  // The paragraph's own stop wins over the default one at 1000 that lies before it.
  EXPECT_EQ(second[1].X, 2500);
  EXPECT_EQ(second[2].X + second[2].Width, 6000);
  const auto& third = page.Lines[2].Pieces.at(0);
  // The tab is no part of the piece, which holds 12.5, so the first two advances are the digits
  // before the point.
  EXPECT_EQ(third.X + third.Advances[0] + third.Advances[1], 3000);  // the point sits on the stop
}

TEST_F(RtfLayout, LineBreakStartsANewLineInTheSameParagraph) {
  const TIxaRtfPage page = Lay(R"({\rtf1\sb300 a\line b})");
  ASSERT_EQ(page.Lines.size(), 2u);
  EXPECT_EQ(page.Lines[0].End, 2);
  EXPECT_EQ(page.Lines[0].Top, 300);
  EXPECT_EQ(page.Lines[1].Top, 300 + page.Lines[0].Height);  // no space before a broken line
}

TEST_F(RtfLayout, RaisesSuperscriptAndLowersSubscript) {
  Lay(R"({\rtf1 a{\super b}{\sub c}{\up12 d}})");
  const auto& normal = FLayout->Resolved(FDoc->Paragraphs[0].Runs[0].Format);
  const auto& super = FLayout->Resolved(FDoc->Paragraphs[0].Runs[1].Format);
  const auto& sub = FLayout->Resolved(FDoc->Paragraphs[0].Runs[2].Format);
  const auto& up = FLayout->Resolved(FDoc->Paragraphs[0].Runs[3].Format);
  EXPECT_LT(super.SizeTwips, normal.SizeTwips);
  EXPECT_GT(super.RaiseTwips, 0);
  EXPECT_LT(sub.RaiseTwips, 0);
  EXPECT_EQ(up.RaiseTwips, 120);
  EXPECT_EQ(up.SizeTwips, normal.SizeTwips);
}

TEST_F(RtfLayout, HiddenTextTakesNoRoomButCounts) {
  const TIxaRtfPage page = Lay(R"({\rtf1 a{\v hidden}b})");
  ASSERT_EQ(page.Lines.size(), 1u);
  const auto& pieces = page.Lines[0].Pieces;
  ASSERT_EQ(pieces.size(), 2u);
  // Character 0 is a and 1 to 6 are the hidden letters, so b is 7 though it is drawn right after
  // a.
  EXPECT_EQ(pieces[1].Start, 7);
  EXPECT_EQ(pieces[1].X, pieces[0].Width);
  EXPECT_EQ(page.Next, 8);
}

TEST_F(RtfLayout, PicturesTakeTheirGoalSize) {
  // One byte of data holds no image, so the size has to come from the goal values, which are in
  // twips.
  const TIxaRtfPage page = Lay(R"({\rtf1 a{\pict\pngblip\picwgoal1440\pichgoal2000 00}b})");
  ASSERT_EQ(page.Lines.size(), 1u);
  const auto& pieces = page.Lines[0].Pieces;
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[1].Picture, 0);
  EXPECT_EQ(pieces[1].Width, 1440);
  EXPECT_EQ(pieces[2].X, pieces[1].X + 1440);
  EXPECT_GE(page.Lines[0].Baseline, 2000);
}

TEST_F(RtfLayout, StopsWhenTheRectangleIsFullButAlwaysPlacesOneLine) {
  const std::string rtf = R"({\rtf1\sl-500 a\par b\par c\par d})";
  const TIxaRtfPage two = Lay(rtf, 7200, 1200);
  EXPECT_EQ(two.Lines.size(), 2u);
  // Two letters and their two marks; a third line would end at 1500, beyond 1200.
  EXPECT_EQ(two.Next, 4);
  EXPECT_EQ(two.Bottom, 1000);
  const TIxaRtfPage forced = Lay(rtf, 7200, 10);
  // Without this forced line Next would stay at the start, and a caller that goes on from there
  // would never finish.
  EXPECT_EQ(forced.Lines.size(), 1u);
  EXPECT_EQ(forced.Next, 2);
  EXPECT_EQ(forced.Bottom, 500);
}

TEST_F(RtfLayout, HonoursTheRange) {
  const std::string rtf = R"({\rtf1\sl-500 abc\par def\par ghi})";
  const TIxaRtfPage page = Lay(rtf, 7200, 14400, 5, 9);
  // Marks count as characters, so d is 4 and g is 8. The range begins at e, inside the second
  // paragraph, and its end is exclusive: the lines cover 5 to 7 and 8 alone.
  ASSERT_EQ(page.Lines.size(), 2u);
  EXPECT_EQ(page.Lines[0].Start, 5);
  EXPECT_EQ(page.Lines[1].End, 9);
  EXPECT_EQ(page.Next, 9);
  const TIxaRtfPage empty = Lay(rtf, 7200, 14400, 6, 6);
  EXPECT_TRUE(empty.Lines.empty());
  EXPECT_EQ(empty.Next, 6);
  EXPECT_EQ(empty.Bottom, 0);
}

TEST_F(RtfLayout, DefaultsFillWhatTheDocumentLeavesUnset) {
  TIxaRtfDefaults defaults;
  defaults.Use = true;
  defaults.Face = u"Courier New";
  defaults.SizeHalfPoints = 20;
  defaults.Bold = true;
  defaults.Color = RGB(0, 128, 0);
  // The first run sets nothing and takes the defaults. An explicit value wins, even \b0, so unset
  // and off must stay distinct. The colour table's empty first entry is 0, which makes \cf1 the
  // red one.
  Lay(R"({\rtf1{\fonttbl{\f0 Times New Roman;}}{\colortbl;\red255\green0\blue0;}plain{\f0\fs30\b0\cf1 set}})", 7200,
      14400, 0, -1, defaults);
  const auto& plain = FLayout->Resolved(FDoc->Paragraphs[0].Runs[0].Format);
  const auto& set = FLayout->Resolved(FDoc->Paragraphs[0].Runs[1].Format);
  EXPECT_EQ(plain.Face, u"Courier New");
  EXPECT_EQ(plain.SizeTwips, 200);
  EXPECT_TRUE(plain.Bold);
  EXPECT_EQ(plain.Color, RGB(0, 128, 0));
  EXPECT_EQ(set.Face, u"Times New Roman");
  EXPECT_EQ(set.SizeTwips, 300);
  EXPECT_FALSE(set.Bold);
  EXPECT_EQ(set.Color, RGB(255, 0, 0));
}

}  // namespace
}  // namespace ixa
