// Lists, soft hyphens and pictures drawn into a PDF land where LibreOffice
// puts them: the same words on the same lines at the same places, read from
// both PDFs with pdftotext -bbox. The fixtures are RTF as a word processor
// that writes \pn writes it, the same document as LibreOffice saves it, and
// lists of every kind as LibreOffice saves them with their labels taken out
// (numbered from their definitions alone); tests/data/rtf/*.libreoffice.pdf
// is LibreOffice's own rendering of each. LibreOffice numbers lists from
// their definitions and ignores the labels a file holds, so its rendering
// of a fixture is also the reference for the fixture without its labels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/streams/IxaStream.h"
#include "platform/surfaces/IxaSurface.h"
#include "rendering/richtext/IxaRtfDraw.h"
#include "tests/rendering/richtext/RtfLabelText.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/PdfWords.h"

namespace ixa {
namespace {

// Both fixtures: A4 with margins of 2 cm (1134 twips).
constexpr int kPaperWidth = 11906, kPaperHeight = 16838, kMargin = 1134;
constexpr int kDpi = 720;
// How far a word may lie from LibreOffice's, in points. Both lay out with
// the same fonts; what differs is rounding (LibreOffice places glyphs on a
// grid of its own, and kerns).
constexpr double kToleranceX = 2.0;
constexpr double kToleranceY = 2.0;

using TWord = test::TPdfWord;

std::vector<TWord> Words(const std::string& pdf) { return test::PdfWords(pdf); }

// List labels are compared apart: a label that LibreOffice draws in a font
// of its own choosing does not start a word as text does. A label is a
// bullet or dash, or numbers (digits, a letter, roman numerals) joined and
// ended by full stops, or one in brackets: 1. 1.2. a) (IV) iii.
bool IsLabel(const std::string& w) {
  if (w == "·" || w == "•" || w == "–") return true;
  std::string core = w;
  if (core.size() >= 3 && core.front() == '(' && core.back() == ')') core = core.substr(1, core.size() - 2) + ".";
  if (core.size() < 2 || (core.back() != '.' && core.back() != ')')) return false;
  core.pop_back();
  size_t start = 0;
  while (start <= core.size()) {
    const size_t end = std::min(core.find('.', start), core.size());
    const std::string part = core.substr(start, end - start);
    auto all = [&part](const char* set) { return part.find_first_not_of(set) == std::string::npos; };
    const bool number = !part.empty() && ((part.size() <= 2 && all("0123456789")) ||
                                          (part.size() == 1 && std::isalpha(static_cast<unsigned char>(part[0]))) ||
                                          (part.size() <= 4 && (all("IVX") || all("ivx"))));
    if (!number) return false;
    start = end + 1;
  }
  return true;
}

std::string DrawToPdf(const std::string& rtfFile, bool withoutLabels) {
  std::ifstream in(rtfFile, std::ios::binary);
  std::string rtf((std::istreambuf_iterator<char>(in)), {});
  EXPECT_FALSE(rtf.empty()) << rtfFile;
  if (withoutLabels) {
    const size_t before = rtf.size();
    rtf = test::WithoutLabelText(rtf);
    EXPECT_LT(rtf.size(), before) << rtfFile << " holds no label text to take out";
  }
  TMemoryStream stream;
  stream.Write(rtf.data(), static_cast<int64_t>(rtf.size()));

  const std::string pdf = (std::filesystem::temp_directory_path() / ("ixa_rtf_lo_" + std::to_string(getpid()) + "_" +
                                                                     std::filesystem::path(rtfFile).stem().string() +
                                                                     (withoutLabels ? "_unlabelled" : "") + ".pdf"))
                              .string();
  TDevicePage page;
  page.WidthInches = kPaperWidth / 1440.0;
  page.HeightInches = kPaperHeight / 1440.0;
  page.DpiX = page.DpiY = kDpi;
  auto surface = CreatePdfFileSurface(pdf, page);
  surface->StartPage(page);
  TIxaRtfDraw draw;
  draw.SetPixelsPerInchX(kDpi);
  draw.SetPixelsPerInchY(kDpi);
  const int scale = 1440 / kDpi;
  draw.SetOutRect(TRect{kMargin / scale, kMargin / scale, (kPaperWidth - kMargin) / scale - 1,
                        (kPaperHeight - kMargin) / scale - 1});
  draw.LoadFromStream(stream);
  draw.SetHandle(surface->Handle());
  draw.Print();
  surface->EndPage();
  surface->Finish();
  return pdf;
}

struct TFixture {
  const char* Name;
  // The label groups (\pntext, \listtext) taken out: the labels come from
  // the list definitions alone.
  bool WithoutLabels;
  // The labels' text is LibreOffice's too; where LibreOffice renumbers a \pn
  // list its own way (7.4 counts every \pnlvlbody paragraph of a document
  // as one list, in the first one's format) only their places are compared.
  bool SameLabelText;
};

class RtfLikeLibreOffice : public ::testing::TestWithParam<TFixture> {};

TEST_P(RtfLikeLibreOffice, BreaksLinesAndPlacesWordsAsLibreOffice) {
  const TFixture& fixture = GetParam();
  const std::string base = std::string(IXA_TEST_DATA) + "/rtf/" + fixture.Name;
  const std::string ours = DrawToPdf(base + ".rtf", fixture.WithoutLabels);
  const std::vector<TWord> got = Words(ours);
  const std::vector<TWord> want = Words(base + ".libreoffice.pdf");
  std::filesystem::remove(ours);
  ASSERT_GT(want.size(), 100u) << "pdftotext read nothing from the reference";

  std::vector<TWord> gotText, wantText, gotLabels, wantLabels;
  for (const TWord& w : got) (IsLabel(w.Text) ? gotLabels : gotText).push_back(w);
  for (const TWord& w : want) (IsLabel(w.Text) ? wantLabels : wantText).push_back(w);

  // pdftotext's word boxes come from the ascent and descent that each PDF's
  // font descriptor states, and the two writers state different ones: the
  // boxes of one font and size stand apart by the same amount on every line
  // when the baselines agree. That amount is taken from the first word of
  // each box height; every other word must keep it.
  std::map<long, double> offsets;
  auto yOffset = [&](const TWord& mine, const TWord& theirs) {
    const long key = std::lround((mine.YMax - mine.YMin) * 10);
    return theirs.YMax - mine.YMax - offsets.emplace(key, theirs.YMax - mine.YMax).first->second;
  };

  // The same words in the same order: the same lines, the same hyphenation.
  ASSERT_EQ(gotText.size(), wantText.size());
  double worstX = 0, worstY = 0;
  for (size_t i = 0; i < wantText.size(); ++i) {
    ASSERT_EQ(gotText[i].Text, wantText[i].Text) << "word " << i;
    const double dy = yOffset(gotText[i], wantText[i]);
    EXPECT_NEAR(gotText[i].XMin, wantText[i].XMin, kToleranceX) << gotText[i].Text;
    EXPECT_NEAR(dy, 0, kToleranceY) << gotText[i].Text;
    worstX = std::max(worstX, std::abs(gotText[i].XMin - wantText[i].XMin));
    worstY = std::max(worstY, std::abs(dy));
  }
  // Each list label at LibreOffice's place, in front of its item.
  ASSERT_EQ(gotLabels.size(), wantLabels.size());
  for (size_t i = 0; i < wantLabels.size(); ++i) {
    if (fixture.SameLabelText) {
      EXPECT_EQ(gotLabels[i].Text, wantLabels[i].Text) << "label " << i;
    }
    const double dy = yOffset(gotLabels[i], wantLabels[i]);
    EXPECT_NEAR(gotLabels[i].XMin, wantLabels[i].XMin, kToleranceX) << "label " << i << " " << gotLabels[i].Text;
    EXPECT_NEAR(dy, 0, kToleranceY) << "label " << i << " " << gotLabels[i].Text;
  }
  std::printf("%s%s: %zu words, %zu labels, worst x %.2f pt, worst y %.2f pt\n", fixture.Name,
              fixture.WithoutLabels ? " without labels" : "", gotText.size(), gotLabels.size(), worstX, worstY);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RtfLikeLibreOffice,
                         ::testing::Values(TFixture{"wordpad-lists", false, false},
                                           TFixture{"libreoffice-lists", false, false},
                                           TFixture{"wordpad-lists", true, false},
                                           TFixture{"libreoffice-lists", true, true},
                                           // Saved by LibreOffice, its \listtext groups taken out.
                                           TFixture{"libreoffice-numbering", false, true}),
                         [](const auto& c) {
                           std::string name = c.param.Name;
                           std::erase(name, '-');
                           return name + (c.param.WithoutLabels ? "WithoutLabels" : "");
                         });

}  // namespace
}  // namespace ixa
