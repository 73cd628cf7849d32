/*
 * Checks the helpers that need no device context: counting the spaces a line can stretch, cutting
 * trailing spaces, recognising blank text and giving the bit rows of a shade. The tests pass
 * literals straight to a helper and share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "rendering/IxaDrawingHelpers.h"

namespace ixa {
namespace {

TEST(CountInnerSpaces, CountsSpacesBetweenWordsOnly) {
  struct TCase {
    std::u16string Text;
    int Expected;
  };
  // The count is the total less leading less trailing spaces: the three-word case gives 5 - 1 - 1
  // = 3, three blanks give 3 - 3 - 3 = -3. Callers must allow for a negative count.
  const TCase cases[] = {
      {u"", 0},          {u"word", 0},
      {u"two words", 1}, {u" three  words here ", 3},  // leading and trailing spaces do not count
      {u"   ", -3},                                    // all spaces: counted both as leading and trailing
      {u" ", -1},        {u"  lead", 0},
      {u"trail  ", 0},   {u"a\tb", 0},  // only code 32 is a space
      {u"a\u00A0b", 0},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(CountInnerSpaces(c.Text), c.Expected) << std::string(c.Text.begin(), c.Text.end());
}

TEST(TrimTrailingSpaces, RemovesOnlyTrailingSpaces) {
  EXPECT_EQ(TrimTrailingSpaces(u""), u"");
  EXPECT_EQ(TrimTrailingSpaces(u"   "), u"");
  EXPECT_EQ(TrimTrailingSpaces(u"  a b  "), u"  a b");
  EXPECT_EQ(TrimTrailingSpaces(u"a\t "), u"a\t");
}

// The runs are longer than 255, so a length held in one byte would wrap and cut at the wrong
// place.
TEST(TrimTrailingSpaces, HandlesLongStrings) {
  const std::u16string body(300, u'x');
  EXPECT_EQ(TrimTrailingSpaces(body + std::u16string(300, u' ')), body);
  const std::u16string mixed = std::u16string(256, u' ') + u"y";
  EXPECT_EQ(TrimTrailingSpaces(mixed + u"  "), mixed);
}

TEST(IsAllSpaces, TrueForEmptyAndSpacesOnly) {
  EXPECT_TRUE(IsAllSpaces(u""));
  EXPECT_TRUE(IsAllSpaces(u"    "));
  EXPECT_FALSE(IsAllSpaces(u"  . "));
  EXPECT_FALSE(IsAllSpaces(u"\t"));
}

TEST(ShadePatternRows, SixPatternsWithTheirInkCounts) {
  // Ink (text colour) is a 0 bit; the counts are per 8 x 8 cell.
  const struct {
    TIxaShadePercent Shade;
    int Ink;
  } cases[] = {{spVeryDark, 32}, {spDark, 24}, {spMedDark, 16}, {spMedium, 10}, {spMedLight, 4}, {spLight, 2}};
  for (const auto& c : cases) {
    const auto rows = ShadePatternRows(c.Shade);
    ASSERT_EQ(rows.size(), 8u);
    int ink = 0;
    for (uint8_t row : rows)
      for (int bit = 0; bit < 8; ++bit) ink += ((row >> bit) & 1) == 0;
    EXPECT_EQ(ink, c.Ink) << int(c.Shade);
  }
  EXPECT_TRUE(ShadePatternRows(spNone).empty());
  const auto medium = ShadePatternRows(spMedium);
  const auto beyond = ShadePatternRows(static_cast<TIxaShadePercent>(7));
  const auto far = ShadePatternRows(static_cast<TIxaShadePercent>(255));
  // Comparing both ranges to their ends also checks the length, so an empty result for an unknown
  // shade would fail.
  EXPECT_TRUE(std::equal(medium.begin(), medium.end(), beyond.begin(), beyond.end()));
  EXPECT_TRUE(std::equal(medium.begin(), medium.end(), far.begin(), far.end()));
  // Ink counts do not show where the dots lie, so single rows are fixed too: 0xAA has four 0 bits,
  // 0xFD one.
  EXPECT_EQ(ShadePatternRows(spVeryDark)[1], 0xAA);
  EXPECT_EQ(ShadePatternRows(spLight)[5], 0xFD);
}

}  // namespace
}  // namespace ixa
