// Raster pages: ARGB32 pixels on white paper, kept readable and written as PNG.
#include <cairo.h>

#include <string>

#include "platform/base/IxaCairoHandles.h"
#include "platform/base/IxaErrors.h"
#include "platform/dc/IxaCairoBackend.h"
#include "platform/streams/IxaStream.h"
#include "platform/surfaces/IxaPngEncode.h"
#include "platform/surfaces/IxaSurfaceContext.h"

namespace ixa {

namespace {

class TRasterSurface : public TIxaRasterSurface {
 public:
  // The backend starts without a context; MakePage gives it one before the device context is
  // created on it.
  explicit TRasterSurface(const TDevicePage& page) : FDevice(nullptr) {
    MakePage(page);
    FHandle = CreateSurfaceDC(&FDevice, page);
  }
  ~TRasterSurface() override {
    // The device context goes first, while the backend and the cairo objects it was made on still
    // exist.
    DestroySurfaceDC(FHandle);
    FHandle = 0;
    Release();
  }
  void StartPage(const TDevicePage& devicePage) override {
    // MakePage throws on a page it cannot make, and the device context then keeps its former page
    // settings.
    MakePage(devicePage);
    SetSurfacePage(FHandle, devicePage);
  }
  void EndPage() override { cairo_surface_flush(FSurface.get()); }
  void Finish() override { cairo_surface_flush(FSurface.get()); }
  void Abort() override {}
  int Width() const override { return cairo_image_surface_get_width(FSurface.get()); }
  int Height() const override { return cairo_image_surface_get_height(FSurface.get()); }
  const uint32_t* Pixels() const override {
    // Cairo may hold drawing back; the flush brings it into the image before the memory is read
    // directly. The pointer lasts until a StartPage with another pixel size replaces the image.
    cairo_surface_flush(FSurface.get());
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(FSurface.get()));
  }
  // Cairo gives the stride in bytes and an ARGB32 pixel takes four: 400 bytes are 100 pixels.
  int StridePixels() const override { return cairo_image_surface_get_stride(FSurface.get()) / 4; }
  void WritePng(const std::string& fileName) const override {
    TFileStream file(fileName, TFileMode::Create);
    // The sink may hold the file by reference because EncodePng has made its last call to it
    // before this returns.
    WritePng([&file](const uint8_t* data, size_t size) { file.WriteBuffer(data, static_cast<int64_t>(size)); });
    file.Flush();
  }
  void WritePng(TByteSink sink) const override {
    cairo_surface_flush(FSurface.get());
    const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(FSurface.get()));
    EncodePng(pixels, cairo_image_surface_get_width(FSurface.get()), cairo_image_surface_get_height(FSurface.get()),
              cairo_image_surface_get_stride(FSurface.get()) / 4, sink, FPage.DpiX, FPage.DpiY, FPngCompression);
  }

 private:
  void MakePage(const TDevicePage& page) {
    // Checked before anything is touched, so a refused page leaves the current image readable.
    if (std::string problem = RasterPageProblem(page); !problem.empty()) throw EIxaError(problem);
    const TPageGeometry g = PageGeometry(page);
    const int w = static_cast<int>(g.WidthPixels), h = static_cast<int>(g.HeightPixels);
    // A page of the same pixel size reuses the image and context; only a new size allocates.
    if (!FSurface || w != cairo_image_surface_get_width(FSurface.get()) ||
        h != cairo_image_surface_get_height(FSurface.get())) {
      // Freed before the new image is allocated, so that two large pages need not fit in memory
      // together.
      Release();
      FSurface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
      FCr.reset(cairo_create(FSurface.get()));
      // One check covers both calls: a context created on a failed surface takes over its error
      // status.
      if (cairo_status(FCr.get()) != CAIRO_STATUS_SUCCESS) {
        Release();
        throw EOutOfResources("Not enough memory for a raster page of " + std::to_string(w) + " x " +
                              std::to_string(h) + " pixels");
      }
      FDevice.SetContext(FCr.get());
      FDevice.SetPixels(FSurface.get());
    }
    // A reused context still has the last page's translation; without the reset the offsets would
    // add up, -10 on two pages becoming -20.
    cairo_identity_matrix(FCr.get());
    cairo_set_source_rgb(FCr.get(), 1, 1, 1);
    // SOURCE replaces what the last page left, whatever operator it had set, with opaque white;
    // OVER is then put back for normal drawing.
    cairo_set_operator(FCr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(FCr.get());
    cairo_set_operator(FCr.get(), CAIRO_OPERATOR_OVER);
    cairo_translate(FCr.get(), g.OffsetX, g.OffsetY);
    FPage = page;
  }
  void Release() {
    // The context holds its own reference to the surface, so the pixels are freed only when both
    // are reset.
    FCr.reset();
    FSurface.reset();
  }
  TOwned<cairo_surface_t> FSurface;
  TOwned<cairo_t> FCr;
  TIxaCairoBackend FDevice;
};

}  // namespace

std::unique_ptr<TIxaRasterSurface> CreateRasterSurface(const TDevicePage& page) {
  return std::make_unique<TRasterSurface>(page);
}

}  // namespace ixa
