// The text surface: every line of text a page draws, read back character by
// character from the glyphs or the layout that would have been drawn, so
// that the boxes are where the printed characters stand.
#include <cairo.h>
#include <glib.h>
#include <pango/pango.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/dc/IxaDC.h"
#include "platform/surfaces/IxaSurfaceContext.h"
#include "platform/text/IxaGlyphRun.h"
#include "platform/text/IxaPangoHandles.h"

namespace ixa {
namespace {

// A page that draws more characters than this is not read further: its
// text would not be read by anyone either, and memory stays bounded.
constexpr size_t kMaxCharsPerPage = 4u << 20;

class TTextDevice : public TIxaDCBackend {
 public:
  void Fill(const TPath&, const TFillSpec&, const TDrawMode&) override {}
  void Stroke(const TPath&, const TStrokeSpec&, const TDrawMode&) override {}
  void DrawImage(const TImageSpec&, const TDrawMode&) override {}
  // Text clipped away is still text of the page.
  bool WantsInvisibleText() const override { return true; }
  void DrawText(const TTextSpec& text, const TDrawMode&) override {
    if (FCount >= kMaxCharsPerPage) return;
    // Read straight into the page's list: a page is thousands of lines.
    if (Spare().empty()) {
      Drawn.emplace_back();
    } else {
      SpareChars() -= Spare().back().capacity();
      Drawn.push_back(std::move(Spare().back()));
      Spare().pop_back();
    }
    FLine = &Drawn.back();
    if (text.Glyphs != nullptr)
      ReadGlyphs(*text.Glyphs, text.Placement);
    else if (text.Layout != nullptr)
      ReadLayout(text.Layout, text.Placement);
    FCount += FLine->size();
    if (FLine->empty()) Drawn.pop_back();
  }
  void Clear() {
    KeepSpare();
    FCount = 0;
  }
  TTextDevice() = default;
  TTextDevice(const TTextDevice&) = delete;
  TTextDevice& operator=(const TTextDevice&) = delete;
  ~TTextDevice() { KeepSpare(); }
  std::vector<std::vector<TIxaDrawnChar>> Drawn;

 private:
  // The lines of pages read before, emptied, for the next page's lines:
  // text is read a page after another (a search reads thousands), and
  // each page would otherwise ask for its lines' memory anew.
  static std::vector<std::vector<TIxaDrawnChar>>& Spare() {
    thread_local std::vector<std::vector<TIxaDrawnChar>> spare;
    return spare;
  }
  // The characters the spare lines have room for, all together.
  static size_t& SpareChars() {
    thread_local size_t chars = 0;
    return chars;
  }
  // Bounded in lines and in memory as a whole (about 7 MB), so that a page
  // of many or long lines does not keep its memory for good.
  static constexpr size_t kSpareLines = 4096;
  static constexpr size_t kSpareCharsInAll = 256u << 10;
  void KeepSpare() {
    std::vector<std::vector<TIxaDrawnChar>>& spare = Spare();
    for (std::vector<TIxaDrawnChar>& line : Drawn) {
      if (spare.size() >= kSpareLines || SpareChars() + line.capacity() > kSpareCharsInAll) continue;
      line.clear();
      SpareChars() += line.capacity();
      spare.push_back(std::move(line));
    }
    Drawn.clear();
  }

  // The character at the layout-space cell left..right, top..bottom, with
  // its baseline at y.
  void Add(gunichar c, double left, double right, double top, double bottom, double baseline, const TAffine& m) {
    TIxaDrawnChar& ch = FLine->emplace_back();
    ch.Char = c;
    if (m.AxisAligned()) {
      // Text across the page, the common case: two corners say it all.
      const double x0 = m.xx * left + m.x0, x1 = m.xx * right + m.x0;
      const double y0 = m.yy * top + m.y0, y1 = m.yy * bottom + m.y0;
      ch.Left = static_cast<float>(std::min(x0, x1));
      ch.Right = static_cast<float>(std::max(x0, x1));
      ch.Top = static_cast<float>(std::min(y0, y1));
      ch.Bottom = static_cast<float>(std::max(y0, y1));
      ch.BaselineX = static_cast<float>(x0);
      ch.BaselineY = static_cast<float>(m.yy * baseline + m.y0);
      return;
    }
    double xs[4] = {left, right, right, left};
    double ys[4] = {top, top, bottom, bottom};
    for (int i = 0; i < 4; ++i) m.Apply(xs[i], ys[i]);
    ch.Left = static_cast<float>(*std::min_element(xs, xs + 4));
    ch.Right = static_cast<float>(*std::max_element(xs, xs + 4));
    ch.Top = static_cast<float>(*std::min_element(ys, ys + 4));
    ch.Bottom = static_cast<float>(*std::max_element(ys, ys + 4));
    double bx = left, by = baseline;
    m.Apply(bx, by);
    ch.BaselineX = static_cast<float>(bx);
    ch.BaselineY = static_cast<float>(by);
  }

  // The characters of a cluster share its advance in equal parts.
  void AddCluster(const char* bytes, int count, double left, double right, double top, double bottom, double baseline,
                  const TAffine& m) {
    // Most clusters are one ASCII character: no UTF-8 to walk.
    if (count == 1 && static_cast<unsigned char>(bytes[0]) < 0x80) {
      Add(static_cast<unsigned char>(bytes[0]), left, right, top, bottom, baseline, m);
      return;
    }
    const long n = g_utf8_strlen(bytes, count);
    if (n <= 0) return;
    const double step = (right - left) / static_cast<double>(n);
    const char* p = bytes;
    for (long i = 0; i < n; ++i, p = g_utf8_next_char(p))
      Add(g_utf8_get_char(p), left + step * i, left + step * (i + 1), top, bottom, baseline, m);
  }

  void ReadGlyphs(const TIxaGlyphRun& run, const TAffine& m) {
    if (run.Glyphs.empty() || run.Font == nullptr) return;
    cairo_font_extents_t font;
    cairo_scaled_font_extents(run.Font, &font);
    const double top = run.Baseline - font.ascent;
    const double bottom = run.Baseline + font.descent;
    // Where each glyph ends: the next one's start, the last one's advance.
    auto glyphEnd = [&](size_t g) {
      if (g + 1 < run.Glyphs.size()) return run.Glyphs[g + 1].x;
      cairo_text_extents_t extents;
      cairo_scaled_font_glyph_extents(run.Font, &run.Glyphs[g], 1, &extents);
      return run.Glyphs[g].x + extents.x_advance;
    };
    // A character per byte at most: the line grows in one allocation.
    FLine->reserve(run.Utf8.size());
    size_t glyph = 0;
    size_t byte = 0;
    for (const cairo_text_cluster_t& cluster : run.Clusters) {
      if (cluster.num_glyphs < 1 || glyph + static_cast<size_t>(cluster.num_glyphs) > run.Glyphs.size() ||
          byte + static_cast<size_t>(cluster.num_bytes) > run.Utf8.size())
        return;
      const double left = run.Glyphs[glyph].x;
      glyph += static_cast<size_t>(cluster.num_glyphs);
      AddCluster(run.Utf8.data() + byte, cluster.num_bytes, left, glyphEnd(glyph - 1), top, bottom, run.Baseline, m);
      byte += static_cast<size_t>(cluster.num_bytes);
    }
  }

  void ReadLayout(PangoLayout* layout, const TAffine& m) {
    const char* chars = pango_layout_get_text(layout);
    const int length = static_cast<int>(strlen(chars));
    const TOwned<PangoLayoutIter> iter(pango_layout_get_iter(layout));
    do {
      const int index = pango_layout_iter_get_index(iter.get());
      if (index < 0 || index >= length) continue;
      PangoRectangle cell;
      pango_layout_iter_get_char_extents(iter.get(), &cell);
      PangoRectangle line;
      pango_layout_iter_get_line_extents(iter.get(), nullptr, &line);
      const double baseline = pango_units_to_double(pango_layout_iter_get_baseline(iter.get()));
      const double left = pango_units_to_double(std::min(cell.x, cell.x + cell.width));
      const double right = pango_units_to_double(std::max(cell.x, cell.x + cell.width));
      Add(g_utf8_get_char(chars + index), left, right, pango_units_to_double(line.y),
          pango_units_to_double(line.y + line.height), baseline, m);
    } while (pango_layout_iter_next_char(iter.get()));
  }

  std::vector<TIxaDrawnChar>* FLine = nullptr;  // the line being read, in Drawn
  size_t FCount = 0;
};

class TTextSurface : public TIxaDeviceSurface<TIxaTextSurface, TTextDevice> {
 public:
  using TIxaDeviceSurface::TIxaDeviceSurface;
  void StartPage(const TDevicePage& devicePage) override {
    TIxaDeviceSurface::StartPage(devicePage);
    FDevice.Clear();
  }
  const std::vector<std::vector<TIxaDrawnChar>>& Drawn() const override { return FDevice.Drawn; }
};

}  // namespace

std::unique_ptr<TIxaTextSurface> CreateTextSurface(const TDevicePage& page) {
  return std::make_unique<TTextSurface>(page);
}

}  // namespace ixa
