/*
 * Keeps the process-wide list of active export filters and supplies the defaults a derived filter
 * inherits. Construction, SetActive and destruction all go through the same register and
 * unregister helpers, which hold plain pointers and never own a filter. The list is created by the
 * first registration and destroyed by the last removal. Nothing here locks it, so threads that
 * share it need their own synchronisation.
 */
#include "document/IxaExportFilter.h"

#include <algorithm>
#include <memory>

#include "platform/base/IxaErrors.h"

namespace ixa {
namespace {

// Exists exactly while at least one filter is active.
std::unique_ptr<std::vector<TIxaExportFilter*>>& Registry() {
  // A function-local static is built on first use, so filters constructed during static
  // initialisation elsewhere still find it ready.
  static std::unique_ptr<std::vector<TIxaExportFilter*>> registry;
  return registry;
}

void Register(TIxaExportFilter* filter) {
  auto& registry = Registry();
  if (!registry) registry = std::make_unique<std::vector<TIxaExportFilter*>>();
  // Registering a filter twice keeps its first position in the list.
  if (std::find(registry->begin(), registry->end(), filter) == registry->end()) registry->push_back(filter);
}

void Unregister(TIxaExportFilter* filter) noexcept {
  auto& registry = Registry();
  if (!registry) return;
  std::erase(*registry, filter);
  // Dropping the empty list makes ExportFilters return null, and a pointer it returned earlier is
  // then no longer valid.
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
  // Set last, so a registration that throws leaves the flag at its old value.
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
void TIxaExportFilter::UpdateState(const TIxaPlayState&) {}
// Both pointers must be set, since they are dereferenced unchecked.
void TIxaExportFilter::UpdateFont(const TIxaPlayState& state) { SetLogFont(*state.Font, *state.LogFont); }
void TIxaExportFilter::UpdatePen(const TIxaPlayState& state) { SetPen(*state.Pen); }
void TIxaExportFilter::UpdateBrush(const TIxaPlayState& state) { SetBrush(*state.Brush); }
namespace {
template <class... T>
void Unused(const T&...) {}
}  // namespace

// The args parameter arrives with its own parentheses, so "Unused args" expands to a complete
// call.
#define IXA_ABSTRACT_OPERATION(name, params, args) \
  void TIxaExportFilter::name params {             \
    Unused args;                                   \
    throw EAbstractError();                        \
  }
IXA_DRAWING_OPERATIONS(IXA_ABSTRACT_OPERATION)
#undef IXA_ABSTRACT_OPERATION

}  // namespace ixa
