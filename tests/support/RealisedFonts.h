// A font realised by the font engine from a face name and a height, as a
// device context would select it.
#pragma once

#include <memory>

#include "platform/text/IxaFontEngine.h"

namespace ixa::test {

// height: negative for the em height, positive for the cell height, in
// logical units.
inline std::shared_ptr<TIxaRealisedFont> RealisedFont(const char16_t* face, int32_t height, bool underline = false,
                                                     int32_t weight = FW_NORMAL) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfUnderline = underline;
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return RealiseFont(lf, 0);
}

}  // namespace ixa::test
