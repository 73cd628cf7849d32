// Pixels into a device context: device-independent bitmaps, ARGB pixels and
// block copies out of memory contexts.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "platform/base/IxaCairoHandles.h"
#include "platform/base/IxaErrors.h"
#include "platform/dc/IxaDC.h"
#include "platform/dc/IxaGdi.h"
#include "platform/pictures/IxaDibDecode.h"

namespace ixa {

namespace {

constexpr double kMaxCoord = double(1 << 22);
// Larger pictures are refused rather than allocated.
constexpr int64_t kMaxPixels = int64_t(1) << 27;

// An image surface holding a copy of ARGB pixels; null when it could not be made.
TOwned<cairo_surface_t> ArgbSurface(const uint32_t* pixels, int32_t width, int32_t height, size_t stridePixels) {
  TOwned<cairo_surface_t> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int32_t row = 0; row < height; ++row)
    std::memcpy(data + size_t(row) * stride, pixels + size_t(row) * stridePixels, size_t(width) * 4);
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

// Destination of a logical rectangle given by origin and size, in device
// pixels; the size keeps its sign (a negative one mirrors).
bool DeviceDest(const TAffine& m, int32_t x, int32_t y, int32_t w, int32_t h, TImageSpec& imageSpec) {
  double x0 = x, y0 = y, x1 = double(x) + w, y1 = double(y) + h;
  m.Apply(x0, y0);
  m.Apply(x1, y1);
  x0 = std::nearbyint(x0), y0 = std::nearbyint(y0), x1 = std::nearbyint(x1), y1 = std::nearbyint(y1);
  if (std::abs(x0) > kMaxCoord || std::abs(y0) > kMaxCoord || std::abs(x1) > kMaxCoord || std::abs(y1) > kMaxCoord)
    return false;
  imageSpec.DstX = x0;
  imageSpec.DstY = y0;
  imageSpec.DstW = x1 - x0;
  imageSpec.DstH = y1 - y0;
  return imageSpec.DstW != 0 && imageSpec.DstH != 0;
}

// A DIB_PAL_COLORS header: its colour table holds 16-bit indices into the
// selected palette. Gives the header with the palette's colours in their
// place (indices beyond the palette are black); empty when it cannot.
std::vector<uint8_t> HeaderWithPaletteColours(std::span<const uint8_t> header, const TPaletteObject* palette) {
  TDibHeader h;
  try {
    h = ReadDibHeader(header);
  } catch (const EIxaError&) {
    return {};
  }
  if (h.BitCount > 8 || h.ColorEntrySize != 4 || h.ColorCount > 256) return {};
  const uint64_t indexBytes = uint64_t(h.ColorCount) * 2;
  if (h.ColorTableOffset + indexBytes > header.size()) return {};
  std::vector<uint8_t> out(header.begin(), header.begin() + static_cast<std::ptrdiff_t>(h.ColorTableOffset));
  out.reserve(out.size() + size_t(h.ColorCount) * 4);
  for (uint32_t i = 0; i < h.ColorCount; ++i) {
    const uint8_t* at = header.data() + h.ColorTableOffset + size_t(i) * 2;
    const uint16_t index = uint16_t(at[0] | (at[1] << 8));
    PALETTEENTRY e{0, 0, 0, 0};
    if (palette && index < palette->Entries.size()) e = palette->Entries[index];
    out.insert(out.end(), {e.peBlue, e.peGreen, e.peRed, 0});
  }
  return out;
}

// The last picture drawn from a shared image and the source made of it. A
// document surface holds a source it was given until its page is written,
// copying it when we let it go; given the same source again it adds nothing.
// The identity stays on the source for its whole life (its pixels never
// change), so that the document writes the picture once.
struct TSharedSource {
  std::shared_ptr<const TArgbImage> Image;
  TOwned<cairo_surface_t> Surface;
};

TSharedSource& LastSharedSource() {
  static TSharedSource last;
  return last;
}

}  // namespace

TSize TIxaDC::PictureDrawSize(const TRect& rect) const {
  const TIxaDCBackend::TPictureTarget target = FDevice->PictureTarget();
  if (target == TIxaDCBackend::TPictureTarget::Exact) return {0, 0};
  double x0 = rect.Left, y0 = rect.Top, x1 = rect.Right, y1 = rect.Bottom;
  const TAffine m = Matrix();
  m.Apply(x0, y0);
  m.Apply(x1, y1);
  double w = std::abs(x1 - x0), h = std::abs(y1 - y0);
  if (target == TIxaDCBackend::TPictureTarget::Document) {
    w *= double(kDocumentPictureDpi) / std::max(1, FPage.DpiX);
    h *= double(kDocumentPictureDpi) / std::max(1, FPage.DpiY);
  }
  // Beyond any picture's size: the picture whole.
  constexpr double kWhole = double(1 << 30);
  if (!(w < kWhole && h < kWhole)) return {0, 0};
  return {std::max(1, static_cast<int32_t>(std::ceil(w))), std::max(1, static_cast<int32_t>(std::ceil(h)))};
}

bool TIxaDC::StretchArgbImage(int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest,
                              const std::shared_ptr<const TArgbImage>& image, const std::string& identity) {
  if (!image || image->Empty()) return false;
  const int32_t width = image->Width, height = image->Height;
  if (int64_t(width) * height > kMaxPixels) return false;
  Notify({.Kind = TIxaDCCall::ckStretchArgb, .Values = {xDest, yDest, wDest, hDest, width, height}});
  TImageSpec imageSpec;
  if (!DeviceDest(Matrix(), xDest, yDest, wDest, hDest, imageSpec)) return true;
  TSharedSource& last = LastSharedSource();
  if (last.Image != image) {
    // The old source goes first: two large pictures are never held at once.
    last = {};
    TOwned<cairo_surface_t> copy = ArgbSurface(image->Pixels.data(), width, height, size_t(width));
    if (!copy) return false;
    if (!identity.empty()) {
      auto* held = static_cast<unsigned char*>(std::malloc(identity.size()));
      if (!held) throw std::bad_alloc();
      std::memcpy(held, identity.data(), identity.size());
      if (cairo_surface_set_mime_data(copy.get(), CAIRO_MIME_TYPE_UNIQUE_ID, held, identity.size(), std::free, held) !=
          CAIRO_STATUS_SUCCESS)
        std::free(held);
    }
    last.Image = image;
    last.Surface = std::move(copy);
  }
  imageSpec.Source = last.Surface.get();
  imageSpec.SrcW = width;
  imageSpec.SrcH = height;
  imageSpec.Smooth = S.StretchMode == HALFTONE;
  DeviceImage(imageSpec, CopyMode());
  return true;
}

int TIxaDC::StretchDIBits(int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest, int32_t xSrc, int32_t ySrc,
                          int32_t wSrc, int32_t hSrc, std::span<const uint8_t> bits, std::span<const uint8_t> header,
                          uint32_t usage, uint32_t rop) {
  Notify({.Kind = TIxaDCCall::ckStretchDIBits,
          .Values = {xDest, yDest, wDest, hDest, xSrc, ySrc, wSrc, hSrc, int64_t(bits.size()), int64_t(header.size()),
                     usage, rop}});
  if ((usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) || wSrc == 0 || hSrc == 0 || wDest == 0 || hDest == 0)
    return 0;
  std::vector<uint8_t> paletteHeader;
  if (usage == DIB_PAL_COLORS) {
    paletteHeader = HeaderWithPaletteColours(header, S.Palette.get());
    if (paletteHeader.empty()) return 0;
    header = paletteHeader;
  }
  TDibDecodeOptions options;
  options.MaxPixels = kMaxPixels;
  const std::optional<TArgbImage> image = TryDecodeDib(header, bits, options);
  if (!image || image->Empty()) return 0;
  // The source rectangle counts rows from the bottom of a bottom-up picture.
  const bool bottomUp = ReadDibHeader(header).Height > 0;
  double sx = xSrc, sw = wSrc, sh = hSrc;
  double sy = bottomUp ? double(image->Height) - ySrc - hSrc : double(ySrc);
  double dx = xDest, dy = yDest, dw = wDest, dh = hDest;
  // A negative source size mirrors as a negative destination size does.
  if (sw < 0) sx += sw, sw = -sw, dx += dw, dw = -dw;
  if (sh < 0) sy += sh, sh = -sh, dy += dh, dh = -dh;
  // Parts of the source rectangle outside the picture draw nothing.
  const double cx0 = std::max(sx, 0.0), cy0 = std::max(sy, 0.0);
  const double cx1 = std::min(sx + sw, double(image->Width)), cy1 = std::min(sy + sh, double(image->Height));
  if (cx1 <= cx0 || cy1 <= cy0) return 0;
  const double fx = dw / sw, fy = dh / sh;
  dx += (cx0 - sx) * fx;
  dy += (cy0 - sy) * fy;
  dw = (cx1 - cx0) * fx;
  dh = (cy1 - cy0) * fy;
  TImageSpec imageSpec;
  double x0 = dx, y0 = dy, x1 = dx + dw, y1 = dy + dh;
  const TAffine m = Matrix();
  m.Apply(x0, y0);
  m.Apply(x1, y1);
  if (!(std::abs(x0) <= kMaxCoord && std::abs(y0) <= kMaxCoord && std::abs(x1) <= kMaxCoord &&
        std::abs(y1) <= kMaxCoord))
    return 0;
  imageSpec.DstX = std::nearbyint(x0);
  imageSpec.DstY = std::nearbyint(y0);
  imageSpec.DstW = std::nearbyint(x1) - imageSpec.DstX;
  imageSpec.DstH = std::nearbyint(y1) - imageSpec.DstY;
  if (imageSpec.DstW == 0 || imageSpec.DstH == 0) return 0;
  const TOwned<cairo_surface_t> copy = ArgbSurface(image->Pixels.data(), image->Width, image->Height, image->Width);
  if (!copy) return 0;
  imageSpec.Source = copy.get();
  imageSpec.SrcX = cx0;
  imageSpec.SrcY = cy0;
  imageSpec.SrcW = cx1 - cx0;
  imageSpec.SrcH = cy1 - cy0;
  imageSpec.Smooth = S.StretchMode == HALFTONE;
  TDrawMode mode = CopyMode();
  if (rop != SRCCOPY) mode.Rop3 = rop;
  DeviceImage(imageSpec, mode);
  return static_cast<int>(cy1 - cy0);
}

bool TIxaDC::StretchArgb(int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest, const uint32_t* pixels,
                         int32_t width, int32_t height, int32_t stridePixels) {
  if (!pixels || width <= 0 || height <= 0 || stridePixels < width || int64_t(width) * height > kMaxPixels ||
      int64_t(stridePixels) * height > kMaxPixels * 2)
    return false;
  Notify({.Kind = TIxaDCCall::ckStretchArgb, .Values = {xDest, yDest, wDest, hDest, width, height}});
  TImageSpec imageSpec;
  if (!DeviceDest(Matrix(), xDest, yDest, wDest, hDest, imageSpec)) return true;
  const TOwned<cairo_surface_t> copy = ArgbSurface(pixels, width, height, stridePixels);
  if (!copy) return false;
  imageSpec.Source = copy.get();
  imageSpec.SrcW = width;
  imageSpec.SrcH = height;
  imageSpec.Smooth = S.StretchMode == HALFTONE;
  DeviceImage(imageSpec, CopyMode());
  return true;
}

bool TIxaDC::BitBltFrom(int32_t x, int32_t y, int32_t width, int32_t height, TIxaDC* src, int32_t xSrc, int32_t ySrc,
                        uint32_t rop) {
  Notify({.Kind = TIxaDCCall::ckBitBlt, .Which = src ? 1 : 0, .Values = {x, y, width, height, xSrc, ySrc, rop}});
  if (rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT) {
    TPath path;
    TImageSpec box;
    if (!DeviceDest(Matrix(), x, y, width, height, box)) return true;
    path.MoveTo(box.DstX, box.DstY);
    path.LineTo(box.DstX + box.DstW, box.DstY);
    path.LineTo(box.DstX + box.DstW, box.DstY + box.DstH);
    path.LineTo(box.DstX, box.DstY + box.DstH);
    path.Close();
    TFillSpec fill;
    TDrawMode mode = CopyMode();
    if (rop == PATCOPY || rop == PATINVERT) {
      if (!MakeFill(S.Brush.get(), fill)) return true;
    } else {
      fill.Color = rop == BLACKNESS ? RGB(0, 0, 0) : RGB(255, 255, 255);
    }
    if (rop == PATINVERT || rop == DSTINVERT) mode.Rop3 = rop;
    DeviceFill(path, fill, mode);
    return true;
  }
  if (!src) return false;
  cairo_surface_t* pixels = src->Device()->Pixels();
  if (!pixels) return true;  // a source without pixels (a recording) copies nothing
  TImageSpec imageSpec;
  if (!DeviceDest(Matrix(), x, y, width, height, imageSpec)) return true;
  // The source rectangle in the source's device pixels.
  double sx0 = xSrc, sy0 = ySrc, sx1 = double(xSrc) + width, sy1 = double(ySrc) + height;
  const TAffine sm = src->Matrix();
  sm.Apply(sx0, sy0);
  sm.Apply(sx1, sy1);
  imageSpec.SrcX = std::nearbyint(sx0);
  imageSpec.SrcY = std::nearbyint(sy0);
  imageSpec.SrcW = std::nearbyint(sx1) - imageSpec.SrcX;
  imageSpec.SrcH = std::nearbyint(sy1) - imageSpec.SrcY;
  if (imageSpec.SrcW == 0 || imageSpec.SrcH == 0 || std::abs(imageSpec.SrcX) > kMaxCoord ||
      std::abs(imageSpec.SrcY) > kMaxCoord)
    return true;
  TOwned<cairo_surface_t> copy;
  if (pixels == FDevice->Pixels()) {
    // Copying within one bitmap goes through a snapshot of it.
    const int w = cairo_image_surface_get_width(pixels), h = cairo_image_surface_get_height(pixels);
    copy.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    const TOwned<cairo_t> cr(cairo_create(copy.get()));
    cairo_set_source_surface(cr.get(), pixels, 0, 0);
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    pixels = copy.get();
  }
  imageSpec.Source = pixels;
  imageSpec.Smooth = false;
  TDrawMode mode = CopyMode();
  if (rop != SRCCOPY) mode.Rop3 = rop;
  DeviceImage(imageSpec, mode);
  return true;
}

}  // namespace ixa
