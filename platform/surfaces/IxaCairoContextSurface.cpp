// Drawing onto a cairo context that the caller owns (the preview window).
#include "platform/base/IxaErrors.h"
#include "platform/surfaces/IxaCairoDevice.h"
#include "platform/surfaces/IxaSurfaceContext.h"

namespace ixa {

namespace {

class TCairoContextSurface : public TIxaSurface {
 public:
  TCairoContextSurface(cairo_t* cr, const TPageSpec& page) : FDevice(cr) {
    if (!cr) throw EIxaError("No cairo context was given");
    CheckPageSpec(page);
    FPage = page;
    FHandle = CreateSurfaceDC(&FDevice, page);
  }
  ~TCairoContextSurface() override {
    DestroySurfaceDC(FHandle);
    FHandle = 0;
  }
  void StartPage(const TPageSpec& pageSpec) override {
    CheckPageSpec(pageSpec);
    FPage = pageSpec;
    SetSurfacePage(FHandle, pageSpec);
  }
  void EndPage() override {}
  void Finish() override {}
  void Abort() override {}

 private:
  TIxaCairoDevice FDevice;
};

}  // namespace

std::unique_ptr<TIxaSurface> CreateCairoContextSurface(cairo_t* cr, const TPageSpec& page) {
  return std::make_unique<TCairoContextSurface>(cr, page);
}

}  // namespace ixa
