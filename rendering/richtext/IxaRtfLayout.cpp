#include "rendering/richtext/IxaRtfLayout.h"

#include <algorithm>
#include <cstring>

#include "platform/dc/IxaGdi.h"

namespace ixa {

namespace {

constexpr const char16_t* kFallbackFace = u"Arial";
// Characters measured per call; a line rarely needs more, and a page that
// fills early does not pay for measuring a long paragraph to its end.
constexpr int kMeasureChunk = 256;
// Horizontal positions stop growing here (twips, about 90 feet).
constexpr int kMaxX = 1 << 24;

bool IsSpace(char16_t c) { return c == u' ' || c == u'\u3000'; }
// Scripts written without spaces break between any two characters.
bool BreaksAround(char16_t c) { return c >= 0x2E80 && c < 0xD800; }
// Characters that stand for structure: measured as nothing, drawn as nothing.
bool IsStructure(char16_t c) { return c == kRtfParagraphEnd || c == kRtfLineBreak || c == kRtfTab || c == kRtfObject; }
constexpr char16_t kSoftHyphen = u'\u00AD';

}  // namespace

LOGFONTW TIxaRtfResolvedFormat::LogFont(int heightUnits) const {
  LOGFONTW lf;
  lf.lfHeight = -std::max(1, heightUnits);
  lf.lfWeight = Bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = Italic ? 1 : 0;
  lf.lfCharSet = CharSet;
  lf.lfPitchAndFamily = Family;
  const size_t n = std::min<size_t>(Face.size(), LF_FACESIZE - 1);
  std::memcpy(lf.lfFaceName, Face.data(), n * sizeof(char16_t));
  lf.lfFaceName[n] = 0;
  return lf;
}

TIxaRtfLayout::TIxaRtfLayout(const TIxaRtfDocument& doc, HDC measureDC, const TIxaRtfDefaults& defaults)
    : FDoc(doc), FDC(measureDC), FDefaults(defaults) {
  FResolved.resize(doc.CharFormats.size());
  FResolvedDone.resize(doc.CharFormats.size());
  FFonts.resize(doc.CharFormats.size());
}

TIxaRtfLayout::~TIxaRtfLayout() {
  // The fonts go after this, when nothing selects them any more.
  if (FSelected >= 0) SelectObject(FDC, FOriginalFont);
}

const TIxaRtfResolvedFormat& TIxaRtfLayout::Resolved(int format) {
  format = std::clamp(format, 0, static_cast<int>(FResolved.size()) - 1);
  TIxaRtfResolvedFormat& r = FResolved[format];
  if (FResolvedDone[format]) return r;
  FResolvedDone[format] = true;
  const TIxaRtfCharFormat& f = FDoc.CharFormats[format];
  const int fontCount = static_cast<int>(FDoc.Fonts.size());
  const TIxaRtfFont* font = nullptr;
  if (f.Font >= 0 && f.Font < fontCount)
    font = &FDoc.Fonts[f.Font];
  else if (FDoc.DefaultFont >= 0 && FDoc.DefaultFont < fontCount)
    font = &FDoc.Fonts[FDoc.DefaultFont];
  const bool useDefaults = FDefaults.Use;
  if (useDefaults && !(f.Explicit & rcfFace)) {
    r.Face = FDefaults.Face;
    r.CharSet = FDefaults.CharSet;
  } else if (font) {
    r.Face = font->Name;
    r.CharSet = static_cast<uint8_t>(std::clamp(font->CharSet, 0, 255));
    r.Family = static_cast<uint8_t>(font->Family);
  }
  while (!r.Face.empty() && r.Face.back() == u' ') r.Face.pop_back();
  if (r.Face.empty()) r.Face = kFallbackFace;
  const int halfPoints = useDefaults && !(f.Explicit & rcfSize) ? FDefaults.SizeHalfPoints : f.SizeHalfPoints;
  const int fullTwips = std::clamp(halfPoints, 1, 3276) * 10;
  r.Bold = useDefaults && !(f.Explicit & rcfBold) ? FDefaults.Bold : f.Bold;
  r.Italic = useDefaults && !(f.Explicit & rcfItalic) ? FDefaults.Italic : f.Italic;
  r.Strike = useDefaults && !(f.Explicit & rcfStrike) ? FDefaults.Strike : f.Strike;
  r.Underline = useDefaults && !(f.Explicit & rcfUnderline)
                    ? (FDefaults.Underline ? TIxaRtfUnderline::Single : TIxaRtfUnderline::None)
                    : f.Underline;
  r.Color = !f.AutoColor ? f.Color : (useDefaults ? FDefaults.Color : RGB(0, 0, 0));
  r.Hidden = f.Hidden;
  r.HasHighlight = f.HasHighlight;
  r.Highlight = f.Highlight;
  r.SizeTwips = fullTwips;
  r.RaiseTwips = f.OffsetHalfPoints * 10;
  if (f.Script != 0) {
    r.SizeTwips = std::max(10, fullTwips * 2 / 3);
    if (f.OffsetHalfPoints == 0) r.RaiseTwips = f.Script > 0 ? fullTwips / 3 : -fullTwips / 5;
  }

  const LOGFONTW lf = r.LogFont(r.SizeTwips);
  FFonts[format] = TIxaGdiObject(CreateFontIndirectW(lf));
  TEXTMETRICW tm;
  bool haveMetrics = false;
  if (FFonts[format]) {
    const HGDIOBJ previous = SelectObject(FDC, FFonts[format].Handle());
    if (FSelected < 0) FOriginalFont = previous;
    FSelected = format;
    haveMetrics = GetTextMetricsW(FDC, &tm) && tm.tmAscent > 0;
  }
  if (haveMetrics) {
    r.Ascent = tm.tmAscent;
    r.Descent = std::max(0, tm.tmDescent);
    r.LineGap = std::clamp(tm.tmExternalLeading, 0, r.SizeTwips);
  } else {
    r.Ascent = r.SizeTwips * 9 / 10;
    r.Descent = r.SizeTwips * 2 / 10;
  }
  return r;
}

int TIxaRtfLayout::HyphenWidth(int format) {
  int a = 0;
  MeasureText(format, u"-", 1, &a);
  return a;
}

int TIxaRtfLayout::MeasureText(int format, const char16_t* text, int count, int* advances) {
  const TIxaRtfResolvedFormat& r = Resolved(format);
  if (FFonts[format] && FSelected != format) {
    const HGDIOBJ previous = SelectObject(FDC, FFonts[format].Handle());
    if (FSelected < 0) FOriginalFont = previous;
    FSelected = format;
  }
  if (!FFonts[format] || !GetTextExtentExPointW(FDC, text, count, advances)) {
    for (int i = 0; i < count; ++i) advances[i] = r.SizeTwips / 2;
  }
  int total = 0;
  for (int i = 0; i < count; ++i) {
    advances[i] = std::max(0, advances[i]);
    total += advances[i];
  }
  return total;
}

// The next tab stop after x (twips from the left of the text area).
int TIxaRtfLayout::TabStop(const TIxaRtfParaFormat& pf, int x) const {
  if (pf.FirstIndent < 0 && x < pf.LeftIndent) {
    // A hanging indent's left edge is a stop of its own.
    int stop = pf.LeftIndent;
    for (const auto& t : pf.Tabs)
      if (t.Position > x && t.Position < stop) stop = t.Position;
    return stop;
  }
  for (const auto& t : pf.Tabs)
    if (t.Position > x) return t.Position;
  const int step = std::max(1, FDoc.DefaultTabWidth);
  return (x / step + 1) * step;
}

namespace {

struct TCharSlot {
  char16_t C;
  int Format;
  int Picture;
  int Advance;
};

TIxaRtfTabKind TabKindAt(const TIxaRtfParaFormat& pf, int stop) {
  for (const auto& t : pf.Tabs)
    if (t.Position == stop) return t.Kind;
  return TIxaRtfTabKind::Left;
}

}  // namespace

void TIxaRtfLayout::LayoutLine(const TIxaRtfParagraph& para, int start, int end, int width, TIxaRtfLine& line,
                               bool& endsPara) {
  const TIxaRtfParaFormat& pf = para.Format;
  const bool firstLine = start == para.Start;
  const int left = std::clamp(pf.LeftIndent + (firstLine ? pf.FirstIndent : 0), 0, std::max(0, width));
  int right = width - std::max(0, pf.RightIndent);
  if (right <= left) right = left + 1;

  std::vector<TCharSlot> slots;
  std::vector<int> measured(kMeasureChunk);
  // A list item's label stands before its first line; the text follows it.
  TIxaRtfPiece label;
  const bool hasLabel = firstLine && !para.Label.empty() && !Resolved(para.LabelFormat).Hidden;
  int textLeft = left;
  if (hasLabel) {
    label.Start = start;
    label.Format = std::clamp(para.LabelFormat, 0, static_cast<int>(FResolved.size()) - 1);
    label.X = left;
    if (para.LabelAlign != TIxaRtfAlign::Left) {
      // A label that ends at the indent, or is centred on it: what comes
      // before its tab is measured first.
      int before = 0;
      for (char16_t c : para.Label) {
        if (c == kRtfTab) break;
        if (IsStructure(c) || c == kSoftHyphen) continue;
        int a = 0;
        MeasureText(label.Format, &c, 1, &a);
        before += a;
      }
      label.X = std::max(0, left - (para.LabelAlign == TIxaRtfAlign::Right ? before : before / 2));
      textLeft = label.X;
    }
    std::u16string drawn;
    for (char16_t c : para.Label) {
      if (c == kRtfTab) {
        textLeft = std::max(TabStop(pf, textLeft), textLeft);
        continue;
      }
      if (IsStructure(c) || c == kSoftHyphen) continue;
      int a = 0;
      MeasureText(label.Format, &c, 1, &a);
      if (!drawn.empty() && textLeft > label.X + label.Width) break;  // nothing is drawn after a tab
      drawn.push_back(c);
      label.Advances.push_back(a);
      label.Width += a;
      textLeft = std::min(textLeft + a, kMaxX);
    }
    label.Text = std::move(drawn);
  }
  int x = textLeft;
  int lineEnd = -1;
  int lastBreak = -1;
  auto run = std::upper_bound(para.Runs.begin(), para.Runs.end(), start,
                              [](int p, const TIxaRtfRun& r) { return p < r.Start; });
  if (run != para.Runs.begin()) --run;

  int p = start;
  // Measured ahead in growing steps: short lines (many line breaks) do not
  // pay for measuring far beyond their end.
  int chunk = 32;
  while (p < end && lineEnd < 0 && run != para.Runs.end()) {
    const int runEnd = std::min(run->Start + run->Length, end);
    if (p >= runEnd) {
      ++run;
      continue;
    }
    const int chunkEnd = std::min(runEnd, p + chunk);
    chunk = std::min(chunk * 2, kMeasureChunk);
    const int format = run->Format;
    const TIxaRtfResolvedFormat& rf = Resolved(format);
    const int n = chunkEnd - p;
    // Structure characters are measured as spaces and corrected below.
    std::u16string text(FDoc.Text.data() + p, n);
    for (auto& c : text)
      if (IsStructure(c) || c == u'\u00AD') c = u' ';
    if (!rf.Hidden) MeasureText(format, text.data(), n, measured.data());
    for (int i = 0; i < n && lineEnd < 0; ++i, ++p) {
      const char16_t c = FDoc.Text[p];
      int a = rf.Hidden ? 0 : measured[i];
      const int picture = c == kRtfObject ? run->Picture : -1;
      if (c == kRtfParagraphEnd || c == kRtfLineBreak || c == kSoftHyphen)
        a = 0;
      else if (c == kRtfTab && !rf.Hidden)
        a = std::max(0, TabStop(pf, x) - x);
      else if (c == kRtfObject && !rf.Hidden)
        a = picture >= 0 && picture < static_cast<int>(FDoc.Pictures.size()) ? FDoc.Pictures[picture].Width : 0;
      if (c == kRtfParagraphEnd || c == kRtfLineBreak) {
        slots.push_back({c, format, picture, a});
        lineEnd = p + 1;
        break;
      }
      if (IsSpace(c)) {
        slots.push_back({c, format, picture, a});
        x = std::min(x + a, kMaxX);  // hanging spaces may run on without end
        lastBreak = p + 1;
        continue;
      }
      if (BreaksAround(c) && p > start) lastBreak = p;
      if (p > start && a > 0 && x + a > right) {
        lineEnd = lastBreak > start ? lastBreak : p;
        break;
      }
      slots.push_back({c, format, picture, a});
      x += a;
      if (c == u'-' || c == kRtfTab || BreaksAround(c)) lastBreak = p + 1;
      // A soft hyphen is a break only where the hyphen it then shows still fits.
      if (c == kSoftHyphen && !rf.Hidden && x + HyphenWidth(format) <= right) lastBreak = p + 1;
    }
    if (p >= runEnd) ++run;
  }
  if (lineEnd < 0) lineEnd = p;
  if (lineEnd <= start) lineEnd = std::min(start + 1, end);  // output always moves on
  slots.resize(std::min<size_t>(slots.size(), static_cast<size_t>(lineEnd - start)));

  line.Start = start;
  line.End = lineEnd;
  const int paraEnd = para.Start + para.Length;
  const bool endsWithMark = !slots.empty() && slots.back().C == kRtfParagraphEnd;
  endsPara = endsWithMark || lineEnd >= paraEnd;
  const bool brokenByWidth = !endsPara && !(!slots.empty() && slots.back().C == kRtfLineBreak);
  // Broken at a soft hyphen: the hyphen shows, with its width.
  if (brokenByWidth && !slots.empty() && slots.back().C == kSoftHyphen && !Resolved(slots.back().Format).Hidden)
    slots.back().Advance = HyphenWidth(slots.back().Format);

  // Positions: tabs of kinds other than left need the width of what follows them.
  std::vector<int> xs(slots.size());
  x = textLeft;
  for (size_t i = 0; i < slots.size(); ++i) {
    xs[i] = x;
    if (slots[i].C == kRtfTab && slots[i].Advance > 0) {
      const int stop = TabStop(pf, x);
      const TIxaRtfTabKind kind = TabKindAt(pf, stop);
      int next = stop;
      if (kind != TIxaRtfTabKind::Left) {
        int segment = 0, beforePoint = -1;
        for (size_t j = i + 1; j < slots.size() && slots[j].C != kRtfTab && !IsStructure(slots[j].C); ++j) {
          if (beforePoint < 0 && (slots[j].C == u'.' || slots[j].C == u',')) beforePoint = segment;
          segment += slots[j].Advance;
        }
        if (kind == TIxaRtfTabKind::Right)
          next = stop - segment;
        else if (kind == TIxaRtfTabKind::Center)
          next = stop - segment / 2;
        else
          next = stop - (beforePoint >= 0 ? beforePoint : segment);
        next = std::max(next, x);
      }
      slots[i].Advance = next - x;
    }
    x = std::min(x + slots[i].Advance, kMaxX);
  }
  // The content's right edge leaves out trailing spaces and marks.
  size_t contentEnd = slots.size();
  while (contentEnd > 0 && (IsSpace(slots[contentEnd - 1].C) || slots[contentEnd - 1].C == kRtfParagraphEnd ||
                            slots[contentEnd - 1].C == kRtfLineBreak))
    --contentEnd;
  const int contentRight = contentEnd > 0 ? xs[contentEnd - 1] + slots[contentEnd - 1].Advance : textLeft;
  const int room = right - contentRight;
  int shift = 0;
  if (room > 0) {
    if (pf.Align == TIxaRtfAlign::Center)
      shift = room / 2;
    else if (pf.Align == TIxaRtfAlign::Right)
      shift = room;
    else if (pf.Align == TIxaRtfAlign::Justify && brokenByWidth) {
      size_t firstSpace = 0;
      for (size_t i = 0; i < contentEnd; ++i)
        if (slots[i].C == kRtfTab) firstSpace = i + 1;
      int spaces = 0;
      for (size_t i = firstSpace; i < contentEnd; ++i) spaces += IsSpace(slots[i].C) ? 1 : 0;
      if (spaces > 0) {
        int extra = room, given = 0;
        for (size_t i = firstSpace; i < contentEnd; ++i) {
          if (!IsSpace(slots[i].C)) continue;
          const int add = extra / spaces + (given < extra % spaces ? 1 : 0);
          ++given;
          slots[i].Advance += add;
        }
        x = textLeft;
        for (size_t i = 0; i < slots.size(); ++i) {
          xs[i] = x;
          x = std::min(x + slots[i].Advance, kMaxX);
        }
      }
    }
  }

  // Pieces and vertical metrics.
  int ascent = 0, descent = 0, gap = 0;
  bool visible = false;
  line.Pieces.clear();
  // The label sizes its line only when the item has no text: word processors
  // size a list item's lines by its text and the numbering fits in.
  const TIxaRtfResolvedFormat* labelFormat = nullptr;
  if (hasLabel) {
    labelFormat = &Resolved(label.Format);
    label.X += shift;
    if (!label.Text.empty()) line.Pieces.push_back(std::move(label));
  }
  for (size_t i = 0; i < slots.size(); ++i) {
    const TCharSlot& s = slots[i];
    const TIxaRtfResolvedFormat& rf = Resolved(s.Format);
    if (rf.Hidden) continue;
    // A line's marks do not make it taller (as in word processors); a line
    // of nothing but its mark takes the mark's height below.
    if (s.C == kRtfParagraphEnd || s.C == kRtfLineBreak) continue;
    visible = true;
    if (s.Picture >= 0 && s.Picture < static_cast<int>(FDoc.Pictures.size())) {
      ascent = std::max(ascent, FDoc.Pictures[s.Picture].Height);
    } else {
      ascent = std::max(ascent, rf.Ascent + rf.RaiseTwips);
      descent = std::max(descent, rf.Descent - rf.RaiseTwips);
      gap = std::max(gap, rf.LineGap);
    }
    if (IsStructure(s.C) && s.C != kRtfObject) continue;
    if (i >= contentEnd) continue;  // trailing spaces hang past the margin undrawn
    const int pos = start + static_cast<int>(i);
    const bool joins = !line.Pieces.empty() && s.Picture < 0 && line.Pieces.back().Picture < 0 &&
                       line.Pieces.back().Text.empty() && line.Pieces.back().Format == s.Format &&
                       line.Pieces.back().Start + line.Pieces.back().Length == pos;
    if (!joins) {
      TIxaRtfPiece piece;
      piece.Start = pos;
      piece.Format = s.Format;
      piece.Picture = s.C == kRtfObject ? s.Picture : -1;
      piece.X = xs[i] + shift;
      line.Pieces.push_back(std::move(piece));
    }
    TIxaRtfPiece& piece = line.Pieces.back();
    piece.Length++;
    piece.Width += s.Advance;
    if (piece.Picture < 0) piece.Advances.push_back(s.Advance);
  }
  if (!visible && labelFormat) {
    ascent = labelFormat->Ascent + labelFormat->RaiseTwips;
    descent = labelFormat->Descent - labelFormat->RaiseTwips;
    gap = labelFormat->LineGap;
  }
  if (!visible && ascent == 0 && descent == 0) {
    // An empty line is as tall as its paragraph mark's font.
    const int pos = std::max(start, lineEnd - 1);
    auto r = std::upper_bound(para.Runs.begin(), para.Runs.end(), pos,
                              [](int q, const TIxaRtfRun& run2) { return q < run2.Start; });
    const int format = r != para.Runs.begin() ? std::prev(r)->Format : 0;
    const TIxaRtfResolvedFormat& rf = Resolved(format);
    ascent = rf.Ascent;
    descent = rf.Descent;
    gap = rf.LineGap;
  }
  const int natural = ascent + descent + gap;
  int height = natural;
  if (pf.LineMultiple && pf.LineSpacing > 0)
    height = static_cast<int>(static_cast<int64_t>(natural) * pf.LineSpacing / 240);
  else if (pf.LineSpacing > 0)
    height = std::max(natural, pf.LineSpacing);
  else if (pf.LineSpacing < 0)
    height = -pf.LineSpacing;
  line.Height = height;
  line.Baseline = height - descent;  // extra room goes above the text
}

TIxaRtfPage TIxaRtfLayout::Format(int first, int end, int width, int height) {
  TIxaRtfPage page;
  const int length = FDoc.Length();
  if (end < 0 || end > length) end = length;
  first = std::clamp(first, 0, length);
  width = std::clamp(width, 1, kMaxX);
  page.Next = first;
  if (first >= end || FDoc.Paragraphs.empty()) return page;
  auto para = std::upper_bound(FDoc.Paragraphs.begin(), FDoc.Paragraphs.end(), first,
                               [](int p, const TIxaRtfParagraph& q) { return p < q.Start; });
  if (para != FDoc.Paragraphs.begin()) --para;
  int y = 0;
  int p = first;
  while (p < end && para != FDoc.Paragraphs.end()) {
    const int paraEnd = para->Start + para->Length;
    if (p >= paraEnd) {
      ++para;
      continue;
    }
    TIxaRtfLine line;
    bool endsPara = false;
    LayoutLine(*para, p, std::min(paraEnd, end), width, line, endsPara);
    const int top = y + (p == para->Start ? para->Format.SpaceBefore : 0);
    if (!page.Lines.empty() && static_cast<int64_t>(top) + line.Height > height) break;
    line.Top = top;
    page.Bottom = top + line.Height;
    y = page.Bottom + (endsPara ? para->Format.SpaceAfter : 0);
    y = std::min(y, 1 << 30);
    p = line.End;
    page.Next = p;
    page.Lines.push_back(std::move(line));
  }
  return page;
}

}  // namespace ixa
