// Drawing onto a cairo context that the caller owns (the preview window).
#include "platform/base/IxaErrors.h"
#include "platform/dc/IxaCairoDevice.h"
#include "platform/surfaces/IxaSurfaceContext.h"

namespace ixa {

std::unique_ptr<TIxaSurface> CreateCairoContextSurface(cairo_t* cr, const TPageSpec& page) {
  if (!cr) throw EIxaError("No cairo context was given");
  return std::make_unique<TIxaDeviceSurface<TIxaSurface, TIxaCairoDevice>>(page, cr);
}

}  // namespace ixa
