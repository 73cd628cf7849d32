/*
 * Plays each page of a report onto a surface that gathers the characters its fonts lack, calling
 * Finish before the gaps are read, and words one such gap as a line that lists at most twelve code
 * points.
 */
#include "frontend/IxaGlyphSurvey.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "document/IxaFile.h"
#include "output/IxaReportExport.h"

namespace ixa {
namespace {

// The code points of UTF-8 text; the survey hands over only whole characters.
std::vector<uint32_t> CodePoints(const std::string& utf8) {
  std::vector<uint32_t> points;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length, and the shifted mask drops its marker bits: for E2 82 AC, n
    // is 3, 0xE2 & 0x0F leaves 2, and two six-bit steps make 0x20AC.
    const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    uint32_t c = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n && i + k < utf8.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    points.push_back(c);
    i += n;
  }
  return points;
}

}  // namespace

std::vector<TIxaGlyphGap> SurveyReportGlyphs(TIxaIxaFile& doc) {
  // The surface below is made from page 1, so a report without pages has to leave first, with no
  // gaps.
  if (doc.PageCount() == 0) return {};
  // The resolution changes the sizes, not which font draws a character.
  const std::unique_ptr<TIxaGlyphSurveySurface> surface = CreateGlyphSurveySurface(ExportDevicePage(doc, 1, 96, 100));
  doc.SetHorzScale(100);
  doc.SetVertScale(100);
  for (int32_t p = 1; p <= doc.PageCount(); ++p) {
    surface->StartPage(ExportDevicePage(doc, p, 96, 100));
    doc.PlayPage(surface->Handle(), p);
    surface->EndPage();
  }
  surface->Finish();
  return surface->Gaps();
}

std::string GlyphGapText(const TIxaGlyphGap& gap) {
  constexpr size_t kListed = 12;
  std::string text = "lacks \"" + gap.Characters + "\" (";
  const std::vector<uint32_t> points = CodePoints(gap.Characters);
  for (size_t i = 0; i < points.size() && i < kListed; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "%sU+%04X", i ? " " : "", points[i]);
    text += code;
  }
  if (points.size() > kListed) text += " ...";
  text += "): ";
  text += gap.DrawnWith.empty() ? "no installed font has them; they print as boxes"
                                : "drawn with " + gap.DrawnWith + " instead";
  return text;
}

}  // namespace ixa
