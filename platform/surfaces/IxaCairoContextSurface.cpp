// Drawing onto a cairo context that the caller owns (the preview window).
#include "platform/base/IxaErrors.h"
#include "platform/dc/IxaCairoBackend.h"
#include "platform/surfaces/IxaSurfaceContext.h"

namespace ixa {

std::unique_ptr<TIxaSurface> CreateCairoContextSurface(cairo_t* cr, const TDevicePage& page) {
  if (!cr) throw EIxaError("No cairo context was given");
  return std::make_unique<TIxaDeviceSurface<TIxaSurface, TIxaCairoBackend>>(page, cr);
}

}  // namespace ixa
