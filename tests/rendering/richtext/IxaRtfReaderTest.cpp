/*
 * Feeds RTF strings to ReadRtf and checks the document that comes back: its text, paragraphs,
 * runs, character and paragraph formats, fonts and pictures. Two parameterized suites run over
 * tables of input and expected text, one for well-formed input and one for damaged input. The
 * first suite also checks that paragraphs and runs tile the text. The remaining tests each read
 * one document and look at its structure, using FormatAt to get from a text position to the format
 * of the run covering it. The tests share no state, since each builds its own document.
 */
#include "rendering/richtext/IxaRtfReader.h"

#include <gtest/gtest.h>

#include <string>

namespace ixa {
namespace {

// Name becomes the last part of the test's name through the lambda given to
// INSTANTIATE_TEST_SUITE_P. GoogleTest wants such names to be unique within the table and free of
// spaces and punctuation.
struct TTextCase {
  const char* Name;
  std::string Rtf;
  std::u16string Text;
};

class RtfReaderText : public ::testing::TestWithParam<TTextCase> {};

TEST_P(RtfReaderText, GivesTheTextAsARichEditControlCountsIt) {
  const TIxaRtfDocument doc = ReadRtf(GetParam().Rtf);
  EXPECT_EQ(doc.Text, GetParam().Text);
  // Paragraphs cover the text without gaps, and runs cover their paragraphs.
  int pos = 0;
  // Positions count from the start of the whole text, for runs as well as paragraphs, so runPos
  // starts at para.Start and not at 0. For "A\rB" the two paragraphs must add up to 3, with the \r
  // counted in one of them.
  for (const auto& para : doc.Paragraphs) {
    EXPECT_EQ(para.Start, pos);
    int runPos = para.Start;
    for (const auto& run : para.Runs) {
      EXPECT_EQ(run.Start, runPos);
      // An empty run would pass the gap check unnoticed, because it moves runPos by nothing, so it
      // is ruled out here.
      EXPECT_GT(run.Length, 0);
      runPos += run.Length;
    }
    EXPECT_EQ(runPos, para.Start + para.Length);
    pos += para.Length;
  }
  // Catches text left over after the last paragraph, which the loop alone would not see.
  EXPECT_EQ(pos, doc.Length());
}

const TTextCase kTextCases[] = {
    {"Plain", R"({\rtf1 Hello})", u"Hello"},
    {"ParagraphsLastMarkIsTheControls", R"({\rtf1 A\par B\par })", u"A\rB"},
    {"EmptyParagraphsInBetween", R"({\rtf1 A\par\par B})", u"A\r\rB"},
    {"LineTabPage", R"({\rtf1 a\line b\tab c\page d})", u"a\vb\tc\rd"},
    {"EscapedBracesAndBackslash", R"({\rtf1 \{x\}\\})", u"{x}\\"},
    {"UnicodeSkipsOneByDefault", R"({\rtf1 \u8364?x})", u"\u20ACx"},
    {"UnicodeSkipCountsEscapes", R"({\rtf1\uc2\u8364\'80\'80x})", u"\u20ACx"},
    {"UnicodeNegative", R"({\rtf1\uc0 \u-4064 })", u"\uF020"},
    {"UnicodeSkipEndsAtGroup", R"({\rtf1\uc3{\u8364}x})", u"\u20ACx"},
    {"AnsiEscapeCp1252", R"({\rtf1\ansi\ansicpg1252 caf\'e9 \'80})", u"caf\u00E9 \u20AC"},
    {"AnsiEscapeCp1251", R"({\rtf1\ansi\ansicpg1251 \'c0\'e1})", u"\u0410\u0431"},
    {"FontCharsetSelectsCodePage",
     R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset0 Arial;}{\f1\fcharset204 Arial;}{\f2\fcharset161 Arial;}}\f0\'c0\f1\'c0\f2\'c1})",
     u"\u00C0\u0410\u0391"},
    {"EastEuropeanCharset", R"({\rtf1{\fonttbl{\f0\fcharset238 Arial;}}\f0\'8a\'b9})", u"\u0160\u0105"},
    {"DoubleByteCodePage", R"({\rtf1\ansi\ansicpg932 \'82\'a0x})", u"\u3042x"},
    {"DoubleByteFontCharset", R"({\rtf1{\fonttbl{\f0\fcharset134 SimSun;}}\f0\'c4\'e3})", u"\u4F60"},
    {"RawHighBytesDecodeToo", "{\\rtf1 caf\xe9}", u"caf\u00E9"},
    {"SpecialCharacters", R"({\rtf1\emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote\~\-\_})",
     u"\u2014\u2013\u2022\u2018\u2019\u201C\u201D\u00A0\u00AD\u2011"},
    {"StarredUnknownDestinationSkipped", R"({\rtf1 a{\*\unknownthing hidden}b})", u"ab"},
    {"KnownDestinationsSkipped",
     R"({\rtf1{\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}}{\header H}a{\footnote F}b})", u"ab"},
    {"FieldShowsItsResult", R"({\rtf1 {\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})", u"link"},
    {"ListTextSkipped", R"({\rtf1{\pntext\f0 1.\tab}{\*\pn\pnlvlbody}Item})", u"Item"},
    {"TableCellsBecomeTabs", R"({\rtf1\trowd\cellx1000\cellx2000 A\cell B\cell\row C})", u"A\tB\rC"},
    {"PictureIsOneCharacter", R"({\rtf1 a{\pict\pngblip\picwgoal1440\pichgoal720 89504e47}b})", u"a\uFFFCb"},
    {"NonShapePictureSkipped", R"({\rtf1 a{\*\shppict{\pict\pngblip 00}}{\nonshppict{\pict\wmetafile8 00}}b})",
     u"a\uFFFCb"},
    {"BinarySkippedInSkippedGroup", "{\\rtf1 a{\\*\\blob\\bin3 }}}}b}", u"ab"},
    {"BackslashNewlineIsParagraph", "{\\rtf1 a\\\nb}", u"a\rb"},
    {"NewlinesIgnored", "{\\rtf1 a\r\nb}", u"ab"},
    {"PlainTextInput", "Hello\r\nWorld\tX", u"Hello\rWorld\tX"},
    {"HiddenTextCounts", R"({\rtf1 a{\v b}c})", u"abc"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RtfReaderText, ::testing::ValuesIn(kTextCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.Name); });

struct TBadCase {
  const char* Name;
  std::string Rtf;
  std::u16string Text;
};

class RtfReaderBadInput : public ::testing::TestWithParam<TBadCase> {};

TEST_P(RtfReaderBadInput, RecoversOrStopsWithWhatItHas) {
  // Returning at all is part of the check, as several rows end in the middle of a word, a group or
  // binary data. The structure is not examined here, just the text that was kept.
  const TIxaRtfDocument doc = ReadRtf(GetParam().Rtf);
  EXPECT_EQ(doc.Text, GetParam().Text);
}

const TBadCase kBadCases[] = {
    {"MissingClosingBraces", R"({\rtf1 {\b abc)", u"abc"},
    {"ExtraClosingBracesEndTheDocument", R"({\rtf1 abc}}} def)", u"abc"},
    {"DeepNestingIsSkippedBeyondTheCap", "{\\rtf1 a" + std::string(100000, '{') + "x" + std::string(100000, '}') + "b}",
     u"ab"},
    {"NestingAtTheCapIsKept", "{\\rtf1 a" + std::string(150, '{') + "x" + std::string(150, '}') + "b}", u"axb"},
    {"BinaryClaimsMoreThanThereIs", R"({\rtf1 a{\pict\pngblip\bin999999999 xy)", u"a\uFFFC"},
    {"BinaryNegative", R"({\rtf1 a\bin-5 b})", u"ab"},
    {"HugeNumbers", R"({\rtf1\fs999999999999999999999999 a\li-99999999999999 b\u99999999999999?c})", u"ab\uFFFFc"},
    {"BadHexEscape", R"({\rtf1 a\'zzb\'4})", u"azzb"},
    {"EndsInsideControlWord", R"({\rtf1 a\pa)", u"a"},
    {"EndsAfterBackslash", "{\\rtf1 a\\", u"a"},
    {"OddPictureHexDigits", R"({\rtf1{\pict\pngblip 123}})", u"\uFFFC"},
    {"LongControlWord", "{\\rtf1 a\\" + std::string(100000, 'x') + " b}", u"ab"},
    {"NulBytesIgnored", std::string("{\\rtf1 a\0b}", 11), u"ab"},
    {"LeadByteWithoutTrail", R"({\rtf1\ansicpg932 \'82}x)", u"\uFFFD"},
    {"UnknownCodePageFallsBackTo1252", R"({\rtf1\ansicpg99999 \'e9})", u"\u00E9"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RtfReaderBadInput, ::testing::ValuesIn(kBadCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.Name); });

// Finds the run whose half-open range [Start, Start + Length) holds pos and follows its Format
// index into CharFormats. The reference points into doc, so doc must outlive it.
const TIxaRtfCharFormat& FormatAt(const TIxaRtfDocument& doc, int pos) {
  for (const auto& para : doc.Paragraphs)
    for (const auto& run : para.Runs)
      if (pos >= run.Start && pos < run.Start + run.Length) return doc.CharFormats[run.Format];
  // ADD_FAILURE records the failure but does not leave the function, so a format still has to be
  // returned. The fallback needs CharFormats to have at least one entry.
  ADD_FAILURE() << "no run at " << pos;
  return doc.CharFormats[0];
}

TEST(RtfReader, ReadsCharacterFormatting) {
  // Each letter from a to m is drawn under its own formatting, so a letter's place in the alphabet
  // is its text position: a is 0, g is 6, m is 12. Adding a letter in the middle shifts the
  // indexes used below.
  const TIxaRtfDocument doc = ReadRtf(
      R"({\rtf1{\fonttbl{\f0\fswiss Arial;}{\f1\froman Times New Roman;}}{\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
      R"(\f1\fs40 a\b b\b0\i c\i0\ul d\ulnone\uldb e\ulnone\strike f\strike0\cf1 g\cf0\highlight2 h\highlight0\super i\nosupersub\sub j\nosupersub\up6 k\dn4 l\plain m})");
  // Fatal on purpose: the positions below mean nothing if the text differs.
  ASSERT_EQ(doc.Text, u"abcdefghijklm");
  ASSERT_EQ(doc.Fonts.size(), 2u);
  EXPECT_EQ(doc.Fonts[1].Name, u"Times New Roman");
  EXPECT_EQ(doc.Fonts[1].Family, FF_ROMAN);
  const auto& a = FormatAt(doc, 0);
  EXPECT_EQ(a.Font, 1);
  EXPECT_EQ(a.SizeHalfPoints, 40);
  // The mask leaves other bits of Explicit unchecked; what matters is that \f1 and \fs40 marked
  // face and size as set by the document.
  EXPECT_EQ(a.Explicit & (rcfFace | rcfSize), rcfFace | rcfSize);
  EXPECT_TRUE(FormatAt(doc, 1).Bold);
  EXPECT_FALSE(FormatAt(doc, 2).Bold);
  EXPECT_TRUE(FormatAt(doc, 2).Italic);
  EXPECT_EQ(FormatAt(doc, 3).Underline, TIxaRtfUnderline::Single);
  EXPECT_EQ(FormatAt(doc, 4).Underline, TIxaRtfUnderline::Double);
  EXPECT_TRUE(FormatAt(doc, 5).Strike);
  EXPECT_FALSE(FormatAt(doc, 6).AutoColor);
  // The colour table opens with an empty entry before its first semicolon, which is index 0, the
  // automatic colour. So \cf1 is the red entry and \highlight2 the blue one.
  EXPECT_EQ(FormatAt(doc, 6).Color, RGB(255, 0, 0));
  EXPECT_TRUE(FormatAt(doc, 7).AutoColor);
  EXPECT_TRUE(FormatAt(doc, 7).HasHighlight);
  EXPECT_EQ(FormatAt(doc, 7).Highlight, RGB(0, 0, 255));
  EXPECT_EQ(FormatAt(doc, 8).Script, 1);
  EXPECT_EQ(FormatAt(doc, 9).Script, -1);
  EXPECT_EQ(FormatAt(doc, 10).OffsetHalfPoints, 6);
  EXPECT_EQ(FormatAt(doc, 11).OffsetHalfPoints, -4);
  const auto& m = FormatAt(doc, 12);
  // \plain goes back to the defaults: no font chosen (-1), 24 half-points, which is 12 points, and
  // nothing marked as explicit.
  EXPECT_EQ(m.Font, -1);
  EXPECT_EQ(m.SizeHalfPoints, 24);
  EXPECT_EQ(m.Explicit, 0);
}

TEST(RtfReader, ReadsParagraphFormatting) {
  const TIxaRtfDocument doc =
      ReadRtf(R"({\rtf1\deftab500\pard\qc\li720\ri360\fi-360\sb120\sa240\sl-300 A\par)"
              R"(\pard\qj\sl360\slmult1\tx1000\tqr\tx5000\tqc\tx3000\tqdec\tx4000 B\par\pard\qr C})");
  ASSERT_EQ(doc.Paragraphs.size(), 3u);
  EXPECT_EQ(doc.DefaultTabWidth, 500);
  const auto& p0 = doc.Paragraphs[0].Format;
  EXPECT_EQ(p0.Align, TIxaRtfAlign::Center);
  EXPECT_EQ(p0.LeftIndent, 720);
  EXPECT_EQ(p0.RightIndent, 360);
  EXPECT_EQ(p0.FirstIndent, -360);
  EXPECT_EQ(p0.SpaceBefore, 120);
  EXPECT_EQ(p0.SpaceAfter, 240);
  // The sign of \sl is kept as read, and without \slmult1 the value is not a multiple.
  EXPECT_EQ(p0.LineSpacing, -300);
  EXPECT_FALSE(p0.LineMultiple);
  const auto& p1 = doc.Paragraphs[1].Format;
  EXPECT_EQ(p1.Align, TIxaRtfAlign::Justify);
  EXPECT_TRUE(p1.LineMultiple);
  EXPECT_EQ(p1.LineSpacing, 360);
  // The source gives the stops as 1000, 5000, 3000, 4000, and they must come back in ascending
  // order. A kind word such as \tqr applies to the next \tx; the first stop has none and is a left
  // tab.
  ASSERT_EQ(p1.Tabs.size(), 4u);
  EXPECT_EQ(p1.Tabs[0], (TIxaRtfTabStop{1000, TIxaRtfTabKind::Left}));
  EXPECT_EQ(p1.Tabs[1], (TIxaRtfTabStop{3000, TIxaRtfTabKind::Center}));
  EXPECT_EQ(p1.Tabs[2], (TIxaRtfTabStop{4000, TIxaRtfTabKind::Decimal}));
  EXPECT_EQ(p1.Tabs[3], (TIxaRtfTabStop{5000, TIxaRtfTabKind::Right}));
  EXPECT_EQ(doc.Paragraphs[2].Format.Align, TIxaRtfAlign::Right);
  // The \pard before the third paragraph clears the four stops of the second.
  EXPECT_TRUE(doc.Paragraphs[2].Format.Tabs.empty());
}

TEST(RtfReader, CapsTabStopsPerParagraph) {
  std::string rtf = "{\\rtf1 ";
  // A thousand different positions, 10 to 10000, so that merging equal stops cannot explain the
  // smaller count.
  for (int i = 1; i <= 1000; ++i) rtf += "\\tx" + std::to_string(i * 10);
  rtf += " a}";
  EXPECT_EQ(ReadRtf(rtf).Paragraphs.at(0).Format.Tabs.size(), 32u);
}

TEST(RtfReader, ReadsPictures) {
  const TIxaRtfDocument doc = ReadRtf(
      R"({\rtf1{\pict\pngblip\picw100\pich50\picwgoal1440\pichgoal720\picscalex50\picscaley200 89504E470d0a1a0a}{\pict\jpegblip\picw10\pich20 ffd8}{\pict\wmetafile8\picw2540\pich1270 0100}{\pict\dibitmap0\picw4\pich4\bin3 xyz}})");
  ASSERT_EQ(doc.Pictures.size(), 4u);
  EXPECT_EQ(doc.Pictures[0].Kind, TIxaRtfPictureKind::Png);
  EXPECT_EQ(doc.Pictures[0].Data, (std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a}));
  // The goal size in twips times the scale: 1440 at 50 percent is 720, and 720 at 200 percent is
  // 1440.
  EXPECT_EQ(doc.Pictures[0].Width, 720);
  EXPECT_EQ(doc.Pictures[0].Height, 1440);
  EXPECT_EQ(doc.Pictures[1].Kind, TIxaRtfPictureKind::Jpeg);
  // With no goal size the width comes from \picw: 10 * 1440 / 96 = 150 twips.
  EXPECT_EQ(doc.Pictures[1].Width, 150);  // pixels at 96 per inch
  EXPECT_EQ(doc.Pictures[1].Height, 300);
  EXPECT_EQ(doc.Pictures[2].Kind, TIxaRtfPictureKind::Wmf);
  // 2540 hundredths of a millimetre are one inch, hence 1440 twips.
  EXPECT_EQ(doc.Pictures[2].Width, 1440);  // hundredths of a millimetre
  EXPECT_EQ(doc.Pictures[2].Height, 720);
  EXPECT_EQ(doc.Pictures[3].Kind, TIxaRtfPictureKind::Dib);
  // After \bin3 the next three bytes are taken raw and not as hex digits.
  EXPECT_EQ(doc.Pictures[3].Data, (std::vector<uint8_t>{'x', 'y', 'z'}));
  EXPECT_EQ(doc.Text, u"\uFFFC\uFFFC\uFFFC\uFFFC");
}

TEST(RtfReader, DefaultFontAndFontTableWithoutGroups) {
  // The fonts stand directly in the table without a group of their own, so the semicolon alone
  // ends one name and the next \f starts another entry.
  const TIxaRtfDocument doc = ReadRtf(R"({\rtf1\deff1{\fonttbl\f0\fnil Courier New;\f1\fswiss\fcharset0 Arial;}x})");
  ASSERT_EQ(doc.Fonts.size(), 2u);
  EXPECT_EQ(doc.Fonts[0].Name, u"Courier New");
  EXPECT_EQ(doc.Fonts[1].Name, u"Arial");
  EXPECT_EQ(doc.DefaultFont, 1);
}

TEST(RtfReader, LastParagraphKeepsItsFormatting) {
  // No \par closes this paragraph, so its format has to be taken when the document ends.
  const TIxaRtfDocument doc = ReadRtf(R"({\rtf1\pard\qc Centered})");
  ASSERT_EQ(doc.Paragraphs.size(), 1u);
  EXPECT_EQ(doc.Paragraphs[0].Format.Align, TIxaRtfAlign::Center);
}

}  // namespace
}  // namespace ixa
