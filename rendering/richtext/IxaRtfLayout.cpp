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

TIxaRtfTabKind TabKindAt(const TIxaRtfParaFormat& pf, int stop) {
  for (const auto& t : pf.Tabs)
    if (t.Position == stop) return t.Kind;
  return TIxaRtfTabKind::Left;
}

}  // namespace

// One line while it is being laid out. The steps of LayoutLine fill it in
// turn: the text area, the list label, the characters up to the break, their
// positions, the alignment.
struct TIxaRtfLayout::TLineDraft {
  // One character of the line with its advance (twips).
  struct TSlot {
    char16_t C;
    int Format;
    int Picture;
    int Advance;
  };

  TLineDraft(const TIxaRtfParagraph& para, int start, int end) : Para(para), Pf(para.Format), Start(start), End(end) {}

  const TIxaRtfParagraph& Para;
  const TIxaRtfParaFormat& Pf;
  int Start;      // first character
  int End;        // where the line must end at the latest
  int Left = 0;   // the text area, twips from the left of the rectangle
  int Right = 0;  // the paragraph's indents taken off
  // A list item's label stands before its first line; the text follows it.
  bool HasLabel = false;
  TIxaRtfPiece Label;
  int TextLeft = 0;  // where the first character goes
  std::vector<TSlot> Slots;
  int LineEnd = -1;  // one past the last character of the line
  bool EndsPara = false;
  bool BrokenByWidth = false;  // neither a paragraph end nor a line break ended it
  std::vector<int> Xs;         // each slot's position
  size_t ContentEnd = 0;       // the slots before trailing spaces and marks
  int Shift = 0;               // what the alignment moves every piece by
};

void TIxaRtfLayout::LayoutLine(const TIxaRtfParagraph& para, int start, int end, int width, TIxaRtfLine& line,
                               bool& endsPara) {
  TLineDraft d(para, start, end);
  const bool firstLine = start == para.Start;
  d.Left = std::clamp(d.Pf.LeftIndent + (firstLine ? d.Pf.FirstIndent : 0), 0, std::max(0, width));
  d.Right = width - std::max(0, d.Pf.RightIndent);
  if (d.Right <= d.Left) d.Right = d.Left + 1;
  d.HasLabel = firstLine && !para.Label.empty() && !Resolved(para.LabelFormat).Hidden;
  d.TextLeft = d.Left;
  if (d.HasLabel) PlaceLabel(d);
  BreakLine(d);
  EndLine(d);
  PlaceSlots(d);
  AlignLine(d);
  line.Start = start;
  line.End = d.LineEnd;
  endsPara = d.EndsPara;
  MakePieces(d, line);
}

// The label starts at the indent, or ends there or is centred on it; a tab in
// it moves the text to the next stop.
void TIxaRtfLayout::PlaceLabel(TLineDraft& d) {
  const TIxaRtfParagraph& para = d.Para;
  TIxaRtfPiece& label = d.Label;
  label.Start = d.Start;
  label.Format = std::clamp(para.LabelFormat, 0, static_cast<int>(FResolved.size()) - 1);
  label.X = d.Left;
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
    label.X = std::max(0, d.Left - (para.LabelAlign == TIxaRtfAlign::Right ? before : before / 2));
    d.TextLeft = label.X;
  }
  std::u16string drawn;
  for (char16_t c : para.Label) {
    if (c == kRtfTab) {
      d.TextLeft = std::max(TabStop(d.Pf, d.TextLeft), d.TextLeft);
      continue;
    }
    if (IsStructure(c) || c == kSoftHyphen) continue;
    int a = 0;
    MeasureText(label.Format, &c, 1, &a);
    if (!drawn.empty() && d.TextLeft > label.X + label.Width) break;  // nothing is drawn after a tab
    drawn.push_back(c);
    label.Advances.push_back(a);
    label.Width += a;
    d.TextLeft = std::min(d.TextLeft + a, kMaxX);
  }
  label.Text = std::move(drawn);
}

// Takes characters run by run until a paragraph end or line break, or until
// one no longer fits; then the line ends at the last place it may break.
void TIxaRtfLayout::BreakLine(TLineDraft& d) {
  const TIxaRtfParagraph& para = d.Para;
  const int start = d.Start;
  std::vector<int> measured(kMeasureChunk);
  int x = d.TextLeft;
  int lastBreak = -1;
  auto run = std::upper_bound(para.Runs.begin(), para.Runs.end(), start,
                              [](int p, const TIxaRtfRun& r) { return p < r.Start; });
  if (run != para.Runs.begin()) --run;

  int p = start;
  // Measured ahead in growing steps: short lines (many line breaks) do not
  // pay for measuring far beyond their end.
  int chunk = 32;
  while (p < d.End && d.LineEnd < 0 && run != para.Runs.end()) {
    const int runEnd = std::min(run->Start + run->Length, d.End);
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
    for (int i = 0; i < n && d.LineEnd < 0; ++i, ++p) {
      const char16_t c = FDoc.Text[p];
      int a = rf.Hidden ? 0 : measured[i];
      const int picture = c == kRtfObject ? run->Picture : -1;
      if (c == kRtfParagraphEnd || c == kRtfLineBreak || c == kSoftHyphen)
        a = 0;
      else if (c == kRtfTab && !rf.Hidden)
        a = std::max(0, TabStop(d.Pf, x) - x);
      else if (c == kRtfObject && !rf.Hidden)
        a = picture >= 0 && picture < static_cast<int>(FDoc.Pictures.size()) ? FDoc.Pictures[picture].Width : 0;
      if (c == kRtfParagraphEnd || c == kRtfLineBreak) {
        d.Slots.push_back({c, format, picture, a});
        d.LineEnd = p + 1;
        break;
      }
      if (IsSpace(c)) {
        d.Slots.push_back({c, format, picture, a});
        x = std::min(x + a, kMaxX);  // hanging spaces may run on without end
        lastBreak = p + 1;
        continue;
      }
      if (BreaksAround(c) && p > start) lastBreak = p;
      if (p > start && a > 0 && x + a > d.Right) {
        d.LineEnd = lastBreak > start ? lastBreak : p;
        break;
      }
      d.Slots.push_back({c, format, picture, a});
      x += a;
      if (c == u'-' || c == kRtfTab || BreaksAround(c)) lastBreak = p + 1;
      // A soft hyphen is a break only where the hyphen it then shows still fits.
      if (c == kSoftHyphen && !rf.Hidden && x + HyphenWidth(format) <= d.Right) lastBreak = p + 1;
    }
    if (p >= runEnd) ++run;
  }
  if (d.LineEnd < 0) d.LineEnd = p;
}

// What ended the line: a line always takes a character, and one broken at a
// soft hyphen shows the hyphen.
void TIxaRtfLayout::EndLine(TLineDraft& d) {
  if (d.LineEnd <= d.Start) d.LineEnd = std::min(d.Start + 1, d.End);  // output always moves on
  std::vector<TLineDraft::TSlot>& slots = d.Slots;
  slots.resize(std::min<size_t>(slots.size(), static_cast<size_t>(d.LineEnd - d.Start)));
  const int paraEnd = d.Para.Start + d.Para.Length;
  const bool endsWithMark = !slots.empty() && slots.back().C == kRtfParagraphEnd;
  d.EndsPara = endsWithMark || d.LineEnd >= paraEnd;
  d.BrokenByWidth = !d.EndsPara && !(!slots.empty() && slots.back().C == kRtfLineBreak);
  // Broken at a soft hyphen: the hyphen shows, with its width.
  if (d.BrokenByWidth && !slots.empty() && slots.back().C == kSoftHyphen && !Resolved(slots.back().Format).Hidden)
    slots.back().Advance = HyphenWidth(slots.back().Format);
}

// Positions: tabs of kinds other than left need the width of what follows them.
void TIxaRtfLayout::PlaceSlots(TLineDraft& d) {
  std::vector<TLineDraft::TSlot>& slots = d.Slots;
  d.Xs.resize(slots.size());
  int x = d.TextLeft;
  for (size_t i = 0; i < slots.size(); ++i) {
    d.Xs[i] = x;
    if (slots[i].C == kRtfTab && slots[i].Advance > 0) {
      const int stop = TabStop(d.Pf, x);
      const TIxaRtfTabKind kind = TabKindAt(d.Pf, stop);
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
}

// Centred and right-aligned lines move as a whole; a justified line broken by
// its width widens the spaces after its last tab.
void TIxaRtfLayout::AlignLine(TLineDraft& d) {
  std::vector<TLineDraft::TSlot>& slots = d.Slots;
  // The content's right edge leaves out trailing spaces and marks.
  size_t contentEnd = slots.size();
  while (contentEnd > 0 && (IsSpace(slots[contentEnd - 1].C) || slots[contentEnd - 1].C == kRtfParagraphEnd ||
                            slots[contentEnd - 1].C == kRtfLineBreak))
    --contentEnd;
  d.ContentEnd = contentEnd;
  const int contentRight = contentEnd > 0 ? d.Xs[contentEnd - 1] + slots[contentEnd - 1].Advance : d.TextLeft;
  const int room = d.Right - contentRight;
  if (room <= 0) return;
  const TIxaRtfAlign align = d.Pf.Align;
  if (align == TIxaRtfAlign::Center) {
    d.Shift = room / 2;
  } else if (align == TIxaRtfAlign::Right) {
    d.Shift = room;
  } else if (align == TIxaRtfAlign::Justify && d.BrokenByWidth) {
    size_t firstSpace = 0;
    for (size_t i = 0; i < contentEnd; ++i)
      if (slots[i].C == kRtfTab) firstSpace = i + 1;
    int spaces = 0;
    for (size_t i = firstSpace; i < contentEnd; ++i) spaces += IsSpace(slots[i].C) ? 1 : 0;
    if (spaces == 0) return;
    int extra = room, given = 0;
    for (size_t i = firstSpace; i < contentEnd; ++i) {
      if (!IsSpace(slots[i].C)) continue;
      const int add = extra / spaces + (given < extra % spaces ? 1 : 0);
      ++given;
      slots[i].Advance += add;
    }
    int x = d.TextLeft;
    for (size_t i = 0; i < slots.size(); ++i) {
      d.Xs[i] = x;
      x = std::min(x + slots[i].Advance, kMaxX);
    }
  }
}

// The pieces the line draws in, and its height from what it shows.
void TIxaRtfLayout::MakePieces(TLineDraft& d, TIxaRtfLine& line) {
  const std::vector<TLineDraft::TSlot>& slots = d.Slots;
  int ascent = 0, descent = 0, gap = 0;
  bool visible = false;
  line.Pieces.clear();
  // The label sizes its line only when the item has no text: word processors
  // size a list item's lines by its text and the numbering fits in.
  const TIxaRtfResolvedFormat* labelFormat = nullptr;
  if (d.HasLabel) {
    labelFormat = &Resolved(d.Label.Format);
    d.Label.X += d.Shift;
    if (!d.Label.Text.empty()) line.Pieces.push_back(std::move(d.Label));
  }
  for (size_t i = 0; i < slots.size(); ++i) {
    const TLineDraft::TSlot& s = slots[i];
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
    if (i >= d.ContentEnd) continue;  // trailing spaces hang past the margin undrawn
    const int pos = d.Start + static_cast<int>(i);
    const bool joins = !line.Pieces.empty() && s.Picture < 0 && line.Pieces.back().Picture < 0 &&
                       line.Pieces.back().Text.empty() && line.Pieces.back().Format == s.Format &&
                       line.Pieces.back().Start + line.Pieces.back().Length == pos;
    if (!joins) {
      TIxaRtfPiece piece;
      piece.Start = pos;
      piece.Format = s.Format;
      piece.Picture = s.C == kRtfObject ? s.Picture : -1;
      piece.X = d.Xs[i] + d.Shift;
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
    const int pos = std::max(d.Start, d.LineEnd - 1);
    auto r = std::upper_bound(d.Para.Runs.begin(), d.Para.Runs.end(), pos,
                              [](int q, const TIxaRtfRun& run2) { return q < run2.Start; });
    const int format = r != d.Para.Runs.begin() ? std::prev(r)->Format : 0;
    const TIxaRtfResolvedFormat& rf = Resolved(format);
    ascent = rf.Ascent;
    descent = rf.Descent;
    gap = rf.LineGap;
  }
  SizeLine(d.Pf, ascent, descent, gap, line);
}

// The line's height by the paragraph's spacing: a multiple of the natural
// height, at least or exactly a height; extra room goes above the text.
void TIxaRtfLayout::SizeLine(const TIxaRtfParaFormat& pf, int ascent, int descent, int gap, TIxaRtfLine& line) {
  const int natural = ascent + descent + gap;
  int height = natural;
  if (pf.LineMultiple && pf.LineSpacing > 0)
    height = static_cast<int>(static_cast<int64_t>(natural) * pf.LineSpacing / 240);
  else if (pf.LineSpacing > 0)
    height = std::max(natural, pf.LineSpacing);
  else if (pf.LineSpacing < 0)
    height = -pf.LineSpacing;
  line.Height = height;
  line.Baseline = height - descent;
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
