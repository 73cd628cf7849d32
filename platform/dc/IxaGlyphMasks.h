// Text on pixel surfaces, drawn from glyph coverage rendered once. Internal
// to the platform layer.
//
// Cairo's pixel backends snap every glyph to a whole pixel, which at screen
// resolutions leaves gaps of a pixel more or less between letters; filling
// each glyph's outline where the layout put it is exact but costs most of a
// text page's time. Here each glyph is rendered once for each quarter-pixel
// position it is drawn at, and a line's glyphs are added into one coverage
// mask that is composited in one step: within an eighth of a pixel of the
// outline, at the cost of a copy.
#pragma once

#include <cstddef>

typedef struct _cairo cairo_t;

namespace ixa {

struct TIxaGlyphRun;

// Draws run in cr's user space with cr's source, operator and clip. False,
// having drawn nothing, when the matrix or the surface is one this does not
// handle (rotation, skew, mirroring, a device scale, glyphs too large): fill
// the outlines then.
bool DrawGlyphMasks(cairo_t* cr, const TIxaGlyphRun& run);

// Coverage kept, all fonts and sizes together; past it the cache starts
// again, so that a viewer zooming through many sizes does not grow it.
constexpr size_t kMaxGlyphMaskBytes = size_t(32) << 20;
// The bytes of coverage kept now.
size_t GlyphMaskBytes();

}  // namespace ixa
