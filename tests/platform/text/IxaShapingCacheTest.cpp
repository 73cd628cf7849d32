// A font keeps the strings it shaped, a bounded number of them: a string
// asked for again is not shaped again, and a string shaped anew after it was
// let go measures exactly as it did the first time.
#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "platform/text/IxaFontEngine.h"
#include "tests/support/RealisedFonts.h"

namespace ixa {
namespace {

using test::RealisedFont;

// Strings of Latin-1 alone are drawn glyph by glyph and never shaped; the
// numero sign makes these go through the shaper.
std::u16string Numbered(int i) {
  const std::string s = " " + std::to_string(i);
  return u"Invoice line \u2116" + std::u16string(s.begin(), s.end());
}

const std::u16string kStrings[] = {u"Quantity",        u"Amount due", u"Caf\u00e9 \u00fcber",
                                   u"\U0001F600 wide", u"x",          u"Page 1 of 20"};

TEST(ShapingCache, AStringAskedForAgainKeepsItsLayoutWhileOthersAreShaped) {
  const auto font = RealisedFont(u"Arial", -131);
  PangoLayout* const quantity = font->Layout(u"Quantity");
  PangoLayout* const amount = font->Layout(u"Amount due");
  EXPECT_NE(quantity, amount);
  EXPECT_STREQ(pango_layout_get_text(quantity), "Quantity");
  EXPECT_STREQ(pango_layout_get_text(amount), "Amount due");
  EXPECT_EQ(font->Layout(u"Quantity"), quantity);
}

TEST(ShapingCache, StaysWithinItsBound) {
  const auto font = RealisedFont(u"Times New Roman", -133);
  for (int i = 0; i < 3 * static_cast<int>(TIxaRealisedFont::kShapedStrings); ++i) {
    font->Width(Numbered(i));
    EXPECT_LE(font->ShapedCount(), TIxaRealisedFont::kShapedStrings);
  }
  EXPECT_EQ(font->ShapedCount(), TIxaRealisedFont::kShapedStrings);
}

TEST(ShapingCache, AStringShapedAgainMeasuresAsItDidFirst) {
  for (const char16_t* face : {u"Arial", u"Courier New"}) {
    SCOPED_TRACE(std::string(face, face + std::char_traits<char16_t>::length(face)));
    const auto font = RealisedFont(face, -137);
    std::vector<double> widths;
    std::vector<std::vector<double>> advances;
    for (const std::u16string& s : kStrings) {
      widths.push_back(font->Width(s));
      advances.push_back(font->Advances(s));
      EXPECT_GT(widths.back(), 0.0);
    }
    auto same = [&](const char* when) {
      SCOPED_TRACE(when);
      for (size_t i = 0; i < std::size(kStrings); ++i) {
        EXPECT_EQ(font->Width(kStrings[i]), widths[i]);
        EXPECT_EQ(font->Advances(kStrings[i]), advances[i]);
      }
    };
    same("kept");
    for (int i = 0; i < 2 * static_cast<int>(TIxaRealisedFont::kShapedStrings); ++i) font->Width(Numbered(i));
    same("let go and shaped anew");
  }
}

}  // namespace
}  // namespace ixa
