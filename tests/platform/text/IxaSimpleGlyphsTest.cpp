// Strings of characters a font draws alone skip the shaper: their glyphs,
// positions and widths must be exactly those of Pango's layout of the whole
// string, and any string where shaping could change something must still be
// shaped.
#include <gtest/gtest.h>
#include <hb.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "platform/text/IxaFontEngine.h"
#include "platform/text/IxaGlyphRun.h"
#include "platform/text/IxaShapingLookups.h"
#include "tests/support/RealisedFonts.h"

namespace ixa {
namespace {

using test::RealisedFont;

std::string Name(const char16_t* face) { return std::string(face, face + std::char_traits<char16_t>::length(face)); }

struct TPangoGlyphs {
  std::vector<uint32_t> Glyphs;
  std::vector<double> X;
  double Baseline = 0;
  double Width = 0;
};

// What Pango's own layout of the whole string holds.
TPangoGlyphs LaidOut(PangoLayout* layout) {
  TPangoGlyphs out;
  out.Baseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  out.Width = logical.width / double(PANGO_SCALE);
  int pen = 0;
  for (GSList* r = pango_layout_get_line_readonly(layout, 0)->runs; r; r = r->next) {
    const auto* run = static_cast<const PangoGlyphItem*>(r->data);
    for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
      const PangoGlyphInfo& g = run->glyphs->glyphs[i];
      out.Glyphs.push_back(g.glyph);
      out.X.push_back((pen + g.geometry.x_offset) / double(PANGO_SCALE));
      pen += g.geometry.width;
    }
  }
  return out;
}

const char16_t* const kFaces[] = {u"Arial", u"Times New Roman", u"Courier New", u"Tahoma", u"Georgia", u"Consolas"};

// The fast path's glyphs, positions and widths against Pango's layout of the
// whole string.
void ExpectPlacedAsPango(TIxaRealisedFont& font, const std::u16string& text, const char* where) {
  SCOPED_TRACE(where);
  const TIxaGlyphRun* run = font.Glyphs(text, nullptr);
  ASSERT_NE(run, nullptr);
  const TPangoGlyphs pango = LaidOut(font.Layout(text));
  ASSERT_EQ(run->Glyphs.size(), pango.Glyphs.size());
  for (size_t i = 0; i < pango.Glyphs.size(); ++i) {
    ASSERT_EQ(run->Glyphs[i].index, pango.Glyphs[i]) << "glyph " << i;
    ASSERT_EQ(run->Glyphs[i].x, pango.X[i]) << "glyph " << i;
    ASSERT_EQ(run->Glyphs[i].y, pango.Baseline) << "glyph " << i;
  }
  ASSERT_EQ(run->Baseline, pango.Baseline);
  ASSERT_EQ(font.Width(text), pango.Width);
  double sum = 0;
  for (const double advance : font.Advances(text)) sum += advance;
  ASSERT_NEAR(sum, pango.Width, 1e-9 * pango.Width);
  ASSERT_EQ(font.LayoutBaseline(font.Layout(text)), run->Baseline);
}

TEST(SimpleGlyphs, EveryPairOfCharactersDrawnAloneIsPlacedAsPangoPlacesIt) {
  for (const char16_t* face : kFaces) {
    for (const int32_t height : {-83, -1000}) {
      SCOPED_TRACE(Name(face) + " at " + std::to_string(height));
      const auto font = RealisedFont(face, height);
      std::u16string alone;
      for (char16_t c = 0x20; c < 0x100; ++c)
        if (font->Glyphs(std::u16string(1, c), nullptr)) alone += c;
      ASSERT_GE(alone.size(), 150u);
      // Every ordered pair once: a glyph changed or moved by its neighbour
      // would show here. A line per first character keeps each within the
      // width Pango can place.
      for (const char16_t a : alone) {
        std::u16string pairs;
        for (const char16_t b : alone) pairs += {a, b};
        ExpectPlacedAsPango(*font, pairs, ("pairs after " + std::to_string(int(a))).c_str());
        if (HasFatalFailure()) return;
      }
    }
  }
}

// DejaVu Sans (Tahoma's stand-in) has i and j lose their dot before a mark
// above; without marks, which Latin-1 has none of, they are drawn as alone.
TEST(SimpleGlyphs, DottedLettersWithoutMarksArePlacedAsPangoPlacesThem) {
  const std::u16string texts[] = {u"Item number 11 of invoice 19", u"ijij jiji iiii jjjj", u"Fix\u00efj M\u00fcller i.",
                                  u"i", u"j"};
  for (const int32_t weight : {FW_NORMAL, FW_BOLD})
    for (const int32_t height : {-83, -133, -1000}) {
      const auto font = RealisedFont(u"Tahoma", height, false, weight);
      for (const std::u16string& text : texts) {
        ExpectPlacedAsPango(*font, text, (std::to_string(weight) + " at " + std::to_string(height)).c_str());
        if (HasFatalFailure()) return;
      }
    }
}

TEST(SimpleGlyphs, TheRunCarriesTheCharactersAndTheGivenAdvances) {
  const auto font = RealisedFont(u"Arial", -200);
  const std::u16string text = u"Gr\u00f6\u00dfe 3";
  const int32_t dx[] = {100, 90, 80, 70, 60, 50, 40};
  const TIxaGlyphRun* run = font->Glyphs(text, dx);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->Utf8,
            "Gr\xc3\xb6\xc3\x9f"
            "e 3");
  ASSERT_EQ(run->Clusters.size(), text.size());
  int bytes = 0;
  for (const cairo_text_cluster_t& c : run->Clusters) {
    EXPECT_EQ(c.num_glyphs, 1);
    bytes += c.num_bytes;
  }
  EXPECT_EQ(bytes, static_cast<int>(run->Utf8.size()));
  const double expected[] = {0, 100, 190, 270, 340, 400, 450};
  for (size_t i = 0; i < text.size(); ++i) EXPECT_EQ(run->Glyphs[i].x, expected[i]) << i;
}

TEST(SimpleGlyphs, StringsShapingCouldChangeAreShaped) {
  struct TCase {
    const char16_t* Face;
    std::u16string Text;
    const char* Why;
  };
  const TCase cases[] = {
      {u"Arial", u"", "nothing to draw"},
      {u"Arial", u"Cafe\u0301", "a combining mark is attached to its base"},
      {u"Arial", u"\u2116 12", "beyond Latin-1"},
      {u"Arial", u"\U0001F600", "a surrogate pair"},
      {u"Arial", u"a\tb", "a control character"},
      {u"Arial", u"Silben\u00adtrennung", "the soft hyphen has rules of its own"},
      {u"Tahoma", u"Fi\u0301x", "the face turns i into a dotless i before a mark above"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    EXPECT_EQ(RealisedFont(c.Face, -120)->Glyphs(c.Text, nullptr), nullptr);
  }
  EXPECT_NE(RealisedFont(u"Tahoma", -120)->Glyphs(u"Fix", nullptr), nullptr) << "no mark follows the i";
  EXPECT_EQ(RealisedFont(u"Arial", -120, true)->Glyphs(u"Underlined", nullptr), nullptr) << "Pango draws the underline";
}

// Mark attachment changes only the marks; a contextual rule changes its
// glyphs only where its context can be drawn from the characters asked about.
TEST(SimpleGlyphs, LookupsCountOnlyWhatTheyCanChange) {
  const TGObjectRef<PangoFontMap> map(pango_cairo_font_map_new());
  const TGObjectRef<PangoContext> context(pango_font_map_create_context(map.get()));
  struct TCase {
    const char* Font;
    gunichar Mark;  // drawn besides Latin-1; 0: none
    gunichar Letter;
    bool Changeable;
    const char* Why;
  };
  const TCase cases[] = {
      {"Liberation Sans", 0, 0x0301, true, "a mark is attached"},
      {"Liberation Sans", 0, 'A', false, "a base a mark is attached to stays"},
      {"DejaVu Sans", 0, 'a', false, "nothing changes a"},
      {"DejaVu Sans", 0, 'i', false, "no mark above in Latin-1"},
      {"DejaVu Sans", 0, 'j', false, "no mark above in Latin-1"},
      {"DejaVu Sans", 0x0301, 'i', true, "the dot goes before an acute"},
      {"DejaVu Sans", 0x0307, 'j', true, "the dot goes before a dot above"},
      {"DejaVu Sans Bold", 0, 'i', false, "no mark above in Latin-1"},
      {"DejaVu Sans Bold", 0x0301, 'i', true, "the dot goes before an acute"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Font) + ": " + c.Why);
    TOwned<PangoFontDescription> desc(pango_font_description_from_string(c.Font));
    const TGObjectRef<PangoFont> font(pango_context_load_font(context.get(), desc.get()));
    ASSERT_TRUE(font);
    hb_font_t* hb = pango_font_get_hb_font(font.get());
    TOwned<hb_set_t> characters(hb_set_create());
    hb_set_add_range(characters.get(), 0x20, 0xFF);
    if (c.Mark) hb_set_add(characters.get(), c.Mark);
    TOwned<hb_set_t> changeable(hb_set_create());
    ASSERT_TRUE(GlyphsShapingMayChange(hb_font_get_face(hb), characters.get(), changeable.get()));
    hb_codepoint_t glyph = 0;
    ASSERT_TRUE(hb_font_get_nominal_glyph(hb, c.Letter, &glyph));
    EXPECT_EQ(hb_set_has(changeable.get(), glyph), c.Changeable);
  }
}

}  // namespace
}  // namespace ixa
