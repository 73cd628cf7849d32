/*
 * Draws one laid-out page of rich text onto a device context. PaintRtfPage makes a painter for the
 * call, which walks the page's lines and their pieces and sends each either to the text or to the
 * picture path. Positions stay in twips, the layout's unit, until the moment of drawing, when X
 * and Y turn them into device units. Text takes its format and character widths from the layout
 * and measures nothing again, so line breaks hold on every device.
 */
#include "rendering/richtext/IxaRtfPainter.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/base/IxaMath.h"
#include "platform/dc/IxaGdi.h"
#include "platform/dc/IxaGdiHolders.h"
#include "rendering/richtext/IxaRtfPicture.h"

namespace ixa {

namespace {

class TPainter {
 public:
  TPainter(HDC dc, TIxaRtfLayout& layout, int left, int top) : FDC(dc), FLayout(layout), FLeft(left), FTop(top) {
    FDpiX = GetDeviceCaps(dc, LOGPIXELSX);
    FDpiY = GetDeviceCaps(dc, LOGPIXELSY);
    // At 1440 units per inch a twip is one device unit, so a context that reports no resolution
    // gets the twips unchanged.
    if (FDpiX <= 0) FDpiX = 1440;
    if (FDpiY <= 0) FDpiY = 1440;
  }

  ~TPainter() {
    // The fonts go after this, when nothing selects them any more.
    if (FOriginalFont) SelectObject(FDC, FOriginalFont);
  }
  TPainter(const TPainter&) = delete;
  TPainter& operator=(const TPainter&) = delete;

  void Paint(const TIxaRtfPage& page) {
    // A transparent background keeps the glyphs from painting over the highlight filled beneath
    // them.
    SetBkMode(FDC, TRANSPARENT);
    SetTextAlign(FDC, TA_BASELINE | TA_LEFT);
    for (const TIxaRtfLine& line : page.Lines) {
      for (const TIxaRtfPiece& piece : line.Pieces) {
        if (piece.Picture >= 0)
          PaintPicture(line, piece);
        else
          PaintText(line, piece);
      }
    }
  }

 private:
  HDC FDC;
  TIxaRtfLayout& FLayout;
  int FLeft, FTop;
  int FDpiX = 1440, FDpiY = 1440;
  // By format number. An entry whose font could not be created stays too, so creation is not tried
  // again for each piece.
  std::map<int, TIxaGdiObject> FFonts;
  HGDIOBJ FOriginalFont = 0;

  int X(int twips) const { return MulDiv(twips, FDpiX, 1440); }
  int Y(int twips) const { return MulDiv(twips, FDpiY, 1440); }

  // Takes twips. The right and bottom edges are pushed out to at least one device unit, or a thin
  // line would vanish: at 96 dpi, 5 twips from 0 round to a width of 0 and become 1.
  void Fill(int left, int top, int right, int bottom, COLORREF color) {
    const TIxaGdiObject brush(CreateSolidBrush(color));
    FillRect(FDC, TRect{X(left), Y(top), std::max(X(right), X(left) + 1), std::max(Y(bottom), Y(top) + 1)},
             brush.Handle());
  }

  void SelectFont(int format, const TIxaRtfResolvedFormat& rf) {
    auto it = FFonts.find(format);
    if (it == FFonts.end())
      it = FFonts.emplace(format, TIxaGdiObject(CreateFontIndirectW(rf.LogFont(Y(rf.SizeTwips))))).first;
    if (!it->second) return;
    const HGDIOBJ previous = SelectObject(FDC, it->second.Handle());
    // Only the first selection gives back the context's own font; later ones give back fonts from
    // FFonts.
    if (!FOriginalFont) FOriginalFont = previous;
  }

  void PaintText(const TIxaRtfLine& line, const TIxaRtfPiece& piece) {
    const TIxaRtfResolvedFormat& rf = FLayout.Resolved(piece.Format);
    const int x = FLeft + piece.X;
    const int lineTop = FTop + line.Top;
    const int baseline = lineTop + line.Baseline - rf.RaiseTwips;
    if (rf.HasHighlight) Fill(x, lineTop, x + piece.Width, lineTop + line.Height, rf.Highlight);

    const std::u16string& source = piece.Text.empty() ? FLayout.Document().Text : piece.Text;
    const size_t from = piece.Text.empty() ? static_cast<size_t>(piece.Start) : 0;
    // The inner min keeps the unsigned subtraction from wrapping when the piece starts past the
    // end of the text; the count is then 0.
    const size_t count = std::min(piece.Advances.size(), source.size() - std::min(source.size(), from));
    std::u16string chars;
    std::vector<int> advances;  // twips, one per character drawn
    std::vector<int32_t> dx;
    int cum = 0;
    for (size_t i = 0; i < count; ++i) {
      char16_t c = source[from + i];
      const int next = cum + piece.Advances[i];
      if (c == u'\u00AD') {
        // Soft hyphens show only where the line breaks at them, which the
        // layout marks by giving them a width.
        if (piece.Advances[i] == 0) continue;
        c = u'-';
      }
      chars.push_back(c);
      advances.push_back(piece.Advances[i]);
      // Differences of rounded positions, not rounded widths, so errors don't add up. At 96 dpi
      // from 0, three advances of 100 twips give 7, 6 and 7, ending at 20 as 300 twips do; rounded
      // singly they would reach 21.
      dx.push_back(X(x + next) - X(x + cum));
      cum = next;
    }
    SelectFont(piece.Format, rf);
    SetTextColor(FDC, rf.Color);
    ExtTextOutW(FDC, X(x), Y(baseline), 0, nullptr, chars.data(), static_cast<uint32_t>(chars.size()), dx.data());

    // An eighteenth of the size, but no less than about one device unit: 240 twips give 13, raised
    // to 15 at 96 dpi.
    const int thickness = std::max(rf.SizeTwips / 18, 1440 / std::max(1, FDpiY));
    if (rf.Underline != TIxaRtfUnderline::None) PaintUnderline(rf, piece, chars, advances, x, baseline, thickness);
    if (rf.Strike) {
      const int y = baseline - rf.Ascent * 3 / 10;
      Fill(x, y, x + piece.Width, y + thickness, rf.Color);
    }
  }

  void PaintUnderline(const TIxaRtfResolvedFormat& rf, const TIxaRtfPiece& piece, const std::u16string& chars,
                      const std::vector<int>& advances, int x, int baseline, int thickness) {
    const int y = baseline + std::max(rf.Descent / 3, thickness);
    const COLORREF color = rf.Color;
    switch (rf.Underline) {
      case TIxaRtfUnderline::Words: {
        int cx = x;
        for (size_t i = 0; i < chars.size(); ++i) {
          // Skipped soft hyphens are in neither chars nor advances, so one index serves both. A
          // space draws nothing but still moves cx on.
          if (chars[i] != u' ') Fill(cx, y, cx + advances[i], y + thickness, color);
          cx += advances[i];
        }
        return;
      }
      case TIxaRtfUnderline::Double:
        Fill(x, y, x + piece.Width, y + thickness, color);
        Fill(x, y + 2 * thickness, x + piece.Width, y + 3 * thickness, color);
        return;
      case TIxaRtfUnderline::Thick: Fill(x, y, x + piece.Width, y + 2 * thickness, color); return;
      case TIxaRtfUnderline::Dotted:
      case TIxaRtfUnderline::Dash: {
        const int on = rf.Underline == TIxaRtfUnderline::Dotted ? thickness : thickness * 4;
        const int step = on + (rf.Underline == TIxaRtfUnderline::Dotted ? thickness : thickness * 2);
        // The last dash is cut at the piece's end, so the line does not run under what follows.
        for (int cx = x; cx < x + piece.Width; cx += step)
          Fill(cx, y, std::min(cx + on, x + piece.Width), y + thickness, color);
        return;
      }
      case TIxaRtfUnderline::Wave: {
        const int step = std::max(thickness * 2, 1);
        std::vector<TPoint> points;
        // Points alternate between y and two thicknesses below it, which makes the zigzag; their
        // number is capped at 4096 however wide the piece is.
        for (int cx = x, k = 0; cx <= x + piece.Width && points.size() < 4096; cx += step, ++k)
          points.push_back(TPoint{X(cx), Y(y + (k % 2 ? thickness * 2 : 0))});
        const TIxaGdiObject pen(CreatePen(PS_SOLID, std::max(1, Y(thickness)), color));
        const TIxaSelection selected(FDC, pen.Handle());
        Polyline(FDC, points.data(), static_cast<int32_t>(points.size()));
        return;
      }
      default: Fill(x, y, x + piece.Width, y + thickness, color); return;
    }
  }

  void PaintPicture(const TIxaRtfLine& line, const TIxaRtfPiece& piece) {
    const auto& pictures = FLayout.Document().Pictures;
    if (piece.Picture >= static_cast<int>(pictures.size())) return;
    const TIxaRtfPicture& picture = pictures[piece.Picture];
    const int x = FLeft + piece.X;
    const int baseline = FTop + line.Top + line.Baseline;
    // A picture stands on the baseline and grows upwards by its height.
    DrawRtfPicture(FDC, picture, TRect{X(x), Y(baseline - picture.Height), X(x + picture.Width), Y(baseline)});
  }
};

}  // namespace

// left and top are in twips and are added to the layout's positions before conversion, so each sum
// is rounded once.
void PaintRtfPage(HDC dc, TIxaRtfLayout& layout, const TIxaRtfPage& page, int left, int top) {
  TPainter painter(dc, layout, left, top);
  painter.Paint(page);
}

}  // namespace ixa
