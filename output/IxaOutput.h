// Output job control: TIxaOutput runs one output job for one destination. It
// opens and closes the job, starts and ends its pages and owns the drawing
// canvas a report draws through: straight onto the printer (adPrinter), or
// recorded into a report document that is written to an IXA file
// (adIxaFile) or kept for the preview (adPreview).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "document/IxaFile.h"
#include "output/IxaPreviewWindow.h"
#include "output/IxaReportCanvas.h"
#include "platform/base/IxaGdiTypes.h"

namespace ixa {

class TPrinter;
class TIxaPrinterSetup;

// Extra offsets of the page on the printer, in 1/300 inch.
extern int32_t PageOffsetX;
extern int32_t PageOffsetY;
// Called by FixupPage after the mapping mode is set, before the origin is
// moved; unassigned at start.
extern std::function<void(HDC dc)> FixupPageHook;

// Title of a print job whose report has no description.
inline constexpr const char16_t* UntitledReport = u"Untitled Report";

class TIxaOutput {
 public:
  TIxaOutput();
  virtual ~TIxaOutput();
  TIxaOutput(const TIxaOutput&) = delete;
  TIxaOutput& operator=(const TIxaOutput&) = delete;

  void BeginDoc();
  void EndDoc();
  void NewPage();
  void StartPage();
  void EndPage();
  // Abandons a printer job; a recording is completed as by EndDoc.
  void Abort();
  // Maps one logical unit to a device pixel with logical (0, 0) on the
  // paper's physical corner, moved by the page offsets (printer only).
  void FixupPage();

  TIxaDestination Destination() const { return FDestination; }
  void SetDestination(TIxaDestination value);
  TIxaCanvas& IxaCanvas() { return *FIxaCanvas; }
  // The printer's device context for adPrinter, else the one set here.
  HDC Handle() const;
  void SetHandle(HDC value) { FHandle = value; }
  TPrinter& Printer() const { return *FPrinter; }
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& v) { FFileName = v; }
  // The recorded document; null when none is held. A preview job's
  // document is held by its window, and is none here after EndDoc.
  TIxaIxaFile* IxaFile() const;
  // The window of the running preview job; null otherwise.
  TIxaPreviewWindow* IxaViewer() const { return FIxaViewer; }
  // Hands the recorded document over (the preview takes it this way).
  std::unique_ptr<TIxaIxaFile> ReleaseIxaFile() { return std::move(FIxaFile); }
  int32_t PixelsPerInchX() const { return FPixelsPerInchX; }
  void SetPixelsPerInchX(int32_t v) { FPixelsPerInchX = v; }
  int32_t PixelsPerInchY() const { return FPixelsPerInchY; }
  void SetPixelsPerInchY(int32_t v) { FPixelsPerInchY = v; }
  TIxaPrinterSetup& IxaPrinterSetup() { return *FIxaPrinterSetup; }
  // Copies value; the caller keeps its own object.
  void SetIxaPrinterSetup(const TIxaPrinterSetup& value);
  float LoadPercent() const { return FLoadPercent; }
  void SetLoadPercent(float v) { FLoadPercent = v; }
  const std::u16string& Description() const { return FDescription; }
  void SetDescription(const std::u16string& v) { FDescription = v; }
  bool CreateFile() const { return FCreateFile; }
  void SetCreateFile(bool v) { FCreateFile = v; }

 private:
  bool Records() const { return FDestination == adIxaFile || FDestination == adPreview; }

  TPrinter* FPrinter;
  TIxaDestination FDestination = adPrinter;
  std::unique_ptr<TIxaCanvas> FIxaCanvas;
  HDC FHandle = 0;
  std::string FFileName;
  std::unique_ptr<TIxaIxaFile> FIxaFile;
  TIxaPreviewWindow* FIxaViewer = nullptr;
  std::shared_ptr<TIxaFiler> FPreviewFiler;
  std::unique_ptr<TIxaPrinterSetup> FIxaPrinterSetup;
  int32_t FPixelsPerInchX;
  int32_t FPixelsPerInchY;
  float FLoadPercent = 0;
  std::u16string FDescription;
  bool FCreateFile = true;
};

}  // namespace ixa
