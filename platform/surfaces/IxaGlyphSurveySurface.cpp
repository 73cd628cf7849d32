// The glyph survey: text laid out by Pango as for drawing, its runs read
// back to see which font each character landed in.
#include <glib.h>
#include <pango/pango.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dc/IxaDC.h"
#include "platform/surfaces/IxaSurfaceContext.h"
#include "platform/text/IxaPangoHandles.h"

namespace ixa {
namespace {

// Entries beyond this are dropped; a report that lacks this many glyphs
// has said enough.
constexpr size_t kMaxGaps = 1000;
// Counted in UTF-8 bytes, as it is compared with size(). The test comes before the append, so a
// string of 4095 bytes can still take a four-byte character and end at 4099.
constexpr size_t kMaxCharacters = 4096;

// A null font and a description without a family both give an empty string, which DrawText then
// compares like any other name.
std::string FamilyOf(PangoFont* font) {
  if (!font) return {};
  const TOwned<PangoFontDescription> desc(pango_font_describe(font));
  const char* family = desc ? pango_font_description_get_family(desc.get()) : nullptr;
  return family ? family : "";
}

void AppendUtf8(std::string& out, gunichar c) {
  char buf[8];
  out.append(buf, static_cast<size_t>(g_unichar_to_utf8(c, buf)));
}

class TGlyphSurveyDevice : public TIxaDCBackend {
 public:
  void Fill(const TPath&, const TFillSpec&, const TDrawMode&) override {}
  void Stroke(const TPath&, const TStrokeSpec&, const TDrawMode&) override {}
  void DrawImage(const TImageSpec&, const TDrawMode&) override {}
  // Text clipped away still asks its fonts for its characters.
  bool WantsInvisibleText() const override { return true; }
  // Compares the font of each laid-out run with the one the layout's own description loads, and
  // hands every visible character that font lacks to Note.
  void DrawText(const TTextSpec& text, const TDrawMode&) override {
    PangoLayout* layout = text.Layout;
    if (!layout) return;
    const PangoFontDescription* asked = pango_layout_get_font_description(layout);
    if (!asked) return;
    const char* askedFamily = pango_font_description_get_family(asked);
    const std::string family = askedFamily ? askedFamily : "";
    // May be null when nothing loads; installed is then empty and the pango_font_has_char test is
    // skipped.
    const TGObjectRef<PangoFont> primary(pango_context_load_font(pango_layout_get_context(layout), asked));
    const std::string installed = FamilyOf(primary.get());
    const char* chars = pango_layout_get_text(layout);

    const TOwned<PangoLayoutIter> iter(pango_layout_get_iter(layout));
    do {
      const PangoGlyphItem* run = pango_layout_iter_get_run_readonly(iter.get());
      // A null run marks the end of a line. In a do-while, continue jumps to the condition, so the
      // iterator still moves on.
      if (!run) continue;
      const std::string runFamily = FamilyOf(run->item->analysis.font);
      for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
        const PangoGlyph glyph = run->glyphs->glyphs[i].glyph;
        // Both offsets are in bytes: the item's from the start of the text, the cluster's from the
        // start of the item. Offset 6 and cluster 2 read the character at byte 8. Glyphs of one
        // cluster all give its first character.
        const gunichar c = g_utf8_get_char(chars + run->item->offset + run->glyphs->log_clusters[i]);
        if (glyph & PANGO_GLYPH_UNKNOWN_FLAG) {
          if (!g_unichar_isspace(c) && !g_unichar_iscntrl(c)) Note(family, installed, "", c);
        } else if (runFamily != installed && !g_unichar_isspace(c) &&
                   !(primary && pango_font_has_char(primary.get(), c))) {
          // Another family alone is no gap, as a run can be set in a different font while the
          // primary has the character.
          Note(family, installed, runFamily, c);
        }
      }
    } while (pango_layout_iter_next_run(iter.get()));
  }
  std::vector<TIxaGlyphGap> Gaps;

 private:
  // Keeps one entry per pair of asked and drawing family. At the limit new pairs are dropped, but
  // entries already there go on collecting characters.
  void Note(const std::string& family, const std::string& installed, const std::string& drawnWith, gunichar c) {
    auto it = std::find_if(Gaps.begin(), Gaps.end(),
                           [&](const TIxaGlyphGap& g) { return g.Family == family && g.DrawnWith == drawnWith; });
    if (it == Gaps.end()) {
      if (Gaps.size() >= kMaxGaps) return;
      Gaps.push_back({family, installed, drawnWith, {}});
      it = Gaps.end() - 1;
    }
    std::string one;
    AppendUtf8(one, c);
    // A plain substring search is enough to keep characters unique: in valid UTF-8 one character's
    // bytes never match across the boundary of two others.
    if (it->Characters.size() < kMaxCharacters && it->Characters.find(one) == std::string::npos) it->Characters += one;
  }
};

class TGlyphSurveySurface : public TIxaDeviceSurface<TIxaGlyphSurveySurface, TGlyphSurveyDevice> {
 public:
  using TIxaDeviceSurface::TIxaDeviceSurface;
  std::vector<TIxaGlyphGap> Gaps() const override { return FDevice.Gaps; }
};

}  // namespace

std::unique_ptr<TIxaGlyphSurveySurface> CreateGlyphSurveySurface(const TDevicePage& page) {
  return std::make_unique<TGlyphSurveySurface>(page);
}

}  // namespace ixa
