/*
 * Supplies the TOwned deleters for Cairo objects: contexts, surfaces and patterns drop one
 * reference and live on while others hold them; font options, which are not counted, are freed at
 * once.
 */
#include "platform/base/IxaCairoHandles.h"

#include <cairo.h>

namespace ixa {

template <>
void TRelease<cairo_t>::operator()(cairo_t* cr) const noexcept {
  cairo_destroy(cr);
}
template <>
void TRelease<cairo_surface_t>::operator()(cairo_surface_t* surface) const noexcept {
  cairo_surface_destroy(surface);
}
template <>
void TRelease<cairo_pattern_t>::operator()(cairo_pattern_t* pattern) const noexcept {
  cairo_pattern_destroy(pattern);
}
template <>
void TRelease<cairo_font_options_t>::operator()(cairo_font_options_t* options) const noexcept {
  cairo_font_options_destroy(options);
}

}  // namespace ixa
