// The surface base and the recording surface.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/base/IxaErrors.h"
#include "platform/dc/IxaDC.h"
#include "platform/surfaces/IxaCallLog.h"
#include "platform/surfaces/IxaSurfaceContext.h"

namespace ixa {

// The table's entry owns the context, but the device stays a plain pointer, so a surface has to
// remove its context before its device goes.
HDC CreateSurfaceDC(TIxaDCBackend* device, const TDevicePage& page) {
  auto context = std::make_unique<TIxaDC>(device, page, false);
  context->OwnedBySurface = true;
  const HDC dc = TGdiHandleTable::Instance().Add(std::make_shared<TDCObject>(OBJ_DC, std::move(context)));
  // A zero handle means the table gave no place; throwing keeps a surface from being built around
  // it.
  if (dc == 0) throw EOutOfResources("Too many drawing objects: no device context could be made");
  return dc;
}

void SetSurfacePage(HDC dc, const TDevicePage& page) {
  if (TIxaDC* d = FindDC(dc)) d->SetPage(page);
}

void DestroySurfaceDC(HDC dc) {
  // Zero is skipped because TIxaDeviceSurface zeroes FHandle once it has removed the context, and
  // the base destructor then comes here a second time.
  if (dc) TGdiHandleTable::Instance().Remove(dc);
}

std::optional<int64_t> SourceDateEpoch() {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (!text || !*text) return std::nullopt;
  constexpr int64_t kLast = 253402300799;  // 9999-12-31 23:59:59
  int64_t seconds = 0;
  for (const char* c = text; *c; ++c) {
    // Digits alone are taken: a sign, a blank or a point makes the whole value count as unset, so
    // "-1" and "12.5" both give nothing.
    if (*c < '0' || *c > '9') return std::nullopt;
    seconds = seconds * 10 + (*c - '0');
    // Tested after each digit, so the int64_t can't overflow however long the text is.
    if (seconds > kLast) return std::nullopt;
  }
  return seconds;
}

// Points stay fractional while pixels are rounded: 8.27 x 11.69 inches at 96 dpi gives 595.44 x
// 841.68 points and 794 x 1122 pixels. Check the page first, since std::lround has no defined
// result for NaN or huge values.
TPageGeometry PageGeometry(const TDevicePage& page) {
  TPageGeometry g;
  g.WidthPoints = page.WidthInches * 72.0;
  g.HeightPoints = page.HeightInches * 72.0;
  g.WidthPixels = std::lround(page.WidthInches * page.DpiX);
  g.HeightPixels = std::lround(page.HeightInches * page.DpiY);
  g.OffsetX = std::lround(page.MarginLeft * page.DpiX);
  g.OffsetY = std::lround(page.MarginTop * page.DpiY);
  return g;
}

namespace {

// Paper beyond this many inches a side is refused (a plotter roll is at most
// a few hundred), and resolutions beyond this many dots per inch.
constexpr double kMaxPageInches = 1000;
constexpr int kMaxDpi = 10000;
// Raster pages beyond these are refused: cairo's image surfaces take at most
// 32767 pixels a side, and a 600 dpi A3 page has 70 million.
constexpr double kMaxRasterSide = 32767;
constexpr double kMaxRasterPixels = double(1 << 27);

// Inches as a person writes them: 8.5, 199, 1e+30.
std::string Inches(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string Pixels(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

}  // namespace

// An empty string means the page passes; otherwise the text tells of the first group that fails,
// in the order size, resolution, margins. A margin may be 0, a size may not.
std::string DevicePageProblem(const TDevicePage& page) {
  auto sane = [](double inches) { return std::isfinite(inches) && inches > 0 && inches <= kMaxPageInches; };
  auto margin = [](double inches) { return std::isfinite(inches) && inches >= 0 && inches <= kMaxPageInches; };
  const std::string limit = " (more than 0 and at most " + Inches(kMaxPageInches) + ")";
  if (!sane(page.WidthInches) || !sane(page.HeightInches))
    return "invalid page size: " + Inches(page.WidthInches) + " x " + Inches(page.HeightInches) + " inches" + limit;
  if (page.DpiX <= 0 || page.DpiY <= 0 || page.DpiX > kMaxDpi || page.DpiY > kMaxDpi)
    return "invalid page resolution: " + std::to_string(page.DpiX) + " x " + std::to_string(page.DpiY) + " dpi (1 to " +
           std::to_string(kMaxDpi) + ")";
  if (!margin(page.MarginLeft) || !margin(page.MarginTop) || !margin(page.MarginRight) || !margin(page.MarginBottom))
    return "invalid page margins: " + Inches(page.MarginLeft) + ", " + Inches(page.MarginTop) + ", " +
           Inches(page.MarginRight) + ", " + Inches(page.MarginBottom) + " inches (0 to " + Inches(kMaxPageInches) +
           ")";
  return {};
}

std::string RasterPageProblem(const TDevicePage& page) {
  if (std::string problem = DevicePageProblem(page); !problem.empty()) return problem;
  const TPageGeometry g = PageGeometry(page);
  // Rounding can leave nothing of a page that passed the first check: 0.004 inches at 100 dpi is
  // 0.4 pixels, which becomes 0.
  const bool small = g.WidthPixels < 1 || g.HeightPixels < 1;
  // Both sides may pass and the area still fail: 20000 x 20000 is 400 million pixels, against a
  // limit of 134217728.
  if (small || g.WidthPixels > kMaxRasterSide || g.HeightPixels > kMaxRasterSide ||
      g.WidthPixels * g.HeightPixels > kMaxRasterPixels) {
    const std::string dpi = page.DpiX == page.DpiY ? std::to_string(page.DpiX)
                                                   : std::to_string(page.DpiX) + " x " + std::to_string(page.DpiY);
    return std::string(small ? "raster page too small: " : "raster page too large: ") + Pixels(g.WidthPixels) + " x " +
           Pixels(g.HeightPixels) + " pixels at " + dpi + " dpi" +
           (small ? " (at least 1 a side)"
                  : " (at most " + Pixels(kMaxRasterSide) + " a side and " + Pixels(kMaxRasterPixels) + " in all)");
  }
  return {};
}

void CheckDevicePage(const TDevicePage& page) {
  if (std::string problem = DevicePageProblem(page); !problem.empty()) throw EIxaError(problem);
}

// By now the members of a derived surface are gone, its device included, so a surface that holds
// its device must remove the context in its own destructor.
TIxaSurface::~TIxaSurface() { DestroySurfaceDC(FHandle); }

namespace {

// Draws nothing; its context tells the call log of every call.
class TRecordingSurface : public TIxaDeviceSurface<TIxaRecordingSurface, TIxaNullBackend> {
 public:
  explicit TRecordingSurface(const TDevicePage& page) : TIxaDeviceSurface(page), FLog(std::make_shared<TIxaCallLog>()) {
    // The base constructor has registered the context or thrown, so FindDC has one to find. The
    // page given here adds no page to the log; StartPage does.
    FindDC(FHandle)->SetObserver(FLog);
  }
  void StartPage(const TDevicePage& devicePage) override {
    // Goes first because it throws on a bad page, which then leaves no entry in the log.
    TIxaDeviceSurface::StartPage(devicePage);
    FLog->AddPage(devicePage);
  }
  void EndPage() override { FLog->Add("EndPage()"); }
  void Finish() override { FLog->Add("Finish()"); }
  void Abort() override { FLog->Add("Abort()"); }
  const std::vector<std::string>& Log() const override { return FLog->Lines(); }
  void ClearLog() override { FLog->Clear(); }

 private:
  std::shared_ptr<TIxaCallLog> FLog;
};

}  // namespace

std::unique_ptr<TIxaRecordingSurface> CreateRecordingSurface(const TDevicePage& page) {
  return std::make_unique<TRecordingSurface>(page);
}

}  // namespace ixa
