#include "document/IxaExportFilter.h"

#include <algorithm>
#include <memory>

#include "platform/base/IxaErrors.h"

namespace ixa {
namespace {

// Exists exactly while at least one filter is active.
std::unique_ptr<std::vector<TIxaExportFilter*>>& Registry() {
  static std::unique_ptr<std::vector<TIxaExportFilter*>> registry;
  return registry;
}

void Register(TIxaExportFilter* filter) {
  auto& registry = Registry();
  if (!registry) registry = std::make_unique<std::vector<TIxaExportFilter*>>();
  if (std::find(registry->begin(), registry->end(), filter) == registry->end()) registry->push_back(filter);
}

void Unregister(TIxaExportFilter* filter) noexcept {
  auto& registry = Registry();
  if (!registry) return;
  std::erase(*registry, filter);
  if (registry->empty()) registry.reset();
}

}  // namespace

const std::vector<TIxaExportFilter*>* ExportFilters() { return Registry().get(); }

TIxaExportFilter::TIxaExportFilter() { SetActive(true); }

TIxaExportFilter::~TIxaExportFilter() { Unregister(this); }

void TIxaExportFilter::SetActive(bool value) {
  if (value)
    Register(this);
  else
    Unregister(this);
  FActive = value;
}

void TIxaExportFilter::GenerateToFile(TStream&, const std::string&, int32_t) { throw EAbstractError(); }
void TIxaExportFilter::GenerateToStream(TStream&, TStream&, int32_t) { throw EAbstractError(); }
void TIxaExportFilter::BeginDoc() { throw EAbstractError(); }
void TIxaExportFilter::EndDoc() { throw EAbstractError(); }
void TIxaExportFilter::BeginPage() { throw EAbstractError(); }
void TIxaExportFilter::EndPage() { throw EAbstractError(); }
void TIxaExportFilter::SetFont(const TFont&) { throw EAbstractError(); }
void TIxaExportFilter::SetLogFont(const TFont&, const TIxaLogFont&) { throw EAbstractError(); }
void TIxaExportFilter::SetPen(const TPen&) { throw EAbstractError(); }
void TIxaExportFilter::SetBrush(const TBrush&) { throw EAbstractError(); }
void TIxaExportFilter::SetTextAlign(uint16_t) { throw EAbstractError(); }
void TIxaExportFilter::Textout(int32_t, int32_t, std::u16string_view) { throw EAbstractError(); }
void TIxaExportFilter::MoveTo(int32_t, int32_t) { throw EAbstractError(); }
void TIxaExportFilter::LineTo(int32_t, int32_t) { throw EAbstractError(); }
void TIxaExportFilter::PTextout(int32_t, int32_t, const char16_t*, int32_t) { throw EAbstractError(); }
void TIxaExportFilter::ExtTextout(int32_t, int32_t, uint16_t, const TRect&, const char16_t*, uint16_t) {
  throw EAbstractError();
}
void TIxaExportFilter::TextRect(const TRect&, int32_t, int32_t, std::u16string_view) { throw EAbstractError(); }
void TIxaExportFilter::FillRect(const TRect&) { throw EAbstractError(); }
void TIxaExportFilter::Rectangle(int32_t, int32_t, int32_t, int32_t) { throw EAbstractError(); }
void TIxaExportFilter::RoundRect(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { throw EAbstractError(); }
void TIxaExportFilter::Ellipse(int32_t, int32_t, int32_t, int32_t) { throw EAbstractError(); }
void TIxaExportFilter::Draw(int32_t, int32_t, const TGraphic&) { throw EAbstractError(); }
void TIxaExportFilter::StretchDraw(const TRect&, const TGraphic&) { throw EAbstractError(); }
void TIxaExportFilter::DrawBitmap(int32_t, int32_t, TStream&) { throw EAbstractError(); }
void TIxaExportFilter::StretchDrawBitmap(const TRect&, TStream&) { throw EAbstractError(); }
void TIxaExportFilter::ShadeRect(const TRect&, TIxaShadePercent) { throw EAbstractError(); }
void TIxaExportFilter::SetBkColor(int32_t) { throw EAbstractError(); }
void TIxaExportFilter::TextJustify(const TRect&, int32_t, int32_t, std::u16string_view, bool, const TRect&) {
  throw EAbstractError();
}
void TIxaExportFilter::RtfDraw(const TRect&, TStream&, int32_t, int32_t, bool) { throw EAbstractError(); }
void TIxaExportFilter::DrawCheckBox(const TRect&, TIxaCheckStyle, TColor, int32_t) { throw EAbstractError(); }
void TIxaExportFilter::DrawShapeType(TIxaDrawType, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                     int32_t) {
  throw EAbstractError();
}
void TIxaExportFilter::PolyDrawType(uint8_t, std::span<const TPoint>) { throw EAbstractError(); }
void TIxaExportFilter::Print3of9Barcode(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool, bool,
                                        std::u16string_view) {
  throw EAbstractError();
}
void TIxaExportFilter::Print2of5Barcode(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool, bool,
                                        std::u16string_view) {
  throw EAbstractError();
}

}  // namespace ixa
