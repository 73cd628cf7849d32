// Decoders of the raster picture files that report records carry. Each takes
// the whole file as bytes, trusts none of its sizes, and gives the picture as
// premultiplied ARGB32 (see IxaArgbImage.h) or raises EInvalidGraphic saying
// what is wrong. maxPixels bounds the picture's size before anything is
// allocated for it.
#pragma once

#include <cstdint>
#include <span>

#include "platform/pictures/IxaArgbImage.h"

namespace ixa {

// BMP files: the 14-byte file header ("BM") followed by any header version
// the DIB decoder reads (12, 40, 52, 56, 108, 124 bytes).
TArgbImage DecodeBmpFile(std::span<const uint8_t> data, int64_t maxPixels = KMaxImagePixels);

// Pictures drawn smaller than they are: PNG and JPEG decode to the size
// asked for (want, see ReducedArgbSize) row by row, never holding the whole
// picture; maxPixels then bounds what is decoded to, and KMaxImagePixels the
// picture read through. The decoders' Size functions read only the header.

// PNG (libpng): every colour type and bit depth, interlaced or not, with
// tRNS transparency; 16-bit channels are reduced to 8. An interlaced picture
// decoded to at most half its height is read from its last pass alone.
TArgbImage DecodePng(std::span<const uint8_t> data, int64_t maxPixels = KMaxImagePixels, TArgbSize want = {});
TArgbSize PngSize(std::span<const uint8_t> data);
bool HasPngSignature(std::span<const uint8_t> data);

// GIF (giflib): the first frame on its logical screen; pixels outside the
// frame and those of the transparent index are transparent.
TArgbImage DecodeGif(std::span<const uint8_t> data, int64_t maxPixels = KMaxImagePixels);

// JPEG (libjpeg-turbo): greyscale, YCbCr/RGB and CMYK/YCCK (Adobe's inverted
// form as well), baseline or progressive. EXIF orientation is not applied.
// Reduced, the library's own scaled decoding (1/2, 1/4, 1/8) does most of it.
TArgbImage DecodeJpeg(std::span<const uint8_t> data, int64_t maxPixels = KMaxImagePixels, TArgbSize want = {});
TArgbSize JpegSize(std::span<const uint8_t> data);

// Icon files (.ico): the largest image of the directory (the deeper one
// between equals), stored as PNG or as a DIB with its AND mask, which gives
// the transparency where the image carries no alpha of its own.
TArgbImage DecodeIcon(std::span<const uint8_t> data, int64_t maxPixels = KMaxImagePixels);

}  // namespace ixa
