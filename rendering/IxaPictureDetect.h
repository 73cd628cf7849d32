// Recognising a stored picture by its first bytes, and trying the framework
// graphic kinds on it in a fixed order. GraphicFromStream (IxaBitmapDrawing.h) is this
// with the framework's own picture classes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace ixa {

class TGraphic;
class TStream;

// Makers of an empty graphic of each kind that a stored picture may be.
struct TIxaGraphicMakers {
  using TMaker = std::function<std::unique_ptr<TGraphic>()>;
  TMaker Bitmap;
  TMaker Metafile;
  TMaker Icon;
  TMaker Png;
  TMaker Gif;
  TMaker Jpeg;
};

// Leaves the stream behind the 8-byte graphic header (words 1 and 256, then
// the size of what follows) when it starts with one, at 0 otherwise; gives
// the position.
int64_t SkipGraphicHeader(TStream& stream);

// Each test reads ahead from the stream's position and sets it back.
bool IsBitmapStream(TStream& stream);
bool IsEnhMetafileStream(TStream& stream);
bool IsPlaceableMetafileStream(TStream& stream);
bool IsIconStream(TStream& stream);

// The first kind that loads the picture, tried in this order: a bitmap for
// "BM", a metafile for an enhanced or placeable metafile header, an icon for
// an icon directory, then PNG, GIF and JPEG. A kind whose loader raises is
// discarded and the stream set back. Gives none when no kind loads it.
std::unique_ptr<TGraphic> GraphicFromStreamWith(TStream& stream, const TIxaGraphicMakers& makers);

}  // namespace ixa
