/*
 * Pairs each library handle with its own release call, kept here so that the header needs only
 * forward declarations.
 */
#include "platform/text/IxaPangoHandles.h"

#include <fontconfig/fontconfig.h>
#include <hb.h>
#include <pango/pango.h>

namespace ixa {

template <>
void TRelease<PangoFontDescription>::operator()(PangoFontDescription* desc) const noexcept {
  pango_font_description_free(desc);
}
template <>
void TRelease<PangoAttrList>::operator()(PangoAttrList* attrs) const noexcept {
  // Drops one reference only; a layout given this list holds its own and keeps it alive.
  pango_attr_list_unref(attrs);
}
template <>
void TRelease<PangoLayoutIter>::operator()(PangoLayoutIter* iter) const noexcept {
  pango_layout_iter_free(iter);
}
template <>
void TRelease<PangoFontMetrics>::operator()(PangoFontMetrics* metrics) const noexcept {
  pango_font_metrics_unref(metrics);
}
template <>
void TRelease<FcPattern>::operator()(FcPattern* pattern) const noexcept {
  FcPatternDestroy(pattern);
}

template <>
void TRelease<hb_set_t>::operator()(hb_set_t* set) const noexcept {
  hb_set_destroy(set);
}

// Takes void* so one deleter serves layouts, fonts, font maps and contexts alike; unique_ptr does
// not call it for null, which g_object_unref would reject.
void TGObjectUnref::operator()(void* object) const noexcept { g_object_unref(object); }

}  // namespace ixa
