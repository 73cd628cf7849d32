/*
 * Decodes the first image of a GIF held in memory into premultiplied ARGB32. giflib pulls its
 * bytes through ReadFromMemory, while DecodeGif walks the records in file order and remembers a
 * transparent index until an image descriptor arrives. It then fixes the picture's size, builds a
 * 256-entry palette and writes the rows straight into the result. Failures leave as
 * EInvalidGraphic, and the unique_ptr closes the giflib handle on each way out.
 */
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/pictures/IxaImageDecoders.h"

namespace ixa {

namespace {

// An LZW code stands for at most 4096 pixels and takes at least 3 bits, so a
// frame larger than this cannot come from the data.
constexpr int64_t KGifPixelsPerByte = 4096 * 8 / 3 + 1;
// Room for tiny files on top of the proportional bound: 100 bytes allow 100 * 10923 + 65536 =
// 1157836 pixels.
constexpr int64_t KGifSlackPixels = 1 << 16;

struct TGifSource {
  std::span<const uint8_t> Data;
  size_t Position = 0;
};

// Gives fewer bytes than asked at the end of the data, which giflib takes as a failed read.
// Position never passes Data.size(), so the subtraction cannot wrap.
int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int count) {
  auto* source = static_cast<TGifSource*>(gif->UserData);
  if (count <= 0) return 0;
  const size_t n = std::min(static_cast<size_t>(count), source->Data.size() - source->Position);
  std::memcpy(buffer, source->Data.data() + source->Position, n);
  source->Position += n;
  return static_cast<int>(n);
}

struct TGifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

[[noreturn]] void Fail(int error) {
  const char* text = GifErrorString(error);
  throw EInvalidGraphic(std::string("GIF: ") + (text ? text : "unreadable data"));
}

}  // namespace

TArgbImage DecodeGif(std::span<const uint8_t> data, int64_t maxPixels) {
  if (data.size() < 6 || std::memcmp(data.data(), "GIF", 3) != 0) throw EInvalidGraphic("GIF: signature missing");
  // Declared before gif so that it outlives the handle, which keeps its address in UserData.
  TGifSource source{data, 0};
  int error = 0;
  std::unique_ptr<GifFileType, TGifCloser> gif(DGifOpen(&source, ReadFromMemory, &error));
  if (!gif) Fail(error);
  const int64_t limit = std::min(maxPixels, static_cast<int64_t>(data.size()) * KGifPixelsPerByte + KGifSlackPixels);

  // -1 stands for no transparent index; a value from the control block is one byte, so it always
  // fits the palette.
  int transparent = -1;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) != GIF_OK) Fail(gif->Error);
    if (type == TERMINATE_RECORD_TYPE) throw EInvalidGraphic("GIF: no image in the file");
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK) Fail(gif->Error);
      // Graphic control: flags, delay (2), transparent index.
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && (block[1] & 1)) transparent = block[4];
      // The remaining sub-blocks have to be read until giflib gives null, or the next record type
      // would be taken from the middle of this extension.
      while (block) {
        if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK) Fail(gif->Error);
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;

    if (DGifGetImageDesc(gif.get()) != GIF_OK) Fail(gif->Error);
    const GifImageDesc& frame = gif->Image;
    if (frame.Width <= 0 || frame.Height <= 0) throw EInvalidGraphic("GIF: empty first frame");
    // A frame reaching past the logical screen widens the picture, as
    // viewers do; a screen of 0 x 0 is common in hand-made files.
    const int64_t width = std::max<int64_t>(gif->SWidth, static_cast<int64_t>(frame.Left) + frame.Width);
    // A 0 x 0 screen with a 20 x 10 frame at (5, 3) gives 25 x 13, so decodeRow's writes stay
    // inside the picture.
    const int64_t height = std::max<int64_t>(gif->SHeight, static_cast<int64_t>(frame.Top) + frame.Height);
    CheckImageSize(width, height, limit, "GIF");
    TArgbImage image = MakeArgbImage(width, height, limit, "GIF");

    // All 256 entries are filled because a pixel may name an index beyond the colour map; such
    // pixels come out opaque black.
    std::array<uint32_t, 256> palette;
    palette.fill(OpaqueArgb(0, 0, 0));
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (map && map->Colors) {
      const int count = std::clamp(map->ColorCount, 0, 256);
      for (int i = 0; i < count; ++i)
        palette[i] = OpaqueArgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
    }
    // Comes after the map is copied, since it has to replace that entry's colour.
    if (transparent >= 0) palette[transparent] = 0;

    std::vector<GifByteType> line(static_cast<size_t>(frame.Width));
    auto decodeRow = [&](int row) {
      if (DGifGetLine(gif.get(), line.data(), frame.Width) != GIF_OK) return false;
      uint32_t* out = &image.At(frame.Left, frame.Top + row);
      for (int x = 0; x < frame.Width; ++x) out[x] = palette[line[x]];
      return true;
    };
    // Rows of an interlaced frame come in four passes.
    static constexpr int KStart[4] = {0, 4, 2, 1};
    // With 10 rows the passes give 0 and 8, then 4, then 2 and 6, then the odd rows.
    static constexpr int KStep[4] = {8, 8, 4, 2};
    // any records that at least one row arrived, while ok stops both loops at the first failure.
    bool any = false;
    bool ok = true;
    if (frame.Interlace) {
      for (int pass = 0; pass < 4 && ok; ++pass)
        for (int row = KStart[pass]; row < frame.Height && ok; row += KStep[pass]) any |= (ok = decodeRow(row));
    } else {
      for (int row = 0; row < frame.Height && ok; ++row) any |= (ok = decodeRow(row));
    }
    // A damaged frame shows what was decoded, as viewers show it.
    if (!any) Fail(gif->Error);
    return image;
  }
}

}  // namespace ixa
