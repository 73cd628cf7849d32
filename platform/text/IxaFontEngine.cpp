/*
 * Turns a LOGFONTW into a Pango font that can be measured and drawn, and keeps recent ones for
 * reuse. RealiseFont works out the em size, looks in its cache and on a miss builds a
 * TIxaRealisedFont, which picks a family, loads the metrics and fills in the GDI-style figures.
 * Measuring then takes one of two paths: text that the simple glyphs cover is answered by them,
 * and the rest is shaped into a Pango layout held in a small least-recently-used list. Both paths
 * use the one Pango context of TPangoEngine, so they share its unhinted, unrounded settings.
 */
#include "platform/text/IxaFontEngine.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>

#include "platform/base/IxaCairoHandles.h"
#include "platform/text/IxaPangoHandles.h"
#include "platform/text/IxaSimpleGlyphs.h"
#include "platform/text/IxaTextConversion.h"

namespace ixa {

namespace {

// Fonts realised are looked up far more often than made; keep enough for a
// report's styles and forget the least recently used beyond that.
constexpr size_t kFontCacheSize = 64;
// Text larger than this is no text a report draws; it is drawn at this size.
constexpr double kMaxEm = 20000.0;

// Holds the one font map and context that metrics, layouts and simple glyphs are made with,
// created at the first call of Instance.
class TPangoEngine {
 public:
  static TPangoEngine& Instance() {
    static TPangoEngine engine;
    return engine;
  }
  PangoContext* Context() const { return FContext.get(); }

 private:
  TPangoEngine() : FFontMap(pango_cairo_font_map_new()), FContext(pango_font_map_create_context(FFontMap.get())) {
    const TOwned<cairo_font_options_t> options(cairo_font_options_create());
    // With hinting and rounding off, advances keep their fractions and grow evenly with the size;
    // otherwise many small roundings would add up along a line.
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(FContext.get(), options.get());
    pango_context_set_round_glyph_positions(FContext.get(), FALSE);
  }
  // The context is let go before the font map it was made from.
  TGObjectRef<PangoFontMap> FFontMap;
  TGObjectRef<PangoContext> FContext;
};

// Folds ASCII letters alone, whatever the locale, which is enough for the keys of the family
// table: "Arial" becomes "arial", while accented letters stay as they are.
std::u16string Lower(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

struct TFontMetricsRaw {
  double Ascent;
  double Descent;
  double AveWidth;
  double LineGap = 0;  // what the font asks for between lines beyond its ascent and descent
};

TFontMetricsRaw LoadMetrics(PangoFontDescription* desc) {
  // Shares of the em, used when no font can be loaded: at size 10 they give an ascent of 9, a
  // descent of 2 and an average width of 5.
  TFontMetricsRaw raw{0.9, 0.2, 0.5};
  const double size = pango_font_description_get_size(desc) / double(PANGO_SCALE);
  const TGObjectRef<PangoFont> font(pango_context_load_font(TPangoEngine::Instance().Context(), desc));
  if (!font) {
    raw.Ascent *= size;
    raw.Descent *= size;
    raw.AveWidth *= size;
    return raw;
  }
  const TOwned<PangoFontMetrics> metrics(pango_font_get_metrics(font.get(), nullptr));
  PangoFontMetrics* m = metrics.get();
  raw.Ascent = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE);
  raw.Descent = pango_font_metrics_get_descent(m) / double(PANGO_SCALE);
  raw.AveWidth = pango_font_metrics_get_approximate_char_width(m) / double(PANGO_SCALE);
  // A height of 12 with ascent 9 and descent 2 leaves a gap of 1. The floor of 0 covers a font
  // whose height is unknown, which Pango reports as 0.
  raw.LineGap = std::max(0.0, pango_font_metrics_get_height(m) / double(PANGO_SCALE) - raw.Ascent - raw.Descent);
  return raw;
}

std::u16string FaceOf(const LOGFONTW& lf) {
  // The name may fill the whole array with no terminator, so the count stops at LF_FACESIZE too.
  size_t n = 0;
  while (n < LF_FACESIZE && lf.lfFaceName[n] != 0) ++n;
  return std::u16string(lf.lfFaceName, n);
}

TOwned<PangoFontDescription> MakeDescription(const std::string& family, const LOGFONTW& lf, double em) {
  TOwned<PangoFontDescription> owned(pango_font_description_new());
  PangoFontDescription* desc = owned.get();
  pango_font_description_set_family(desc, family.c_str());
  // Both scales put normal at 400 and bold at 700, so the number passes straight through once it
  // is held within 100 to 1000.
  int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp(static_cast<int>(lf.lfWeight), 100, 1000);
  pango_font_description_set_weight(desc, static_cast<PangoWeight>(weight));
  pango_font_description_set_style(desc, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // An absolute size is in device units, so Pango applies no resolution of its own: an em of 12 is
  // stored as 12288.
  pango_font_description_set_absolute_size(desc, em * PANGO_SCALE);
  return owned;
}

}  // namespace

// Gives byteOfUnit one entry for each UTF-16 unit and a last one with the total length, so a
// unit's bytes can be found from its index. Both halves of a surrogate pair get the offset where
// the character starts: "a", a pair and "b" give 0, 1, 1, 5, 6.
std::string Utf16ToUtf8WithOffsets(std::u16string_view text, std::vector<int>* byteOfUnit) {
  std::string out;
  out.reserve(text.size());
  if (byteOfUnit) {
    byteOfUnit->clear();
    byteOfUnit->reserve(text.size() + 1);
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (byteOfUnit) byteOfUnit->push_back(static_cast<int>(out.size()));
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // D83D DE00 works out as 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
      if (byteOfUnit) byteOfUnit->push_back(static_cast<int>(out.size()));
    }
    // A surrogate still in this range has no partner, and UTF-8 has no form for it.
    if ((c >= 0xD800 && c <= 0xDFFF) || IsNoncharacter(c)) {
      // Cairo would refuse the whole document for one of them in its text.
      c = 0xFFFD;
    } else if (c == 0) {
      c = 0x20;  // Pango stops at a NUL; draw a gap as the classic calls do
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  if (byteOfUnit) byteOfUnit->push_back(static_cast<int>(out.size()));
  return out;
}

std::string ResolveFontFamily(std::u16string_view face, uint8_t pitchAndFamily) {
  // Metric-compatible replacements for the families reports name; anything
  // else goes to fontconfig as it is, which falls back on its own.
  static const std::map<std::u16string, std::string> kFamilies = {
      {u"arial", "Liberation Sans"},
      {u"helvetica", "Liberation Sans"},
      {u"arial narrow", "Liberation Sans Narrow"},
      {u"times new roman", "Liberation Serif"},
      {u"times", "Liberation Serif"},
      {u"courier new", "Liberation Mono"},
      {u"courier", "Liberation Mono"},
      {u"ms sans serif", "DejaVu Sans"},
      {u"microsoft sans serif", "DejaVu Sans"},
      {u"ms shell dlg", "DejaVu Sans"},
      {u"ms shell dlg 2", "DejaVu Sans"},
      {u"tahoma", "DejaVu Sans"},
      {u"verdana", "DejaVu Sans"},
      {u"segoe ui", "DejaVu Sans"},
      {u"system", "DejaVu Sans"},
      {u"ms serif", "DejaVu Serif"},
      {u"georgia", "DejaVu Serif"},
      {u"lucida console", "DejaVu Sans Mono"},
      {u"consolas", "DejaVu Sans Mono"},
  };
  const std::u16string key = Lower(face);
  // The table is searched first; a name it lacks is passed on with the case it came in.
  if (auto it = kFamilies.find(key); it != kFamilies.end()) return it->second;
  if (!key.empty()) {
    std::string utf8 = Utf16ToUtf8WithOffsets(face, nullptr);
    // Pango reads commas as a family list; a face name holds one family.
    std::replace(utf8.begin(), utf8.end(), ',', ' ');
    return utf8;
  }
  // Reached for an empty face name alone. The high four bits hold the family and the low two the
  // pitch: 0x31 gives the monospaced font, 0x12 the serif one.
  const uint8_t family = pitchAndFamily & 0xF0;
  if ((pitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN) return "Liberation Mono";
  if (family == FF_ROMAN) return "Liberation Serif";
  return "Liberation Sans";
}

// The order matters: Width, called near the end for the character widths, needs the description,
// the attributes and the simple glyphs in place.
TIxaRealisedFont::TIxaRealisedFont(const LOGFONTW& lf, double em) {
  FFamily = ResolveFontFamily(FaceOf(lf), lf.lfPitchAndFamily);
  FDesc = MakeDescription(FFamily, lf, em);
  const TFontMetricsRaw raw = LoadMetrics(FDesc.get());
  FAscent = raw.Ascent;
  FDescent = raw.Descent;
  FAttrs.reset(pango_attr_list_new());
  PangoAttrList* attrs = FAttrs.get();
  // Without kerning and ligatures a letter's advance does not depend on its neighbours.
  pango_attr_list_insert(attrs, pango_attr_font_features_new("kern 0, liga 0, clig 0"));
  if (lf.lfUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (lf.lfStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
  // An underlined or struck-out font gets no simple glyphs, so its text goes through a layout,
  // whose attributes carry the lines.
  if (!lf.lfUnderline && !lf.lfStrikeOut)
    FSimple = std::make_unique<TIxaSimpleGlyphs>(TPangoEngine::Instance().Context(), FDesc.get(), attrs);

  const auto asc = static_cast<int32_t>(std::lround(FAscent));
  const auto desc = static_cast<int32_t>(std::lround(FDescent));
  FMetrics.tmAscent = asc;
  FMetrics.tmDescent = desc;
  // A sum of rounded parts, so that the three figures agree: 9.5 and 2.5 give 10 + 3 = 13, not 12.
  FMetrics.tmHeight = asc + desc;
  FMetrics.tmInternalLeading = std::max<int32_t>(0, asc + desc - static_cast<int32_t>(std::lround(em)));
  // The font's line gap, as GDI reports it: word processors add it to a
  // line's height at single spacing.
  FMetrics.tmExternalLeading = static_cast<int32_t>(std::lround(raw.LineGap));
  FMetrics.tmAveCharWidth = static_cast<int32_t>(std::lround(Width(u"x")));
  FMetrics.tmMaxCharWidth = static_cast<int32_t>(std::lround(std::max(Width(u"W"), Width(u"M"))));
  FMetrics.tmWeight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
}

TIxaRealisedFont::~TIxaRealisedFont() = default;

// FShaped runs from the most to the least recently used, and FShapedByText points into it. The
// result is borrowed: once enough other strings have been shaped, the same entry and layout are
// given to another text.
TIxaRealisedFont::TShaped& TIxaRealisedFont::Shape(std::u16string_view text) {
  std::u16string key(text);
  if (auto found = FShapedByText.find(key); found != FShapedByText.end()) {
    // Splicing moves the node without copying it, so the iterators kept in FShapedByText stay
    // valid.
    FShaped.splice(FShaped.begin(), FShaped, found->second);
    return FShaped.front();
  }
  if (FShaped.size() >= kShapedStrings) {
    // The least recently used gives up its place and its layout.
    FShapedByText.erase(FShaped.back().Text);
    FShaped.splice(FShaped.begin(), FShaped, std::prev(FShaped.end()));
  } else {
    // Font, attributes and paragraph mode are set once here; a reused layout needs nothing but its
    // new text.
    TGObjectRef<PangoLayout> layout(pango_layout_new(TPangoEngine::Instance().Context()));
    pango_layout_set_font_description(layout.get(), FDesc.get());
    pango_layout_set_attributes(layout.get(), FAttrs.get());
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    FShaped.push_front(TShaped{{}, {}, std::move(layout)});
  }
  TShaped& shaped = FShaped.front();
  const std::string utf8 = Utf16ToUtf8WithOffsets(text, &shaped.ByteOfUnit);
  pango_layout_set_text(shaped.Layout.get(), utf8.data(), static_cast<int>(utf8.size()));
  // Must equal the key in FShapedByText, because eviction finds the map entry through it.
  shaped.Text = key;
  FShapedByText.emplace(std::move(key), FShaped.begin());
  return shaped;
}

PangoLayout* TIxaRealisedFont::Layout(std::u16string_view text) { return Shape(text).Layout.get(); }

// A null result tells the caller to draw the text from Layout instead.
const TIxaGlyphRun* TIxaRealisedFont::Glyphs(std::u16string_view text, const int32_t* dx) {
  if (!FSimple || !FSimple->Covers(text)) return nullptr;
  return &FSimple->Run(text, dx);
}

double TIxaRealisedFont::Width(std::u16string_view text) {
  if (text.empty()) return 0;
  if (FSimple && FSimple->Covers(text)) return FSimple->Width(text);
  PangoRectangle logical;
  // Takes the logical box, not the ink, so that blanks count towards the width.
  pango_layout_get_extents(Shape(text).Layout.get(), nullptr, &logical);
  return logical.width / double(PANGO_SCALE);
}

// Gives one advance per UTF-16 unit. A cluster's whole width goes to the unit it starts at and its
// other units stay 0, so the sum still covers the text.
std::vector<double> TIxaRealisedFont::Advances(std::u16string_view text) {
  std::vector<double> result(text.size(), 0.0);
  if (text.empty()) return result;
  if (FSimple && FSimple->Covers(text)) {
    FSimple->Advances(text, result);
    return result;
  }
  const TShaped& shaped = Shape(text);
  // UTF-8 offset -> the UTF-16 unit that starts there.
  std::map<int, size_t> unitOfByte;
  // emplace keeps the first unit for an offset, so the high half of a surrogate pair gets the
  // width.
  for (size_t u = 0; u < text.size(); ++u) unitOfByte.emplace(shaped.ByteOfUnit[u], u);
  const int totalBytes = shaped.ByteOfUnit.back();
  const TOwned<PangoLayoutIter> iter(pango_layout_get_iter(shaped.Layout.get()));
  PangoLayoutIter* it = iter.get();
  do {
    const int index = pango_layout_iter_get_index(it);
    // The iterator can stand past the last character; continue still runs the loop's condition,
    // which moves it on.
    if (index >= totalBytes) continue;
    PangoRectangle logical;
    pango_layout_iter_get_cluster_extents(it, nullptr, &logical);
    // Steps back from the first unit beyond the index to the one that starts at or before it.
    auto unit = unitOfByte.upper_bound(index);
    if (unit == unitOfByte.begin()) continue;
    --unit;
    result[unit->second] += logical.width / double(PANGO_SCALE);
  } while (pango_layout_iter_next_cluster(it));
  return result;
}

double TIxaRealisedFont::LayoutBaseline(PangoLayout* layout) const {
  return pango_layout_get_baseline(layout) / double(PANGO_SCALE);
}

// A negative height is the em itself, a positive one the cell (ascent plus descent), and 0 asks
// for defaultHeight.
std::shared_ptr<TIxaRealisedFont> RealiseFont(const LOGFONTW& lf, int32_t defaultHeight) {
  struct TEntry {
    std::shared_ptr<TIxaRealisedFont> Font;
    uint64_t LastUse = 0;
  };
  static std::map<std::string, TEntry> cache;
  static std::map<std::string, double> cellToEm;  // family/weight/italic -> em per cell unit
  static uint64_t clock = 0;

  LOGFONTW key = lf;
  // Angle and width play no part in building the font, so text turned different ways shares one
  // entry.
  key.lfEscapement = 0;
  key.lfOrientation = 0;
  key.lfWidth = 0;
  double em;
  if (lf.lfHeight < 0) {
    em = -static_cast<double>(lf.lfHeight);
  } else if (lf.lfHeight > 0) {
    LOGFONTW shapeKey = key;
    shapeKey.lfHeight = 0;
    shapeKey.lfUnderline = shapeKey.lfStrikeOut = 0;
    const std::string shape(reinterpret_cast<const char*>(&shapeKey), sizeof shapeKey);
    auto it = cellToEm.find(shape);
    if (it == cellToEm.end()) {
      const std::string family = ResolveFontFamily(FaceOf(lf), lf.lfPitchAndFamily);
      // Measured at an em of 1000 and kept as a ratio, so one load serves all heights: a cell of
      // 1250 gives 0.8, and a height of 20 an em of 16.
      const TFontMetricsRaw raw = LoadMetrics(MakeDescription(family, lf, 1000.0).get());
      const double cell = raw.Ascent + raw.Descent;
      it = cellToEm.emplace(shape, cell > 0 ? 1000.0 / cell : 1.0).first;
    }
    em = lf.lfHeight * it->second;
  } else {
    em = std::max(1, std::abs(defaultHeight));
  }
  em = std::clamp(em, 0.01, kMaxEm);
  // The em stands for the height in the key, so heights of -16 and 20 in that example lead to one
  // entry.
  key.lfHeight = 0;
  // Keys are compared byte by byte, so face names that differ in case alone get entries of their
  // own.
  std::string id(reinterpret_cast<const char*>(&key), sizeof key);
  id.append(reinterpret_cast<const char*>(&em), sizeof em);

  auto found = cache.find(id);
  if (found != cache.end()) {
    found->second.LastUse = ++clock;
    return found->second.Font;
  }
  if (cache.size() >= kFontCacheSize) {
    auto oldest = std::min_element(cache.begin(), cache.end(),
                                   [](const auto& a, const auto& b) { return a.second.LastUse < b.second.LastUse; });
    // Drops the cache's own reference; a caller still holding the font keeps it alive.
    cache.erase(oldest);
  }
  auto font = std::make_shared<TIxaRealisedFont>(lf, em);
  cache.emplace(id, TEntry{font, ++clock});
  return font;
}

}  // namespace ixa
