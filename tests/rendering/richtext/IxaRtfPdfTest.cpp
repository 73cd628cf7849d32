// Rich text printed over several pages of a PDF reads back, with pdftotext, as
// exactly the document's text: nothing lost, nothing printed twice.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/streams/IxaStream.h"
#include "platform/surfaces/IxaSurface.h"
#include "platform/text/IxaTextConversion.h"
#include "rendering/richtext/IxaRichText.h"
#include "rendering/richtext/IxaRtfDraw.h"
#include "tests/support/CommandOutput.h"

namespace ixa {
namespace {

// Prints a twelve-paragraph document page by page into a temporary PDF, extracts its text with
// pdftotext and compares that with the text the rich edit holds. For each page PrintCount measures
// how much fits, the range end is set to that point and Print draws it and moves Position on to
// the next page's start. Both texts pass through Words first, so line and page breaks do not
// matter.
class TTempFile {
 public:
  // mkstemp creates the file and fills in the X's, which reserves the name; the descriptor is
  // closed because the PDF surface is given only the name.
  TTempFile() {
    char name[] = "/tmp/ixa_rtf_XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    FName = name;
  }
  ~TTempFile() { std::remove(FName.c_str()); }
  const std::string& Name() const { return FName; }

 private:
  std::string FName;
};

// Words separated by single spaces: layout decides where lines break.
std::string Words(const std::string& text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f') {
      // A space is only noted here and written before the next word, so runs collapse and both
      // ends are trimmed: " a \n b " gives "a b".
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

TEST(RtfPdf, TextPrintedOverPagesReadsBackAsTheDocument) {
  std::string rtf = R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fswiss Arial;}{\f1\froman Times New Roman;}})";
  for (int i = 0; i < 12; ++i) {
    // Fonts alternate and sizes cycle through 10, 11, 12 and 13 points, so line heights vary
    // across page breaks.
    rtf += "\\pard\\qj\\sa120\\f" + std::to_string(i % 2) + "\\fs" + std::to_string(20 + 2 * (i % 4)) + " Paragraph " +
           std::to_string(i) +
           R"( caf\'e9 na\'efve \emdash  {\b bold words} and {\i italic ones} keep running on so that lines wrap )"
           R"(inside the narrow rectangle more than once, and the pages split it.\par )";
  }
  rtf += "}";
  TMemoryStream stream;
  stream.Write(rtf.data(), static_cast<int64_t>(rtf.size()));

  // Declared before the surface, so the file is removed only after the surface is gone.
  TTempFile pdf;
  TDevicePage devicePage;
  devicePage.WidthInches = 4;
  devicePage.HeightInches = 3;
  devicePage.DpiX = devicePage.DpiY = 300;
  auto surface = CreatePdfFileSurface(pdf.Name(), devicePage);
  TIxaRtfDraw draw;
  draw.SetPixelsPerInchX(300);
  draw.SetPixelsPerInchY(300);
  draw.SetOutRect(TRect{60, 60, 1139, 839});
  draw.LoadFromStream(stream);
  draw.SetHandle(surface->Handle());
  int pages = 0;
  // The page limit ends the loop if Position stops advancing.
  while (draw.Position() < draw.TextLength() && pages < 50) {
    surface->StartPage(devicePage);
    // The range still ends where the previous page did, which is where this one starts, so it is
    // reset before measuring.
    draw.SetRangeEnd(-1);
    const int start = draw.Position();
    const int count = draw.PrintCount();
    draw.SetRangeEnd(start + count);
    draw.Print();
    // A Position short of or past the measured end would make the next page repeat or skip text.
    ASSERT_EQ(draw.Position(), start + count);
    surface->EndPage();
    ++pages;
  }
  // The PDF has to be complete before the outside tools read it.
  surface->Finish();
  EXPECT_GT(pages, 2);

  const std::string extracted = test::CommandOutput("pdftotext -enc UTF-8 " + pdf.Name() + " - 2>/dev/null");
  ASSERT_FALSE(extracted.empty()) << "pdftotext gave nothing";
  std::u16string text = draw.RichEdit().Text();
  EXPECT_EQ(Words(extracted), Words(Utf16ToUtf8(text)));
  // Words also squeezes the padding that pdfinfo puts after the label.
  EXPECT_EQ(Words(test::CommandOutput("pdfinfo " + pdf.Name() + " 2>/dev/null | grep Pages:")),
            "Pages: " + std::to_string(pages));
}

}  // namespace
}  // namespace ixa
