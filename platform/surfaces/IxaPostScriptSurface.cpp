// PostScript documents, each page with its own size and a DSC comment on its
// orientation.
#include <cairo-ps.h>

#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "platform/surfaces/IxaCairoDocumentSurface.h"

namespace ixa {

namespace {

void StartPostScriptPage(cairo_surface_t* surface, const TDevicePage& devicePage, const TPageGeometry& g) {
  cairo_ps_surface_set_size(surface, g.WidthPoints, g.HeightPoints);
  cairo_ps_surface_dsc_begin_page_setup(surface);
  cairo_ps_surface_dsc_comment(surface, devicePage.WidthInches > devicePage.HeightInches ? "%%PageOrientation: Landscape"
                                                                                     : "%%PageOrientation: Portrait");
}

// Cairo writes the clock's time into the header's %%CreationDate comment,
// with no way to set it; the header passes through here until that line, which
// gets the time given instead.
TByteSink DatedPostScript(TByteSink sink, int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&time, &utc);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%%%%CreationDate: %a %b %e %H:%M:%S %Y\n", &utc);
  struct THeader {
    std::string Held;
    bool Done = false;
  };
  auto header = std::make_shared<THeader>();
  return [sink = std::move(sink), header, line = std::string(stamp)](const uint8_t* data, size_t size) {
    if (header->Done) return sink(data, size);
    std::string& held = header->Held;
    held.append(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kDate = "\n%%CreationDate: ";
    constexpr std::string_view kEnd = "\n%%EndComments";
    constexpr size_t kLongest = 1 << 16;  // a header is never near this
    const size_t at = held.find(kDate);
    const size_t end = at == std::string::npos ? at : held.find('\n', at + 1);
    if (end != std::string::npos)
      held.replace(at + 1, end - at, line);
    else if (held.find(kEnd) == std::string::npos && held.size() < kLongest)
      return;  // the line may still come
    header->Done = true;
    const std::string out = std::move(held);
    sink(reinterpret_cast<const uint8_t*>(out.data()), out.size());
  };
}

constexpr TCairoDocumentFormat kPostScript{
    &cairo_ps_surface_create_for_stream, &StartPostScriptPage, true, true, nullptr, nullptr, &DatedPostScript};

}  // namespace

std::unique_ptr<TIxaSurface> CreatePostScriptSurface(TByteSink sink, const TDevicePage& first) {
  return CreateCairoDocumentSurface(kPostScript, std::move(sink), first);
}

}  // namespace ixa
