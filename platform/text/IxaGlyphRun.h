// Glyphs of one font placed on a line, with the characters they stand for.
// Internal to the platform layer.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace ixa {

struct TIxaGlyphRun {
  // Owned by the font that made the run, which outlives it.
  cairo_scaled_font_t* Font = nullptr;
  std::vector<cairo_glyph_t> Glyphs;
  // The glyphs' y: the baseline's distance from the top of the line.
  double Baseline = 0;
  // The characters as UTF-8 and which bytes each glyph stands for, so that
  // PDF text can be searched and copied.
  std::string Utf8;
  std::vector<cairo_text_cluster_t> Clusters;
};

}  // namespace ixa
