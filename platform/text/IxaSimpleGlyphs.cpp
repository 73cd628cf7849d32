/*
 * Keeps the glyph and advance that Pango gives each Latin-1 character alone, and builds widths and
 * glyph runs of whole strings from that table. The constructor finds out which glyphs shaping may
 * change; Covers() then measures each character the first time it meets it, and accepts a string
 * only if all its characters can stand alone. Width(), Advances() and Run() read the table without
 * measuring or checking the index, so they need a string that Covers() has accepted before.
 */
#include "platform/text/IxaSimpleGlyphs.h"

#include <hb.h>
#include <pango/pangocairo.h>

#include "platform/text/IxaShapingLookups.h"

namespace ixa {

namespace {

// Control characters and the soft hyphen are drawn by rules of their own.
bool Plain(char16_t unit) { return unit >= 0x20 && !(unit >= 0x7F && unit <= 0x9F) && unit != 0xAD; }

}  // namespace

TIxaSimpleGlyphs::TIxaSimpleGlyphs(PangoContext* context, const PangoFontDescription* desc, PangoAttrList* attrs)
    : FLayout(pango_layout_new(context)), FFont(pango_context_load_font(context, desc)) {
  pango_layout_set_font_description(FLayout.get(), desc);
  pango_layout_set_attributes(FLayout.get(), attrs);
  pango_layout_set_single_paragraph_mode(FLayout.get(), TRUE);
  // Each early return leaves FChangeable null, and Covers() then refuses every string.
  if (!FFont || !PANGO_IS_CAIRO_FONT(FFont.get())) return;
  FScaledFont = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(FFont.get()));
  hb_font_t* hbFont = pango_font_get_hb_font(FFont.get());
  if (!FScaledFont || !hbFont) return;
  const TOwned<hb_set_t> characters(hb_set_create());
  // Holds just the characters Measure() can accept, so a contextual rule that needs another one
  // does not count.
  for (char16_t unit = 0; unit < kTableSize; ++unit)
    if (Plain(unit)) hb_set_add(characters.get(), unit);
  FChangeable.reset(hb_set_create());
  if (!GlyphsShapingMayChange(hb_font_get_face(hbFont), characters.get(), FChangeable.get())) FChangeable.reset();
}

TIxaSimpleGlyphs::~TIxaSimpleGlyphs() = default;

TIxaSimpleGlyphs::TGlyph TIxaSimpleGlyphs::Measure(char16_t unit) {
  TGlyph shaped;
  shaped.State = TGlyph::gsShaped;
  if (!FChangeable || !Plain(unit)) return shaped;
  char utf8[2];
  int bytes = 1;
  if (unit < 0x80) {
    utf8[0] = static_cast<char>(unit);
  } else {
    // Two bytes are enough for the whole table: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
    utf8[0] = static_cast<char>(0xC0 | (unit >> 6));
    utf8[1] = static_cast<char>(0x80 | (unit & 0x3F));
    bytes = 2;
  }
  pango_layout_set_text(FLayout.get(), utf8, bytes);
  PangoLayoutLine* line = pango_layout_get_line_readonly(FLayout.get(), 0);
  // A single character must come out as exactly one run to be placed by itself.
  if (!line || !line->runs || line->runs->next) return shaped;
  const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
  // Drawn by a fallback font, or as more than one glyph: shaped as before.
  if (run->item->analysis.font != FFont.get() || run->glyphs->num_glyphs != 1) return shaped;
  const PangoGlyphInfo& info = run->glyphs->glyphs[0];
  if ((info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) || info.glyph == PANGO_GLYPH_EMPTY ||
      info.glyph == PANGO_GLYPH_INVALID_INPUT || info.geometry.x_offset != 0 || info.geometry.y_offset != 0 ||
      hb_set_has(FChangeable.get(), info.glyph))
    return shaped;
  const int baseline = pango_layout_get_baseline(FLayout.get());
  // The first character to get this far sets the baseline for the table. Run() places all glyphs
  // on that one line, so a character with another baseline is left to shaping.
  if (FBaseline < 0) FBaseline = baseline;
  if (baseline != FBaseline) return shaped;
  return TGlyph{TGlyph::gsAlone, info.glyph, info.geometry.width};
}

TIxaSimpleGlyphs::TGlyph& TIxaSimpleGlyphs::Entry(char16_t unit) {
  TGlyph& entry = FTable[unit];
  // Measure() never returns gsUnknown, so a refused character is not laid out again either.
  if (entry.State == TGlyph::gsUnknown) entry = Measure(unit);
  return entry;
}

bool TIxaSimpleGlyphs::Covers(std::u16string_view text) {
  if (text.empty() || !FChangeable) return false;
  // The size test must come first, as Entry() indexes the table unchecked.
  for (const char16_t unit : text)
    if (unit >= kTableSize || Entry(unit).State != TGlyph::gsAlone) return false;
  return true;
}

double TIxaSimpleGlyphs::Width(std::u16string_view text) {
  // Sums whole Pango units and divides once, so no rounding builds up along the string.
  int64_t width = 0;
  for (const char16_t unit : text) width += FTable[unit].Advance;
  return width / double(PANGO_SCALE);
}

void TIxaSimpleGlyphs::Advances(std::u16string_view text, std::vector<double>& advances) {
  advances.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) advances[i] = FTable[text[i]].Advance / double(PANGO_SCALE);
}

const TIxaGlyphRun& TIxaSimpleGlyphs::Run(std::u16string_view text, const int32_t* dx) {
  TIxaGlyphRun& run = FRun;
  run.Font = FScaledFont;
  run.Baseline = FBaseline / double(PANGO_SCALE);
  run.Glyphs.resize(text.size());
  run.Clusters.resize(text.size());
  run.Utf8.clear();
  int64_t pen = 0;  // Pango units, or logical units with dx
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const TGlyph& entry = FTable[unit];
    // The glyph is placed before the pen moves: with dx of 7, 5 and 6 the glyphs stand at 0, 7 and
    // 12, and the last advance places nothing.
    run.Glyphs[i] = cairo_glyph_t{entry.Glyph, dx ? double(pen) : pen / double(PANGO_SCALE), run.Baseline};
    pen += dx ? dx[i] : entry.Advance;
    if (unit < 0x80) {
      run.Utf8 += static_cast<char>(unit);
      // Each cluster ties the bytes just added to Utf8 to one glyph, so the byte counts must add
      // up to the length of Utf8.
      run.Clusters[i] = cairo_text_cluster_t{1, 1};
    } else {
      run.Utf8 += static_cast<char>(0xC0 | (unit >> 6));
      run.Utf8 += static_cast<char>(0x80 | (unit & 0x3F));
      run.Clusters[i] = cairo_text_cluster_t{2, 1};
    }
  }
  return run;
}

}  // namespace ixa
