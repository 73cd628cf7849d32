#include "rendering/IxaRtfPicture.h"

namespace ixa {

void DrawRtfPicture(HDC dc, const TIxaRtfPicture& picture, const TRect& rect) {
  // The picture decoders are not part of the build yet: the picture keeps its
  // place in the layout and nothing is drawn.
  (void)dc;
  (void)picture;
  (void)rect;
}

}  // namespace ixa
