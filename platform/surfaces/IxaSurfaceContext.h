// What every surface does with its device context. Internal to the platform layer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/surfaces/IxaSurface.h"

namespace ixa {

class TIxaDCBackend;

// A device context for a surface's device (not owned); DeleteDC refuses it.
HDC CreateSurfaceDC(TIxaDCBackend* device, const TDevicePage& page);
// A new page format for the context.
void SetSurfacePage(HDC dc, const TDevicePage& page);
// Removes the context of a surface that is going away.
void DestroySurfaceDC(HDC dc);
// The page size in points and the device pixel of the printable corner.
struct TPageGeometry {
  double WidthPoints, HeightPoints;
  double WidthPixels, HeightPixels;
  double OffsetX, OffsetY;  // device pixels from the paper's corner
};
TPageGeometry PageGeometry(const TDevicePage& page);
// SOURCE_DATE_EPOCH, when it holds a time (seconds since 1970, UTC, up to
// the year 9999): the date documents give as their making, so that the same
// report makes the same bytes.
std::optional<int64_t> SourceDateEpoch();
// The page description checked: positive sizes and resolutions; throws EIxaError otherwise.
void CheckDevicePage(const TDevicePage& page);

// A surface of type TBase drawing on a device it holds and that needs nothing
// at page boundaries. The device is made before the context and goes after it.
template <class TBase, class TDevice>
class TIxaDeviceSurface : public TBase {
 public:
  template <class... TDeviceArgs>
  explicit TIxaDeviceSurface(const TDevicePage& page, TDeviceArgs&&... deviceArgs)
      : FDevice(std::forward<TDeviceArgs>(deviceArgs)...) {
    CheckDevicePage(page);
    this->FPage = page;
    this->FHandle = CreateSurfaceDC(&FDevice, page);
  }
  ~TIxaDeviceSurface() override {
    DestroySurfaceDC(this->FHandle);
    this->FHandle = 0;
  }
  void StartPage(const TDevicePage& devicePage) override {
    CheckDevicePage(devicePage);
    this->FPage = devicePage;
    SetSurfacePage(this->FHandle, devicePage);
  }
  void EndPage() override {}
  void Finish() override {}
  void Abort() override {}

 protected:
  TDevice FDevice;
};

}  // namespace ixa
