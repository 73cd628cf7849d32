// Lists, soft hyphens and pictures drawn into a PDF land where LibreOffice
// puts them: the same words on the same lines at the same places, read from
// both PDFs with pdftotext -bbox. The fixtures are RTF as a word processor
// that writes \pn writes it, and the same document as LibreOffice saves it;
// tests/data/rtf/*.libreoffice.pdf is LibreOffice's own rendering of each.
#include <gtest/gtest.h>

#include <unistd.h>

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

// List labels differ by design where LibreOffice renumbers a \pn list its
// own way; they are compared apart (by their place only).
bool IsLabel(const std::string& w) {
  auto all = [&w](size_t from, size_t to, auto is) {
    for (size_t i = from; i < to; ++i)
      if (!is(static_cast<unsigned char>(w[i]))) return false;
    return true;
  };
  if (w == "·" || w == "•") return true;
  if (w.size() < 2 || (w.back() != '.' && w.back() != ')')) return false;
  const size_t n = w.size() - 1;
  if (n <= 2 && all(0, n, [](unsigned char c) { return c >= '0' && c <= '9'; })) return true;
  if (n == 1 && w[0] >= 'a' && w[0] <= 'z') return true;
  return n <= 4 && all(0, n, [](unsigned char c) { return c == 'I' || c == 'V' || c == 'X'; });
}

std::string DrawToPdf(const std::string& rtfFile) {
  std::ifstream in(rtfFile, std::ios::binary);
  const std::string rtf((std::istreambuf_iterator<char>(in)), {});
  EXPECT_FALSE(rtf.empty()) << rtfFile;
  TMemoryStream stream;
  stream.Write(rtf.data(), static_cast<int64_t>(rtf.size()));

  const std::string pdf =
      (std::filesystem::temp_directory_path() /
       ("ixa_rtf_lo_" + std::to_string(getpid()) + "_" + std::filesystem::path(rtfFile).stem().string() + ".pdf"))
          .string();
  TPageSpec page;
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

class RtfLikeLibreOffice : public ::testing::TestWithParam<const char*> {};

TEST_P(RtfLikeLibreOffice, BreaksLinesAndPlacesWordsAsLibreOffice) {
  const std::string base = std::string(IXA_TEST_DATA) + "/rtf/" + GetParam();
  const std::string ours = DrawToPdf(base + ".rtf");
  const std::vector<TWord> got = Words(ours);
  const std::vector<TWord> want = Words(base + ".libreoffice.pdf");
  // std::filesystem::remove(ours);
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
    const double dy = yOffset(gotLabels[i], wantLabels[i]);
    EXPECT_NEAR(gotLabels[i].XMin, wantLabels[i].XMin, kToleranceX) << "label " << i << " " << gotLabels[i].Text;
    EXPECT_NEAR(dy, 0, kToleranceY) << "label " << i << " " << gotLabels[i].Text;
  }
  std::printf("%s: %zu words, %zu labels, worst x %.2f pt, worst y %.2f pt\n", GetParam(), gotText.size(),
              gotLabels.size(), worstX, worstY);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RtfLikeLibreOffice, ::testing::Values("wordpad-lists", "libreoffice-lists"),
                         [](const auto& c) {
                           std::string name = c.param;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
}  // namespace ixa
