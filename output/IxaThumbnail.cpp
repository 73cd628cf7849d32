#include "output/IxaThumbnail.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "document/IxaFile.h"
#include "output/IxaReportExport.h"
#include "platform/base/IxaErrors.h"
#include "platform/graphics/IxaPictures.h"
#include "platform/streams/IxaAtomicFile.h"
#include "platform/streams/IxaStream.h"
#include "platform/surfaces/IxaPngEncode.h"
#include "platform/surfaces/IxaSurface.h"

namespace ixa {
namespace {

// Thin lines and small text vanish when a page is drawn straight at a
// thumbnail's resolution; drawn larger and averaged down, they stay as grey.
int Oversampling(int size) { return size <= 1024 ? 3 : 1; }

// Box filter over premultiplied pixels: every target pixel is the mean of
// the source pixels it covers, so averaging premultiplied values is exact.
std::vector<uint32_t> Shrink(const TIxaRasterSurface& page, int width, int height) {
  const int sw = page.Width(), sh = page.Height(), stride = page.StridePixels();
  const uint32_t* src = page.Pixels();
  std::vector<uint32_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const int y0 = static_cast<int>(int64_t(y) * sh / height);
    const int y1 = std::max(y0 + 1, static_cast<int>(int64_t(y + 1) * sh / height));
    for (int x = 0; x < width; ++x) {
      const int x0 = static_cast<int>(int64_t(x) * sw / width);
      const int x1 = std::max(x0 + 1, static_cast<int>(int64_t(x + 1) * sw / width));
      uint64_t sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const uint32_t p = src[static_cast<size_t>(sy) * static_cast<size_t>(stride) + static_cast<size_t>(sx)];
          for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
        }
      const uint64_t n = uint64_t(y1 - y0) * uint64_t(x1 - x0);
      uint32_t v = 0;
      for (int c = 0; c < 4; ++c) v |= static_cast<uint32_t>((sum[c] + n / 2) / n) << (8 * c);
      out[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = v;
    }
  }
  return out;
}

// The picture limits and the time budget of drawing a thumbnail, for as long
// as it is drawn; what was set before comes back also when drawing fails.
class TThumbnailDrawing {
 public:
  // A thumbnail holds at most a few thousand pixels a side: no picture on it
  // needs more than a few million, whatever its own size.
  TThumbnailDrawing(TIxaIxaFile& doc, TIxaIxaFile::TStopPlayback stop) : FDoc(doc), FKept(PictureLimits()) {
    PictureLimits().WholeUpTo = int64_t(1) << 20;
    PictureLimits().MaxPixels = std::min<int64_t>(FKept.MaxPixels, int64_t(1) << 24);
    FDoc.SetStopPlayback(std::move(stop));
  }
  ~TThumbnailDrawing() {
    FDoc.SetStopPlayback(nullptr);
    PictureLimits() = FKept;
  }
  TThumbnailDrawing(const TThumbnailDrawing&) = delete;
  TThumbnailDrawing& operator=(const TThumbnailDrawing&) = delete;

 private:
  TIxaIxaFile& FDoc;
  const TPictureLimits FKept;
};

}  // namespace

bool WriteThumbnail(TIxaIxaFile& doc, int32_t page, int size, const std::string& output) {
  if (size < 1 || size > kMaxThumbnailSize)
    throw EIxaError("thumbnail size " + std::to_string(size) + " is outside 1 to " + std::to_string(kMaxThumbnailSize));
  if (page < 1 || page > doc.PageCount())
    throw EIxaError("page " + std::to_string(page) + " is outside the report's " + std::to_string(doc.PageCount()) +
                    " page(s)");

  TDevicePage pageFormat = ExportDevicePage(doc, page, 72, 100);
  const double longInches = std::max(pageFormat.WidthInches, pageFormat.HeightInches);
  pageFormat.DpiX = pageFormat.DpiY = std::max(1, static_cast<int>(std::ceil(Oversampling(size) * size / longInches)));
  doc.SetHorzScale(100);
  doc.SetVertScale(100);
  const std::unique_ptr<TIxaRasterSurface> surface = CreateRasterSurface(pageFormat);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                             std::chrono::duration<double>(kThumbnailSeconds));
  bool cut = false;
  {
    const TThumbnailDrawing drawing(doc, [&] { return cut = std::chrono::steady_clock::now() >= deadline; });
    surface->StartPage(pageFormat);
    doc.PlayPage(surface->Handle(), page);
    surface->EndPage();
  }

  // The longer side becomes size; the shorter keeps the paper's proportions.
  const int sw = surface->Width(), sh = surface->Height();
  int width = size, height = size;
  if (sw >= sh)
    height = std::clamp(static_cast<int>(std::lround(double(size) * sh / sw)), 1, size);
  else
    width = std::clamp(static_cast<int>(std::lround(double(size) * sw / sh)), 1, size);
  const std::vector<uint32_t> pixels = Shrink(*surface, width, height);

  TIxaAtomicFile out(output);
  {
    TFileStream file(out.TempName(), TFileMode::Create);
    EncodePng(pixels.data(), width, height, width,
              [&file](const uint8_t* data, size_t n) { file.WriteBuffer(data, static_cast<int64_t>(n)); });
    file.Flush();
  }
  out.Commit();
  return !cut;
}

}  // namespace ixa
