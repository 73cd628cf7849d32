/*
 * Checks the conversions between UTF-16, UTF-8 and Windows-1252 and the filter for document text,
 * mostly through tables of input and expected output written out as bytes. Two round trips cover
 * wide ranges that no table could list. Malformed input is expected to yield a substitute, U+FFFD
 * in Unicode and a question mark in Windows-1252, while the text around it survives. The tests
 * share no state and can run in any order.
 */
#include "platform/text/IxaTextConversion.h"

#include <gtest/gtest.h>

#include <string>

namespace ixa {
namespace {

TEST(Utf16ToUtf8, EncodesEveryPlane) {
  struct Case {
    std::u16string in;
    std::string out;
  };
  // The outputs cover all four lengths, from one byte to four. U+FFFF passes through here although
  // DocumentUtf8 replaces it. The zero character is built by count, since a literal would end at
  // it.
  const Case cases[] = {
      {u"", ""},
      {u"Report 1", "Report 1"},
      {u"\u00E9t\u00E9", "\xC3\xA9t\xC3\xA9"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\uFFFF", "\xEF\xBF\xBF"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {std::u16string(1, u'\0'), std::string(1, '\0')},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16ToUtf8(c.in), c.out);
}

TEST(Utf16ToUtf8, LoneSurrogatesBecomeReplacementCharacters) {
  struct Case {
    std::u16string in;
    std::string out;
  };
  // A high surrogate without its partner must not swallow the next character, so the 'a' stays. A
  // pair in the wrong order counts as two errors. Literals are split before "a" because the hex
  // escape would take it as another digit.
  const Case cases[] = {
      {std::u16string{0xD800}, "\xEF\xBF\xBD"},
      {std::u16string{0xDC00, u'a'},
       "\xEF\xBF\xBD"
       "a"},
      {std::u16string{0xD83D, u'a'},
       "\xEF\xBF\xBD"
       "a"},
      {std::u16string{0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16ToUtf8(c.in), c.out);
}

TEST(Utf8ToUtf16, DecodesValidText) {
  struct Case {
    std::string in;
    std::u16string out;
  };
  const Case cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {"\xC3\xBC", u"\u00FC"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << c.in;
}

TEST(Utf8ToUtf16, InvalidBytesBecomeReplacementCharacters) {
  struct Case {
    std::string in;
    std::u16string out;
  };
  // Each bad byte gives its own U+FFFD, not each bad sequence: the cut euro sign E2 82 gives two.
  // Decoding resumes at the next byte, so 0x28 after E2 still comes out as a parenthesis.
  const Case cases[] = {
      {"\xFF", u"\uFFFD"},
      {"a\x80"
       "b",
       u"a\uFFFD"
       "b"},
      {"\xC0\x80", u"\uFFFD\uFFFD"},                      // overlong zero
      {"\xE2\x82", u"\uFFFD\uFFFD"},                      // cut short
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE2\x28\xA1", u"\uFFFD(\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.in), c.out);
}

TEST(Utf8Utf16, RoundTripsEveryScalarValueSample) {
  std::u16string all;
  // Every code point below 0x3000 is tried, then each 97th, which still reaches all planes.
  // Surrogates are skipped, since alone they would come back as U+FFFD.
  for (char32_t cp = 1; cp < 0x110000; cp += (cp < 0x3000 ? 1 : 97)) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (cp < 0x10000) {
      all += static_cast<char16_t>(cp);
    } else {
      // The pair is computed here so that the input doesn't depend on the code under test. U+1F600
      // would leave 0xF600, giving 0xD83D and 0xDE00.
      all += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      all += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(all)), all);
}

TEST(Cp1252, DecodesTheHighHalf) {
  struct Case {
    unsigned char byte;
    char16_t expected;
  };
  // Only 0x80 to 0x9F differ from Latin-1. The five bytes without a character there, 81, 8D, 8F,
  // 90 and 9D, become the control characters of the same number.
  const Case cases[] = {
      {0x41, u'A'},   {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D},
      {0x8F, 0x008F}, {0x90, 0x0090}, {0x93, 0x201C}, {0x99, 0x2122}, {0x9D, 0x009D},
      {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}, {0x00, 0x0000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1252ToUtf16(std::string(1, static_cast<char>(c.byte))), std::u16string(1, c.expected)) << int(c.byte);
  }
}

// Holds only because the unassigned bytes map to distinct characters too. The counter is an int,
// as an unsigned char could never reach 256.
TEST(Cp1252, EveryByteRoundTrips) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  const std::u16string text = Cp1252ToUtf16(bytes);
  ASSERT_EQ(text.size(), 256u);
  EXPECT_EQ(Utf16ToCp1252(text), bytes);
}

TEST(Cp1252, CharactersOutsideBecomeQuestionMarks) {
  struct Case {
    std::u16string in;
    std::string out;
  };
  const Case cases[] = {
      {u"\u20AC5",
       "\x80"
       "5"},
      {u"\u0100", "?"},
      {u"\u0080", "?"},  // a C1 control that Windows-1252 replaces by the euro sign
      {u"\u4E2D\u6587", "??"},
      {u"a\U0001F600b", "a?b"},  // one character, one question mark
      {std::u16string{0xD800, u'x'}, "?x"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16ToCp1252(c.in), c.out);
}

// The values sit on the edges: both ends of U+FDD0 to U+FDEF with their outer neighbours, and the
// last two of a plane with the character before them.
TEST(Noncharacters, AreTheThirtyTwoAndTheLastTwoOfEveryPlane) {
  for (char32_t cp : {0xFDD0u, 0xFDE7u, 0xFDEFu, 0xFFFEu, 0xFFFFu, 0x1FFFEu, 0x1FFFFu, 0x10FFFEu, 0x10FFFFu})
    EXPECT_TRUE(IsNoncharacter(cp)) << std::hex << uint32_t(cp);
  for (char32_t cp : {0x0u, 0x41u, 0xFDCFu, 0xFDF0u, 0xFFFDu, 0xFEFFu, 0x1FFFDu, 0x20000u, 0x10FFFDu})
    EXPECT_FALSE(IsNoncharacter(cp)) << std::hex << uint32_t(cp);
}

// What a document may hold as text: everything but noncharacters and broken
// sequences, which become U+FFFD (three bytes, whatever they replace).
TEST(DocumentUtf8, ReplacesWhatCairoRefuses) {
  struct Case {
    std::string in;
    std::string out;
  };
  // A noncharacter is replaced as a whole, a broken sequence byte by byte. The length may
  // therefore change either way: U+1FFFE shrinks from four bytes to three, while the single byte
  // FF grows to three.
  const Case cases[] = {
      {"Report \xC3\xA9t\xC3\xA9", "Report \xC3\xA9t\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"a\xEF\xBF\xBF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},                                                     // U+FFFF
      {"\xEF\xBF\xBE", "\xEF\xBF\xBD"},                          // U+FFFE
      {"\xEF\xB7\x90\xEF\xB7\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // U+FDD0, U+FDEF
      {"\xF0\x9F\xBF\xBE", "\xEF\xBF\xBD"},                      // U+1FFFE
      {"\xF4\x8F\xBF\xBF", "\xEF\xBF\xBD"},                      // U+10FFFF
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // an encoded surrogate: three bad bytes
      {"x\xFFy", "x\xEF\xBF\xBDy"},
  };
  for (const Case& c : cases) EXPECT_EQ(DocumentUtf8(c.in), c.out);
}

}  // namespace
}  // namespace ixa
