#include "output/IxaPageText.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "document/IxaFile.h"
#include "format/IxaRecordCursor.h"
#include "output/IxaReportExport.h"
#include "platform/text/IxaUnicode.h"
#include "printing/IxaPrinterSetup.h"

namespace ixa {

namespace {

// Text is laid out at the resolution PDF output draws with, so that the
// boxes are where the PDF's characters are.
constexpr int kTextDpi = 600;

// Puts the document's zoom and its own printer setup back: playing a page
// takes the page's setup into the report's, and whoever shows the report
// next must find it as the report has it.
class TKeepPlaybackState {
 public:
  explicit TKeepPlaybackState(TIxaIxaFile& doc)
      : FDoc(doc), FHorz(doc.HorzScale()), FVert(doc.VertScale()) {
    FSetup.Assign(&doc.IxaPrinterSetup());
  }
  ~TKeepPlaybackState() {
    FDoc.SetHorzScale(FHorz);
    FDoc.SetVertScale(FVert);
    FDoc.IxaPrinterSetup().Assign(&FSetup);
  }
  TKeepPlaybackState(const TKeepPlaybackState&) = delete;
  TKeepPlaybackState& operator=(const TKeepPlaybackState&) = delete;

 private:
  TIxaIxaFile& FDoc;
  int32_t FHorz, FVert;
  TIxaPrinterSetup FSetup;
};

// FoldCase without a call for the characters most text is made of.
char32_t Fold(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  return FoldCase(c);
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200B); }

// One text call's characters, in page units.
struct TPiece {
  const std::vector<TIxaDrawnChar>* Chars;
  double Scale;
  double Baseline, Left, Right, Top, Bottom;
  // Text that does not run across the page: a line of its own.
  bool Turned;
  double Height() const { return Bottom - Top; }
};

// A line being built; the box of its last character is kept even when the
// boxes are not, since where the next word starts depends on it.
struct TLineBuilder {
  TIxaTextLine& Line;
  bool KeepBoxes;
  TIxaTextBox Last;
  void Append(char32_t c, const TIxaTextBox& box) {
    Line.Text.push_back(c);
    if (KeepBoxes) Line.Boxes.push_back(box);
    Last = box;
  }
};

}  // namespace

TIxaPageText PageText(TIxaIxaFile& doc, int32_t page, TIxaTextDetail detail) {
  const TKeepPlaybackState keep(doc);
  doc.SetHorzScale(100);
  doc.SetVertScale(100);
  const TDevicePage layout = ExportDevicePage(doc, page, kTextDpi, 100);
  std::unique_ptr<TIxaTextSurface> surface = CreateTextSurface(layout);
  surface->StartPage(layout);
  doc.PlayPage(surface->Handle(), page);
  surface->EndPage();
  return ArrangePageText(surface->Drawn(), kTextDpi, layout.WidthInches * 72, layout.HeightInches * 72, detail);
}

TIxaPageText ArrangePageText(const std::vector<std::vector<TIxaDrawnChar>>& drawn, double dpi, double widthPoints,
                             double heightPoints, TIxaTextDetail detail) {
  const bool keepBoxes = detail == TIxaTextDetail::Boxes;
  TIxaPageText page;
  page.Width = widthPoints;
  page.Height = heightPoints;
  const double scale = 72.0 / dpi;
  // Kept from page to page: a search arranges thousands.
  thread_local std::vector<TPiece> pieces;
  thread_local std::vector<std::pair<double, TIxaTextLine>> lines;
  pieces.clear();
  lines.clear();
  pieces.reserve(drawn.size());
  for (const std::vector<TIxaDrawnChar>& chars : drawn) {
    if (chars.empty()) continue;
    TPiece p{&chars, scale, chars.front().BaselineY * scale, 1e300, -1e300, 1e300, -1e300, false};
    const double runX = chars.back().BaselineX - chars.front().BaselineX;
    const double runY = chars.back().BaselineY - chars.front().BaselineY;
    p.Turned = std::abs(runY) > 0.05 * std::abs(runX);
    for (const TIxaDrawnChar& c : chars) {
      p.Left = std::min<double>(p.Left, c.Left * scale);
      p.Right = std::max<double>(p.Right, c.Right * scale);
      p.Top = std::min<double>(p.Top, c.Top * scale);
      p.Bottom = std::max<double>(p.Bottom, c.Bottom * scale);
    }
    pieces.push_back(p);
  }
  std::stable_sort(pieces.begin(), pieces.end(), [](const TPiece& a, const TPiece& b) {
    if (a.Turned != b.Turned) return b.Turned;
    return a.Baseline != b.Baseline ? a.Baseline < b.Baseline : a.Left < b.Left;
  });
  // Where each line comes in reading order: by its baseline, or by its top
  // when it runs up or down the page.
  lines.reserve(pieces.size());

  // Pieces whose baselines lie within a fraction of their height make one line.
  size_t i = 0;
  while (i < pieces.size()) {
    size_t end = i + 1;
    const double tolerance = 0.3 * std::max(1.0, pieces[i].Height());
    while (!pieces[i].Turned && end < pieces.size() && !pieces[end].Turned &&
           pieces[end].Baseline - pieces[i].Baseline <= tolerance)
      ++end;
    std::stable_sort(pieces.begin() + static_cast<std::ptrdiff_t>(i), pieces.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const TPiece& a, const TPiece& b) { return a.Left < b.Left; });
    TIxaTextLine line;
    line.Top = static_cast<float>(pieces[i].Top);
    line.Bottom = static_cast<float>(pieces[i].Bottom);
    line.Baseline = static_cast<float>(pieces[i].Baseline);
    size_t chars = end - i;  // a space between pieces at most
    for (size_t k = i; k < end; ++k) chars += pieces[k].Chars->size();
    line.Text.reserve(chars);
    if (keepBoxes) line.Boxes.reserve(chars);
    TLineBuilder builder{line, keepBoxes, {}};
    for (size_t k = i; k < end; ++k) {
      const TPiece& p = pieces[k];
      line.Top = std::min(line.Top, static_cast<float>(p.Top));
      line.Bottom = std::max(line.Bottom, static_cast<float>(p.Bottom));
      if (!line.Text.empty()) {
        // Words drawn apart: a gap wider than a tenth of the text's height,
        // text drawn over the one before, or a baseline of its own
        // separates them, as readers of PDF text take it.
        const TIxaTextBox last = builder.Last;
        const double gap = p.Left - last.Right;
        const double height = std::min(p.Height(), static_cast<double>(last.Bottom - last.Top));
        const bool spaced = IsSpace(line.Text.back()) || IsSpace(p.Chars->front().Char);
        const bool apart = gap > 0.1 * height || gap < -0.3 * (last.Right - last.Left) ||
                           std::abs(p.Baseline - pieces[k - 1].Baseline) > 0.05 * height;
        if (!spaced && apart)
          builder.Append(U' ', {last.Right, static_cast<float>(p.Top), static_cast<float>(p.Left),
                                static_cast<float>(p.Bottom)});
      }
      for (const TIxaDrawnChar& c : *p.Chars) {
        const char32_t ch = c.Char == U'\t' || c.Char == 0xA0 ? U' ' : c.Char;
        if (ch < 0x20 || ch == 0x7F) continue;
        builder.Append(ch, {static_cast<float>(c.Left * scale), static_cast<float>(c.Top * scale),
                            static_cast<float>(c.Right * scale), static_cast<float>(c.Bottom * scale)});
      }
    }
    if (!line.Text.empty()) lines.emplace_back(pieces[i].Turned ? pieces[i].Top : pieces[i].Baseline, std::move(line));
    i = end;
  }
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  page.Lines.reserve(lines.size());
  for (auto& entry : lines) page.Lines.push_back(std::move(entry.second));
  lines.clear();
  pieces.clear();
  return page;
}

std::string PageTextLayout(const TIxaPageText& text) {
  if (text.Lines.empty()) return {};
  // A column is the median width of the page's characters; a line step the
  // median distance between baselines.
  std::vector<float> widths, heights;
  float left = 1e30f;
  for (size_t l = 0; l < text.Lines.size(); ++l) {
    const TIxaTextLine& line = text.Lines[l];
    if (l > 0 && line.Baseline > text.Lines[l - 1].Baseline) heights.push_back(line.Baseline - text.Lines[l - 1].Baseline);
    for (size_t k = 0; k < line.Text.size(); ++k) {
      if (IsSpace(line.Text[k])) continue;
      widths.push_back(line.Boxes[k].Right - line.Boxes[k].Left);
      left = std::min(left, line.Boxes[k].Left);
    }
  }
  auto median = [](std::vector<float>& v, float fallback) {
    if (v.empty()) return fallback;
    const size_t middle = (v.size() - 1) / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(middle), v.end());
    return std::max(v[middle], 0.5f);
  };
  const double column = median(widths, 6);
  const double step = median(heights, text.Lines.front().Bottom - text.Lines.front().Top);
  if (left > 1e29f) left = 0;

  std::u32string out;
  double previous = 0;
  bool first = true;
  for (const TIxaTextLine& line : text.Lines) {
    if (!first) {
      const long blanks = std::lround((line.Baseline - previous) / step) - 1;
      for (long b = 0; b < std::clamp(blanks, 0L, 100L); ++b) out.push_back(U'\n');
    }
    first = false;
    previous = line.Baseline;
    std::u32string row;
    bool wordStart = true;
    float wordEnd = 0;
    for (size_t k = 0; k < line.Text.size(); ++k) {
      const char32_t c = line.Text[k];
      if (IsSpace(c)) {
        wordStart = true;
        continue;
      }
      if (wordStart) {
        // A word a space's width after the one before follows it with one
        // space; one further away starts at its own column.
        const bool near = !row.empty() && line.Boxes[k].Left - wordEnd < 0.6 * (line.Bottom - line.Top);
        const long want = std::lround((line.Boxes[k].Left - left) / column);
        const size_t at = row.empty() ? static_cast<size_t>(std::clamp(want, 0L, 1000L))
                          : near      ? row.size() + 1
                                      : std::max<size_t>(row.size() + 1, static_cast<size_t>(std::clamp(want, 0L, 1000L)));
        row.resize(at, U' ');
        wordStart = false;
      }
      wordEnd = line.Boxes[k].Right;
      row.push_back(c);
    }
    out += row;
    out.push_back(U'\n');
  }
  return Utf32ToUtf8(out);
}

std::vector<TIxaTextHit> FindInPageText(const TIxaPageText& text, std::u32string_view needle, bool matchCase) {
  std::vector<TIxaTextHit> hits;
  if (needle.empty()) return hits;
  std::u32string folded(needle);
  if (!matchCase)
    for (char32_t& c : folded) c = FoldCase(c);
  std::u32string hay;
  for (size_t l = 0; l < text.Lines.size(); ++l) {
    const std::u32string& line = text.Lines[l].Text;
    const std::u32string* in = &line;
    if (!matchCase) {
      hay.resize(line.size());
      std::transform(line.begin(), line.end(), hay.begin(), Fold);
      in = &hay;
    }
    size_t at = 0;
    while ((at = in->find(folded, at)) != std::u32string::npos) {
      hits.push_back({static_cast<int32_t>(l), static_cast<int32_t>(at), static_cast<int32_t>(folded.size())});
      at += folded.size();
    }
  }
  return hits;
}

TIxaTextPrecheck::TIxaTextPrecheck(std::u32string_view needle, bool matchCase) : FMatchCase(matchCase) {
  // Lines join text calls with plain spaces only.
  size_t at = 0;
  while (at < needle.size()) {
    const size_t end = std::min(needle.find(U' ', at), needle.size());
    if (end > at) {
      std::u32string run(needle.substr(at, end - at));
      if (!matchCase)
        for (char32_t& c : run) c = FoldCase(c);
      FRuns.push_back(std::move(run));
    }
    at = end + 1;
  }
  FFound.assign(FRuns.size(), false);
}

void TIxaTextPrecheck::Mark() {
  for (size_t r = 0; r < FRuns.size(); ++r) {
    if (FFound[r]) continue;
    const std::u32string& run = FRuns[r];
    if (FText.find(run) != std::u32string::npos) {
      FFound[r] = true;
      continue;
    }
    for (size_t k = std::min(run.size() - 1, FText.size()); k > 0 && !FFound[r]; --k)
      FFound[r] = std::u32string_view(FText).substr(FText.size() - k) == std::u32string_view(run).substr(0, k);
  }
}

bool TIxaTextPrecheck::MayHold(TIxaIxaFile& doc, int32_t page) {
  if (FRuns.empty() || !doc.HasStream() || page < 1 || page > doc.PageCount() || doc.Exporting()) return true;
  std::fill(FFound.begin(), FFound.end(), false);
  // Reads one string as its line would; false when it may read otherwise.
  const auto read = [this](std::u16string_view text) {
    FText.clear();
    for (const char16_t unit : text) {
      // Right-to-left scripts come after U+0590; surrogates and the rest may
      // be drawn in another order or as replacement characters.
      if (unit >= 0x0590) return false;
      if (unit == u'\t' || unit == 0xA0)
        FText.push_back(U' ');
      else if (unit >= 0x20 && unit != 0x7F)
        FText.push_back(FMatchCase ? char32_t{unit} : Fold(unit));
    }
    Mark();
    return true;
  };
  const auto allFound = [this] { return std::all_of(FFound.begin(), FFound.end(), [](bool found) { return found; }); };
  TStream& stream = doc.Stream();
  const int64_t saved = stream.Position();
  bool doubt = false;
  try {
    const auto [start, limit] = doc.PageRecordRange(page);
    TIxaFieldReader in = doc.RecordReader();
    TIxaRecordCursor records(in, doc.FormatVersion(), start, limit, TIxaRecordTail::Ends);
    // A page that may hold every run is played: the rest need not be read.
    while (!doubt && !allFound() && records.More()) {
      records.Next();
      if (records.AtPageEnd()) break;
      switch (records.Type()) {
        // One text call each, of the string as it is stored.
        case rtTextout: doubt = !read(records.Record<TIxaTextoutRecord>().Text); break;
        case rtPTextout: doubt = !read(records.Record<TIxaPTextoutRecord>().Text); break;
        case rtExtTextout: doubt = !read(records.Record<TIxaExtTextoutRecord>().Text); break;
        case rtTextRect: doubt = !read(records.Record<TIxaTextRectRecord>().Text); break;
        // Drawing no text.
        case rtSelectObject:
        case rtBeginPage:
        case rtSetTextAlign:
        case rtMoveTo:
        case rtLineTo:
        case rtFillRect:
        case rtRectangle:
        case rtRoundRect:
        case rtEllipse:
        case rtShadeRect:
        case rtSetBkColor:
        case rtDrawBitmap:
        case rtStretchDrawBitmap:
        case rtDrawShapeType:
        case rtPolyDrawType:
        case rtPrinterInfo:
        case rtPrinterSetup: records.Read([](const auto&) {}); break;
        default: doubt = true;
      }
    }
  } catch (const std::exception&) {
    doubt = true;
  }
  try {
    stream.SetPosition(saved);
  } catch (const std::exception&) {
    // Reading put it where it was read; playback sets its own start.
  }
  return doubt || allFound();
}

TIxaTextPos TextPosAt(const TIxaPageText& text, double x, double y) {
  if (text.Lines.empty()) return {};
  size_t best = 0;
  double bestDistance = 1e300;
  for (size_t l = 0; l < text.Lines.size(); ++l) {
    const TIxaTextLine& line = text.Lines[l];
    const double d = y < line.Top ? line.Top - y : y > line.Bottom ? y - line.Bottom : 0;
    if (d < bestDistance) {
      bestDistance = d;
      best = l;
    }
  }
  const TIxaTextLine& line = text.Lines[best];
  int32_t c = 0;
  while (c < static_cast<int32_t>(line.Boxes.size()) &&
         (line.Boxes[static_cast<size_t>(c)].Left + line.Boxes[static_cast<size_t>(c)].Right) / 2 < x)
    ++c;
  return {static_cast<int32_t>(best), c};
}

std::string TextBetween(const TIxaPageText& text, TIxaTextPos from, TIxaTextPos to) {
  if (to < from) std::swap(from, to);
  std::u32string out;
  const int32_t lines = static_cast<int32_t>(text.Lines.size());
  for (int32_t l = std::max(from.Line, 0); l <= to.Line && l < lines; ++l) {
    const std::u32string& line = text.Lines[static_cast<size_t>(l)].Text;
    const size_t start = l == from.Line ? std::min<size_t>(static_cast<size_t>(std::max(from.Char, 0)), line.size()) : 0;
    const size_t end =
        l == to.Line ? std::min<size_t>(static_cast<size_t>(std::max(to.Char, 0)), line.size()) : line.size();
    if (end > start) out.append(line, start, end - start);
    if (l != to.Line) out.push_back(U'\n');
  }
  return Utf32ToUtf8(out);
}

TIxaTextPos TextEnd(const TIxaPageText& text) {
  if (text.Lines.empty()) return {};
  return {static_cast<int32_t>(text.Lines.size() - 1), static_cast<int32_t>(text.Lines.back().Text.size())};
}

}  // namespace ixa
