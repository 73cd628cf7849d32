#include "output/IxaOutput.h"

#include <cmath>
#include <utility>

#include "document/IxaFile.h"
#include "platform/base/IxaMath.h"
#include "platform/dc/IxaGdi.h"
#include "platform/printers/IxaPrinter.h"
#include "platform/text/IxaTextConversion.h"
#include "printing/IxaPrinterSetup.h"

namespace ixa {

namespace {

// The description, as a file header holds it: at most its first 100
// characters, and never half of a surrogate pair.
std::u16string JobTitle(const std::u16string& description) {
  if (description.empty()) return UntitledReport;
  std::u16string title = description.substr(0, TIxaFileHeader::DescriptionUnits - 1);
  if (title.size() < description.size() && !title.empty() && title.back() >= 0xD800 && title.back() <= 0xDBFF)
    title.pop_back();
  return title;
}

}  // namespace

int32_t PageOffsetX = 0;
int32_t PageOffsetY = 0;
std::function<void(HDC dc)> FixupPageHook;
std::function<TIxaPreviewWindow*()> PreviewWindowFactory;

namespace {
// Halves to even, as the margins in inches are rounded to device pixels.
int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
}  // namespace

TIxaOutput::TIxaOutput()
    : FPrinter(&ixa::Printer()),
      FIxaCanvas(std::make_unique<TIxaCanvas>()),
      FIxaPrinterSetup(std::make_unique<TIxaPrinterSetup>()),
      FPixelsPerInchX(ScreenPixelsPerInch()),
      FPixelsPerInchY(ScreenPixelsPerInch()) {}

TIxaOutput::~TIxaOutput() = default;

void TIxaOutput::SetDestination(TIxaDestination value) {
  if (value == FDestination) return;
  FDestination = value;
  FIxaCanvas->SetDestination(value);
}

TIxaIxaFile* TIxaOutput::IxaFile() const {
  if (FPreviewFiler) return dynamic_cast<TIxaIxaFile*>(FPreviewFiler->IxaFile());
  return FIxaFile.get();
}

HDC TIxaOutput::Handle() const { return FDestination == adPrinter ? FPrinter->Handle() : FHandle; }

void TIxaOutput::SetIxaPrinterSetup(const TIxaPrinterSetup& value) { FIxaPrinterSetup->Assign(&value); }

void TIxaOutput::BeginDoc() {
  FLoadPercent = 0;
  if (FDestination == adPrinter) {
    FIxaPrinterSetup->SetData();
    FIxaPrinterSetup->GetData();
    FPrinter->SetTitle(Utf16ToUtf8(JobTitle(FDescription)));
    FPrinter->BeginDoc();
    FHandle = FPrinter->Handle();
    FixupPage();
  } else if (Records()) {
    // A preview job that never ended leaves its window with the document.
    if (FIxaViewer) std::exchange(FIxaViewer, nullptr)->Finished();
    FPreviewFiler.reset();
    FIxaFile.reset();
    FIxaFile = std::make_unique<TIxaIxaFile>();
    if (FDestination == adIxaFile && !FFileName.empty()) FIxaFile->SetCreateFile(FCreateFile);
    FIxaFile->SetFileName(FFileName);
    FIxaFile->SetDescription(FDescription);
    FHandle = 0;
    // The report is printed later, often elsewhere: a tray or two-sided mode
    // the printer at hand lacks is still what the producer asked of the
    // printer the report goes to, and is recorded as asked.
    const bool keepSource = FIxaPrinterSetup->IsSet(psDefaultSource);
    const bool keepDuplex = FIxaPrinterSetup->IsSet(psDuplex);
    const int32_t source = FIxaPrinterSetup->Source();
    const int32_t duplex = FIxaPrinterSetup->Duplex();
    FIxaPrinterSetup->SetData();
    FIxaPrinterSetup->GetData();
    if (keepSource) FIxaPrinterSetup->SetSource(source);
    if (keepDuplex) FIxaPrinterSetup->SetDuplex(duplex);
    FIxaFile->SetIxaPrinterSetup(*FIxaPrinterSetup);
    FIxaFile->SetPixelsPerInchX(static_cast<uint16_t>(FPixelsPerInchX));
    FIxaFile->SetPixelsPerInchY(static_cast<uint16_t>(FPixelsPerInchY));
    FIxaFile->BeginDoc();
    TIxaPreviewWindow* window = FDestination == adPreview && PreviewWindowFactory ? PreviewWindowFactory() : nullptr;
    if (window != nullptr) {
      // A window that fails to show takes no part in the job.
      FPreviewFiler = window->Show(std::move(FIxaFile));
      FIxaViewer = window;
    }
  }
  FIxaCanvas->SetIxaOutput(this);
  FIxaCanvas->SetHandle(Handle());
  FIxaCanvas->SetPixelsPerInchX(FPixelsPerInchX);
  FIxaCanvas->SetPixelsPerInchY(FPixelsPerInchY);
  if (FDestination == adPrinter) FIxaCanvas->Textout(100, 400, u"");
}

void TIxaOutput::StartPage() {
  if (FDestination == adPrinter) {
    ixa::StartPage(Handle());
    FixupPage();
    FIxaCanvas->ApplyFont();
  } else if (TIxaIxaFile* doc = Records() ? IxaFile() : nullptr) {
    // A setup changed between pages is recorded with the new page.
    doc->SetIxaPrinterSetup(*FIxaPrinterSetup);
    doc->NewPage();
    doc->SetPercentDone(FLoadPercent);
    if (FIxaViewer) FIxaViewer->PageAdded();
  }
}

void TIxaOutput::EndPage() {
  if (FDestination == adPrinter) ixa::EndPage(Handle());
}

void TIxaOutput::NewPage() {
  EndPage();
  StartPage();
}

void TIxaOutput::EndDoc() {
  FLoadPercent = 100.0f;
  FIxaCanvas->SetHandle(0);
  if (FDestination == adPrinter) {
    FPrinter->EndDoc();
  } else if (TIxaIxaFile* doc = Records() ? IxaFile() : nullptr) {
    doc->EndDoc();
    doc->SetPercentDone(100.0f);
  }
  if (FIxaViewer) {
    FPreviewFiler.reset();
    std::exchange(FIxaViewer, nullptr)->Finished();
  }
}

void TIxaOutput::Abort() {
  FIxaCanvas->SetHandle(0);
  if (FDestination == adPrinter) {
    // A job the printer already cancelled (after a spooler failure) needs
    // no second cancellation.
    if (FPrinter->Printing()) {
      const HDC dc = FPrinter->Handle();
      FPrinter->Abort();
      AbortDoc(dc);
    }
  } else {
    EndDoc();
  }
}

void TIxaOutput::FixupPage() {
  if (FDestination != adPrinter) return;
  const HDC dc = Handle();
  const int32_t logX = GetDeviceCaps(dc, LOGPIXELSX);
  const int32_t logY = GetDeviceCaps(dc, LOGPIXELSY);
  FPixelsPerInchX = logX;
  FPixelsPerInchY = logY;
  SetMapMode(dc, MM_ANISOTROPIC);
  if (FixupPageHook) FixupPageHook(dc);
  const int32_t x = MulDiv(PageOffsetX, logX, 300) - RoundEven(FPixelsPerInchX * FIxaPrinterSetup->LeftPrintArea());
  const int32_t y = MulDiv(PageOffsetY, logY, 300) - RoundEven(FPixelsPerInchY * FIxaPrinterSetup->TopPrintArea());
  SetViewportOrgEx(dc, x, y, nullptr);
}

}  // namespace ixa
