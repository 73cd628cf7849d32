// The preview: one report document on screen, one page at a time at a zoom.
// This class holds the document, the page, the zoom and the paper geometry,
// plays pages onto a device context and prints page ranges; the window that
// shows it (scroll bars, drawing, events) is a thin shell that reports its
// size and asks for pages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "document/IxaFile.h"
#include "output/IxaPrintDriver.h"
#include "platform/surfaces/IxaSurface.h"
#include "printing/IxaPrinterSetup.h"
#include "viewer/IxaZoom.h"

namespace ixa {

inline constexpr const char* PrintingInProgressMessage = "Printing in progress.";

// A print job as the print-destination dialog asks for it.
struct TIxaPrintRun {
  // 0: from the first, to the last page.
  int32_t StartPage = 0;
  int32_t EndPage = 0;
  // Every page prints with the printer's current settings instead of its own
  // paper, orientation, tray and two-sided mode.
  bool IgnorePrinterSettings = false;
  // 0: as recorded with the pages.
  int32_t Copies = 0;
};

class TIxaPreview {
 public:
  using TNotifyEvent = std::function<void(TIxaPreview& sender)>;

  TIxaPreview();
  virtual ~TIxaPreview();
  TIxaPreview(const TIxaPreview&) = delete;
  TIxaPreview& operator=(const TIxaPreview&) = delete;

  // ---- The document
  // The filer may be shared with another preview, which then shows the same
  // document; the last preview holding it frees it.
  TIxaFiler& Filer() const { return *FFiler; }
  const std::shared_ptr<TIxaFiler>& SharedFiler() const { return FFiler; }
  void SetSharedFiler(std::shared_ptr<TIxaFiler> filer);
  // Gives this preview a filer of its own, holding nothing.
  void DetachFiler();
  bool SharesDocumentWith(const TIxaPreview& other) const;
  // The report document on view, or null.
  TIxaIxaFile* Document() const;

  // Loads a report. A file that fails to load leaves the document on view,
  // its page and its zoom as they were.
  void LoadFromFile(const std::string& fileName);
  void LoadFromStream(TStream& stream);
  void SaveToFile(const std::string& fileName);
  void SaveToStream(TStream& stream);
  // Stops showing the document: frees it, or leaves it to the other preview
  // that shares it.
  void CloseDocument();
  // Shows af (null does nothing); the filer owns it from then on.
  void LoadFromIxaFile(std::unique_ptr<TIxaFile> af);

  // ---- Properties
  TIxaPrinterSetup& IxaPrinterSetup() { return *FIxaPrinterSetup; }
  void SetIxaPrinterSetup(const TIxaPrinterSetup& value) { FIxaPrinterSetup->Assign(&value); }
  TIxaDeviceContext& IxaDC() { return *FIxaDC; }
  int32_t Page() const { return FPage; }
  // Ignored unless value is another page of the document. A fitted zoom is
  // fitted again to the new page's paper.
  virtual void SetPage(int32_t value);
  int32_t PageCount() const;
  int32_t Zoom() const { return FZoom; }
  void SetZoom(int32_t value);
  TIxaZoom IxaZoom() const { return FIxaZoom; }
  void SetIxaZoom(TIxaZoom value);
  float LoadPercent() const;
  std::u16string Description() const;
  void SetDescription(const std::u16string& value);
  bool IgnorePrinterSettings() const { return FIgnorePrinterSettings; }
  void SetIgnorePrinterSettings(bool v) { FIgnorePrinterSettings = v; }
  // The printer target of the running job; null otherwise.
  TIxaPrinter* IxaPrinter() const { return FIxaPrinter.get(); }
  const TIxaPrinter::TStatusEvent& PrintStatus() const { return FPrintStatus; }
  void SetPrintStatus(TIxaPrinter::TStatusEvent v) { FPrintStatus = std::move(v); }
  // Run between printed pages, so that the window stays responsive.
  void SetOnProcessMessages(TIxaPrinter::TStatusEvent v) { FProcessMessages = std::move(v); }
  bool Printing() const { return FPrinting; }
  bool Painting() const { return FPainting; }

  // ---- Scroll events, raised by the shell after a user's scroll
  const TNotifyEvent& OnVertScroll() const { return FOnVertScroll; }
  void SetOnVertScroll(TNotifyEvent v) { FOnVertScroll = std::move(v); }
  const TNotifyEvent& OnHorzScroll() const { return FOnHorzScroll; }
  void SetOnHorzScroll(TNotifyEvent v) { FOnHorzScroll = std::move(v); }

  // ---- The shell's side
  int32_t ScreenPixelsPerInch() const { return FScreenPixelsPerInch; }
  void SetScreenPixelsPerInch(int32_t v) { FScreenPixelsPerInch = v > 0 ? v : 96; }
  // The preview's outer size changed; a fitted zoom is fitted again.
  void Resize(int32_t width, int32_t height);
  int32_t ControlWidth() const { return FControlWidth; }
  int32_t ControlHeight() const { return FControlHeight; }
  // The paper on screen, which sets the scroll range.
  TPaperPixels PaperBox() const { return FPaperBox; }
  // The paper box changed size, or the page needs drawing again.
  void SetOnPaperResize(TNotifyEvent v) { FOnPaperResize = std::move(v); }
  void SetOnInvalidate(TNotifyEvent v) { FOnInvalidate = std::move(v); }
  // The raster page for the page on view at the zoom, scale pixels per
  // screen pixel.
  TDevicePage DevicePage(int32_t scale = 1) const;
  // Plays the page on view onto dc at the zoom. Nothing while printing, or
  // while a paint is already running.
  void PlayPageOn(HDC dc);

  // ---- Commands
  void SendPageToPrinter() { SendPagesToPrinter(FPage, FPage); }
  // 0 or less: from the first, to the last page; copies 0 prints the
  // copies recorded with the pages.
  void SendPagesToPrinter(int32_t startPage, int32_t endPage, int32_t copies = 0);
  // IgnorePrinterSettings from the run, then its pages and copies.
  void Print(const TIxaPrintRun& run);
  void NextPage() { SetPage(FPage + 1); }
  void PriorPage() { SetPage(FPage - 1); }
  void FirstPage() { SetPage(1); }
  // Shows the first page of the document the filer holds now, also when the
  // preview stood on page 1 of another (or of none).
  void ShowFirstPage();
  void LastPage() { SetPage(PageCount()); }
  void ZoomWidth();
  void ZoomHeight();
  void ZoomPage();

 private:
  void Loaded();
  // The page's setup, the fit of a fitted zoom and the paper box for FPage.
  void ShowPage();
  void LoadPagePrinterSetup();
  void UpdatePaintBoxSize();
  void Invalidate();
  TPaperSize Paper() const { return PaperOf(*FIxaPrinterSetup); }

  std::unique_ptr<TIxaPrinterSetup> FIxaPrinterSetup;
  std::shared_ptr<TIxaFiler> FFiler;
  std::unique_ptr<TIxaDeviceContext> FIxaDC;
  int32_t FPage = 1;
  int32_t FZoom = 100;
  TIxaZoom FIxaZoom = az100;
  TNotifyEvent FOnVertScroll;
  TNotifyEvent FOnHorzScroll;
  bool FIgnorePrinterSettings = false;
  bool FPrinting = false;
  std::unique_ptr<TIxaPrinter> FIxaPrinter;
  TIxaPrinter::TStatusEvent FPrintStatus;
  TIxaPrinter::TStatusEvent FProcessMessages;
  bool FPainting = false;

  int32_t FScreenPixelsPerInch = 96;
  int32_t FControlWidth = 0;
  int32_t FControlHeight = 0;
  TPaperPixels FPaperBox;
  TNotifyEvent FOnPaperResize;
  TNotifyEvent FOnInvalidate;
};

}  // namespace ixa
