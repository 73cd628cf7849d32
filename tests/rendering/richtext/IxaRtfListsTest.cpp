// List labels (\pntext, \listtext) and soft hyphens: read into the model,
// then placed by the layout.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/surfaces/IxaSurface.h"
#include "rendering/richtext/IxaRtfLayout.h"
#include "rendering/richtext/IxaRtfReader.h"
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

class RtfLabels : public ::testing::TestWithParam<TLabelCase> {};

TEST_P(RtfLabels, KeepsLabelsOutOfTheText) {
  const TLabelCase& c = GetParam();
  const TIxaRtfDocument doc = ReadRtf(c.Rtf);
  EXPECT_EQ(doc.Text, c.Text);
  std::u16string labels;
  for (size_t i = 0; i < doc.Paragraphs.size(); ++i) labels += (i ? u"|" : u"") + doc.Paragraphs[i].Label;
  EXPECT_EQ(labels, c.Labels);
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
