// PNG output of rendered pages.
#pragma once

#include <cstdint>

#include "platform/surfaces/IxaSurface.h"

namespace ixa {

// Encodes premultiplied ARGB32 rows (stridePixels apart) as an 8-bit PNG:
// RGB when every pixel is opaque, as a page on paper always is, else RGBA
// with the alpha divided out again. A resolution above 0 is kept in the
// file (pHYs), so that the page prints and shows at its size. Fails with the
// sink's own exception, or EIxaError when libpng refuses.
void EncodePng(const uint32_t* pixels, int width, int height, int stridePixels, const TByteSink& sink, int dpiX = 0,
               int dpiY = 0);

}  // namespace ixa
