// PostScript documents, each page with its own size and a DSC comment on its
// orientation.
#include <cairo-ps.h>

#include "platform/surfaces/IxaCairoDocumentSurface.h"

namespace ixa {

namespace {

void StartPostScriptPage(cairo_surface_t* surface, const TPageSpec& pageSpec, const TPageGeometry& g) {
  cairo_ps_surface_set_size(surface, g.WidthPoints, g.HeightPoints);
  cairo_ps_surface_dsc_begin_page_setup(surface);
  cairo_ps_surface_dsc_comment(surface, pageSpec.WidthInches > pageSpec.HeightInches ? "%%PageOrientation: Landscape"
                                                                                     : "%%PageOrientation: Portrait");
}

constexpr TCairoDocumentFormat kPostScript{&cairo_ps_surface_create_for_stream, &StartPostScriptPage, true, true,
                                           nullptr};

}  // namespace

std::unique_ptr<TIxaSurface> CreatePostScriptSurface(TByteSink sink, const TPageSpec& first) {
  return CreateCairoDocumentSurface(kPostScript, std::move(sink), first);
}

}  // namespace ixa
