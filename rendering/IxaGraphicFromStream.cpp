#include "platform/IxaGraphics.h"
#include "platform/IxaPictures.h"
#include "rendering/IxaImg.h"
#include "rendering/IxaPictureDetect.h"

namespace ixa {

namespace {

template <class T>
TIxaGraphicMakers::TMaker MakerOf() {
  return [] { return std::unique_ptr<TGraphic>(std::make_unique<T>()); };
}

}  // namespace

std::unique_ptr<TGraphic> GraphicFromStream(TStream& stream) {
  static const TIxaGraphicMakers makers{MakerOf<TBitmap>(),   MakerOf<TMetafile>(), MakerOf<TIcon>(),
                                        MakerOf<TPngImage>(), MakerOf<TGIFImage>(), MakerOf<TJPEGImage>()};
  return GraphicFromStreamWith(stream, makers);
}

}  // namespace ixa
