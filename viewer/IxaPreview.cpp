#include "viewer/IxaPreview.h"

#include <algorithm>
#include <filesystem>

#include "platform/base/IxaErrors.h"

namespace ixa {

namespace {

// Clears a flag on every way out.
class TFlagGuard {
 public:
  explicit TFlagGuard(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TFlagGuard() { FFlag = false; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

 private:
  bool& FFlag;
};

// Playing a page takes the page's recorded setup into the report's own, and
// a print run works in it; the report's setup is what a save writes and what
// a report still being recorded starts its next page with, so looking at or
// printing a page hands it back as it was.
class TKeepReportSetup {
 public:
  explicit TKeepReportSetup(TIxaIxaFile& doc) : FDoc(doc) { FKept.Assign(&doc.IxaPrinterSetup()); }
  ~TKeepReportSetup() { FDoc.IxaPrinterSetup().Assign(&FKept); }
  TKeepReportSetup(const TKeepReportSetup&) = delete;
  TKeepReportSetup& operator=(const TKeepReportSetup&) = delete;

 private:
  TIxaIxaFile& FDoc;
  TIxaPrinterSetup FKept;
};

}  // namespace

TIxaPreview::TIxaPreview()
    : FIxaPrinterSetup(std::make_unique<TIxaPrinterSetup>()),
      FFiler(std::make_shared<TIxaFiler>()),
      FIxaDC(std::make_unique<TIxaDeviceContext>()) {}

TIxaPreview::~TIxaPreview() = default;

void TIxaPreview::SetSharedFiler(std::shared_ptr<TIxaFiler> filer) {
  FFiler = filer ? std::move(filer) : std::make_shared<TIxaFiler>();
}

void TIxaPreview::DetachFiler() { FFiler = std::make_shared<TIxaFiler>(); }

bool TIxaPreview::SharesDocumentWith(const TIxaPreview& other) const {
  return FFiler->IxaFile() == other.FFiler->IxaFile();
}

TIxaIxaFile* TIxaPreview::Document() const { return dynamic_cast<TIxaIxaFile*>(FFiler->IxaFile()); }

void TIxaPreview::LoadFromFile(const std::string& fileName) {
  // Into a filer of its own first: a file that fails leaves the one on view.
  TIxaFiler loader;
  loader.LoadFromFile(fileName);
  if (FFiler.use_count() > 1) DetachFiler();
  FFiler->SetIxaFile(loader.ReleaseIxaFile());
  // The save dialog proposes the report's own name.
  if (TIxaIxaFile* doc = Document()) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(fileName, error);
    doc->SetFileName(error ? fileName : path.string());
  }
  Loaded();
}

void TIxaPreview::LoadFromStream(TStream& stream) {
  TIxaFiler loader;
  loader.LoadFromStream(stream);
  if (FFiler.use_count() > 1) DetachFiler();
  FFiler->SetIxaFile(loader.ReleaseIxaFile());
  Loaded();
}

void TIxaPreview::Loaded() {
  if (TIxaIxaFile* doc = Document()) SetIxaPrinterSetup(doc->IxaPrinterSetup());
  ShowFirstPage();
}

void TIxaPreview::ShowFirstPage() {
  FPage = -1;
  SetPage(1);
  Invalidate();
}

void TIxaPreview::SaveToFile(const std::string& fileName) { FFiler->SaveToFile(fileName); }

void TIxaPreview::SaveToStream(TStream& stream) { FFiler->SaveToStream(stream); }

void TIxaPreview::CloseDocument() {
  if (FFiler.use_count() > 1)
    DetachFiler();
  else
    FFiler->SetIxaFile(nullptr);
  FPage = 1;
  Invalidate();
}

void TIxaPreview::LoadFromIxaFile(std::unique_ptr<TIxaFile> af) {
  if (!af) return;
  FPage = 1;
  FFiler->SetIxaFile(std::move(af));
  ShowPage();
}

void TIxaPreview::SetPage(int32_t value) {
  if (value == FPage || Document() == nullptr || value < 1 || value > PageCount()) return;
  FPage = value;
  ShowPage();
}

void TIxaPreview::ShowPage() {
  LoadPagePrinterSetup();
  // A fit chosen for one page holds for the next, whatever its paper.
  if (IsFittedZoom(FIxaZoom)) SetIxaZoom(FIxaZoom);
  UpdatePaintBoxSize();
}

int32_t TIxaPreview::PageCount() const {
  const TIxaFile* doc = FFiler->IxaFile();
  return doc ? doc->PageCount() : 0;
}

void TIxaPreview::SetZoom(int32_t value) {
  value = std::clamp(value, MinZoom, MaxZoom);
  if (value == FZoom) return;
  FZoom = value;
  if (TIxaFile* doc = FFiler->IxaFile()) {
    doc->SetHorzScale(value);
    doc->SetVertScale(value);
  }
  UpdatePaintBoxSize();
}

void TIxaPreview::SetIxaZoom(TIxaZoom value) {
  FIxaZoom = value;
  switch (value) {
    case azWidth: ZoomWidth(); break;
    case azHeight: ZoomHeight(); break;
    case azPage: ZoomPage(); break;
    default:
      if (const int32_t percent = ZoomPercent(value)) SetZoom(percent);
  }
}

float TIxaPreview::LoadPercent() const {
  const TIxaIxaFile* doc = Document();
  return doc ? doc->PercentDone() : 0;
}

std::u16string TIxaPreview::Description() const {
  const TIxaIxaFile* doc = Document();
  return doc ? doc->Description() : std::u16string();
}

void TIxaPreview::SetDescription(const std::u16string& value) {
  if (TIxaIxaFile* doc = Document()) doc->SetDescription(value);
}

void TIxaPreview::Resize(int32_t width, int32_t height) {
  FControlWidth = width;
  FControlHeight = height;
  if (IsFittedZoom(FIxaZoom)) SetIxaZoom(FIxaZoom);
}

void TIxaPreview::ZoomWidth() { SetZoom(FitWidthZoom(FControlWidth, Paper(), FScreenPixelsPerInch, FZoom)); }

void TIxaPreview::ZoomHeight() { SetZoom(FitHeightZoom(FControlHeight, Paper(), FScreenPixelsPerInch, FZoom)); }

void TIxaPreview::ZoomPage() {
  if (FitPageUsesWidth(FControlWidth, FControlHeight, Paper()))
    ZoomWidth();
  else
    ZoomHeight();
}

void TIxaPreview::LoadPagePrinterSetup() {
  // The recorded setup gives the page's paper. It is not pushed to the
  // printer: looking at a page must not change how the next job prints.
  if (TIxaIxaFile* doc = Document()) ReadPageSetup(*doc, *FIxaPrinterSetup, FPage);
}

void TIxaPreview::UpdatePaintBoxSize() {
  if (FPrinting || Document() == nullptr) return;
  const TPaperPixels box = PaperPixels(Paper(), FZoom, FScreenPixelsPerInch);
  if (box == FPaperBox) {
    Invalidate();
    return;
  }
  FPaperBox = box;
  if (FOnPaperResize) FOnPaperResize(*this);
  Invalidate();
}

void TIxaPreview::Invalidate() {
  if (FOnInvalidate) FOnInvalidate(*this);
}

TDevicePage TIxaPreview::DevicePage(int32_t scale) const {
  const TPaperSize paper = Paper();
  TDevicePage page;
  page.WidthInches = paper.Width * FZoom / 100.0;
  page.HeightInches = paper.Length * FZoom / 100.0;
  page.DpiX = page.DpiY = FScreenPixelsPerInch * std::max(scale, 1);
  // Laid out as on paper: rich text and fonts measure as they print.
  page.Technology = DT_RASPRINTER;
  return page;
}

void TIxaPreview::PlayPageOn(HDC dc) {
  if (FPainting || FPrinting) return;
  TFlagGuard painting(FPainting);
  TIxaIxaFile* doc = Document();
  if (doc == nullptr || doc->PageCount() < 1) return;
  const TKeepReportSetup keep(*doc);
  doc->SetHorzScale(FZoom);
  doc->SetVertScale(FZoom);
  FIxaDC->SetDC(dc);
  FFiler->SendPage(*FIxaDC, FPage);
  FIxaDC->SetDC(0);
}

void TIxaPreview::SendPagesToPrinter(int32_t startPage, int32_t endPage, int32_t copies) {
  if (FPrinting) throw EIxaError(PrintingInProgressMessage);
  struct TEnd {
    TIxaPreview& P;
    ~TEnd() {
      P.FIxaPrinter.reset();
      P.FPrinting = false;
      P.FPrintStatus = nullptr;
      P.Invalidate();
    }
  } end{*this};
  FPrinting = true;
  TIxaIxaFile* doc = Document();
  if (doc == nullptr) return;
  const TKeepReportSetup keep(*doc);
  FIxaPrinter = std::make_unique<TIxaPrinter>();
  FIxaPrinter->SetIgnorePrinterSettings(FIgnorePrinterSettings);
  FIxaPrinter->SetCopies(copies);
  doc->SetIxaPrinterSetup(*FIxaPrinterSetup);
  const int32_t first = startPage > 0 ? startPage : 1;
  const int32_t last = endPage > 0 ? endPage : PageCount();
  FIxaPrinter->SetOnStatus(FPrintStatus);
  FIxaPrinter->SetOnProcessMessages(FProcessMessages);
  FFiler->SendPages(*FIxaPrinter, first, last);
}

void TIxaPreview::Print(const TIxaPrintRun& run) {
  FIgnorePrinterSettings = run.IgnorePrinterSettings;
  SendPagesToPrinter(run.StartPage, run.EndPage, run.Copies);
}

}  // namespace ixa
