// GraphicFromStream with the framework's own picture classes.
#include <memory>

#include "platform/graphics/IxaGraphics.h"
#include "platform/graphics/IxaPictures.h"
#include "rendering/IxaBitmapDrawing.h"
#include "rendering/IxaPictureDetect.h"

namespace ixa {

std::unique_ptr<TGraphic> GraphicFromStream(TStream& stream) {
  TIxaGraphicMakers makers;
  makers.Bitmap = [] { return std::unique_ptr<TGraphic>(std::make_unique<TBitmap>()); };
  makers.Metafile = [] { return std::unique_ptr<TGraphic>(std::make_unique<TMetafile>()); };
  makers.Icon = [] { return std::unique_ptr<TGraphic>(std::make_unique<TIcon>()); };
  makers.Png = [] { return std::unique_ptr<TGraphic>(std::make_unique<TPngImage>()); };
  makers.Gif = [] { return std::unique_ptr<TGraphic>(std::make_unique<TGIFImage>()); };
  makers.Jpeg = [] { return std::unique_ptr<TGraphic>(std::make_unique<TJPEGImage>()); };
  return GraphicFromStreamWith(stream, makers);
}

}  // namespace ixa
