// What a face's layout tables may do to its glyphs. Internal to the platform
// layer.
//
// Text is shaped with kerning and ligatures off. A glyph that none of the
// face's remaining lookups can substitute or move keeps, in any string of the
// characters asked about, the glyph and advance it has alone; the font engine
// lays out strings made only of such glyphs without shaping them.
#pragma once

typedef struct hb_face_t hb_face_t;
typedef struct hb_set_t hb_set_t;

namespace ixa {

// Adds to glyphs every glyph some lookup of face may substitute or position
// when text made only of characters (code points) is shaped with kerning and
// ligatures off. A contextual rule counts only where its context can be made
// of those characters. False if the face is shaped by other rules altogether
// (AAT or Graphite tables), whose effect this cannot tell: then no glyph of
// it is safe.
bool GlyphsShapingMayChange(hb_face_t* face, const hb_set_t* characters, hb_set_t* glyphs);

}  // namespace ixa
