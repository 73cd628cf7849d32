/*
 * Builds a report page by page: positions in the caller's unit become whole dots, and drawing
 * calls are recorded through a TIxaOutput document that Save writes to a file. The writer holds
 * the output, the scale, the page canvases and two one-entry caches, the last measured font and
 * the last decoded picture, which the canvases share. A canvas keeps the font, pen and fill asked
 * for apart from what was recorded, and selects again only on a difference. NewPage comes before
 * drawing, the newest canvas alone can draw, and Save ends both.
 */
#include "output/api/IxaReportWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>

#include "document/IxaFile.h"
#include "output/IxaOutput.h"
#include "output/IxaReportCanvas.h"
#include "platform/base/IxaErrors.h"
#include "platform/dc/IxaGdi.h"
#include "platform/graphics/IxaGraphics.h"
#include "platform/printers/IxaPaperNames.h"
#include "platform/printers/IxaPrinterTypes.h"
#include "platform/streams/IxaAtomicFile.h"
#include "platform/streams/IxaStream.h"
#include "platform/text/IxaFontEngine.h"
#include "platform/text/IxaTextConversion.h"
#include "printing/IxaPrinterSetup.h"
#include "rendering/IxaBarCodes.h"
#include "rendering/IxaBitmapDrawing.h"
#include "rendering/IxaDrawingHelpers.h"
#include "rendering/richtext/IxaRtfDraw.h"

namespace ixa {
namespace {

// 0xRRGGBB to the framework's colour, red in the lowest byte.
TColor ColorOf(uint32_t rgb) {
  // Red and blue change places and green stays: 0x112233 becomes 0x332211. Bits above the lowest
  // 24 are dropped.
  return static_cast<TColor>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// Init divides the resolution by this to get dots per unit: 600 dpi in millimetres gives 600 /
// 25.4, about 23.6. For pixels both are equal, so the scale is 1.
double UnitsPerInch(Unit unit, int resolution) {
  switch (unit) {
    case Unit::Point: return 72.0;
    case Unit::Millimetre: return 25.4;
    case Unit::Inch: return 1.0;
    case Unit::Pixel: return resolution;
  }
  // Reached by a value cast into the enum from outside its range.
  throw EIxaError("unknown unit " + std::to_string(static_cast<int>(unit)));
}

// A length as people write it: 12.5, not 12.500000.
std::string Number(double v) {
  char text[32];
  // %g keeps six significant digits, so 1234567 reads 1.23457e+06; this is for messages, not for
  // values that are read back.
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// Pictures are read whole into memory; anything larger is not a report's logo.
constexpr int64_t kMaxPictureBytes = int64_t{256} << 20;
// Rich text is kept in the record stream of the page; its size field is 32 bits.
constexpr size_t kMaxRichTextBytes = size_t{64} << 20;

// Both font caches, the recorded one and the measured one, rest on this test. A field that changes
// how a font looks has to be compared here, or the old font would stay selected.
bool SameFont(const Font& a, const Font& b) {
  return a.Face == b.Face && a.Size == b.Size && a.Bold == b.Bold && a.Italic == b.Italic &&
         a.Underline == b.Underline && a.Color == b.Color;
}

// SetFont calls this early, and FrameworkFont calls it again for fonts handed straight to the
// writer's measuring methods.
void CheckFont(const Font& f) {
  if (f.Size < 1 || f.Size > 1638) throw EIxaError("font size " + std::to_string(f.Size) + " pt is outside 1 to 1638");
  if (f.Face.empty()) throw EIxaError("the font has no face name");
}

// The one way from a Font to the framework's font, used for drawing, measuring and rich text
// alike, so all three work from the same settings.
TFont FrameworkFont(const Font& f, int resolution) {
  CheckFont(f);
  TFont font;
  // The resolution goes in first, so the size in points is set on a font that already has the
  // report's dots per inch.
  font.SetPixelsPerInch(resolution);
  font.SetName(Utf8ToUtf16(f.Face));
  font.SetSize(f.Size);
  font.SetColor(ColorOf(f.Color));
  font.SetStyle(
      static_cast<TFontStyles>((f.Bold ? fsBold : 0) | (f.Italic ? fsItalic : 0) | (f.Underline ? fsUnderline : 0)));
  return font;
}

// The UTF-8 character that starts at i, for messages.
std::string CharacterAt(std::string_view s, size_t i) {
  size_t n = 1;
  const auto lead = static_cast<unsigned char>(s[i]);
  // The lead byte gives the length: 0xC3 starts two bytes, 0xE2 three. Anything below 0xC0, a
  // stray continuation byte included, counts as one, so the result is not empty and a loop
  // stepping by its size moves on.
  if (lead >= 0xF0)
    n = 4;
  else if (lead >= 0xE0)
    n = 3;
  else if (lead >= 0xC0)
    n = 2;
  // substr stops at the end of the string, so a character cut short there gives the bytes that are
  // left.
  return std::string(s.substr(i, n));
}

// Throws for data the symbology cannot carry, naming the first character it
// cannot (the painters would skip it without a trace).
void CheckBarcodeData(std::string_view data, BarcodeKind kind) {
  const char* name = kind == BarcodeKind::Code39 ? "Code 39" : "Interleaved 2 of 5";
  if (data.empty()) throw EIxaError(std::string(name) + " bar code: no data");
  size_t position = 0;
  for (size_t i = 0; i < data.size(); ++position) {
    const auto c = static_cast<unsigned char>(data[i]);
    bool ok;
    // Lower case passes because it is tested in upper case, and Barcode paints an upper-case copy.
    // The star is refused as data because it frames the code at both ends.
    if (kind == BarcodeKind::Code39)
      ok = c < 0x80 && c != '*' && TIxa3of9BarCode::CanEncode(static_cast<char16_t>(std::toupper(c)));
    else
      ok = c >= '0' && c <= '9';
    if (!ok)
      throw EIxaError(std::string(name) + " bar code \"" + std::string(data) + "\": character " +
                      std::to_string(position + 1) + ", '" + CharacterAt(data, i) + "', cannot be encoded" +
                      (kind == BarcodeKind::Code39 ? " (0-9, A-Z, space and - . $ / + % can)" : " (digits only)"));
    i += CharacterAt(data, i).size();
  }
}

// RTF the reader would take as plain text, or that is cut short, draws
// nothing useful; say so instead.
void CheckRtf(std::string_view rtf) {
  // Blanks before the document are allowed. Empty or blank text leaves start at the end, where
  // substr gives an empty piece, and so fails the next test.
  size_t start = 0;
  while (start < rtf.size() && std::isspace(static_cast<unsigned char>(rtf[start]))) ++start;
  if (rtf.substr(start, 5) != "{\\rtf")
    throw EIxaError("rich text does not begin with {\\rtf: it is not an RTF document");
  if (rtf.size() > kMaxRichTextBytes)
    throw EIxaError("rich text of " + std::to_string(rtf.size()) + " bytes is over the limit of " +
                    std::to_string(kMaxRichTextBytes));
  // Open groups so far: {\rtf1 {a}} runs through 1, 2, 1 and 0.
  int64_t depth = 0;
  for (size_t i = start; i < rtf.size(); ++i) {
    // Skipping one character is enough for control words too: in \par the p is passed over, and it
    // is no brace. A backslash at the very end just ends the loop.
    if (rtf[i] == '\\') {
      ++i;  // an escaped brace or backslash is text
    } else if (rtf[i] == '{') {
      ++depth;
    } else if (rtf[i] == '}') {
      if (--depth < 0) throw EIxaError("rich text closes a group it never opened at byte " + std::to_string(i));
      // The outermost group has closed, so only white space may follow.
      if (depth == 0 && i + 1 < rtf.size()) {
        size_t rest = i + 1;
        while (rest < rtf.size() && std::isspace(static_cast<unsigned char>(rtf[rest]))) ++rest;
        if (rest < rtf.size())
          throw EIxaError("rich text goes on after the document ends at byte " + std::to_string(i));
      }
    }
  }
  // Negative depths were refused in the loop, so what is left here is a count of unclosed groups.
  if (depth != 0)
    throw EIxaError("rich text ends with " + std::to_string(depth) + " group(s) open: the document is cut short");
}

// The size is tested between opening and reading, so an oversized file is refused before memory is
// taken for it. That test stands outside both try blocks, which keeps its message from getting the
// path twice.
std::string ReadPictureFile(const std::string& path) {
  std::unique_ptr<TFileStream> file;
  int64_t size = 0;
  try {
    file = std::make_unique<TFileStream>(path, TFileMode::OpenRead);
    size = file->Size();
  } catch (const std::exception& e) {
    throw EIxaError("picture " + path + ": " + e.what());
  }
  if (size > kMaxPictureBytes)
    throw EIxaError("picture " + path + ": " + std::to_string(size) + " bytes is over the limit of " +
                    std::to_string(kMaxPictureBytes));
  std::string data(static_cast<size_t>(size), '\0');
  try {
    file->ReadBuffer(data.data(), size);
  } catch (const std::exception& e) {
    throw EIxaError("picture " + path + ": " + e.what());
  }
  return data;
}

// Breaks text into lines for a box: each line is [Begin, End) of the text,
// Next where the line after it begins.
struct TLine {
  // Offsets are UTF-8 bytes. "ab cd" broken after the first word gives Begin 0, End 2 and Next 3:
  // the space at the break belongs to neither line.
  size_t Begin;
  size_t End;
  // For the last line of the text this is one past its size, so it has to be clamped before it
  // serves as an offset.
  size_t Next;
  // Tells justification which lines keep their natural spacing.
  bool EndsParagraph;
};

// Splits at line feeds, then at spaces if wrap is set. Both are single bytes that do not occur
// inside a longer UTF-8 character, so scanning bytes is enough. At least one line comes back:
// empty text gives one empty line, and so does the end of a text that closes with a line feed.
template <class Measure>
std::vector<TLine> BreakLines(std::string_view text, bool wrap, double width, Measure measure) {
  std::vector<TLine> lines;
  size_t pos = 0;
  // The test includes text.size() so that empty text and the empty line after a final line feed
  // are still handled.
  while (pos <= text.size()) {
    // Without a further line feed, find gives npos and min turns it into the end of the text.
    const size_t paragraphEnd = std::min(text.find('\n', pos), text.size());
    if (!wrap) {
      lines.push_back({pos, paragraphEnd, paragraphEnd + 1, true});
    } else {
      size_t start = pos;
      // The body runs before the test, so an empty paragraph still takes up a line.
      do {
        // Words are runs without spaces; a line takes as many as fit, and
        // at least one.
        size_t end = start;
        // end is what has been accepted, probe where the next word is looked for. With room for
        // five equal characters, "aa bb cc" accepts 2, then 5, and stops at 8; the line is [0, 5)
        // and the next begins at 6.
        size_t probe = start;
        while (probe < paragraphEnd) {
          size_t wordEnd = probe;
          while (wordEnd < paragraphEnd && text[wordEnd] == ' ') ++wordEnd;
          while (wordEnd < paragraphEnd && text[wordEnd] != ' ') ++wordEnd;
          // The whole line so far is measured, not the word alone. The first word is accepted
          // however wide it is; otherwise a word wider than the box would keep start where it is
          // for ever.
          if (end > start && measure(text.substr(start, wordEnd - start)) > width) break;
          end = probe = wordEnd;
        }
        size_t next = end;
        while (next < paragraphEnd && text[next] == ' ') ++next;
        // Spaces that run to the end of the paragraph make this its last line, rather than leaving
        // a blank line behind it.
        const bool last = next >= paragraphEnd;
        lines.push_back({start, end, last ? paragraphEnd + 1 : next, last});
        start = next;
      } while (start < paragraphEnd);
    }
    if (paragraphEnd >= text.size()) break;
    pos = paragraphEnd + 1;
  }
  return lines;
}

}  // namespace

// What the recording holds now, as far as this canvas knows: the front door
// records a select or an alignment only when it differs from this. Unknown
// (empty) at the start of every page and after Native().
struct ReportCanvas::TState {
  // The font last selected in the recording, which can differ from FFont until something is drawn.
  std::optional<Font> RecordedFont;
  struct TPenState {
    uint32_t Color;
    int32_t Width;
    // When set, colour and width do not count in the comparison.
    bool Clear;
  };
  std::optional<TPenState> Pen;
  // The outer optional says whether the brush is known, the inner one whether it has a colour:
  // empty outside is unknown, empty inside is a clear brush.
  std::optional<std::optional<uint32_t>> Brush;
  std::optional<uint16_t> Align;
};

// ---- ReportCanvas

ReportCanvas::ReportCanvas(ReportWriter& writer, int page)
    : FWriter(writer), FCanvas(&writer.FOutput->IxaCanvas()), FPage(page), FState(std::make_unique<TState>()) {}

// Defined here, where TState is complete, because its unique_ptr has to be able to delete it.
ReportCanvas::~ReportCanvas() = default;

// Call this before touching FState: NewPage releases the state of the page before, and the page
// test here keeps an old canvas from reaching the null pointer.
TIxaCanvas& ReportCanvas::Open() const {
  // The canvas underneath would drop such a call without a word, or draw it
  // on whatever page is open now.
  if (FWriter.FSaved) throw EIxaError("cannot draw: the report was saved");
  if (FPage != FWriter.FPages)
    throw EIxaError("cannot draw: this canvas belongs to page " + std::to_string(FPage) + ", and page " +
                    std::to_string(FWriter.FPages) + " is open");
  return *FCanvas;
}

// The state is forgotten at the call, not when the reference is used. Call it again for native
// work that follows front-door drawing; a kept reference would change settings this class still
// believes in.
TIxaCanvas& ReportCanvas::Native() {
  TIxaCanvas& c = Open();
  // Whatever is set through it is unknown to the front door from now on.
  *FState = TState{};
  return c;
}

// The state is updated last, so a font refused by FrameworkFont is not remembered as selected.
void ReportCanvas::UseFont(const Font& font) {
  TIxaCanvas& c = Open();
  if (FState->RecordedFont && SameFont(*FState->RecordedFont, font)) return;
  // The canvas records a font only when it differs from its own, which is
  // the one the recording has selected (a new page selects it again).
  c.SetFont(FrameworkFont(font, FWriter.FResolution));
  FState->RecordedFont = font;
}

void ReportCanvas::UsePen(uint32_t rgb, int32_t width, bool clear) {
  TIxaCanvas& c = Open();
  // Two clear pens are equal whatever their colour and width.
  if (FState->Pen && FState->Pen->Clear == clear && (clear || (FState->Pen->Color == rgb && FState->Pen->Width == width)))
    return;
  TPen pen;
  pen.SetColor(ColorOf(rgb));
  pen.SetWidth(width);
  pen.SetStyle(clear ? psClear : psSolid);
  c.SetPen(pen);
  FState->Pen = TState::TPenState{rgb, width, clear};
}

// No colour selects a clear brush, which lets text and outlines stand on what is already there.
void ReportCanvas::UseBrush(std::optional<uint32_t> rgb) {
  TIxaCanvas& c = Open();
  // Compares two optionals, so a known clear brush matches an empty rgb, while an unknown brush
  // matches nothing.
  if (FState->Brush && *FState->Brush == rgb) return;
  TBrush brush;
  if (rgb) {
    brush.SetColor(ColorOf(*rgb));
    brush.SetStyle(bsSolid);
  } else {
    brush.SetStyle(bsClear);
  }
  c.SetBrush(brush);
  FState->Brush = rgb;
}

void ReportCanvas::UseAlign(uint16_t flags) {
  TIxaCanvas& c = Open();
  // An empty optional is unequal to any flags, so an unknown alignment is recorded without a test
  // of its own.
  if (FState->Align == flags) return;
  c.SetTextAlign(flags);
  FState->Align = flags;
}

// Records nothing; the font is selected when something is drawn with it. The check comes before
// the assignment, so a refused font leaves the old one in force.
void ReportCanvas::SetFont(const Font& font) {
  Open();
  CheckFont(font);
  FFont = font;
}

// Starts from the current font to keep its colour; underlining is switched off.
void ReportCanvas::SetFont(std::string_view face, int points, bool bold, bool italic) {
  Font f = FFont;
  f.Face = std::string(face);
  f.Size = points;
  f.Bold = bold;
  f.Italic = italic;
  f.Underline = false;
  SetFont(f);
}

void ReportCanvas::SetTextColor(uint32_t rgb) {
  Open();
  FFont.Color = rgb & 0xFFFFFF;
}

void ReportCanvas::SetPen(uint32_t rgb, double width) {
  Open();
  // Written as a negation so that NaN, which fails every comparison, is refused too.
  if (!(width >= 0)) throw EIxaError("pen width " + Number(width) + " is negative");
  // Called only for its range error. The width is kept in the caller's unit and turned into dots
  // when a shape is drawn.
  FWriter.ToDots(width, "pen width");
  FPenColor = rgb & 0xFFFFFF;
  FPenWidth = width;
}

void ReportCanvas::SetFill(uint32_t rgb) {
  Open();
  FFill = rgb & 0xFFFFFF;
}

// An empty FFill makes the shapes select a clear brush, leaving an outline only.
void ReportCanvas::NoFill() {
  Open();
  FFill.reset();
}

void ReportCanvas::Text(double x, double y, std::string_view utf8, const TextOptions& options) {
  TIxaCanvas& c = Open();
  // Both coordinates are converted before anything is selected, so one out of range leaves no
  // trace in the recording.
  const int32_t dx = FWriter.ToDotsX(x), dy = FWriter.ToDotsY(y);
  UseFont(FFont);
  UseBrush(options.Background);
  UseAlign(TA_LEFT | TA_TOP);
  c.Textout(dx, dy, Utf8ToUtf16(utf8));
}

// Measuring does not go through Open, so it also works on the canvas of an earlier page and after
// Save.
double ReportCanvas::TextWidth(std::string_view utf8) const { return FWriter.TextWidth(utf8, FFont); }

FontMetrics ReportCanvas::Metrics() const { return FWriter.Metrics(FFont); }

// Breaks the text into lines, counts those that fit, draws them, and reports in fit.Used how many
// bytes were taken, so the rest can go into another box. Lengths are whole dots from here on,
// while line distances stay fractional until each line is placed.
TextFit ReportCanvas::TextBox(const Box& box, std::string_view utf8, const TextBoxOptions& options) {
  TIxaCanvas& c = Open();
  if (!(box.Width > 0) || !(box.Height > 0)) throw EIxaError("a text box needs a width and a height above 0");
  if (!(options.LineSpacing > 0) || options.LineSpacing > 100)
    throw EIxaError("line spacing " + Number(options.LineSpacing) + " is outside 0 to 100");
  const int32_t left = FWriter.ToDotsX(box.X), top = FWriter.ToDotsY(box.Y);
  // The far edges are rounded from the sum, so a neighbour that starts there shares the dot. In
  // inches at 100 dpi, X 0.014 and Width 0.014 end at 2.8, dot 3; adding the rounded parts would
  // give 2.
  const int32_t right = FWriter.ToDotsX(box.X + box.Width), bottom = FWriter.ToDotsY(box.Y + box.Height);
  // This is the writer's single measuring font. Nothing below may realise a different one while it
  // is in use.
  TIxaRealisedFont* font = &FWriter.Realise(FFont);
  const double width = right - left;
  const double cell = font->Ascent() + font->Descent();
  const double pitch = cell * options.LineSpacing;
  auto measure = [&](std::string_view s) { return font->Width(Utf8ToUtf16(s)); };
  // A column value is one line: no list to allocate for it.
  const TLine single{0, utf8.size(), utf8.size() + 1, true};
  std::vector<TLine> broken;
  std::span<const TLine> lines(&single, 1);
  // Even without wrapping, a line feed needs the list, because each paragraph is a line of its
  // own.
  if (options.Wrap || utf8.find('\n') != std::string_view::npos) {
    broken = BreakLines(utf8, options.Wrap, width, measure);
    lines = broken;
  }

  // The lines that fit: all of them unless clipped.
  size_t count = lines.size();
  // A line counts if its full cell is inside, with half a dot for rounding. A cell of 100 at
  // spacing 1.5 has a pitch of 150; a box 400 high takes lines at 0, 150 and 300, as the third
  // ends exactly at 400.
  if (options.Clip) {
    count = 0;
    while (count < lines.size() && top + count * pitch + cell <= bottom + 0.5) ++count;
  }
  TextFit fit;
  fit.Complete = count == lines.size();
  // There is at least one line, so this means none fitted. The background is left undrawn as well.
  if (count == 0) return fit;

  // The background goes down once for the whole box and before the text. It changes the brush, so
  // the clear brush for the text is selected after it.
  if (options.Background) FillRectangle(box, *options.Background);
  UseFont(FFont);
  UseBrush(std::nullopt);
  const TRect clip{left, top, right, bottom};
  for (size_t i = 0; i < count; ++i) {
    const TLine& line = lines[i];
    std::u16string text = Utf8ToUtf16(utf8.substr(line.Begin, line.End - line.Begin));
    bool endsParagraph = line.EndsParagraph;
    fit.Used = std::min(line.Next, utf8.size());
    // The last line drawn while others remain; it gets the ellipsis even if it is narrow enough
    // itself.
    const bool cut = i + 1 == count && !fit.Complete;
    // Only clipping and the ellipsis need to know.
    const bool tooWide = (options.Clip || options.Ellipsis) && font->Width(text) > width + 0.5;
    if (options.Ellipsis && (cut || tooWide)) {
      // The line is shortened until it and the ellipsis fit.
      const std::u16string ellipsis = u"\u2026";
      // Measured together with the ellipsis each time. The loop also ends with no text left, so in
      // a very narrow box the ellipsis stands alone.
      while (!text.empty() && font->Width(text + ellipsis) > width + 0.5) {
        text.pop_back();
        // Removing the second half of a surrogate pair leaves the first half at the end, and that
        // has to go too: U+1F600 is D83D DE00.
        if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
      }
      while (!text.empty() && text.back() == u' ') text.pop_back();
      // Back to UTF-8 to count bytes, as the caller's offsets do: an accented letter can be one
      // UTF-16 unit and two bytes. The trailing spaces just removed count as not used.
      fit.Used = line.Begin + Utf16ToUtf8(text).size();
      text += ellipsis;
      // Keeps justification from stretching a shortened line.
      endsParagraph = true;
    }
    // Rounded from the top of the box each time, so errors do not add up: a pitch of 33.4 gives 0,
    // 33, 67 and 100, where steps of 33 would reach only 99.
    const int32_t y = static_cast<int32_t>(std::lround(top + i * pitch));
    switch (options.Alignment) {
      case Align::Left:
        UseAlign(TA_LEFT | TA_TOP);
        break;
      case Align::Centre:
        UseAlign(TA_CENTER | TA_TOP);
        break;
      case Align::Right:
        UseAlign(TA_RIGHT | TA_TOP);
        break;
      case Align::Justify:
        UseAlign(TA_LEFT | TA_TOP);
        break;
    }
    // The anchor has to match the alignment just chosen: the middle of the box for centred text,
    // its right edge for right-aligned text.
    const int32_t x = options.Alignment == Align::Centre  ? left + (right - left) / 2
                      : options.Alignment == Align::Right ? right
                                                          : left;
    // The last line of a paragraph keeps its natural spacing. Lines known to be too wide are cut
    // at the box when clipping is on; the rest is drawn plainly.
    if (options.Alignment == Align::Justify && !endsParagraph && !tooWide) {
      const TRect r{left, top, right - 1, bottom};
      c.TextJustify(r, x, y, text, false, r);
    } else if (options.Clip && tooWide) {
      c.TextRect(clip, x, y, text);
    } else {
      c.Textout(x, y, text);
    }
    ++fit.Lines;
  }
  // A line shortened to its ellipsis leaves the rest undrawn.
  fit.Complete = fit.Complete && fit.Used >= utf8.size();
  // From the top of the first line to the bottom of the last, without the spacing after it: three
  // lines at pitch 150 and cell 100 are 400 dots.
  fit.Height = FWriter.FromDots((count - 1) * pitch + cell);
  return fit;
}

void ReportCanvas::Line(double x1, double y1, double x2, double y2) {
  TIxaCanvas& c = Open();
  const int32_t a = FWriter.ToDotsX(x1), b = FWriter.ToDotsY(y1), d = FWriter.ToDotsX(x2), e = FWriter.ToDotsY(y2);
  // The pen width is converted here, after the coordinates and before the select, so a failed
  // conversion records nothing.
  UsePen(FPenColor, FWriter.ToDots(FPenWidth, "pen width"), false);
  c.MoveTo(a, b);
  c.LineTo(d, e);
}

void ReportCanvas::Rectangle(const Box& box) {
  TIxaCanvas& c = Open();
  const int32_t l = FWriter.ToDotsX(box.X), t = FWriter.ToDotsY(box.Y);
  const int32_t r = FWriter.ToDotsX(box.X + box.Width), b = FWriter.ToDotsY(box.Y + box.Height);
  UsePen(FPenColor, FWriter.ToDots(FPenWidth, "pen width"), false);
  // An empty FFill selects the clear brush, so an earlier fill or text background does not leak
  // into this shape.
  UseBrush(FFill);
  c.Rectangle(l, t, r, b);
}

void ReportCanvas::RoundRectangle(const Box& box, double cornerRadius) {
  TIxaCanvas& c = Open();
  const int32_t l = FWriter.ToDotsX(box.X), t = FWriter.ToDotsY(box.Y);
  const int32_t r = FWriter.ToDotsX(box.X + box.Width), b = FWriter.ToDotsY(box.Y + box.Height);
  // RoundRect takes the full width and height of the corner ellipse, hence twice the radius.
  // Doubling comes before rounding: a radius of 1.3 dots gives 3, not 2.
  const int32_t d = FWriter.ToDots(2 * cornerRadius, "corner radius");
  UsePen(FPenColor, FWriter.ToDots(FPenWidth, "pen width"), false);
  UseBrush(FFill);
  c.RoundRect(l, t, r, b, d, d);
}

void ReportCanvas::Ellipse(const Box& box) {
  TIxaCanvas& c = Open();
  const int32_t l = FWriter.ToDotsX(box.X), t = FWriter.ToDotsY(box.Y);
  const int32_t r = FWriter.ToDotsX(box.X + box.Width), b = FWriter.ToDotsY(box.Y + box.Height);
  UsePen(FPenColor, FWriter.ToDots(FPenWidth, "pen width"), false);
  UseBrush(FFill);
  c.Ellipse(l, t, r, b);
}

// Uses no pen and leaves FFill alone; a later shape selects its own brush again through UseBrush.
void ReportCanvas::FillRectangle(const Box& box, uint32_t rgb) {
  TIxaCanvas& c = Open();
  const TRect rect{FWriter.ToDotsX(box.X), FWriter.ToDotsY(box.Y), FWriter.ToDotsX(box.X + box.Width),
                   FWriter.ToDotsY(box.Y + box.Height)};
  UseBrush(rgb & 0xFFFFFF);
  c.FillRect(rect);
}

void ReportCanvas::ShadeRectangle(const Box& box, Shade shade) {
  TIxaCanvas& c = Open();
  const TRect rect{FWriter.ToDotsX(box.X), FWriter.ToDotsY(box.Y), FWriter.ToDotsX(box.X + box.Width),
                   FWriter.ToDotsY(box.Y + box.Height)};
  const int level = static_cast<int>(shade);
  // The value is turned into a number and shifted by one below, so one outside the enum has to be
  // stopped here.
  if (level < 0 || level > static_cast<int>(Shade::Light)) throw EIxaError("unknown shade " + std::to_string(level));
  // The pattern takes the text colour and the background colour of the
  // context: black on white here, whatever the font and brush say.
  Font black = FFont;
  // Changed on a copy: FFont keeps its colour, and the next text selects it again because the
  // recorded font now differs.
  black.Color = 0;
  UseFont(black);
  UseBrush(0xFFFFFF);
  c.ShadeRect(rect, static_cast<TIxaShadePercent>(level + 1));
  // The shade leaves the background mode transparent behind the brush's back.
  FState->Brush.reset();
}

void ReportCanvas::CheckBox(const Box& box, bool checked, uint32_t rgb) {
  TIxaCanvas& c = Open();
  const TRect rect{FWriter.ToDotsX(box.X), FWriter.ToDotsY(box.Y), FWriter.ToDotsX(box.X + box.Width),
                   FWriter.ToDotsY(box.Y + box.Height)};
  // All measures follow the width: at 50 dots the mark is 5 thick, the frame's pen is 2, the inset
  // is 10 and the mark's square is 30 wide.
  const int32_t thickness = std::max<int32_t>(1, (rect.Right - rect.Left) / 10);
  UsePen(rgb & 0xFFFFFF, thickness / 2, false);
  UseBrush(std::nullopt);
  c.Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom);
  if (checked) {
    const int32_t inset = std::max<int32_t>(1, (rect.Right - rect.Left) / 5);
    const TRect mark{rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset};
    c.DrawCheckBox(mark, acsCheck, ColorOf(rgb & 0xFFFFFF), thickness);
  }
}

// The common end of the four picture methods. Without a box the picture goes at x, y in its
// natural size; with one, x and y are not used. what names the picture in errors.
void ReportCanvas::DrawPicture(const Box* box, double x, double y, const std::string& what, const void* data,
                               std::size_t size, const PictureOptions& options) {
  TIxaCanvas& c = Open();
  if (data == nullptr || size == 0) throw EIxaError("picture " + what + ": no data");
  if (static_cast<uint64_t>(size) > static_cast<uint64_t>(kMaxPictureBytes))
    throw EIxaError("picture " + what + ": " + std::to_string(size) + " bytes is over the limit of " +
                    std::to_string(kMaxPictureBytes));
  // A report puts the same logo on every page: the picture decoded last is
  // used again for the same bytes.
  const std::string_view bytes(static_cast<const char*>(data), size);
  if (!FWriter.FPicture || FWriter.FPictureBytes != bytes) {
    // Dropped before decoding, so a failure leaves no picture beside bytes it does not belong to;
    // the next call then decodes again.
    FWriter.FPicture.reset();
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<int64_t>(size));
    // Writing left the position at the end, and decoding has to start from the first byte.
    stream.SetPosition(0);
    std::unique_ptr<TGraphic> decoded = GraphicFromStream(stream);
    // A zero side is refused here because the scaling below divides by both.
    if (!decoded || decoded->Empty() || decoded->Width() == 0 || decoded->Height() == 0)
      throw EIxaError("picture " + what + ": not a picture this library reads (BMP, PNG, JPEG, GIF, ICO, EMF or WMF)");
    FWriter.FPictureBytes.assign(bytes);
    FWriter.FPicture = std::move(decoded);
  }
  const TGraphic* graphic = FWriter.FPicture.get();
  // Raster pictures are 96 pixels an inch, metafiles their frame's size.
  const double ppi = graphic->IsMetafile() ? ScreenPixelsPerInch() : 96.0;
  // In dots: 192 pixels at 96 an inch are 2 inches, 1200 dots at 600 dpi. abs makes the size
  // positive whatever the sign of the graphic's own.
  const double naturalW = std::abs(graphic->Width()) * FWriter.FResolution / ppi;
  const double naturalH = std::abs(graphic->Height()) * FWriter.FResolution / ppi;
  TRect rect;
  if (box == nullptr) {
    rect.Left = FWriter.ToDotsX(x);
    rect.Top = FWriter.ToDotsY(y);
    rect.Right = FWriter.ToDots(FWriter.FromDots(rect.Left + naturalW), "picture width");
    rect.Bottom = FWriter.ToDots(FWriter.FromDots(rect.Top + naturalH), "picture height");
  } else {
    if (!(box->Width > 0) || !(box->Height > 0)) throw EIxaError("picture " + what + ": the box is empty");
    // Kept as doubles until the end, so centring is rounded once.
    double l = FWriter.ToDotsX(box->X), t = FWriter.ToDotsY(box->Y);
    double w = FWriter.ToDotsX(box->X + box->Width) - l, h = FWriter.ToDotsY(box->Y + box->Height) - t;
    if (options.KeepAspect) {
      // The smaller ratio fits both sides, and it can enlarge too. A 1200 by 600 picture in a box
      // of 1000 by 1000 becomes 1000 by 500 and starts 250 lower.
      const double scale = std::min(w / naturalW, h / naturalH);
      l += (w - naturalW * scale) / 2;
      t += (h - naturalH * scale) / 2;
      w = naturalW * scale;
      h = naturalH * scale;
    }
    rect = {static_cast<int32_t>(std::lround(l)), static_cast<int32_t>(std::lround(t)),
            static_cast<int32_t>(std::lround(l + w)), static_cast<int32_t>(std::lround(t + h))};
  }
  // A monochrome bitmap takes its colours from the brush and the font.
  Font black = FFont;
  black.Color = 0;
  UseFont(black);
  UseBrush(0xFFFFFF);
  c.StretchDraw(rect, graphic);
}

void ReportCanvas::Picture(double x, double y, const std::string& path) {
  // Checked before the file is read, so a closed canvas fails without touching the disk.
  Open();
  // The file is read on each call; what the writer saves for a repeated picture is the decoding.
  const std::string bytes = ReadPictureFile(path);
  DrawPicture(nullptr, x, y, path, bytes.data(), bytes.size(), {});
}

void ReportCanvas::PictureBytes(double x, double y, const void* data, std::size_t size) {
  DrawPicture(nullptr, x, y, "(" + std::to_string(size) + " bytes)", data, size, {});
}

void ReportCanvas::Picture(const Box& box, const std::string& path, const PictureOptions& options) {
  Open();
  const std::string bytes = ReadPictureFile(path);
  DrawPicture(&box, 0, 0, path, bytes.data(), bytes.size(), options);
}

void ReportCanvas::PictureBytes(const Box& box, const void* data, std::size_t size, const PictureOptions& options) {
  DrawPicture(&box, 0, 0, "(" + std::to_string(size) + " bytes)", data, size, options);
}

// Measures how many characters fit from position from, then records just that range. from and
// fit.Next count characters of the document's text, not bytes of the RTF, and fit.Next is the from
// of the following box.
RichTextFit ReportCanvas::RichText(const Box& box, std::string_view rtf, int from) {
  TIxaCanvas& c = Open();
  CheckRtf(rtf);
  if (!(box.Width > 0) || !(box.Height > 0)) throw EIxaError("rich text needs a box with a width and a height above 0");
  const TRect rect{FWriter.ToDotsX(box.X), FWriter.ToDotsY(box.Y), FWriter.ToDotsX(box.X + box.Width),
                   FWriter.ToDotsY(box.Y + box.Height)};
  TMemoryStream stream;
  // One stream serves the measuring and the drawing, so it is rewound before each.
  stream.WriteBuffer(rtf.data(), static_cast<int64_t>(rtf.size()));

  // How much fits is measured as playback will lay it out: the formatter
  // measures on its own, so any context serves.
  TIxaRtfDraw measure;
  measure.SetFont(FrameworkFont(FFont, FWriter.FResolution));
  measure.SetDefaultFont = true;
  stream.SetPosition(0);
  measure.LoadFromStream(stream);
  const int length = measure.TextLength();
  if (from < 0 || from > length)
    throw EIxaError("rich text position " + std::to_string(from) + " is outside its " + std::to_string(length) +
                    " characters");
  RichTextFit fit;
  // Starting exactly at the end is allowed: nothing is drawn and the text is complete. An empty
  // document ends here too.
  if (from >= length) {
    fit.Next = length;
    fit.Complete = true;
    return fit;
  }
  const HDC dc = CreateCompatibleDC(0);
  // Releases the context on every way out, the early return and exceptions included.
  struct TDropDC {
    HDC DC;
    ~TDropDC() { DeleteDC(DC); }
  } drop{dc};
  measure.SetHandle(dc);
  measure.SetPixelsPerInchX(FWriter.FResolution);
  measure.SetPixelsPerInchY(FWriter.FResolution);
  measure.SetOutRect(rect);
  measure.SetRangeStart(from);
  measure.SetRangeEnd(-1);
  const int count = measure.PrintCount();
  // With 5000 characters, from 1200 and a count of 2000, Next is 3200 and the text is not
  // complete. A negative count is taken as 0.
  fit.Next = std::min(length, from + std::max(count, 0));
  fit.Complete = fit.Next >= length;
  // Nothing fits and nothing is recorded; Next equals from. A caller looping over boxes has to
  // watch for this, or it would ask for the same text again without end.
  if (count <= 0) return fit;

  // The measuring formatter was given this same font, so both layouts start from one default.
  UseFont(FFont);
  UseBrush(std::nullopt);
  stream.SetPosition(0);
  // An end of -1 means up to the end of the text, as it does in the measuring above.
  c.RtfDraw(rect, &stream, from, fit.Complete ? -1 : fit.Next, true);
  return fit;
}

void ReportCanvas::Barcode(const Box& box, std::string_view data, const BarcodeOptions& options) {
  TIxaCanvas& c = Open();
  CheckBarcodeData(data, options.Kind);
  if (!(options.Ratio >= 2 && options.Ratio <= 3))
    throw EIxaError("bar code ratio " + Number(options.Ratio) + " is outside 2 to 3");
  const int32_t left = FWriter.ToDotsX(box.X), top = FWriter.ToDotsY(box.Y);
  const int32_t width = FWriter.ToDotsX(box.X + box.Width) - left, height = FWriter.ToDotsY(box.Y + box.Height) - top;
  // Tested in dots, so a box that rounds to nothing is refused even if its size is above 0.
  if (width <= 0 || height <= 0) throw EIxaError("a bar code needs a box with a width and a height above 0");
  // Narrow elements in a code's length: Code 39 has 3 wide and 7 narrow
  // (with the gap) per character and the two stars; Interleaved 2 of 5
  // 2 wide and 3 narrow per digit, and a wide and six narrow for start and stop.
  const size_t n = data.size();
  const double r = options.Ratio;
  // At ratio 3, three Code 39 characters take 16 * 5 = 80 units. Three digits of Interleaved 2 of
  // 5 are counted as four, since digits go in pairs: 4 * 9 + 9 = 45.
  const double units = options.Kind == BarcodeKind::Code39 ? (3 * r + 7) * static_cast<double>(n + 2)
                                                           : static_cast<double>(n + n % 2) * (2 * r + 3) + r + 6;
  const int32_t along = options.Vertical ? height : width;
  // Whole dots, rounded down: 500 dots for 80 units give bars 6 wide, and the code takes 480 of
  // them at ratio 3.
  const int32_t narrow = static_cast<int32_t>(std::floor(along / units));
  if (narrow < 1)
    throw EIxaError("bar code \"" + std::string(data) + "\" needs a box at least " +
                    Number(FWriter.FromDots(std::ceil(units))) + " long to have bars a dot wide");
  // Rounding shifts the real ratio a little: 3 dots at 2.5 give 8, a ratio of about 2.67.
  const int32_t wide = static_cast<int32_t>(std::lround(narrow * r));
  std::string upper(data);
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  UseBrush(options.Color & 0xFFFFFF);
  if (options.Kind == BarcodeKind::Code39)
    c.Print3of9Barcode(left, top, width, height, narrow, wide, false, options.Vertical, Utf8ToUtf16(upper));
  else
    c.Print2of5Barcode(left, top, width, height, narrow, wide, false, options.Vertical, Utf8ToUtf16(upper));
}

void ReportCanvas::Barcode39(const Box& box, std::string_view data, uint32_t rgb) {
  BarcodeOptions options;
  options.Color = rgb;
  Barcode(box, data, options);
}

// ---- ReportWriter

ReportWriter::ReportWriter(std::string_view description, int dpi) { Init(description, dpi, Unit::Pixel); }

ReportWriter::ReportWriter(std::string_view description, Unit units, int resolution) {
  Init(description, resolution, units);
}

// Both constructors end here. The resolution is checked first because the scale is computed from
// it.
void ReportWriter::Init(std::string_view description, int dpi, Unit units) {
  if (dpi < 10 || dpi > 2400) throw EIxaError("resolution " + std::to_string(dpi) + " dpi is outside 10 to 2400");
  FUnits = units;
  FResolution = dpi;
  FScale = dpi / UnitsPerInch(units, dpi);
  FDefaultPage = std::make_unique<PageSetup>();
  FOutput = std::make_unique<TIxaOutput>();
  // No file name: the document stays in memory until Save.
  FOutput->SetDestination(adIxaFile);
  FOutput->SetDescription(Utf8ToUtf16(description));
  FOutput->SetPixelsPerInchX(dpi);
  FOutput->SetPixelsPerInchY(dpi);
}

// There is a document to abandon only between the first page and Save. Exceptions are held back
// because a destructor must not let them out.
ReportWriter::~ReportWriter() {
  if (FPages == 0 || FSaved) return;
  try {
    FOutput->Abort();
  } catch (...) {
    // Dropping the document below still removes its spill file.
  }
}

int32_t ReportWriter::ToDots(double v, const char* what) const {
  const double scaled = v * FScale;
  // The file keeps coordinates in 16 bits: what rounds into -32768 to 32767.
  if (!(scaled > -32768.5 && scaled < 32767.5))
    throw EIxaError(std::string(what) + " " + Number(v) + " is outside the page's reach at " +
                    std::to_string(FResolution) + " dpi");
  // std::round (halves away from zero) without its library call: the
  // difference from the truncated value is exact at these magnitudes.
  auto dots = static_cast<int32_t>(scaled);
  // 12.5 truncates to 12 with 0.5 left and becomes 13; -12.5 becomes -13 in the same way.
  const double rest = scaled - dots;
  if (rest >= 0.5)
    ++dots;
  else if (rest <= -0.5)
    --dots;
  return dots;
}

int32_t ReportWriter::ToDotsX(double v) const { return ToDots(v, "coordinate"); }
int32_t ReportWriter::ToDotsY(double v) const { return ToDots(v, "coordinate"); }

// Only stored: a bad value raises its error in the NewPage that uses it, and the open page is not
// changed.
void ReportWriter::SetDefaultPage(const PageSetup& setup) { *FDefaultPage = setup; }

// All checks come before the first change, so a refused setup leaves the printer setup as it was.
void ReportWriter::Apply(const PageSetup& setup) {
  TIxaPrinterSetup& s = FOutput->IxaPrinterSetup();
  const int paper = static_cast<int>(setup.PaperSize);
  if (setup.PaperSize == Paper::Custom) {
    if (setup.CustomUnit == Unit::Pixel) throw EIxaError("a custom paper is measured in pt, mm or inches, not pixels");
    const double perInch = UnitsPerInch(setup.CustomUnit, FResolution);
    // In inches, the measure the limits are in: 210 mm is about 8.27.
    const double w = setup.CustomWidth / perInch, l = setup.CustomLength / perInch;
    if (!(w >= 0.5 && w <= 50 && l >= 0.5 && l <= 50))
      throw EIxaError("custom paper " + Number(setup.CustomWidth) + " x " + Number(setup.CustomLength) +
                      " is outside 0.5 to 50 inches a side");
  } else if (FindStandardPaperByNumber(paper) == nullptr) {
    throw EIxaError("paper " + std::to_string(paper) + " is not a paper this library knows");
  }
  if (setup.Copies < 1 || setup.Copies > 9999)
    throw EIxaError("copies " + std::to_string(setup.Copies) + " is outside 1 to 9999");
  if (setup.Tray < 0 || setup.Tray > 32767) throw EIxaError("tray " + std::to_string(setup.Tray) + " is not a tray");
  const int orientation = setup.PageOrientation == Orientation::Portrait    ? DMORIENT_PORTRAIT
                          : setup.PageOrientation == Orientation::Landscape ? DMORIENT_LANDSCAPE
                                                                            : -1;
  if (orientation < 0) throw EIxaError("unknown orientation " + std::to_string(static_cast<int>(setup.PageOrientation)));
  // 0 stands for leaving the choice to the printer; no duplex setting is made then.
  int duplex = 0;
  switch (setup.Sides) {
    case Duplex::Printer: break;
    case Duplex::Simplex: duplex = DMDUP_SIMPLEX; break;
    case Duplex::LongEdge: duplex = DMDUP_VERTICAL; break;
    case Duplex::ShortEdge: duplex = DMDUP_HORIZONTAL; break;
    default: throw EIxaError("unknown duplex setting " + std::to_string(static_cast<int>(setup.Sides)));
  }

  // Every page says all of its setup, so none carries over from the page before.
  s.ClearSettings();
  s.SetPaperSize(paper);
  if (setup.PaperSize == Paper::Custom) {
    const double perInch = UnitsPerInch(setup.CustomUnit, FResolution);
    s.SetWidth(setup.CustomWidth / perInch);
    s.SetLength(setup.CustomLength / perInch);
  }
  s.SetOrientation(orientation);
  s.SetCopies(setup.Copies);
  s.SetSource(setup.Tray == 0 ? DMBIN_AUTO : setup.Tray);
  if (duplex != 0) s.SetDuplex(duplex);
}

ReportCanvas& ReportWriter::NewPage() { return NewPage(*FDefaultPage); }

ReportCanvas& ReportWriter::NewPage(const PageSetup& setup) {
  if (FSaved) throw EIxaError("cannot add a page: the report was saved");
  // Comes before the page is begun, so the setup is in place for it, and a refused setup leaves
  // the current page open and the count unchanged.
  Apply(setup);
  if (FPages == 0)
    FOutput->BeginDoc();
  else
    FOutput->NewPage();
  // Raised before the canvas is made: the canvas takes this number, and Open compares it with the
  // count.
  ++FPages;
  // The canvas of the page before stays, and refuses to draw.
  if (!FCanvases.empty()) FCanvases.back()->FState.reset();
  // Canvases of earlier pages stay in the list, so a reference a caller still holds gets an error
  // from Open rather than a dead object.
  FCanvases.emplace_back(new ReportCanvas(*this, FPages));
  return *FCanvases.back();
}

void ReportWriter::Save(const std::string& path) {
  if (FPages == 0) throw EIxaError("cannot save " + path + ": the report has no page");
  // The document is ended once, so Save can be called again, for another path or after a failed
  // write.
  if (!FSaved) {
    FOutput->EndDoc();
    FSaved = true;
  }
  // Written under a temporary name first and put in place by Commit, which is not reached if the
  // write throws.
  TIxaAtomicFile out(path);
  FOutput->IxaFile()->SaveToFile(out.TempName());
  out.Commit();
}

// Keeps one font, enough for repeated measuring in the same one. The reference holds until a
// different font is asked for; a change of colour alone counts as different.
TIxaRealisedFont& ReportWriter::Realise(const Font& font) const {
  if (FMeasured && FMeasuredFont && SameFont(*FMeasuredFont, font)) return *FMeasured;
  TFont f = FrameworkFont(font, FResolution);
  LOGFONTW lf;
  GetObjectInfo(f.Handle(), sizeof lf, &lf);
  FMeasured = RealiseFont(lf, 0);
  FMeasuredFont = font;
  return *FMeasured;
}

double ReportWriter::TextWidth(std::string_view utf8, const Font& font) const {
  return FromDots(Realise(font).Width(Utf8ToUtf16(utf8)));
}

FontMetrics ReportWriter::Metrics(const Font& font) const {
  TIxaRealisedFont& f = Realise(font);
  FontMetrics m;
  m.Ascent = FromDots(f.Ascent());
  m.Descent = FromDots(f.Descent());
  // The same height TextBox takes for a line before it applies the line spacing.
  m.LineHeight = m.Ascent + m.Descent;
  return m;
}

}  // namespace ixa
