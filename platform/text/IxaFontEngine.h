// Fonts realised through Pango (fontconfig, FreeType and HarfBuzz beneath).
// Internal to the platform layer.
//
// Text is laid out in logical units with hinting switched off (no hinted
// metrics, no rounded glyph positions) and without kerning or ligatures, as
// the classic device-context text calls do: a string is as wide as the sum of
// its characters, and a line measured is exactly the line drawn at any scale.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/IxaGdiTypes.h"
#include "platform/text/IxaPangoHandles.h"

typedef struct _PangoLayout PangoLayout;

namespace ixa {

class TIxaSimpleGlyphs;
struct TIxaGlyphRun;

class TIxaRealisedFont {
 public:
  TIxaRealisedFont(const LOGFONTW& lf, double em);
  ~TIxaRealisedFont();
  TIxaRealisedFont(const TIxaRealisedFont&) = delete;
  TIxaRealisedFont& operator=(const TIxaRealisedFont&) = delete;

  // Strings a font shapes are kept, the most recently used this many, each
  // with its own layout: a report repeats its labels and headings on every
  // page, and shaping them again was most of the cost of a text page.
  static constexpr size_t kShapedStrings = 64;

  // The font's layout holding text. It stays valid until kShapedStrings
  // other strings have been asked for.
  PangoLayout* Layout(std::u16string_view text);
  // The glyphs of text when every character of it is drawn as it is alone
  // (IxaSimpleGlyphs.h), placed as Layout(text) would place them, or with
  // dx by those advances; null when text needs shaping. Valid until the
  // next call.
  const TIxaGlyphRun* Glyphs(std::u16string_view text, const int32_t* dx);
  // Advance width of text, logical units.
  double Width(std::u16string_view text);
  // The advance of each UTF-16 code unit of text (the second unit of a
  // surrogate pair and the later units of a cluster get 0); they add up to
  // Width(text).
  std::vector<double> Advances(std::u16string_view text);
  // Distance from the layout's top to its baseline, logical units.
  double LayoutBaseline(PangoLayout* layout) const;

  double Ascent() const { return FAscent; }
  double Descent() const { return FDescent; }
  const TEXTMETRICW& Metrics() const { return FMetrics; }
  // The family the face name was resolved to.
  const std::string& Family() const { return FFamily; }
  // How many strings are kept shaped (at most kShapedStrings).
  size_t ShapedCount() const { return FShaped.size(); }

 private:
  struct TShaped {
    std::u16string Text;
    std::vector<int> ByteOfUnit;  // UTF-8 offset of each UTF-16 unit of Text
    TGObjectRef<PangoLayout> Layout;
  };
  // The shaped string for text, now the most recently used.
  TShaped& Shape(std::u16string_view text);
  double FAscent = 0;
  double FDescent = 0;
  TEXTMETRICW FMetrics;
  std::string FFamily;
  TOwned<PangoFontDescription> FDesc;
  TOwned<PangoAttrList> FAttrs;
  std::unique_ptr<TIxaSimpleGlyphs> FSimple;  // null for underlined or struck-out fonts
  std::list<TShaped> FShaped;                 // the most recently used first
  std::unordered_map<std::u16string, std::list<TShaped>::iterator> FShapedByText;
};

// The Pango family for a Windows face name (Arial -> Liberation Sans, ...).
std::string ResolveFontFamily(std::u16string_view face, uint8_t pitchAndFamily);

// The realised font for lf. Height: negative = em height, positive = cell
// height (ascent + descent), 0 = defaultHeight (an em height); all logical
// units. Realised fonts are shared and cached, so fonts made afresh for every
// page reuse their layouts.
std::shared_ptr<TIxaRealisedFont> RealiseFont(const LOGFONTW& lf, int32_t defaultHeight);

// UTF-16 to UTF-8; byteOfUnit (if given) receives the UTF-8 offset of every
// UTF-16 unit and, at the end, the total length. Lone surrogates and
// noncharacters become U+FFFD.
std::string Utf16ToUtf8WithOffsets(std::u16string_view text, std::vector<int>* byteOfUnit);

}  // namespace ixa
