// Draws lines laid out by TIxaRtfLayout onto a device context. Positions come
// from the layout (twips) and are turned into the context's logical units with
// its resolution; characters are placed one by one, so the device's own
// metrics cannot move anything.
#pragma once

#include "platform/base/IxaGdiTypes.h"
#include "rendering/richtext/IxaRtfLayout.h"

namespace ixa {

// left, top: the rectangle's corner in twips of the context (1440 per inch of
// its LOGPIXELSX / LOGPIXELSY).
void PaintRtfPage(HDC dc, TIxaRtfLayout& layout, const TIxaRtfPage& page, int left, int top);

}  // namespace ixa
