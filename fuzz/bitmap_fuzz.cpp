// Loads arbitrary bytes as a BMP file and draws them at their own size and
// stretched, on the recording surface.
#include <cstddef>
#include <cstdint>

#include "platform/streams/IxaStream.h"
#include "platform/surfaces/IxaSurface.h"
#include "rendering/IxaBitmapDrawing.h"

namespace {

ixa::TIxaRecordingSurface& Surface() {
  static const auto surface = [] {
    ixa::TDevicePage page;
    page.WidthInches = 1;
    page.HeightInches = 1;
    page.DpiX = 96;
    page.DpiY = 96;
    auto s = ixa::CreateRecordingSurface(page);
    s->StartPage(page);
    return s;
  }();
  return *surface;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ixa::TMemoryStream stream;
  stream.WriteBuffer(data, static_cast<int64_t>(size));
  stream.SetPosition(0);
  ixa::TIxaBitmap bitmap;
  bitmap.LoadFromStream(stream);
  ixa::TIxaRecordingSurface& surface = Surface();
  surface.ClearLog();
  bitmap.Draw(surface.Handle(), 3, 4);
  bitmap.StretchDraw(surface.Handle(), ixa::TRect{0, 0, 40, 30});
  return 0;
}
