// The surface base and the recording surface.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/base/IxaErrors.h"
#include "platform/dc/IxaDC.h"
#include "platform/surfaces/IxaSurfaceContext.h"

namespace ixa {

HDC CreateSurfaceDC(TIxaDevice* device, const TPageSpec& page) {
  auto context = std::make_unique<TIxaDC>(device, page, false);
  context->OwnedBySurface = true;
  const HDC dc = TGdiHandleTable::Instance().Add(std::make_shared<TDCObject>(OBJ_DC, std::move(context)));
  if (dc == 0) throw EOutOfResources("Too many drawing objects: no device context could be made");
  return dc;
}

void SetSurfacePage(HDC dc, const TPageSpec& page) {
  TIxaDC* d = FindDC(dc);
  if (!d) return;
  d->SetPage(page);
  if (d->Device()->Logs()) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "StartPage(%gx%gin,%dx%ddpi,margins=%g/%g/%g/%g,tech=%d)", page.WidthInches,
                  page.HeightInches, page.DpiX, page.DpiY, page.MarginLeft, page.MarginTop, page.MarginRight,
                  page.MarginBottom, page.Technology);
    d->Log(buf);
  }
}

void LogSurfaceCall(HDC dc, const std::string& line) {
  if (TIxaDC* d = FindDC(dc)) d->Log(line);
}

void DestroySurfaceDC(HDC dc) {
  if (dc) TGdiHandleTable::Instance().Remove(dc);
}

std::optional<int64_t> SourceDateEpoch() {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (!text || !*text) return std::nullopt;
  constexpr int64_t kLast = 253402300799;  // 9999-12-31 23:59:59
  int64_t seconds = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return std::nullopt;
    seconds = seconds * 10 + (*c - '0');
    if (seconds > kLast) return std::nullopt;
  }
  return seconds;
}

TPageGeometry PageGeometry(const TPageSpec& page) {
  TPageGeometry g;
  g.WidthPoints = page.WidthInches * 72.0;
  g.HeightPoints = page.HeightInches * 72.0;
  g.WidthPixels = std::lround(page.WidthInches * page.DpiX);
  g.HeightPixels = std::lround(page.HeightInches * page.DpiY);
  g.OffsetX = std::lround(page.MarginLeft * page.DpiX);
  g.OffsetY = std::lround(page.MarginTop * page.DpiY);
  return g;
}

void CheckPageSpec(const TPageSpec& page) {
  auto sane = [](double inches) { return std::isfinite(inches) && inches > 0 && inches <= 1000; };
  auto margin = [](double inches) { return std::isfinite(inches) && inches >= 0 && inches <= 1000; };
  if (!sane(page.WidthInches) || !sane(page.HeightInches))
    throw EIxaError("Invalid page size: " + std::to_string(page.WidthInches) + " x " +
                    std::to_string(page.HeightInches) + " inches");
  if (page.DpiX <= 0 || page.DpiY <= 0 || page.DpiX > 10000 || page.DpiY > 10000)
    throw EIxaError("Invalid page resolution: " + std::to_string(page.DpiX) + " x " + std::to_string(page.DpiY) +
                    " dpi");
  if (!margin(page.MarginLeft) || !margin(page.MarginTop) || !margin(page.MarginRight) || !margin(page.MarginBottom))
    throw EIxaError("Invalid page margins");
}

TIxaSurface::~TIxaSurface() { DestroySurfaceDC(FHandle); }

namespace {

// Recordings longer than this keep their first lines only.
constexpr size_t kMaxLogLines = 1 << 21;

class TRecordingDevice : public TIxaDevice {
 public:
  void Fill(const TPath&, const TFillSpec&, const TDrawMode&) override {}
  void Stroke(const TPath&, const TStrokeSpec&, const TDrawMode&) override {}
  void DrawText(const TTextSpec&, const TDrawMode&) override {}
  void DrawImage(const TImageSpec&, const TDrawMode&) override {}
  bool Logs() const override { return true; }
  void Log(std::string line) override {
    if (Lines.size() < kMaxLogLines) Lines.push_back(std::move(line));
  }
  std::vector<std::string> Lines;
};

class TRecordingSurface : public TIxaDeviceSurface<TIxaRecordingSurface, TRecordingDevice> {
 public:
  using TIxaDeviceSurface::TIxaDeviceSurface;
  void EndPage() override { LogSurfaceCall(FHandle, "EndPage()"); }
  void Finish() override { LogSurfaceCall(FHandle, "Finish()"); }
  void Abort() override { LogSurfaceCall(FHandle, "Abort()"); }
  const std::vector<std::string>& Log() const override { return FDevice.Lines; }
  void ClearLog() override { FDevice.Lines.clear(); }
};

}  // namespace

std::unique_ptr<TIxaRecordingSurface> CreateRecordingSurface(const TPageSpec& page) {
  return std::make_unique<TRecordingSurface>(page);
}

}  // namespace ixa
