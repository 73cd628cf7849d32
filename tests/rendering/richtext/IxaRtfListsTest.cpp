// List labels (\pntext, \listtext, or made from the list definitions) and
// soft hyphens: read into the model, then placed by the layout.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/surfaces/IxaSurface.h"
#include "rendering/richtext/IxaRtfLayout.h"
#include "rendering/richtext/IxaRtfLists.h"
#include "rendering/richtext/IxaRtfReader.h"
#include "tests/rendering/richtext/RtfLabelText.h"
#include "tests/rendering/richtext/RtfLayoutFixture.h"

namespace ixa {
namespace {

struct TLabelCase {
  const char* Name;
  const char* Rtf;
  std::u16string Text;    // the document's text: labels are no part of it
  std::u16string Labels;  // each paragraph's label, joined by '|'
};

const TLabelCase kLabelCases[] = {
    // As WordPad writes a bulleted list: the label in \pntext, the list in \pn.
    {"PnBullets",
     R"({\rtf1\ansi{\fonttbl{\f0\fswiss Arial;}{\f1\fnil\fcharset2 Symbol;}})"
     R"(\pard{\pntext\f1\'B7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'B7}}\fi-360\li720 One\par)"
     R"({\pntext\f1\'B7\tab}Two\par})",
     u"One\rTwo", u"\u00B7\t|\u00B7\t"},
    {"PnNumbersAndLetters",
     R"({\rtf1\ansi\pard{\pntext\f0 1.\tab}{\*\pn\pnlvlbody\pnf0\pnindent0\pnstart1\pndec{\pntxta.}}\fi-360\li720 A\par)"
     R"(\pard{\pntext\f0 b)\tab}{\*\pn\pnlvlbody\pnlcltr{\pntxta)}}\li1080 B\par\pard C})",
     u"A\rB\rC", u"1.\t|b)\t|"},
    // As LibreOffice writes one: \listtext with its own plain format, \ls and \ilvl.
    {"ListText",
     R"({\rtf1\ansi{\fonttbl{\f7\froman\fcharset0 Symbol;}})"
     R"(\pard\plain{\listtext\pard\plain \hich\af7\loch\f7 \u183\'b7\tab}\ilvl0\ls1 \li720\fi-360 Item\par})",
     u"Item", u"\u00B7\t"},
    // A label anywhere but at a paragraph's text is dropped with its group.
    {"LabelInAHeader", R"({\rtf1{\header{\pntext 9.\tab}Head\par}Body})", u"Body", u""},
    {"SoftHyphens", R"({\rtf1 Soft\-hy\u173-phen\par})", u"Soft\u00ADhy\u00ADphen", u""},
};

std::u16string LabelsOf(const TIxaRtfDocument& doc) {
  std::u16string labels;
  for (size_t i = 0; i < doc.Paragraphs.size(); ++i) labels += (i ? u"|" : u"") + doc.Paragraphs[i].Label;
  return labels;
}

class RtfLabels : public ::testing::TestWithParam<TLabelCase> {};

TEST_P(RtfLabels, KeepsLabelsOutOfTheText) {
  const TLabelCase& c = GetParam();
  const TIxaRtfDocument doc = ReadRtf(c.Rtf);
  EXPECT_EQ(doc.Text, c.Text);
  EXPECT_EQ(LabelsOf(doc), c.Labels);
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfLabels, ::testing::ValuesIn(kLabelCases),
                         [](const auto& c) { return std::string(c.param.Name); });

TEST(RtfLabels, TakeTheFormatOfTheirGroup) {
  const TIxaRtfDocument doc =
      ReadRtf(R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}\f0\fs20{\pntext\f1\fs28\b\'B7\tab}Text\par})");
  ASSERT_EQ(doc.Paragraphs.size(), 1u);
  const TIxaRtfCharFormat& label = doc.CharFormats.at(doc.Paragraphs[0].LabelFormat);
  EXPECT_EQ(label.Font, 1);
  EXPECT_EQ(label.SizeHalfPoints, 28);
  EXPECT_TRUE(label.Bold);
  const TIxaRtfCharFormat& text = doc.CharFormats.at(doc.Paragraphs[0].Runs.at(0).Format);
  EXPECT_EQ(text.Font, 0);
  EXPECT_FALSE(text.Bold);
}

// Lists defined in a list table, as the paragraphs' \ls and \ilvl name them.
// ls1: 1. / 1.1. / a)         ls2: a bullet / a dash without a number
// ls3: A (a space) / i (nothing after it)   ls4: (IV) on: roman from four
// ls5: I. / 01. / 1.1.1 (legal) / an ordinal level, drawn in decimal
// ls6: list 1 again, counting on; ls7: list 1 again, starting at 10.
#define IXA_LIST_TABLE                                                                                              \
  R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}{\*\listtable)"                                        \
  R"({\list\listtemplateid1{\listlevel\levelnfc0\levelstartat1{\leveltext\'02\'00.;}{\levelnumbers\'01;}})"         \
  R"({\listlevel\levelnfc0\levelstartat1{\leveltext\leveltemplateid7\'04\'00.\'01.;}{\levelnumbers\'01\'03;}})"     \
  R"({\listlevel\levelnfc4\levelstartat1{\leveltext\'02\'02);}{\levelnumbers\'01;}}{\listname ;}\listid1})"         \
  R"({\list{\listlevel\levelnfc23{\leveltext\'01\u8226 ?;}{\levelnumbers;}})"                                       \
  R"({\listlevel\levelnfc255{\leveltext\'01\u8211 ?;}{\levelnumbers;}}\listid2})"                                   \
  R"({\list{\listlevel\levelnfc3\levelfollow1{\leveltext\'01\'00;}{\levelnumbers\'01;}})"                           \
  R"({\listlevel\levelnfc2\levelfollow2{\leveltext\'01\'01;}{\levelnumbers\'01;}}\listid3})"                        \
  R"({\list{\listlevel\levelnfc1\levelstartat4{\leveltext\'03(\'00);}{\levelnumbers\'02;}}\listid4})"               \
  R"({\list{\listlevel\levelnfc1{\leveltext\'02\'00.;}{\levelnumbers\'01;}})"                                       \
  R"({\listlevel\levelnfc22{\leveltext\'02\'01.;}{\levelnumbers\'01;}})"                                            \
  R"({\listlevel\levelnfc0\levellegal{\leveltext\'05\'00.\'01.\'02;}{\levelnumbers\'01\'03\'05;}})"                 \
  R"({\listlevel\levelnfc5{\leveltext\'02\'03.;}{\levelnumbers\'01;}}\listid5})"                                    \
  R"(}{\*\listoverridetable{\listoverride\listid1\listoverridecount0\ls1}{\listoverride\listid2\ls2})"              \
  R"({\listoverride\listid3\ls3}{\listoverride\listid4\ls4}{\listoverride\listid5\ls5}{\listoverride\listid1\ls6})" \
  R"({\listoverride\listid1\listoverridecount1{\lfolevel\listoverridestartat\levelstartat10}\ls7}})"

// \pn definitions as WordPad writes them: one in the first item of a list,
// which the items after it keep.
#define IXA_PN_FONTS R"({\rtf1\ansi{\fonttbl{\f0\fswiss Arial;}{\f1\fnil\fcharset2 Symbol;}})"
#define IXA_PN_BODY(format, start, after) \
  R"(\pard{\*\pn\pnlvlbody\pnf0\pnindent0\pnstart)" start R"(\pn)" format R"({\pntxta )" after R"(}}\fi-360\li720 )"
#define IXA_PN_LEVEL(n, format, after) R"(\pard{\*\pn\pnlvl)" n R"(\pnstart1\pn)" format R"({\pntxta )" after R"(}})"

struct TNumberCase {
  const char* Name;
  const char* Rtf;
  std::u16string Labels;  // each paragraph's label, joined by '|'
};

const TNumberCase kNumberCases[] = {
    // A level starts again when a level above it counts on; a template
    // shows the numbers of the levels it names.
    {"TwoLevelsAndAThird",
     IXA_LIST_TABLE R"(\ls1 A\par\ilvl1 B\par C\par\ilvl0 D\par\ilvl1 E\par\ilvl2 F\par G\par\ilvl0 H})",
     u"1.\t|1.1.\t|1.2.\t|2.\t|2.1.\t|a)\t|b)\t|3.\t"},
    // A list counts on across other paragraphs and across the overrides that
    // name it; a new list, or an override that sets a start, starts again.
    {"CountingOnAndStartingAgain",
     IXA_LIST_TABLE R"(\ls1 A\par\pard B\par\ls1 C\par\pard\ls6 D\par\ls2 E\par\ls1 F\par\ls7 G\par H})",
     u"1.\t||2.\t|3.\t|\u2022\t|4.\t|10.\t|11.\t"},
    {"BulletsLettersAndRomanNumerals",
     IXA_LIST_TABLE R"(\ls2 A\par\ilvl1 B\par\pard\ls3 C\par D\par\ilvl1 E\par F\par\ilvl0 G\par\pard\ls4 H\par I})",
     u"\u2022\t|\u2013\t|A |B |i|ii|C |(IV)\t|(V)\t"},
    // Decimal with a leading zero, legal numbering (every level in decimal)
    // and an ordinal level, which is drawn in decimal.
    {"ZeroLegalAndOrdinal", IXA_LIST_TABLE R"(\ls5 A\par\ilvl1 B\par\ilvl2 C\par\ilvl3 D\par\ilvl0 E})",
     u"I.\t|01.\t|1.1.1\t|1.\t|II.\t"},
    // A label the producer wrote is drawn as written, and its item counts.
    {"WrittenLabelsStay", IXA_LIST_TABLE R"({\listtext 7)\tab}\ls1 A\par{\listtext X\tab}B\par C})", u"7)\t|X\t|3.\t"},
    // An override nobody defined numbers nothing; a level the list does not
    // define counts in decimal.
    {"UndefinedListsAndLevels", IXA_LIST_TABLE R"(\ls99 A\par\ls1\ilvl5 B\par\ilvl5 C})", u"|1.\t|2.\t"},
    // A level that does not start again when the level above counts on.
    {"NoRestart",
     R"({\rtf1{\*\listtable{\list{\listlevel{\leveltext\'02\'00.;}{\levelnumbers\'01;}})"
     R"({\listlevel\levelnfc4\levelnorestart{\leveltext\'02\'01);}{\levelnumbers\'01;}}\listid1}})"
     R"({\listoverridetable{\listoverride\listid1\ls1}}\ls1 A\par\ilvl1 B\par\ilvl0 C\par\ilvl1 D})",
     u"1.\t|a)\t|2.\t|b)\t"},
    // A picture bullet is no part of the text; the level's own text is drawn.
    {"PictureBullet",
     R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc23{\leveltext\'01\u8226 ?;}{\*\listpicture{\pict\pngblip 89}})"
     R"(}\listid1}}{\listoverridetable{\listoverride\listid1\ls1}}\ls1 A})",
     u"\u2022\t"},
    {"BrokenTemplate",
     R"({\rtf1{\*\listtable{\list{\listlevel{\leveltext\'ff\'00;}{\levelnumbers\'01\'09\'00;}}\listid1}})"
     R"({\listoverridetable{\listoverride\listid1\ls1}}\ls1 A})",
     u"1;\t"},
    {"PnAsWordPadWritesIt",
     IXA_PN_FONTS R"(\pard{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'B7}}\fi-360\li720 A\par B\par)" IXA_PN_BODY(
         "dec", "1", ".") R"(C\par D\par)" IXA_PN_BODY("lcltr", "1", ")") R"(E\par F\par)" IXA_PN_BODY("ucrm", "4",
                                                                                                       ".") R"(G})",
     u"\u00B7\t|\u00B7\t|1.\t|2.\t|a)\t|b)\t|IV.\t"},
    // A producer that repeats the definition in every item counts on; after
    // a paragraph without one, the same definition starts again.
    {"PnRepeatedInEveryItem",
     IXA_PN_FONTS IXA_PN_BODY("dec", "1", ".") "A\\par" IXA_PN_BODY("dec", "1", ".") "B\\par" IXA_PN_BODY(
         "dec", "1", ".") R"(C\par\pard D\par)" IXA_PN_BODY("dec", "1", ".") "E}",
     u"1.\t|2.\t|3.\t||1.\t"},
    {"PnTextBeforeAndAfter", R"({\rtf1\pard{\*\pn\pnlvlbody\pnlcrm\pnstart2{\pntxtb (}{\pntxta )}}A\par B})",
     u"(ii)\t|(iii)\t"},
    // Outline levels: a level starts again below one that counts on.
    {"PnOutline",
     IXA_PN_FONTS IXA_PN_LEVEL("1", "ucrm", ".") "A\\par" IXA_PN_LEVEL("2", "lcltr", ")") "B\\par" IXA_PN_LEVEL(
         "2", "lcltr", ")") "C\\par" IXA_PN_LEVEL("1", "ucrm", ".") "D\\par" IXA_PN_LEVEL("2", "lcltr", ")") "E}",
     u"I.\t|a)\t|b)\t|II.\t|a)\t"},
    // A continuation paragraph has no label and does not end the list.
    {"PnContinuation",
     IXA_PN_FONTS IXA_PN_BODY("dec", "1", ".") R"(A\par\pard{\*\pn\pnlvlcont}B\par)" IXA_PN_BODY("dec", "1", ".") "C}",
     u"1.\t||2.\t"},
};
#undef IXA_LIST_TABLE
#undef IXA_PN_FONTS
#undef IXA_PN_BODY
#undef IXA_PN_LEVEL

class RtfListNumbers : public ::testing::TestWithParam<TNumberCase> {};

TEST_P(RtfListNumbers, LabelsComeFromTheDefinitions) {
  const TNumberCase& c = GetParam();
  const TIxaRtfDocument doc = ReadRtf(c.Rtf);
  EXPECT_EQ(LabelsOf(doc), c.Labels);
  // The definitions are no part of the text.
  for (const TIxaRtfParagraph& p : doc.Paragraphs)
    EXPECT_LE(p.Length, 2) << "paragraph at " << p.Start << " holds more than its letter";
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfListNumbers, ::testing::ValuesIn(kNumberCases),
                         [](const auto& c) { return std::string(c.param.Name); });

TEST(RtfListNumbers, FormatsEveryKindOfNumber) {
  using F = TIxaRtfNumberFormat;
  const struct {
    int N;
    F Format;
    std::u16string Text;
  } cases[] = {
      {1, F::Decimal, u"1"},
      {7, F::DecimalZero, u"07"},
      {12, F::DecimalZero, u"12"},
      {1994, F::UpperRoman, u"MCMXCIV"},
      {4, F::LowerRoman, u"iv"},
      {3999, F::LowerRoman, u"mmmcmxcix"},
      {4000, F::UpperRoman, u"4000"},
      {0, F::LowerRoman, u"0"},
      {1, F::LowerLetter, u"a"},
      {26, F::LowerLetter, u"z"},
      {27, F::LowerLetter, u"aa"},
      {53, F::UpperLetter, u"AAA"},
      {0, F::UpperLetter, u"0"},
      {261, F::LowerLetter, u"261"},
      {5, F::Bullet, u""},
      {5, F::None, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatListNumber(c.N, c.Format), c.Text) << c.N;
}

TEST(RtfListNumbers, LabelsTakeTheItemsFormatAndWhatTheLevelSets) {
  const TIxaRtfDocument doc =
      ReadRtf(R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Courier New;}}{\*\listtable{\list)"
              R"({\listlevel\levelnfc0{\leveltext\'02\'00.;}{\levelnumbers\'01;}\f1\fs28\b\fi-360\li720}\listid1}})"
              R"({\listoverridetable{\listoverride\listid1\ls1}})"
              R"(\pard\ls1\f0\fs20\i{Item}\par\pard\ls1\li1440\fi-720 Own indents\par})");
  ASSERT_EQ(doc.Paragraphs.size(), 2u);
  const TIxaRtfCharFormat& label = doc.CharFormats.at(doc.Paragraphs[0].LabelFormat);
  EXPECT_EQ(label.Font, 1);
  EXPECT_EQ(label.SizeHalfPoints, 28);
  EXPECT_TRUE(label.Bold);
  EXPECT_TRUE(label.Italic);  // the item's, which the level leaves alone
  // The level's indents where the paragraph has none of its own.
  EXPECT_EQ(doc.Paragraphs[0].Format.LeftIndent, 720);
  EXPECT_EQ(doc.Paragraphs[0].Format.FirstIndent, -360);
  EXPECT_EQ(doc.Paragraphs[1].Format.LeftIndent, 1440);
  EXPECT_EQ(doc.Paragraphs[1].Format.FirstIndent, -720);
}

// Definitions beyond what any document holds are dropped, numbers stop
// growing, and labels stay short, whatever the input asks for.
TEST(RtfListNumbers, BoundsWhatTheInputAsks) {
  std::string rtf = R"({\rtf1{\*\listtable)";
  for (int i = 1; i <= 5000; ++i)
    rtf +=
        "{\\list{\\listlevel\\levelnfc0\\levelstartat2000000000{\\leveltext\\'09\\'00\\'00\\'00\\'00\\'00\\'00\\'00\\'"
        "00\\'00;}"
        "{\\levelnumbers\\'01\\'02\\'03\\'04\\'05\\'06\\'07\\'08\\'09;}}\\listid" +
        std::to_string(i) + "}";
  rtf += R"(}{\*\listoverridetable)";
  for (int i = 1; i <= 5000; ++i)
    rtf += "{\\listoverride\\listid" + std::to_string(i) + "\\ls" + std::to_string(i) + "}";
  rtf += "}";
  for (int i = 0; i < 300; ++i) rtf += "\\pard{\\*\\pn\\pnlvlbody\\pnstart" + std::to_string(i) + "{\\pntxta .}}P\\par";
  for (int i = 0; i < 20000; ++i)
    rtf += "\\pard\\ls" + std::to_string(i % 5000 + 1) + "\\ilvl" + std::to_string(i % 12) + " L\\par";
  rtf += "}";
  const TIxaRtfDocument doc = ReadRtf(rtf);
  ASSERT_EQ(doc.Paragraphs.size(), 20300u);
  for (const TIxaRtfParagraph& p : doc.Paragraphs) EXPECT_LE(p.Label.size(), 32u);
  // The first list's own level: its start, nine times over, cut short with its tab at 32.
  EXPECT_EQ(doc.Paragraphs[300].Label, u"3276732767327673276732767327673\t");
  // Lists past the 4096th are not kept: their items have no label.
  EXPECT_TRUE(doc.Paragraphs[300 + 4999].Label.empty());
}

// Without their label groups, the fixtures' lists get the labels their
// producers wrote: WordPad's \pntext and LibreOffice's \listtext.
TEST(RtfListNumbers, MatchTheLabelsTheProducersWrote) {
  for (const char* name : {"wordpad-lists", "libreoffice-lists"}) {
    std::ifstream in(std::string(IXA_TEST_DATA) + "/rtf/" + name + ".rtf", std::ios::binary);
    const std::string rtf((std::istreambuf_iterator<char>(in)), {});
    const TIxaRtfDocument written = ReadRtf(rtf);
    const TIxaRtfDocument made = ReadRtf(test::WithoutLabelText(rtf));
    ASSERT_EQ(made.Paragraphs.size(), written.Paragraphs.size()) << name;
    int labels = 0;
    for (size_t i = 0; i < written.Paragraphs.size(); ++i) {
      const TIxaRtfParagraph& w = written.Paragraphs[i];
      const TIxaRtfParagraph& m = made.Paragraphs[i];
      EXPECT_EQ(m.Label, w.Label) << name << " paragraph " << i;
      EXPECT_EQ(m.Format, w.Format) << name << " paragraph " << i;
      labels += !w.Label.empty();
    }
    EXPECT_GE(labels, 8) << name;
  }
}

class RtfListLayout : public test::RtfLayoutTest {};

TEST_F(RtfListLayout, LabelHangsAtTheFirstIndentAndTheTextStartsAtTheLeftIndent) {
  struct TCase {
    const char* Rtf;
    std::u16string Label;
    int LabelX, TextX, LeftIndent;
  };
  const TCase cases[] = {
      {R"({\rtf1{\pntext 1.\tab}\fi-360\li720 words words words words words words words words words words})", u"1.",
       360, 720, 720},
      {R"({\rtf1{\pntext a)\tab}\fi-360\li1080 words words words words words words words words words words})", u"a)",
       720, 1080, 1080},
      // A label wider than the hanging indent goes on to the next default tab
      // stop (-1: the first multiple of 720 beyond the label).
      {R"({\rtf1\deftab720{\pntext LONGLABEL.\tab}\fi-200\li400 words words words words words words words words})",
       u"LONGLABEL.", 200, -1, 400},
  };
  for (const TCase& c : cases) {
    const TIxaRtfPage page = Lay(c.Rtf, 2880);
    ASSERT_GE(page.Lines.size(), 2u) << c.Rtf;
    const TIxaRtfLine& first = page.Lines[0];
    ASSERT_GE(first.Pieces.size(), 2u);
    EXPECT_EQ(first.Pieces[0].Text, c.Label);
    EXPECT_EQ(first.Pieces[0].Length, 0);
    EXPECT_EQ(first.Pieces[0].X, c.LabelX);
    const int labelEnd = first.Pieces[0].X + first.Pieces[0].Width;
    EXPECT_GT(labelEnd, c.LabelX);
    EXPECT_EQ(first.Pieces[1].X, c.TextX >= 0 ? c.TextX : (labelEnd / 720 + 1) * 720) << c.Rtf;
    EXPECT_EQ(first.Pieces[1].Start, 0);  // the text begins at the document's first character
    // The second line has no label and starts at the left indent.
    EXPECT_TRUE(page.Lines[1].Pieces.at(0).Text.empty());
    EXPECT_EQ(page.Lines[1].Pieces.at(0).X, c.LeftIndent);
  }
}

TEST_F(RtfListLayout, GeneratedLabelStartsEndsOrCentresAtTheIndentAsItsLevelAligns) {
  for (const int jc : {0, 1, 2}) {
    const std::string rtf =
        R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc1\leveljc)" + std::to_string(jc) +
        R"({\leveltext\'02\'00.;}{\levelnumbers\'01;}}\listid1}}{\listoverridetable{\listoverride\listid1\ls1}})"
        R"(\ls1\fi-720\li1440 words})";
    const TIxaRtfPage page = Lay(rtf);
    ASSERT_FALSE(page.Lines.empty());
    const std::vector<TIxaRtfPiece>& pieces = page.Lines[0].Pieces;
    ASSERT_GE(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].Text, u"I.");
    const int width = pieces[0].Width;
    ASSERT_GT(width, 0);
    EXPECT_EQ(pieces[0].X, jc == 0 ? 720 : jc == 1 ? 720 - width / 2 : 720 - width) << "leveljc" << jc;
    EXPECT_EQ(pieces[1].X, 1440) << "the text keeps its place";
  }
}

// The width of the characters first .. end of a line's text pieces.
int WidthOf(const TIxaRtfLine& line, int first, int end) {
  int width = 0;
  for (const TIxaRtfPiece& p : line.Pieces)
    for (int i = 0; i < p.Length && p.Picture < 0; ++i)
      if (p.Start + i >= first && p.Start + i < end) width += p.Advances[i];
  return width;
}

TEST_F(RtfListLayout, SoftHyphenShowsOnlyWhereTheLineBreaksAtIt) {
  // Two long words with soft hyphens in a narrow column.
  const std::string rtf = R"({\rtf1\fs24 Donau\-dampf\-schiff\-fahrts\-gesell\-schafts\-kapit\'e4ns\-m\'fctze})";
  const TIxaRtfPage narrow = Lay(rtf, 2000);
  ASSERT_GE(narrow.Lines.size(), 2u);
  int shown = 0;
  for (size_t i = 0; i < narrow.Lines.size(); ++i) {
    const TIxaRtfLine& line = narrow.Lines[i];
    for (int p = line.Start; p < line.End; ++p) {
      if (FDoc->Text[p] != u'\u00AD') continue;
      const int width = WidthOf(line, p, p + 1);
      if (p == line.End - 1 && i + 1 < narrow.Lines.size()) {
        EXPECT_GT(width, 0) << "line " << i << " breaks at a soft hyphen and shows it";
        ++shown;
      } else {
        EXPECT_EQ(width, 0) << "a soft hyphen inside line " << i << " takes no room";
      }
    }
    if (i + 1 < narrow.Lines.size()) {
      EXPECT_EQ(FDoc->Text[line.End - 1], u'\u00AD') << "line " << i;
    }
  }
  EXPECT_EQ(shown, static_cast<int>(narrow.Lines.size()) - 1);
  // Wide enough: one line, no hyphen drawn anywhere.
  const TIxaRtfPage wide = Lay(rtf, 14400);
  ASSERT_EQ(wide.Lines.size(), 1u);
  EXPECT_EQ(WidthOf(wide.Lines[0], 0, FDoc->Length()), wide.Lines[0].Pieces.at(0).Width);
  for (int p = 0; p < FDoc->Length(); ++p)
    if (FDoc->Text[p] == u'\u00AD') {
      EXPECT_EQ(WidthOf(wide.Lines[0], p, p + 1), 0);
    }
}

}  // namespace
}  // namespace ixa
