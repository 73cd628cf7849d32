/*
 * Checks the element strings that two bar code classes produce and the state of a newly made
 * painter. The Code 39 tests compare nine-character strings, in which 1 marks a wide element, with
 * fixed entries and then check the whole alphabet by its count of wide elements. The Interleaved 2
 * of 5 tests do the same for ten-character strings that carry two digits at once. Encoding is
 * called on the classes themselves, so an object is needed just for the defaults.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "rendering/IxaBarCodes.h"

namespace ixa {
namespace {

TEST(Code39Elements, TableEntriesFromTheStandard) {
  struct TCase {
    char16_t Char;
    const char* Elements;
  };
  const TCase cases[] = {
      {u'1', "100100001"}, {u'*', "010010100"}, {u'%', "000101010"}, {u'0', "000110100"},
      {u'A', "100001001"}, {u'Z', "011010000"}, {u' ', "011000100"}, {u'-', "010000101"},
      {u'.', "110000100"}, {u'$', "010101000"}, {u'/', "010100010"}, {u'+', "010001010"},
  };
  for (const TCase& c : cases) EXPECT_EQ(TIxa3of9BarCode::EncodeChar(c.Char), c.Elements) << char(c.Char);
}

TEST(Code39Elements, EveryCharacterHasThreeWideElements) {
  for (char16_t c : std::u16string_view(u"1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%")) {
    const std::string e = TIxa3of9BarCode::EncodeChar(c);
    ASSERT_EQ(e.size(), 9u) << char(c);
    EXPECT_EQ(std::count(e.begin(), e.end(), '1'), 3) << char(c);
  }
}

TEST(Code39Elements, CharactersOutsideTheTableHaveNone) {
  // Lower case is not folded to upper case, so 'a' gives an empty string although 'A' has an
  // entry.
  for (char16_t c : {u'a', u'#', u'\0', u'\u00C4', u'\uFFFF'}) EXPECT_EQ(TIxa3of9BarCode::EncodeChar(c), "");
}

TEST(Interleaved2of5Elements, PairsInterleaveBarsAndSpaces) {
  // 0 is N N W W N, 1 is W N N N W: bars from the first digit, spaces from the second.
  EXPECT_EQ(TIxa2of5BarCode::EncodePair(u'0', u'1'), "0301212103");
  EXPECT_EQ(TIxa2of5BarCode::EncodePair(u'1', u'0'), "2101030321");
  EXPECT_EQ(TIxa2of5BarCode::EncodePair(u'2', u'3'), "0323010121");  // 2 = N W N N W, 3 = W W N N N
  // One character that is no digit voids the whole pair, not just its own half.
  EXPECT_EQ(TIxa2of5BarCode::EncodePair(u'1', u'x'), "");
  EXPECT_TRUE(TIxa2of5BarCode::IsDigits(u"0123456789"));
  EXPECT_TRUE(TIxa2of5BarCode::IsDigits(u""));
  EXPECT_FALSE(TIxa2of5BarCode::IsDigits(u"12a4"));
  EXPECT_FALSE(TIxa2of5BarCode::IsDigits(u"\uFF11"));  // a full-width digit is no digit here
}

TEST(Interleaved2of5Elements, EveryDigitHasTwoWideElements) {
  for (char16_t d = u'0'; d <= u'9'; ++d) {
    const std::string e = TIxa2of5BarCode::EncodePair(d, d);
    // The digit is paired with itself, so its two wide elements appear once as bars (2) and once
    // as spaces (3), which makes four.
    const auto wide = std::count(e.begin(), e.end(), '2') + std::count(e.begin(), e.end(), '3');
    EXPECT_EQ(wide, 4) << char(d);
  }
}

TEST(BarCodePainter, Defaults) {
  TIxa3of9BarCode painter;
  EXPECT_EQ(painter.NarrowWidth(), 1);
  EXPECT_EQ(painter.WideWidth(), 3);
  EXPECT_FALSE(painter.Vertical());
  EXPECT_EQ(painter.Height(), 0);
  EXPECT_EQ(painter.Width(), 0);
  EXPECT_FALSE(painter.WidthInInches_1000());
}

}  // namespace
}  // namespace ixa
