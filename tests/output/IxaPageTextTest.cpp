// A page's text where it prints: every text call read back with its boxes,
// in lines top to bottom and left to right, found in, selected from and
// written out as plain text.
#include "output/IxaPageText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "output/IxaOutput.h"
#include "output/IxaReportCanvas.h"
#include "platform/graphics/IxaGraphics.h"
#include "platform/streams/IxaStream.h"
#include "platform/text/IxaUnicode.h"
#include "printing/IxaPrinterSetup.h"

namespace ixa {
namespace {

std::string Utf8(const std::u32string& s) { return Utf32ToUtf8(s); }

std::vector<std::string> LineTexts(const TIxaPageText& text) {
  std::vector<std::string> lines;
  for (const TIxaTextLine& line : text.Lines) lines.push_back(Utf8(line.Text));
  return lines;
}

// At 100 pixels an inch, A4 portrait: page 1 holds plain text, two
// pieces on one baseline and rich text; page 2 is landscape.
std::unique_ptr<TIxaIxaFile> Record() {
  TIxaOutput out;
  out.SetDestination(adIxaFile);
  out.SetPixelsPerInchX(100);
  out.SetPixelsPerInchY(100);
  out.IxaPrinterSetup().SetPaperSize(9);
  out.IxaPrinterSetup().SetOrientation(1);
  out.BeginDoc();
  TIxaCanvas& canvas = out.IxaCanvas();
  TFont font;
  font.SetName(u"Liberation Sans");
  font.SetSize(12);
  canvas.SetFont(font);
  canvas.Textout(100, 100, u"Hello World");
  canvas.Textout(100, 300, u"Total:");
  canvas.Textout(400, 300, u"42,00");
  canvas.Textout(100, 200, u"Second line");
  TMemoryStream rtf;
  const std::string rich = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 Rich {\\b bold} words\\par}";
  rtf.WriteBuffer(rich.data(), static_cast<int64_t>(rich.size()));
  rtf.SetPosition(0);
  canvas.RtfDraw(TRect{100, 400, 600, 500}, &rtf, 0, -1, true);
  out.IxaPrinterSetup().SetOrientation(2);
  out.NewPage();
  canvas.SetFont(font);
  canvas.Textout(50, 50, u"Landscape page");
  out.EndDoc();
  return out.ReleaseIxaFile();
}

TEST(PageText, EveryTextCallIncludingRichTextInReadingOrderWithBoxesInPoints) {
  const std::unique_ptr<TIxaIxaFile> doc = Record();
  const TIxaPageText page = PageText(*doc, 1);
  EXPECT_NEAR(page.Width, 595.276, 0.001);  // A4, 210 x 297 mm
  EXPECT_NEAR(page.Height, 841.89, 0.001);
  EXPECT_EQ(LineTexts(page), (std::vector<std::string>{"Hello World", "Second line", "Total: 42,00", "Rich bold words"}));
  ASSERT_FALSE(page.Lines.empty());
  const TIxaTextLine& hello = page.Lines[0];
  ASSERT_EQ(hello.Boxes.size(), hello.Text.size());
  // Drawn at 100 pixels an inch from (100, 100): one inch in, the top of
  // the text an inch down, 12-point characters.
  EXPECT_NEAR(hello.Boxes[0].Left, 72, 1);
  EXPECT_NEAR(hello.Top, 72, 1);
  EXPECT_NEAR(hello.Bottom - hello.Top, 12 * 1.15, 2);
  for (size_t k = 1; k < hello.Boxes.size(); ++k) EXPECT_GE(hello.Boxes[k].Left, hello.Boxes[k - 1].Left);
  // "Total:" and "42,00" drawn apart: a space spans the gap between them.
  const TIxaTextLine& total = page.Lines[2];
  EXPECT_NEAR(total.Boxes[6].Left, total.Boxes[5].Right, 0.01);
  EXPECT_NEAR(total.Boxes[7].Left, 4 * 72, 1);

  EXPECT_EQ(LineTexts(PageText(*doc, 2)), std::vector<std::string>{"Landscape page"});
  EXPECT_NEAR(PageText(*doc, 2).Width, 841.89, 0.001);
}

TEST(PageText, LeavesTheDocumentsZoomAndSetupAsTheyWere) {
  const std::unique_ptr<TIxaIxaFile> doc = Record();
  doc->SetHorzScale(150);
  doc->SetVertScale(150);
  const auto orientation = doc->IxaPrinterSetup().Orientation();
  const auto paper = doc->IxaPrinterSetup().PaperSize();
  (void)PageText(*doc, 2);
  EXPECT_EQ(doc->HorzScale(), 150);
  EXPECT_EQ(doc->VertScale(), 150);
  EXPECT_EQ(doc->IxaPrinterSetup().Orientation(), orientation);
  EXPECT_EQ(doc->IxaPrinterSetup().PaperSize(), paper);
}

// Searching needs the lines only: the same lines, bands and order as with
// every character's box, on each page of the report.
TEST(PageText, LinesOnlyHoldsTheSameLinesWithoutBoxes) {
  const std::unique_ptr<TIxaIxaFile> doc = Record();
  for (int32_t p = 1; p <= doc->PageCount(); ++p) {
    SCOPED_TRACE(p);
    const TIxaPageText full = PageText(*doc, p);
    const TIxaPageText lines = PageText(*doc, p, TIxaTextDetail::LinesOnly);
    EXPECT_EQ(LineTexts(lines), LineTexts(full));
    ASSERT_EQ(lines.Lines.size(), full.Lines.size());
    for (size_t l = 0; l < lines.Lines.size(); ++l) {
      EXPECT_TRUE(lines.Lines[l].Boxes.empty());
      EXPECT_EQ(lines.Lines[l].Top, full.Lines[l].Top);
      EXPECT_EQ(lines.Lines[l].Bottom, full.Lines[l].Bottom);
      EXPECT_EQ(lines.Lines[l].Baseline, full.Lines[l].Baseline);
    }
    EXPECT_EQ(lines.Width, full.Width);
    EXPECT_EQ(lines.Height, full.Height);
  }
}

// Characters as a text surface keeps them, at 72 dpi (one pixel a point):
// text from x, baseline y, each character w wide and 10 high.
std::vector<TIxaDrawnChar> Drawn(std::u32string_view text, float x, float y, float w = 6) {
  std::vector<TIxaDrawnChar> chars;
  for (char32_t c : text) {
    chars.push_back({c, x, y - 8, x + w, y + 2, x, y});
    x += w;
  }
  return chars;
}

TEST(ArrangePageText, LinesAndWordsFromWhereTextWasDrawn) {
  struct TCase {
    const char* Name;
    std::vector<std::vector<TIxaDrawnChar>> Drawn;
    std::vector<std::string> Lines;
  };
  std::vector<TIxaDrawnChar> turned = Drawn(U"up", 300, 100);
  turned[1].BaselineX = 300;  // the second character above the first
  turned[1].BaselineY = 94;
  const TCase cases[] = {
      {"drawn bottom up, read top down", {Drawn(U"two", 10, 50), Drawn(U"one", 10, 20)}, {"one", "two"}},
      {"drawn right to left on one baseline", {Drawn(U"right", 100, 20), Drawn(U"left", 10, 20)}, {"left right"}},
      {"a baseline a little lower joins the line", {Drawn(U"a", 10, 20), Drawn(U"b", 40, 21)}, {"a b"}},
      {"characters drawn one by one make a word", {Drawn(U"w", 10, 20), Drawn(U"o", 16, 20), Drawn(U"rd", 22, 20)},
       {"word"}},
      {"a gap under a tenth of the height is no space", {Drawn(U"ab", 10, 20), Drawn(U"cd", 22.5f, 20)}, {"abcd"}},
      {"text drawn over text is apart", {Drawn(U"xy", 10, 20), Drawn(U"z", 11, 20)}, {"xy z"}},
      {"a space drawn keeps its place", {Drawn(U"a ", 10, 20), Drawn(U"b", 40, 20)}, {"a b"}},
      {"turned text is a line of its own", {Drawn(U"left", 10, 100), turned, Drawn(U"right", 400, 100)},
       {"up", "left right"}},  // by its top
      {"control characters are left out", {Drawn(U"a\tb\x01", 10, 20)}, {"a b"}},
      {"nothing drawn, no lines", {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TIxaPageText page = ArrangePageText(c.Drawn, 72, 612, 792);
    EXPECT_EQ(LineTexts(page), c.Lines);
    for (const TIxaTextLine& line : page.Lines) EXPECT_EQ(line.Boxes.size(), line.Text.size());
  }
}

TIxaPageText Lines(std::initializer_list<std::u32string_view> lines) {
  std::vector<std::vector<TIxaDrawnChar>> drawn;
  float y = 20;
  for (std::u32string_view line : lines) {
    drawn.push_back(Drawn(line, 10, y));
    y += 12;
  }
  return ArrangePageText(drawn, 72, 612, 792);
}

TEST(FindInPageText, HitsInReadingOrderWithOrWithoutCase) {
  const TIxaPageText page = Lines({U"Total total TOTAL", U"no match here", U"Grüße GRÜSSE grüße", U"aaaa"});
  struct TCase {
    std::u32string Needle;
    bool MatchCase;
    std::vector<std::tuple<int, int, int>> Hits;  // line, start, length
  };
  const TCase cases[] = {
      {U"total", false, {{0, 0, 5}, {0, 6, 5}, {0, 12, 5}}},
      {U"total", true, {{0, 6, 5}}},
      {U"TOTAL", true, {{0, 12, 5}}},
      {U"grüße", false, {{2, 0, 5}, {2, 13, 5}}},
      {U"aa", false, {{3, 0, 2}, {3, 2, 2}}},  // hits do not overlap
      {U"here Gr", false, {}},                  // nor span lines
      {U"", false, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf8(c.Needle) + (c.MatchCase ? " (case)" : ""));
    std::vector<std::tuple<int, int, int>> hits;
    for (const TIxaTextHit& h : FindInPageText(page, c.Needle, c.MatchCase)) hits.emplace_back(h.Line, h.Start, h.Length);
    EXPECT_EQ(hits, c.Hits);
  }
}

TEST(TextSelection, FromAPointToAPointInReadingOrder) {
  // Lines at baselines 20, 32, 44; characters 6 points wide from x 10.
  const TIxaPageText page = Lines({U"first line", U"second line", U"third"});
  EXPECT_EQ(TextPosAt(page, 10, 15), (TIxaTextPos{0, 0}));
  EXPECT_EQ(TextPosAt(page, 24, 30), (TIxaTextPos{1, 2}));     // past the middle of the second character
  EXPECT_EQ(TextPosAt(page, 500, 300), (TIxaTextPos{2, 5}));   // below and right of all: the end
  EXPECT_EQ(TextBetween(page, {0, 6}, {1, 6}), "line\nsecond");
  EXPECT_EQ(TextBetween(page, {1, 6}, {0, 6}), "line\nsecond");  // either order
  EXPECT_EQ(TextBetween(page, {0, 0}, TextEnd(page)), "first line\nsecond line\nthird");
  EXPECT_EQ(TextBetween(page, {2, 1}, {2, 1}), "");
  EXPECT_EQ(TextBetween(TIxaPageText{}, {}, TextEnd(TIxaPageText{})), "");
}

TEST(PageTextLayout, LinesInOrderWordsInTheirColumnsAndVerticalGaps) {
  std::vector<std::vector<TIxaDrawnChar>> drawn{
      Drawn(U"Name", 10, 20), Drawn(U"Amount", 130, 20),   // columns 0 and 20
      Drawn(U"Apples", 10, 32), Drawn(U"3", 130, 32),      //
      Drawn(U"two words", 10, 68),                          // three line steps down
  };
  EXPECT_EQ(PageTextLayout(ArrangePageText(drawn, 72, 612, 792)),
            "Name                Amount\n"
            "Apples              3\n"
            "\n"
            "\n"
            "two words\n");
  EXPECT_EQ(PageTextLayout(TIxaPageText{}), "");
}

// The pre-check may pass over a page only when its text cannot hold the
// needle. Each case is a page of its own; those whose text holds the needle
// (as PageText and FindInPageText find it) must never be ruled out, and
// plain text without it must be, or the check saves nothing.
TEST(TextPrecheck, NeverRulesOutAPageWhoseTextHoldsTheNeedle) {
  using TDraw = std::function<void(TIxaIxaFile&)>;
  const auto text = [](int32_t x, int32_t y, std::u16string s) {
    return [=](TIxaIxaFile& doc) { doc.Textout(x, y, s); };
  };
  struct TCase {
    const char* Name;
    std::vector<TDraw> Draw;
    std::u32string Needle;
    bool MatchCase;
    bool Holds;     // whether the page's text holds the needle
    bool RuledOut;  // whether the check must rule the page out
  };
  TMemoryStream rtf;
  const std::string rich = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 Rich {\\b bold} words\\par}";
  const auto richText = [&](TIxaIxaFile& doc) {
    rtf.Clear();
    rtf.WriteBuffer(rich.data(), static_cast<int64_t>(rich.size()));
    rtf.SetPosition(0);
    doc.RtfDraw(TRect{100, 400, 600, 500}, rtf, 0, -1, true);
  };
  const std::vector<TCase> cases = {
      {"one string", {text(100, 100, u"Hello World")}, U"hello world", false, true, false},
      {"one string, absent", {text(100, 100, u"Page 1000, line 2")}, U"page 1001", false, false, true},
      {"two strings apart, joined by a space",
       {text(100, 100, u"Total:"), text(400, 100, u"42,00")}, U"total: 42", false, true, false},
      {"a word split across strings drawn on",
       {[](TIxaIxaFile& doc) { doc.SetTextAlign(TA_UPDATECP); }, text(100, 100, u"Pa"), text(0, 0, u"ge 10"),
        text(0, 0, u"01")},
       U"page 1001", false, true, false},
      {"a tab reads as a space", {text(100, 100, u"a\tb")}, U"a b", false, true, false},
      {"a no-break space reads as a space", {text(100, 100, u"x\u00A0y")}, U"x y", false, true, false},
      {"control characters drop out", {text(100, 100, u"ab\x01" u"cd")}, U"bcd", false, true, false},
      {"case folded", {text(100, 100, u"\u00C4PFEL")}, U"\u00E4pfel", false, true, false},
      {"case kept, other case", {text(100, 100, u"Apple")}, U"apple", true, false, true},
      {"case kept, same case", {text(100, 100, u"Apple")}, U"Apple", true, true, false},
      {"spaces around the needle", {text(100, 100, u"the lazy dog")}, U" lazy ", false, true, false},
      {"extended text out",
       {[](TIxaIxaFile& doc) {
         const std::u16string s = u"Ext text";
         doc.ExtTextout(100, 100, 0, TRect{0, 0, 0, 0}, s.data(), static_cast<uint16_t>(s.size()));
       }},
       U"ext text", false, true, false},
      {"counted text out",
       {[](TIxaIxaFile& doc) {
         const std::u16string s = u"Counted text";
         doc.PTextout(100, 100, s.data(), static_cast<int32_t>(s.size()));
       }},
       U"ted te", false, true, false},
      {"text in a box", {[](TIxaIxaFile& doc) { doc.TextRect(TRect{90, 90, 500, 140}, 100, 100, u"In a box"); }},
       U"a box", false, true, false},
      {"shapes and text", {[](TIxaIxaFile& doc) { doc.Rectangle(10, 10, 50, 50); }, text(100, 100, u"Boxed")},
       U"boxed", false, true, false},
      {"rich text", {richText}, U"rich bold", false, true, false},
      {"justified text",
       {[](TIxaIxaFile& doc) {
         doc.TextJustify(TRect{100, 100, 700, 130}, 100, 100, u"justified words here", true,
                         TRect{100, 100, 700, 130});
       }},
       U"words here", false, true, false},
      // Drawn right to left, the line reads the word backwards: in an order
      // the stored string does not have.
      {"right to left", {text(100, 100, u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD")},
       U"\u05DD\u05D5\u05DC\u05E9", false, true, false},
  };

  TIxaIxaFile doc;
  doc.SetPixelsPerInchX(100);
  doc.SetPixelsPerInchY(100);
  doc.SetCreateFile(false);
  TFont font;
  font.SetName(u"Liberation Sans");
  font.SetSize(12);
  doc.BeginDoc();
  for (size_t c = 0; c < cases.size(); ++c) {
    if (c > 0) doc.NewPage();
    doc.SetFont(font);
    for (const TDraw& draw : cases[c].Draw) draw(doc);
  }
  doc.EndDoc();
  ASSERT_EQ(doc.PageCount(), static_cast<int32_t>(cases.size()));

  for (size_t c = 0; c < cases.size(); ++c) {
    const TCase& t = cases[c];
    SCOPED_TRACE(t.Name);
    const int32_t page = static_cast<int32_t>(c) + 1;
    const bool holds = !FindInPageText(PageText(doc, page, TIxaTextDetail::LinesOnly), t.Needle, t.MatchCase).empty();
    EXPECT_EQ(holds, t.Holds);
    TIxaTextPrecheck precheck(t.Needle, t.MatchCase);
    const bool mayHold = precheck.MayHold(doc, page);
    if (holds) {
      EXPECT_TRUE(mayHold);
    }
    EXPECT_EQ(!mayHold, t.RuledOut);
    // Playing the page after the check finds the same text.
    EXPECT_EQ(!FindInPageText(PageText(doc, page, TIxaTextDetail::LinesOnly), t.Needle, t.MatchCase).empty(), holds);
  }
}

}  // namespace
}  // namespace ixa
