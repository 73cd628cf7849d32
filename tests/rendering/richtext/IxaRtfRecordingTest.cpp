// What TIxaRtfDraw asks of the device context, read from the recording surface.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/IxaMath.h"
#include "platform/dc/IxaGdi.h"
#include "platform/graphics/IxaGraphics.h"
#include "platform/streams/IxaStream.h"
#include "platform/surfaces/IxaSurface.h"
#include "platform/text/IxaTextConversion.h"
#include "rendering/richtext/IxaRichText.h"
#include "rendering/richtext/IxaRtfDraw.h"

namespace ixa {
namespace {

// One ExtTextOutW call from the log; a line of text with several formats can give several of
// these.
struct TDrawnText {
  int X = 0;
  int Y = 0;  // the baseline
  std::string Text;
};

// Reads ExtTextOutW(x,y,options,null,"text",...) lines.
std::vector<TDrawnText> DrawnTexts(const std::vector<std::string>& log) {
  static const std::string kCall = "ExtTextOutW(";
  std::vector<TDrawnText> out;
  for (const auto& line : log) {
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    if (line.rfind(kCall, 0) != 0) continue;
    TDrawnText t;
    char* end = nullptr;
    const char* p = line.c_str() + kCall.size();
    t.X = static_cast<int>(std::strtol(p, &end, 10));
    // strtol left end on the comma after x, and end + 1 steps over it to y.
    t.Y = static_cast<int>(std::strtol(end + 1, &end, 10));
    const size_t open = line.find(",null,\"", static_cast<size_t>(end - line.c_str()));
    // A call whose arguments do not have null right before the quoted text is left out of the
    // result.
    if (open == std::string::npos) continue;
    // The marker ,null," is 7 characters long, so open + 7 is the first character of the text. The
    // loop stops at the first quote that is not escaped.
    for (size_t i = open + 7; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] != '\\' || i + 1 >= line.size()) {
        t.Text += line[i];
      } else if (line[i + 1] == 'x' && i + 3 < line.size()) {
        // \xNN stands for one byte, so a UTF-8 sequence such as \xc3\xa9 is put together again
        // from two escapes. Adding 3 here and 1 in the loop header passes the four characters of
        // the escape.
        t.Text += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
        i += 3;
      } else {
        t.Text += line[++i];
      }
    }
    out.push_back(t);
  }
  return out;
}

bool Contains(const std::vector<std::string>& log, const std::string& text) {
  for (const auto& line : log)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Gives a surface with its page already started and equal resolution on both axes. The caller owns
// it and must keep it alive while using its Handle().
std::unique_ptr<TIxaRecordingSurface> Recording(int technology, int dpi) {
  TDevicePage devicePage;
  devicePage.DpiX = devicePage.DpiY = dpi;
  devicePage.Technology = technology;
  auto surface = CreateRecordingSurface(devicePage);
  surface->StartPage(devicePage);
  return surface;
}

void Load(TIxaRtfDraw& draw, const std::string& rtf) {
  TMemoryStream stream;
  stream.Write(rtf.data(), static_cast<int64_t>(rtf.size()));
  draw.LoadFromStream(stream);
}

// The document's visible text from first to end, as drawing gives it.
std::string VisibleText(const TIxaRtfDraw& draw, TIxaRichText& text, int first, int end) {
  (void)draw;
  std::u16string out;
  for (int i = first; i < end; ++i) {
    const char16_t c = text.Text()[i];
    // Paragraph marks, line breaks, tabs and picture placeholders take up positions in the text
    // but are not expected among the drawn strings.
    if (c == u'\r' || c == u'\v' || c == u'\t' || c == u'\uFFFC') continue;
    out += c;
  }
  return Utf16ToUtf8(out);
}

// Prints a long document page by page. Each round measures how much fits, prints exactly that
// range, then compares the drawn strings with the document's text for the range and checks that
// they start inside the rectangle.
TEST(RtfRecording, WhatMeasuredAsFittingDrawsInsideTheRectangle) {
  auto surface = Recording(DT_RASPRINTER, 300);
  TIxaRtfDraw draw;
  draw.SetHandle(surface->Handle());
  draw.SetPixelsPerInchX(300);
  draw.SetPixelsPerInchY(300);
  const TRect rect{100, 100, 999, 699};
  draw.SetOutRect(rect);
  std::string rtf = R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Times New Roman;}}{\colortbl;\red200\green0\blue0;})";
  // The remainders by 3, 2 and 5 vary alignment and spacing, font and size independently, so 15
  // paragraphs cover many mixtures. Sizes run from \fs16 to \fs32, that is 8 to 16 points.
  for (int i = 0; i < 15; ++i)
    rtf += "\\pard" +
           std::string(i % 3 == 0   ? "\\qj"
                       : i % 3 == 1 ? "\\qc\\sb200"
                                    : "\\li400\\fi-200\\sl-320") +
           "\\f" + std::to_string(i % 2) + "\\fs" + std::to_string(16 + 4 * (i % 5)) + " Paragraph " +
           std::to_string(i) +
           R"( with {\b bold}, {\cf1 red}, {\super up} and {\v hidden} words\tab and more words to wrap.\par )";
  Load(draw, rtf + "}");
  TIxaRichText& text = draw.RichEdit();
  int rounds = 0;
  // The limit of 40 rounds ends the loop if printing stops making progress.
  while (draw.Position() < draw.TextLength() && rounds < 40) {
    // Opens the range to the end of the text again. Without it PrintCount would still be bound by
    // the end set in the previous round.
    draw.SetRangeEnd(-1);
    const int start = draw.Position();
    const int count = draw.PrintCount();
    draw.SetRangeEnd(start + count);
    // Drops what earlier calls logged, so that the strings read below come from this Print alone.
    surface->ClearLog();
    draw.Print();
    // Print moves Position past what it drew, and the next round starts from there, so a mismatch
    // ends the test.
    ASSERT_EQ(draw.Position(), start + count);
    std::string drawn;
    for (const auto& t : DrawnTexts(surface->Log())) {
      EXPECT_GE(t.X, rect.Left);
      EXPECT_LE(t.X, rect.Right);
      // Y is the baseline, so one lying exactly on the top edge would put the letters above the
      // rectangle; the bottom edge itself is allowed.
      EXPECT_GT(t.Y, rect.Top);
      EXPECT_LE(t.Y, rect.Bottom);
      drawn += t.Text;
    }
    std::string expected = VisibleText(draw, text, start, start + count);
    // Hidden text is not drawn.
    for (size_t p; (p = expected.find("hidden")) != std::string::npos;) expected.erase(p, 6);
    // Spaces at the ends of lines are not drawn.
    std::erase(drawn, ' ');
    // The log does not tell which spaces fell at line ends, so spaces are removed from both sides
    // entirely.
    std::erase(expected, ' ');
    EXPECT_EQ(drawn, expected);
    ++rounds;
  }
  // Makes sure the text really spread over several pages; a single page would leave the
  // continuation untested.
  EXPECT_GT(rounds, 3);
  EXPECT_EQ(draw.Position(), draw.TextLength());
}

TEST(RtfRecording, PrintingSavesAndRestoresTheContextAndUsesTextMapping) {
  auto surface = Recording(DT_RASPRINTER, 300);
  TIxaRtfDraw draw;
  draw.SetHandle(surface->Handle());
  draw.SetPixelsPerInchX(300);
  draw.SetPixelsPerInchY(300);
  draw.SetOutRect(TRect{0, 0, 999, 999});
  Load(draw, R"({\rtf1 Hello})");
  // Setting up the handle and loading may log calls of their own, and the checks on the first and
  // last entry need Print's calls alone.
  surface->ClearLog();
  draw.Print();
  const auto& log = surface->Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front().rfind("SaveDC()", 0), 0u);
  EXPECT_EQ(log.back().rfind("RestoreDC(", 0), 0u);
  EXPECT_TRUE(Contains(log, "SetMapMode(MM_TEXT)"));
  EXPECT_FALSE(Contains(log, "MM_ANISOTROPIC"));
  EXPECT_EQ(GetMapMode(surface->Handle()), MM_TEXT);
}

TEST(RtfRecording, OnADisplayTheRectangleIsScaledByTenNinths) {
  auto surface = Recording(DT_RASDISPLAY, 96);
  const HDC dc = surface->Handle();
  // 96 * 10 / 9 is 106.67, which MulDiv rounds to 107.
  const int dx = MulDiv(96, 10, 9);  // 107
  const int hr = GetDeviceCaps(dc, HORZRES);
  const int vr = GetDeviceCaps(dc, VERTRES);
  struct TCase {
    // At 96 pixels per inch the drawing must be scaled through the mapping mode; at 107, equal to
    // dx, no scaling is needed and MM_ANISOTROPIC must not appear.
    int Ppi;
    bool Anisotropic;
  } cases[] = {{96, true}, {dx, false}};
  for (const auto& c : cases) {
    TIxaRtfDraw draw;
    draw.SetHandle(dc);
    draw.SetPixelsPerInchX(c.Ppi);
    draw.SetPixelsPerInchY(c.Ppi);
    draw.SetOutRect(TRect{90, 90, 389, 389});
    Load(draw, R"({\rtf1 Hello})");
    surface->ClearLog();
    draw.Print();
    const auto& log = surface->Log();
    EXPECT_EQ(Contains(log, "SetMapMode(MM_ANISOTROPIC)"), c.Anisotropic) << c.Ppi;
    EXPECT_FALSE(Contains(log, "SetMapMode(MM_TEXT)"));
    if (c.Anisotropic) {
      // The window takes the device's full resolution and the viewport the same shrunk by 96/107,
      // so a logical unit comes out smaller than a pixel by that ratio.
      EXPECT_TRUE(Contains(log, "SetWindowExtEx(" + std::to_string(hr) + "," + std::to_string(vr) + ")"));
      EXPECT_TRUE(Contains(log, "SetViewportExtEx(" + std::to_string(MulDiv(hr, 96, dx)) + "," +
                                    std::to_string(MulDiv(vr, 96, dx)) + ")"));
    }
    const auto texts = DrawnTexts(log);
    ASSERT_EQ(texts.size(), 1u);
    // Left 90 becomes 100, in twips of PixelsPerInchX, in logical units of the display's 96.
    EXPECT_EQ(texts[0].X, MulDiv(MulDiv(100, 1440, c.Ppi), 96, 1440)) << c.Ppi;
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);  // restored
  }
}

TEST(RtfRecording, DefaultFontSetsWhatTheDocumentLeavesOpen) {
  auto surface = Recording(DT_RASPRINTER, 300);
  TIxaRtfDraw draw;
  draw.SetHandle(surface->Handle());
  draw.SetPixelsPerInchX(300);
  draw.SetPixelsPerInchY(300);
  draw.SetOutRect(TRect{0, 0, 1999, 999});
  TFont font;
  font.SetName(u"Courier New");
  font.SetSize(20);
  font.SetStyle(fsBold);
  // The low byte is red, as in a COLORREF, which is why the log shows #ff0000.
  font.SetColor(0x0000FF);
  draw.SetFont(font);
  // A data member despite its verb-like name, so it is assigned and not called.
  draw.SetDefaultFont = true;
  Load(draw, R"({\rtf1{\fonttbl{\f0 Times New Roman;}}open {\f0\fs24\b0 set}})");
  surface->ClearLog();
  draw.Print();
  std::vector<std::string> textLines;
  for (const auto& line : surface->Log())
    if (line.rfind("ExtTextOutW(", 0) == 0) textLines.push_back(line);
  // One call for "open", which sets no font of its own, and one for "set", whose group names face,
  // size and weight.
  ASSERT_EQ(textLines.size(), 2u);
  // 20 points at 300 dpi: 83 pixels; bold; the font's red.
  EXPECT_NE(textLines[0].find("font=Courier New/-83/700"), std::string::npos) << textLines[0];
  EXPECT_NE(textLines[0].find("color=#ff0000"), std::string::npos) << textLines[0];
  // \fs24 is 12 points, and 12 * 300 / 72 = 50 pixels; \b0 gives weight 400 against the bold
  // default font.
  EXPECT_NE(textLines[1].find("font=Times New Roman/-50/400"), std::string::npos) << textLines[1];
}

}  // namespace
}  // namespace ixa
