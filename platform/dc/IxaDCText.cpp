// Text output and measurement of a device context. Text is laid out in
// logical units by the selected font and placed on the device with the
// context's mapping, so measuring and drawing agree at every scale.
#include <algorithm>
#include <cmath>

#include "platform/base/IxaMath.h"
#include "platform/dc/IxaDC.h"
#include "platform/text/IxaFontEngine.h"
#include "platform/text/IxaGlyphRun.h"

namespace ixa {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Longer strings are refused: no report line comes near it.
constexpr int64_t kMaxTextUnits = 1 << 20;
// The limit applies in both directions, 4,194,304 units each way. Text whose device origin lies
// beyond it is not painted, and ExtTextOut treats a rectangle reaching past it as having nothing
// to show.
constexpr double kMaxCoord = double(1 << 22);

// All four corners are mapped, not just two, so the cell behind rotated text becomes a turned
// quadrilateral instead of its upright bounding box.
TPath QuadPath(const TAffine& m, double l, double t, double r, double b) {
  double xs[4] = {l, r, r, l}, ys[4] = {t, t, b, b};
  TPath path;
  for (int i = 0; i < 4; ++i) {
    m.Apply(xs[i], ys[i]);
    if (i == 0)
      path.MoveTo(xs[i], ys[i]);
    else
      path.LineTo(xs[i], ys[i]);
  }
  path.Close();
  return path;
}

}  // namespace

// The realised font is cached in the font object together with the default height it was made for.
// That height follows the context's resolution: 600 dpi gives 100 and 96 dpi gives 16, so using
// the object at another resolution realises it again.
TIxaRealisedFont& TIxaDC::Font() {
  // Height 0 asks for the device's default size: 12 points.
  const int32_t defaultHeight = MulDiv(12, std::max(1, LogPixelsY()), 72);
  TFontObject& f = *S.Font;
  if (!f.Realised || f.RealisedHeight != defaultHeight) {
    f.Realised = RealiseFont(f.Log, defaultHeight);
    f.RealisedHeight = defaultHeight;
  }
  return *f.Realised;
}

// Draws text with its reference point at logical (x, y), honouring the
// alignment, escapement and, with dx, the given advances; moves the current
// position when the alignment asks for it.
void TIxaDC::DrawTextRun(std::u16string_view text, double x, double y, const int32_t* dx, bool opaqueCell,
                         const TDrawMode& mode) {
  const uint32_t align = S.TextAlign;
  // Text nobody sees is neither laid out nor given to the device; only the
  // current position it would move still moves.
  const bool shown = TextShown(mode);
  // Hidden text under TA_UPDATECP carries on, because its width is needed to know how far the
  // position moves.
  if (!shown && !(align & TA_UPDATECP)) return;
  TIxaRealisedFont& font = Font();
  const TAffine m = Matrix();
  // Escapement counts tenths of a degree, so 900 becomes pi / 2.
  const double angle = S.Font->Log.lfEscapement * kPi / 1800.0;
  // Local text space: x along the baseline, y down; glyphs stay upright on
  // mappings that flip the y axis.
  const TAffine flip = m.Determinant() < 0 ? TAffine::Scale(1, -1) : TAffine{};
  // The rightmost factor applies first: text is rotated around its own origin, flipped if needed,
  // and only then moved to (x, y). Another order would swing the reference point away from where
  // the caller put it.
  const TAffine local = TAffine::Translate(x, y) * flip * TAffine::Rotate(-angle);

  double width = 0;
  if (dx) {
    // The caller's array needs one entry for each UTF-16 unit, including both halves of a
    // surrogate pair.
    for (size_t i = 0; i < text.size(); ++i) width += dx[i];
  } else {
    width = font.Width(text);
  }
  double hx = 0;
  // TA_CENTER contains the TA_RIGHT bit, so it must be compared as a whole and tested first;
  // otherwise centred text would be taken for right-aligned. TA_BASELINE and TA_BOTTOM overlap in
  // the same way below.
  if ((align & TA_CENTER) == TA_CENTER)
    hx = -width / 2;
  else if (align & TA_RIGHT)
    hx = -width;
  // This is the distance from the reference point down to the baseline. With ascent 80 and descent
  // 20, top alignment gives 80, baseline alignment 0 and bottom alignment -20.
  double baseline = font.Ascent();
  if ((align & TA_BASELINE) == TA_BASELINE)
    baseline = 0;
  else if (align & TA_BOTTOM)
    baseline = -font.Descent();

  const TAffine toDevice = m * local;
  // Only painting depends on this test. Text out of range still reaches the position update below.
  if (shown && std::abs(toDevice.x0) <= kMaxCoord && std::abs(toDevice.y0) <= kMaxCoord &&
      std::abs(width) < kMaxCoord) {
    if (opaqueCell) {
      TFillSpec fill;
      fill.Color = S.BkColor;
      // The cell is filled before the glyphs are drawn, or it would cover them. It spans the full
      // advance width and runs from ascent to descent.
      DeviceFill(QuadPath(toDevice, hx, baseline - font.Ascent(), hx + width, baseline + font.Descent()), fill, mode);
    }
    TTextSpec textSpec;
    textSpec.Color = S.TextColor;
    // A glyph run takes the advances along with the text. Without one, the text is drawn as a
    // single layout, or piece by piece when advances were given.
    if (const TIxaGlyphRun* glyphs = font.Glyphs(text, dx)) {
      textSpec.Glyphs = glyphs;
      textSpec.Placement = toDevice * TAffine::Translate(hx, baseline - glyphs->Baseline);
      DeviceText(textSpec, mode);
    } else if (!dx) {
      textSpec.Layout = font.Layout(text);
      textSpec.Placement = toDevice * TAffine::Translate(hx, baseline - font.LayoutBaseline(textSpec.Layout));
      DeviceText(textSpec, mode);
    } else {
      // Each piece gets its own layout and is placed at the pen, so the caller's advances decide
      // the spacing and not the layout's own.
      double pen = hx;
      for (size_t i = 0; i < text.size(); ++i) {
        size_t n = 1;
        // A high surrogate is laid out together with the unit after it, since half a pair has no
        // glyph. For D83D DE00, n is 2, the pen moves by both dx entries and the loop skips the
        // second unit.
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) n = 2;
        textSpec.Layout = font.Layout(text.substr(i, n));
        textSpec.Placement = toDevice * TAffine::Translate(pen, baseline - font.LayoutBaseline(textSpec.Layout));
        DeviceText(textSpec, mode);
        pen += dx[i] + (n == 2 ? dx[i + 1] : 0);
        i += n - 1;
      }
    }
  }
  if (align & TA_UPDATECP) {
    const double advance = (align & TA_CENTER) == TA_CENTER ? 0 : (align & TA_RIGHT) ? -width : width;
    // The advance is turned and flipped like the text but not translated, because x and y are
    // added afterwards.
    double ax = advance, ay = 0;
    (flip * TAffine::Rotate(-angle)).Apply(ax, ay);
    S.CurrentPos.X = static_cast<int32_t>(std::clamp(std::lround(x + ax), -2000000000L, 2000000000L));
    S.CurrentPos.Y = static_cast<int32_t>(std::clamp(std::lround(y + ay), -2000000000L, 2000000000L));
  }
}

bool TIxaDC::TextOut(int32_t x, int32_t y, const char16_t* text, int32_t count) {
  if (count < 0 || count > kMaxTextUnits || (count > 0 && !text)) return false;
  const bool updateCp = (S.TextAlign & TA_UPDATECP) != 0;
  // Notification comes before the empty-text return, so calls with count 0 are reported too. It
  // carries the caller's x and y even when drawing starts at the current position.
  Notify({.Kind = TIxaDCCall::ckTextOut, .Values = {x, y}, .Text = text, .Count = size_t(count)});
  if (count == 0) return true;
  const double px = updateCp ? S.CurrentPos.X : x, py = updateCp ? S.CurrentPos.Y : y;
  DrawTextRun(std::u16string_view(text, count), px, py, nullptr, S.BkMode == OPAQUE, CopyMode());
  return true;
}

bool TIxaDC::ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect, const char16_t* text, uint32_t count,
                        const int32_t* dx) {
  if (count > kMaxTextUnits || (count > 0 && !text)) return false;
  const bool updateCp = (S.TextAlign & TA_UPDATECP) != 0;
  Notify({.Kind = TIxaDCCall::ckExtTextOut,
          .Values = {x, y, options},
          .Text = text,
          .Dx = dx,
          .Count = count,
          .Rect = rect});
  // This is a local copy, so narrowing its clip below affects this call alone.
  TDrawMode mode = CopyMode();
  if (rect && (options & (ETO_OPAQUE | ETO_CLIPPED))) {
    const TAffine m = Matrix();
    double l = rect->Left, t = rect->Top, r = rect->Right, b = rect->Bottom;
    m.Apply(l, t);
    m.Apply(r, b);
    // The logical rectangle is tested as well as the mapped one. A mirrored mapping reorders the
    // edges through min and max, which would otherwise make a reversed rectangle look valid.
    const bool empty = !(std::min(l, r) < std::max(l, r) && std::min(t, b) < std::max(t, b)) ||
                       rect->Right <= rect->Left || rect->Bottom <= rect->Top;
    const bool sane =
        std::abs(l) <= kMaxCoord && std::abs(r) <= kMaxCoord && std::abs(t) <= kMaxCoord && std::abs(b) <= kMaxCoord;
    // Fill and clip share this rounded box, so the background and the clipped text end on the same
    // pixel edges.
    const TDeviceRect box{
        static_cast<int32_t>(std::lround(std::min(l, r))), static_cast<int32_t>(std::lround(std::min(t, b))),
        static_cast<int32_t>(std::lround(std::max(l, r))), static_cast<int32_t>(std::lround(std::max(t, b)))};
    if ((options & ETO_OPAQUE) && !empty && sane) {
      TFillSpec fill;
      fill.Color = S.BkColor;
      TPath path;
      path.MoveTo(box.Left, box.Top);
      path.LineTo(box.Right, box.Top);
      path.LineTo(box.Right, box.Bottom);
      path.LineTo(box.Left, box.Bottom);
      path.Close();
      DeviceFill(path, fill, mode);
    }
    if (options & ETO_CLIPPED) {
      if (empty || !sane) return true;  // everything is clipped away
      if (!mode.Clipped) {
        mode.Clipped = true;
        mode.Clip = {box};
      } else {
        // The existing clip is intersected with the box piece by piece: a piece from 0 to 100 and
        // a box from 50 to 150 leave 50 to 100. Pieces that miss the box are dropped, and Clipped
        // stays set even if none remain.
        std::vector<TDeviceRect> out;
        for (const auto& c : mode.Clip) {
          TDeviceRect i{std::max(c.Left, box.Left), std::max(c.Top, box.Top), std::min(c.Right, box.Right),
                        std::min(c.Bottom, box.Bottom)};
          if (!i.Empty()) out.push_back(i);
        }
        mode.Clip = std::move(out);
      }
    }
  }
  // A call without text has already filled its rectangle here, so it works as a plain rectangle
  // fill.
  if (count == 0) return true;
  const double px = updateCp ? S.CurrentPos.X : x, py = updateCp ? S.CurrentPos.Y : y;
  // An opaque rectangle replaces the text's own background cell, so the cell is not painted as
  // well.
  const bool opaqueCell = S.BkMode == OPAQUE && !(rect && (options & ETO_OPAQUE));
  DrawTextRun(std::u16string_view(text, count), px, py, dx, opaqueCell, mode);
  return true;
}

bool TIxaDC::TextExtent(const char16_t* text, int32_t count, TSize* size) {
  if (!size || count < 0 || count > kMaxTextUnits || (count > 0 && !text)) return false;
  TIxaRealisedFont& font = Font();
  // Empty text measures 0 wide but still reports the font's full height.
  const double w = count > 0 ? font.Width(std::u16string_view(text, count)) : 0.0;
  *size = TSize{static_cast<int32_t>(std::lround(w)), font.Metrics().tmHeight};
  return true;
}

bool TIxaDC::TextMetrics(TEXTMETRICW* tm) {
  if (!tm) return false;
  *tm = Font().Metrics();
  return true;
}

bool TIxaDC::TextExtentEx(const char16_t* text, int32_t count, int32_t* widths) {
  if (count < 0 || count > kMaxTextUnits || (count > 0 && (!text || !widths))) return false;
  if (count == 0) return true;
  const std::vector<double> advances = Font().Advances(std::u16string_view(text, count));
  // Rounding the running sum, not each width, keeps the total exact.
  double sum = 0;
  // Three advances of 5.4 give running sums 5.4, 10.8 and 16.2, hence edges 5, 11 and 16 and
  // widths 5, 6 and 5. They add up to 16, where rounding each one alone would give 15.
  int64_t previous = 0;
  for (int32_t i = 0; i < count; ++i) {
    sum += advances[i];
    const int64_t edge = std::llround(sum);
    widths[i] = static_cast<int32_t>(edge - previous);
    previous = edge;
  }
  return true;
}

}  // namespace ixa
