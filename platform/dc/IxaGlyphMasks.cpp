/*
 * Draws a run of text on an image surface from cached glyph coverage. DrawGlyphMasks splits each
 * glyph's pixel position into a whole pixel and a phase, fetches the coverage for that font,
 * scale, antialiasing and phase from one process-wide cache, and adds it into a single A8 mask for
 * the line. Cairo then paints the source through that mask once. The line refers to cached masks
 * by pointer while it is put together, so the cache is emptied only after the painting.
 */
#include "platform/dc/IxaGlyphMasks.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/base/IxaCairoHandles.h"
#include "platform/text/IxaGlyphRun.h"

namespace ixa {

namespace {

constexpr int kPhases = 8;  // positions a pixel, across and down
// A glyph larger than this is filled as an outline; so is a line whose
// mask would be larger than kMaxLinePixels.
constexpr int kMaxGlyphSide = 512;
constexpr int64_t kMaxLinePixels = int64_t(1) << 22;

struct TMask {
  int Left = 0, Top = 0;  // of the coverage, relative to the glyph's whole-pixel origin
  int Width = 0, Height = 0;
  std::vector<uint8_t> Coverage;  // Width x Height, a byte a pixel
  bool TooLarge = false;          // ink beyond the font's own box: filled as an outline
};

// Scales are compared exactly, so each zoom level gets its own masks. DrawGlyphMasks admits only
// scales above zero, which keeps NaN out of the ordering.
struct TFontKey {
  cairo_scaled_font_t* Font;
  double ScaleX, ScaleY;
  cairo_antialias_t Antialias;
  bool operator<(const TFontKey& o) const {
    return std::tie(Font, ScaleX, ScaleY, Antialias) < std::tie(o.Font, o.ScaleX, o.ScaleY, o.Antialias);
  }
};

struct TFontMasks {
  cairo_scaled_font_t* Font = nullptr;  // referenced, so that its address names no other font meanwhile
  std::unordered_map<uint64_t, TMask> Glyphs;
  TFontMasks() = default;
  // A copy would drop the same font reference twice, so entries are built in place in the map.
  TFontMasks(const TFontMasks&) = delete;
  TFontMasks& operator=(const TFontMasks&) = delete;
  ~TFontMasks() {
    if (Font) cairo_scaled_font_destroy(Font);
  }
};

class TGlyphMaskCache {
 public:
  // The reference stays valid while further glyphs are added, since neither map moves its
  // elements; only Trim ends it.
  const TMask& Mask(const TFontKey& key, unsigned long glyph, int phaseX, int phaseY) {
    auto found = FFonts.find(key);
    if (found == FFonts.end()) {
      found = FFonts.try_emplace(key).first;
      found->second.Font = cairo_scaled_font_reference(key.Font);
    }
    // Phases run from 0 to 7 and take four bits each: glyph 65 at phases 2 and 4 gives 65 * 256 +
    // 36 = 16676.
    const uint64_t id = (uint64_t(glyph) << 8) | uint64_t(phaseX << 4 | phaseY);
    auto& glyphs = found->second.Glyphs;
    if (auto it = glyphs.find(id); it != glyphs.end()) return it->second;
    TMask mask = Render(key, glyph, phaseX, phaseY);
    // Counted before the move below empties the mask. Adding sizeof(TMask) makes blank glyphs
    // count too.
    FBytes += mask.Coverage.size() + sizeof(TMask);
    return glyphs.emplace(id, std::move(mask)).first->second;
  }
  size_t Bytes() const { return FBytes; }
  // Called between lines, never while a line holds masks.
  void Trim() {
    if (FBytes <= kMaxGlyphMaskBytes) return;
    FFonts.clear();
    FBytes = 0;
  }

 private:
  static TMask Render(const TFontKey& key, unsigned long glyph, int phaseX, int phaseY) {
    TMask mask;
    cairo_glyph_t g{glyph, 0, 0};
    cairo_text_extents_t ext;
    cairo_scaled_font_glyph_extents(key.Font, &g, 1, &ext);
    // Written as negations so that NaN extents also end here. The empty mask is cached like any
    // other.
    if (!(ext.width > 0) || !(ext.height > 0)) return mask;  // a space
    const double far = 4.0 * kMaxGlyphSide;
    // Bounds the numbers before they are cast to int and used to size a buffer; NaN fails these
    // tests as well.
    if (!(ext.width * key.ScaleX <= far) || !(ext.height * key.ScaleY <= far) ||
        !(std::abs(ext.x_bearing * key.ScaleX) <= far) || !(std::abs(ext.y_bearing * key.ScaleY) <= far)) {
      mask.TooLarge = true;
      return mask;
    }
    const double ox = double(phaseX) / kPhases, oy = double(phaseY) / kPhases;
    // A pixel's margin around the ink box: antialiasing reaches beyond it.
    mask.Left = static_cast<int>(std::floor(ext.x_bearing * key.ScaleX + ox)) - 1;
    mask.Top = static_cast<int>(std::floor(ext.y_bearing * key.ScaleY + oy)) - 1;
    // With a bearing of 0.5, a width of 6.2, scale 1 and phase 2, Left is floor(0.75) - 1 = -1 and
    // Width is ceil(6.95) + 1 + 1 = 9.
    mask.Width = static_cast<int>(std::ceil((ext.x_bearing + ext.width) * key.ScaleX + ox)) + 1 - mask.Left;
    mask.Height = static_cast<int>(std::ceil((ext.y_bearing + ext.height) * key.ScaleY + oy)) + 1 - mask.Top;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, mask.Width);
    std::vector<uint8_t> pixels(size_t(stride) * mask.Height, 0);
    {
      const TOwned<cairo_surface_t> surface(
          cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_A8, mask.Width, mask.Height, stride));
      const TOwned<cairo_t> cr(cairo_create(surface.get()));
      cairo_set_antialias(cr.get(), key.Antialias);
      // Set before the scale, so the shift is in pixels: it puts the mask's corner at 0, 0 and
      // keeps the phase.
      cairo_translate(cr.get(), ox - mask.Left, oy - mask.Top);
      cairo_scale(cr.get(), key.ScaleX, key.ScaleY);
      cairo_set_scaled_font(cr.get(), key.Font);
      cairo_glyph_path(cr.get(), &g, 1);
      cairo_set_fill_rule(cr.get(), CAIRO_FILL_RULE_WINDING);
      cairo_fill(cr.get());
      cairo_surface_flush(surface.get());
    }
    mask.Coverage.resize(size_t(mask.Width) * mask.Height);
    // Cairo pads its rows to the stride; Coverage is packed, so the rows are copied one at a time.
    for (int y = 0; y < mask.Height; ++y)
      std::memcpy(&mask.Coverage[size_t(y) * mask.Width], &pixels[size_t(y) * stride], size_t(mask.Width));
    return mask;
  }

  std::map<TFontKey, TFontMasks> FFonts;
  size_t FBytes = 0;
};

TGlyphMaskCache& Cache() {
  static TGlyphMaskCache cache;
  return cache;
}

// A whole pixel and the phase within it.
void Split(double v, int& whole, int& phase) {
  // floor, not truncation, keeps the phase positive left of zero: -0.3 becomes pixel -1, phase 6.
  const double f = std::floor(v);
  phase = static_cast<int>(std::lround((v - f) * kPhases));
  whole = static_cast<int>(f);
  // Rounding can reach the next pixel: 4.97 gives phase 8, which becomes pixel 5, phase 0.
  if (phase == kPhases) phase = 0, ++whole;
}

}  // namespace

bool DrawGlyphMasks(cairo_t* cr, const TIxaGlyphRun& run) {
  // Inside a pushed group this is the group's surface, the one the drawing really lands on.
  cairo_surface_t* target = cairo_get_group_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
  cairo_surface_get_device_scale(target, &scaleX, &scaleY);
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  cairo_matrix_t m;  // glyph space -> the surface's pixels, but for a whole-pixel offset
  cairo_get_matrix(cr, &m);
  // The cached phases hold only if user space maps to pixels by a positive scale and a shift, and
  // if the device offset adds no fraction of its own.
  if (scaleX != 1 || scaleY != 1 || offsetX != std::floor(offsetX) || offsetY != std::floor(offsetY) || m.xy != 0 ||
      m.yx != 0 || !(m.xx > 0) || !(m.yy > 0) || !std::isfinite(m.x0) || !std::isfinite(m.y0) || std::abs(m.x0) > 1e7 ||
      std::abs(m.y0) > 1e7)
    return false;
  cairo_font_extents_t font;
  cairo_scaled_font_extents(run.Font, &font);
  if (!(font.max_x_advance * m.xx <= kMaxGlyphSide) || !((font.ascent + font.descent) * m.yy <= kMaxGlyphSide))
    return false;

  TGlyphMaskCache& cache = Cache();
  const TFontKey key{run.Font, m.xx, m.yy, cairo_get_antialias(cr)};
  struct TPlaced {
    const TMask* Mask;
    int X, Y;
  };
  std::vector<TPlaced> placed;
  placed.reserve(run.Glyphs.size());
  int left = 0, top = 0, right = 0, bottom = 0;
  for (const cairo_glyph_t& g : run.Glyphs) {
    int x, y, phaseX, phaseY;
    Split(m.xx * g.x + m.x0, x, phaseX);
    Split(m.yy * g.y + m.y0, y, phaseY);
    const TMask& mask = cache.Mask(key, g.index, phaseX, phaseY);
    // Nothing has been painted yet, so the caller can still fill the whole run as outlines without
    // drawing a glyph twice.
    if (mask.TooLarge) return false;
    if (mask.Coverage.empty()) continue;
    const int l = x + mask.Left, t = y + mask.Top, r = l + mask.Width, b = t + mask.Height;
    if (placed.empty())
      left = l, top = t, right = r, bottom = b;
    else
      left = std::min(left, l), top = std::min(top, t), right = std::max(right, r), bottom = std::max(bottom, b);
    placed.push_back({&mask, l, t});
  }
  // A run of blanks counts as drawn; there is no box to make a mask from.
  if (placed.empty()) return true;
  const int width = right - left, height = bottom - top;
  if (int64_t(width) * height > kMaxLinePixels) return false;

  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
  std::vector<uint8_t> line(size_t(stride) * height, 0);
  for (const TPlaced& p : placed) {
    for (int y = 0; y < p.Mask->Height; ++y) {
      uint8_t* dst = &line[size_t(p.Y - top + y) * stride + (p.X - left)];
      const uint8_t* src = &p.Mask->Coverage[size_t(y) * p.Mask->Width];
      // Neighbouring glyphs may share edge pixels, so coverage adds up and stops at full: 200 +
      // 100 gives 255 instead of wrapping to 44.
      for (int x = 0; x < p.Mask->Width; ++x) dst[x] = static_cast<uint8_t>(std::min(255, dst[x] + src[x]));
    }
  }
  const TOwned<cairo_surface_t> mask(
      cairo_image_surface_create_for_data(line.data(), CAIRO_FORMAT_A8, width, height, stride));
  cairo_save(cr);
  // left and top are already pixels. The source keeps the user space it was set in, so resetting
  // the matrix does not move it.
  cairo_identity_matrix(cr);
  cairo_mask_surface(cr, mask.get(), left, top);
  cairo_restore(cr);
  // Must stay after the last use of placed, whose pointers lead into the cache.
  cache.Trim();
  return true;
}

size_t GlyphMaskBytes() { return Cache().Bytes(); }

}  // namespace ixa
