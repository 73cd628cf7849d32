// SVG documents: one page each, which cairo writes out when the document is
// finished; such a document is not split between pages.
#include <cairo-svg.h>

#include "platform/surfaces/IxaCairoDocumentSurface.h"

namespace ixa {

namespace {

constexpr TCairoDocumentFormat kSvg{&cairo_svg_surface_create_for_stream, nullptr, false, false, nullptr};

}  // namespace

std::unique_ptr<TIxaSurface> CreateSvgSurface(TByteSink sink, const TDevicePage& page) {
  return CreateCairoDocumentSurface(kSvg, std::move(sink), page);
}

}  // namespace ixa
