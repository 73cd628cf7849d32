// The Pango, GLib, HarfBuzz and fontconfig objects a TOwned or TGObjectRef holds.
// Internal to the platform layer.
#pragma once

#include <memory>

#include "platform/base/IxaOwned.h"

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoAttrList PangoAttrList;
typedef struct _PangoLayoutIter PangoLayoutIter;
typedef struct _PangoFontMetrics PangoFontMetrics;
typedef struct _FcPattern FcPattern;
typedef struct hb_set_t hb_set_t;

namespace ixa {

template <>
void TRelease<PangoFontDescription>::operator()(PangoFontDescription* desc) const noexcept;
template <>
void TRelease<PangoAttrList>::operator()(PangoAttrList* attrs) const noexcept;
template <>
void TRelease<PangoLayoutIter>::operator()(PangoLayoutIter* iter) const noexcept;
template <>
void TRelease<PangoFontMetrics>::operator()(PangoFontMetrics* metrics) const noexcept;
template <>
void TRelease<FcPattern>::operator()(FcPattern* pattern) const noexcept;
template <>
void TRelease<hb_set_t>::operator()(hb_set_t* set) const noexcept;

// One reference to a GObject (a layout, a font, a font map, a context),
// dropped when the holder goes out of scope.
struct TGObjectUnref {
  void operator()(void* object) const noexcept;
};
template <class T>
using TGObjectRef = std::unique_ptr<T, TGObjectUnref>;

}  // namespace ixa
