// Pictures embedded in rich text, drawn into a rectangle of a device context.
#pragma once

#include "platform/base/IxaGdiTypes.h"
#include "rendering/richtext/IxaRtfDocument.h"

namespace ixa {

// Draws the picture stretched into rect (logical units, right and bottom
// exclusive). Data that cannot be decoded draws nothing; the picture's
// place in the text stays reserved either way.
void DrawRtfPicture(HDC dc, const TIxaRtfPicture& picture, const TRect& rect);

}  // namespace ixa
