// The load meter's fraction, bar and text.
#include "viewer/IxaMeter.h"

#include <gtest/gtest.h>

namespace ixa {
namespace {

TEST(MeterTest, DefaultsAtCreation) {
  TIxaMeter m;
  EXPECT_EQ(m.MeterColor(), 0x0000FFu);
  EXPECT_EQ(m.BackGroundColor(), 0xFFFFFFu);
  EXPECT_EQ(m.BorderStyle(), mbSingle);
  EXPECT_EQ(m.Min(), 0);
  EXPECT_EQ(m.Max(), 100);
  EXPECT_EQ(m.Progress(), 0);
  EXPECT_TRUE(m.ShowText());
}

TEST(MeterTest, BarAndTextOnA97By25Meter) {
  struct TCase {
    int32_t Min, Max, Progress;
    bool Bar;
    TRect Rect;
    const char* Text;
  };
  // The expected right edges fit the width times the fraction, rounded, less 1: 97 * 0.45 = 43.65
  // gives 44 - 1 = 43, and an empty range gives 0 - 1 = -1. Progress outside the limits shows as 0
  // % or 100 %.
  const TCase cases[] = {
      {0, 100, 45, true, {1, 1, 43, 24}, "45.0%"},
      {0, 100, 100, true, {1, 1, 96, 24}, "100.0%"},
      {0, 100, 0, false, {}, "0.0%"},
      {0, 100, 250, true, {1, 1, 96, 24}, "100.0%"},
      {0, 100, -3, false, {}, "0.0%"},
      {50, 50, 70, true, {1, 1, -1, 24}, "0.0%"},  // a bar with no width: nothing drawn
      {0, 1000, 333, true, {1, 1, 31, 24}, "33.3%"},
  };
  for (const TCase& c : cases) {
    TIxaMeter m;
    m.SetMin(c.Min);
    m.SetMax(c.Max);
    m.SetProgress(c.Progress);
    EXPECT_EQ(m.HasBar(), c.Bar) << c.Progress;
    // Cases without a bar leave Rect empty as a filler, so it is not compared.
    if (c.Bar) {
      EXPECT_EQ(m.BarRect(97, 25), c.Rect) << c.Progress;
    }
    EXPECT_EQ(m.Text(), c.Text) << c.Progress;
  }
}

TEST(MeterTest, ExtremeLimitsDoNotOverflow) {
  TIxaMeter m;
  // The range is 2^32 - 1, too wide for 32-bit signed arithmetic; 0 lies 2^31 above the minimum, a
  // hair over half.
  m.SetMin(INT32_MIN);
  m.SetMax(INT32_MAX);
  m.SetProgress(0);
  EXPECT_NEAR(m.Fraction(), 0.5, 1e-6);
}

TEST(MeterTest, WritingTheSameValueTwiceRepaintsOnce) {
  TIxaMeter m;
  int repaints = 0;
  m.SetOnRepaint([&] { ++repaints; });
  m.SetProgress(10);
  m.SetProgress(10);
  m.SetMeterColor(0x0000FF);
  // Only the step from 0 to 10 counts; the colour written is already the default.
  EXPECT_EQ(repaints, 1);
}

TEST(MeterTest, TextSitsHalfAFontAboveTheMiddle) {
  TIxaMeter m;
  // 97 / 2 gives 48; 25 / 2 = 12, less half of 13, gives 6.
  EXPECT_EQ(m.TextOrigin(97, 25, -13), (TPoint{48, 6}));
  m.SetShowText(false);
  EXPECT_EQ(m.Text(), "");
}

}  // namespace
}  // namespace ixa
