// What the streamed documents on Cairo (PDF, PostScript, SVG) have in
// common: pages drawn through one device context, cairo's output passed to
// a sink, and a document split between pages for a print job. Each format
// says only how its surface is made and how a page begins. Internal to the
// platform layer.
#pragma once

#include <cairo.h>

#include <memory>

#include "platform/surfaces/IxaSurface.h"
#include "platform/surfaces/IxaSurfaceContext.h"

namespace ixa {

struct TCairoDocumentFormat {
  // A surface writing through write(closure, ...), its first page of that size.
  cairo_surface_t* (*Create)(cairo_write_func_t write, void* closure, double widthPoints, double heightPoints);
  // Sets up a page of another size; null where the format has one page.
  void (*StartPage)(cairo_surface_t* surface, const TDevicePage& devicePage, const TPageGeometry& g);
  // Whether every page ends with cairo_show_page (not so for SVG's one page).
  bool ShowsPages;
  // Whether a document can be completed between pages and go on in a new one.
  bool Continues;
  // Gives the document a title (UTF-8); null where the format keeps none.
  void (*SetTitle)(cairo_surface_t* surface, const char* title);
  // Where the document says when it was made, the time in seconds since
  // 1970 (UTC) instead of the clock's: set on the surface, or written over
  // what cairo writes (a sink passing the rest on). Null where not needed.
  void (*SetDate)(cairo_surface_t* surface, int64_t seconds) = nullptr;
  TByteSink (*DatedSink)(TByteSink sink, int64_t seconds) = nullptr;
};

std::unique_ptr<TIxaSurface> CreateCairoDocumentSurface(const TCairoDocumentFormat& format, TByteSink sink,
                                                        const TDevicePage& first);

}  // namespace ixa
