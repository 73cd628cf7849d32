// Rich text from anywhere: read, laid out, measured and drawn in pieces on the
// recording surface, as a report splits it over rectangles.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/graphics/IxaGraphics.h"
#include "platform/streams/IxaStream.h"
#include "platform/surfaces/IxaSurface.h"
#include "rendering/richtext/IxaRtfDraw.h"

using namespace ixa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<TIxaRecordingSurface> surface = [] {
    TPageSpec pageSpec;
    pageSpec.DpiX = pageSpec.DpiY = 300;
    auto s = CreateRecordingSurface(pageSpec);
    s->StartPage(pageSpec);
    return s;
  }();
  TMemoryStream stream;
  stream.Write(data, static_cast<int64_t>(size));
  TIxaRtfDraw draw;
  draw.SetHandle(surface->Handle());
  draw.SetPixelsPerInchX(300);
  draw.SetPixelsPerInchY(300);
  draw.SetOutRect(TRect{30, 30, 630, 330});
  draw.SetDefaultFont = size % 2 == 1;
  draw.LoadFromStream(stream);
  for (int i = 0; i < 6 && draw.Position() < draw.TextLength(); ++i) {
    const int count = draw.PrintCount();
    (void)draw.Height();
    draw.SetRangeEnd(draw.Position() + count);
    draw.Print();
    surface->ClearLog();
  }
  return 0;
}
