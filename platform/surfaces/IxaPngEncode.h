// PNG output of rendered pages.
#pragma once

#include <cstdint>

#include "platform/surfaces/IxaSurface.h"

namespace ixa {

// Encodes premultiplied ARGB32 rows (stridePixels apart) as an 8-bit PNG:
// grey when every pixel is opaque and grey, as a page of black text is; RGB
// when every pixel is opaque, as a page on paper always is; else RGBA with
// the alpha divided out again. The pixels decode the same whichever it is. A
// resolution above 0 is kept in the file (pHYs), so that the page prints and
// shows at its size. Fails with the sink's own exception, or EIxaError when
// the image cannot be compressed.
void EncodePng(const uint32_t* pixels, int width, int height, int stridePixels, const TByteSink& sink, int dpiX = 0,
               int dpiY = 0, TIxaPngCompression compression = TIxaPngCompression::Fast);

}  // namespace ixa
