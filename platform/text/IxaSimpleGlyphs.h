// Strings a font draws glyph by glyph. Internal to the platform layer.
//
// With kerning and ligatures off, a character whose glyph no lookup of the
// font's face can substitute or move (IxaShapingLookups.h) is drawn in any
// string as it is alone: its own glyph of the font itself, with its own
// advance. A string made only of such characters needs no shaping. Each
// character is shaped once, alone, by Pango itself, so the glyphs and
// positions are those a layout of the whole string would have, to the
// Pango unit, and such strings skip layout altogether: most of the cost of a
// page of text.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/text/IxaGlyphRun.h"
#include "platform/text/IxaPangoHandles.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFont PangoFont;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoAttrList PangoAttrList;

namespace ixa {

class TIxaSimpleGlyphs {
 public:
  TIxaSimpleGlyphs(PangoContext* context, const PangoFontDescription* desc, PangoAttrList* attrs);
  ~TIxaSimpleGlyphs();
  TIxaSimpleGlyphs(const TIxaSimpleGlyphs&) = delete;
  TIxaSimpleGlyphs& operator=(const TIxaSimpleGlyphs&) = delete;

  // Whether every unit of text is a character drawn alone; the empty string
  // is not.
  bool Covers(std::u16string_view text);
  // Advance width of a string Covers() accepted, logical units.
  double Width(std::u16string_view text);
  // The advance of each unit of a string Covers() accepted.
  void Advances(std::u16string_view text, std::vector<double>& advances);
  // The glyphs of a string Covers() accepted, in the space of its layout
  // (top left at 0,0): from x = 0 by the font's advances, or with dx, by
  // those advances in logical units. Valid until the next call.
  const TIxaGlyphRun& Run(std::u16string_view text, const int32_t* dx);

 private:
  struct TGlyph {
    enum TState : uint8_t { gsUnknown, gsAlone, gsShaped } State = gsUnknown;
    uint32_t Glyph = 0;
    int32_t Advance = 0;  // Pango units
  };
  // Characters beyond Latin-1 are left to Pango: scripts that need shaping
  // live there, and a table of 256 is built in a moment.
  static constexpr size_t kTableSize = 256;
  TGlyph& Entry(char16_t unit);
  TGlyph Measure(char16_t unit);

  TGObjectRef<PangoLayout> FLayout;  // lays out one character at a time
  TGObjectRef<PangoFont> FFont;
  cairo_scaled_font_t* FScaledFont = nullptr;  // FFont's
  TOwned<hb_set_t> FChangeable;                // glyphs the face's lookups may change; null: every glyph
  int FBaseline = -1;                          // Pango units from the layout's top
  std::array<TGlyph, kTableSize> FTable;
  TIxaGlyphRun FRun;
};

}  // namespace ixa
