// Which characters of a report its fonts cannot draw: ixainfo --fonts names
// them, so that text in a script no installed font covers is not first seen
// as a row of boxes on paper.
#pragma once

#include <string>
#include <vector>

#include "platform/surfaces/IxaSurface.h"

namespace ixa {

class TIxaIxaFile;

// Lays out the text of every page as printing would.
std::vector<TIxaGlyphGap> SurveyReportGlyphs(TIxaIxaFile& doc);

// One line about a gap, without the family: 'lacks "..." (U+...): drawn
// with FONT instead' or '...: no installed font has them; they print as boxes'.
std::string GlyphGapText(const TIxaGlyphGap& gap);

}  // namespace ixa
