// Rich text from anywhere: read, laid out, measured and drawn in pieces on the
// recording surface, as a report splits it over rectangles. Inputs that start
// with a byte below 8 are pictures instead: the rest becomes the data of a
// \pict of the kind that byte names (PNG, JPEG, EMF, WMF, DIB, device bitmap),
// with sizes, depth and scaling from the next bytes, inside a list item with
// soft hyphens, so that every picture decoder and the metafile players run
// on data that rich text hands them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/IxaGraphics.h"
#include "platform/streams/IxaStream.h"
#include "platform/surfaces/IxaSurface.h"
#include "rendering/richtext/IxaRtfDraw.h"

using namespace ixa;

namespace {

constexpr const char* kPictureKinds[] = {"\\pngblip",   "\\jpegblip", "\\emfblip",    "\\wmetafile8",
                                         "\\dibitmap0", "\\wbitmap0", "\\wmetafile1", "\\pngblip"};

std::string PictureRtf(const uint8_t* data, size_t size) {
  uint8_t head[6] = {};
  for (size_t i = 0; i < 6 && i + 1 < size; ++i) head[i] = data[i + 1];
  const size_t skip = size < 7 ? size : 7;
  const int bits[] = {1, 4, 8, 16, 24, 32, 0, 1};
  std::string rtf = "{\\rtf1\\ansi{\\pntext 1.\\tab}\\fi-360\\li720 Bild\\-unter\\-schrift ";
  rtf += "{\\pict" + std::string(kPictureKinds[data[0] & 7]);
  rtf += "\\picw" + std::to_string(head[0] + 1) + "\\pich" + std::to_string(head[1] + 1);
  rtf += "\\wbmbitspixel" + std::to_string(bits[head[2] & 7]) + "\\wbmwidthbytes" + std::to_string(head[3]);
  if (head[2] & 8) rtf += "\\picwgoal" + std::to_string(head[4] * 20) + "\\pichgoal" + std::to_string(head[5] * 20);
  if (head[2] & 16) rtf += "\\picscalex" + std::to_string(head[4]) + "\\picscaley" + std::to_string(head[5]);
  rtf += "\\bin" + std::to_string(size - skip) + " ";
  rtf.append(reinterpret_cast<const char*>(data + skip), size - skip);
  rtf += "} Bild\\-unter\\-schrift\\par}";
  return rtf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<TIxaRecordingSurface> surface = [] {
    TDevicePage devicePage;
    devicePage.DpiX = devicePage.DpiY = 300;
    auto s = CreateRecordingSurface(devicePage);
    s->StartPage(devicePage);
    return s;
  }();
  TMemoryStream stream;
  if (size > 0 && data[0] < 8) {
    const std::string rtf = PictureRtf(data, size);
    stream.Write(rtf.data(), static_cast<int64_t>(rtf.size()));
  } else {
    stream.Write(data, static_cast<int64_t>(size));
  }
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
