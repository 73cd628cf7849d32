// The Cairo objects a TOwned holds. Internal to the platform layer.
#pragma once

#include "platform/base/IxaOwned.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _cairo_font_options cairo_font_options_t;

namespace ixa {

template <>
void TRelease<cairo_t>::operator()(cairo_t* cr) const noexcept;
template <>
void TRelease<cairo_surface_t>::operator()(cairo_surface_t* surface) const noexcept;
template <>
void TRelease<cairo_pattern_t>::operator()(cairo_pattern_t* pattern) const noexcept;
template <>
void TRelease<cairo_font_options_t>::operator()(cairo_font_options_t* options) const noexcept;

}  // namespace ixa
