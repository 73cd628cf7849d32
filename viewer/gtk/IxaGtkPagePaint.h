// Drawing the kept page into a widget's cairo context, and rendering the
// page to keep: the preview's draw handler does both, the viewer benchmark
// times them.
#pragma once

#include <cairo.h>

#include <memory>

#include "platform/surfaces/IxaSurface.h"
#include "viewer/IxaPreview.h"

namespace ixa {

// The page on view at the preview's zoom, scale pixels per screen pixel;
// played into recycled when one is given (a raster no longer kept): a view
// that plays page after page keeps drawing into memory it already has, as
// the page faults of fresh memory for a large page can cost more than
// drawing it.
std::unique_ptr<TIxaRasterSurface> RenderPreviewPage(TIxaPreview& preview, int scale,
                                                     std::unique_ptr<TIxaRasterSurface> recycled = nullptr);

// Where a page of paperWidth stands in a view of viewWidth: in the middle
// when it is narrower, else at the left edge.
inline int PageLeft(int viewWidth, int paperWidth) { return viewWidth > paperWidth ? (viewWidth - paperWidth) / 2 : 0; }

// White paper of box's size at the top left, with the kept page (if any)
// drawn on it; only pixels are copied, nothing is played.
void PaintKeptPage(cairo_t* cr, const TPaperPixels& box, const TIxaRasterSurface* page, int scale);

}  // namespace ixa
