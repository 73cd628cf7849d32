#include "output/IxaPrintDriver.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "output/IxaOutput.h"
#include "platform/base/IxaErrors.h"
#include "platform/streams/IxaStream.h"
#include "platform/text/IxaTextConversion.h"
#include "printing/IxaPrinterInfo.h"
#include "printing/IxaPrinterSetup.h"

namespace ixa {

bool NewJobOnDuplexChange = false;

namespace {

TIxaIxaFile& ReportDocument(TIxaFile& ixaFile) {
  auto* doc = dynamic_cast<TIxaIxaFile*>(&ixaFile);
  if (!doc) throw EIxaError("Only report documents can be printed");
  return *doc;
}

bool IsRunning(const TIxaFile& ixaFile) {
  const auto* doc = dynamic_cast<const TIxaIxaFile*>(&ixaFile);
  return doc && doc->Running();
}

// The page of a single-page request, within the pages that can be printed
// (a page still being recorded cannot).
int32_t ClampPage(const TIxaFile& ixaFile, int32_t page) {
  const int32_t n = ixaFile.PageCount();
  if (IsRunning(ixaFile) && page >= n) page = n - 1;
  if (!IsRunning(ixaFile) && page > n) page = n;
  return page < 1 ? 1 : page;
}

int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The kinds of warning a run gives, each once.
enum : int { kWarnCopies, kWarnDuplex, kWarnBin };

// A job of its own for what follows: the output closes the current one and
// opens the next with setup s on one copy.
void NewJob(TIxaOutput& out, const TIxaPrinterSetup& s) {
  out.EndDoc();
  out.SetIxaPrinterSetup(s);
  out.IxaPrinterSetup().SetCopies(1);
  out.BeginDoc();
}

}  // namespace

bool ReadPageSetup(TIxaIxaFile& doc, TIxaPrinterSetup& s, int32_t page) {
  if (!doc.GetPagePrinterInfo(s, page)) return false;
  const int32_t orientation = s.Orientation();
  s.SetOrientation(orientation == 1 ? 2 : 1);
  s.SetOrientation(orientation);
  const int32_t paper = s.PaperSize();
  s.SetPaperSize(paper + 1);
  s.SetPaperSize(paper);
  return true;
}

void TIxaPrinter::LoadPage(TIxaFile& ixaFile, int32_t page) {
  page = ClampPage(ixaFile, page);
  LoadPages(ixaFile, page, page);
}

void TIxaPrinter::LoadPages(TIxaFile& ixaFile, int32_t startPage, int32_t endPage) {
  FAbortPrinting = false;
  FStopPrinting = false;
  TIxaIxaFile& doc = ReportDocument(ixaFile);
  const int32_t n = doc.PageCount();
  if (doc.Running() && endPage >= n) endPage = n - 1;
  if (!doc.Running() && endPage > n) endPage = n;
  if (startPage < 1) startPage = 1;
  if (startPage > endPage) return;
  std::vector<int32_t> pages;
  pages.reserve(static_cast<size_t>(endPage - startPage) + 1);
  for (int32_t p = startPage; p <= endPage; ++p) pages.push_back(p);
  Run(doc, pages);
}

void TIxaPrinter::LoadPageList(TIxaFile& ixaFile, const std::vector<int32_t>& pages) {
  FAbortPrinting = false;
  FStopPrinting = false;
  TIxaIxaFile& doc = ReportDocument(ixaFile);
  // A page still being recorded cannot be printed.
  const int32_t last = doc.Running() ? doc.PageCount() - 1 : doc.PageCount();
  std::vector<int32_t> printable;
  for (int32_t p : pages)
    if (p >= 1 && p <= last) printable.push_back(p);
  if (printable.empty()) return;
  Run(doc, printable);
}

// One print run: its job, the copies it makes and where it stands.
class TIxaPrinter::TRun {
 public:
  TRun(TIxaPrinter& printer, TIxaIxaFile& doc, const std::vector<int32_t>& pages)
      : P(printer), FDoc(doc), FPages(pages), FSetup(doc.IxaPrinterSetup()) {}

  // Settles the copies and opens the job with the first page's setup.
  void Open() {
    TIxaPrinterSetup& s = FSetup;
    P.FWarned = 0;
    FOut.SetDescription(P.FTitle.empty() ? FDoc.Description() : Utf8ToUtf16(P.FTitle));
    FOut.SetDestination(adPrinter);
    ReadPageSetup(FDoc, s, FPages.front());
    PlanCopies();
    FOut.SetIxaPrinterSetup(s);
    FPrev.Assign(&s);
    FPrintedDuplex = s.Duplex();

    P.FPageNumber = FPages.front();
    P.Status();
    FOut.BeginDoc();
  }

  bool More() const { return FAt < FPages.size(); }

  // One pass: the page at hand, unless the run is cancelled or stopped.
  void Pass() {
    const int32_t page = FPages[FAt];
    P.FPageNumber = page;
    P.Status();
    if (!P.FAbortPrinting && !P.FStopPrinting) PrintPage(page);
    if (P.FOnProcessMessages) P.FOnProcessMessages(P);
    Step();
    FLastDuplex = FPrintedDuplex;
  }

  void Close() {
    if (P.FAbortPrinting)
      FOut.Abort();
    else
      FOut.EndDoc();
  }

  void Abort() { FOut.Abort(); }

 private:
  TIxaPrinter& P;
  TIxaIxaFile& FDoc;
  const std::vector<int32_t>& FPages;
  TIxaPrinterSetup& FSetup;
  TIxaPrinterSetup FPrev;
  TIxaOutput FOut;
  int32_t FCopies = 1;
  bool FCollated = false;
  // The duplex mode the printer holds for the page, which differs from the
  // one recorded where the printer cannot print that; playing a page puts
  // the recorded one back into the setup.
  int32_t FPrintedDuplex = 0;
  int32_t FLastDuplex = -1;
  // A job begun for the coming page has begun that page already.
  bool FPageBegun = true;
  size_t FAt = 0;  // in pages
  int32_t FCopy = 0;

  // The printer always prints one copy: the run makes the copies itself,
  // as many as asked for or else as recorded.
  void PlanCopies() {
    TIxaPrinterSetup& s = FSetup;
    if (!P.IgnorePrinterSettings()) {
      FCopies = P.FCopies > 0 ? P.FCopies : P.RecordedCopies(s.Copies(), FPages.front());
      s.SetCopies(1);
      FCollated = s.CollatedCopies();
      P.SetUp(s, FPages.front());
      s.GetData();
    } else {
      s.GetData();
      FCopies = P.FCopies > 0 ? P.FCopies : s.Copies();
      FCollated = s.CollatedCopies();
      if (FCopies > 1) {
        s.SetCopies(1);
        s.SetData();
      }
    }
  }

  void PrintPage(int32_t page) {
    TIxaPrinterSetup& s = FSetup;
    if (FLastDuplex != -1 && NewJobOnDuplexChange) {
      ReadPageSetup(FDoc, s, page);
      // A mode the printer does not have changes nothing it prints.
      if (s.Duplex() != FLastDuplex && TIxaPrinterInfo().HoldsDuplex(s.Duplex())) {
        NewJob(FOut, s);
        FPageBegun = true;
      }
    }
    if (FAt > 0 || FCopy > 0) {
      if (!P.IgnorePrinterSettings() && (FCopy == 0 || FCollated)) SetUpAgain(page);
      s.GetData();
      FPrintedDuplex = s.Duplex();
      if (!FPageBegun) FOut.StartPage();
    }
    FPageBegun = false;
    // The unprintable margins in the report's own resolution.
    FDoc.SetOrgX(-RoundEven(FDoc.PixelsPerInchX() * s.LeftPrintArea()));
    FDoc.SetOrgY(-RoundEven(FDoc.PixelsPerInchY() * s.TopPrintArea()));
    FDoc.PlayPage(FOut.Handle(), page);
    FOut.EndPage();
  }

  // Set up again only where a setting that matters mid-job differs.
  void SetUpAgain(int32_t page) {
    TIxaPrinterSetup& s = FSetup;
    bool changed = true;
    s.SetCopies(FCopies);
    ReadPageSetup(FDoc, s, page);
    if (FAt > 0) {
      FDoc.GetPagePrinterInfo(FPrev, FPages[FAt - 1]);
      FPrev.SetCopies(1);
      changed = !FPrev.IsRunningEqual(s);
    }
    if (changed) {
      if (!FCollated && P.FCopies == 0) FCopies = P.RecordedCopies(s.Copies(), page);
      s.SetCopies(1);
      P.SetUp(s, page);
    }
  }

  // On to the next copy of the page, or the next page, or the next set.
  void Step() {
    if (FCopies <= 1) {
      ++FAt;
    } else if (FCollated) {
      ++FAt;
      if (FAt >= FPages.size()) {
        ++FCopy;
        if (FCopy < FCopies) {
          FAt = 0;
          // Two-sided sets are jobs of their own, so that no set begins on
          // the back of the one before. A cancelled run opens no more jobs.
          if (FPrintedDuplex != DMDUP_SIMPLEX && !P.FAbortPrinting && !P.FStopPrinting) {
            NewJob(FOut, FSetup);
            FPageBegun = true;
          }
        }
      }
    } else {
      ++FCopy;
      if (FCopy >= FCopies) {
        FCopy = 0;
        ++FAt;
      }
    }
  }
};

void TIxaPrinter::Run(TIxaIxaFile& doc, const std::vector<int32_t>& pages) {
  TRun run(*this, doc, pages);
  run.Open();
  bool open = true;
  try {
    // Playback draws at the printer's own resolution, without zoom.
    doc.SetHorzScale(100);
    doc.SetVertScale(100);
    doc.SetSetOrigin(true);
    while (run.More()) run.Pass();
    doc.SetSetOrigin(false);
    open = false;
    run.Close();
  } catch (...) {
    doc.SetSetOrigin(false);
    // A run that fails leaves no half-printed job behind.
    if (open) {
      try {
        run.Abort();
      } catch (...) {
      }
    }
    throw;
  }
  Status();
}

int32_t TIxaPrinter::RecordedCopies(int32_t copies, int32_t page) {
  const int32_t held = std::clamp(copies, 1, MaxCopies);
  if (held != copies)
    Warn(kWarnCopies, "page " + std::to_string(page) + " records " + std::to_string(copies) + " copies; " +
                          std::to_string(held) + (held == 1 ? " copy is" : " copies are") + " printed (lp takes 1 to " +
                          std::to_string(MaxCopies) + ")");
  return held;
}

void TIxaPrinter::SetUp(TIxaPrinterSetup& s, int32_t page) {
  s.SetData();
  const std::string on = "page " + std::to_string(page) + " asks for ";
  for (const TIxaRefusedSetting& refused : s.PrinterSettings().Refused()) {
    const std::string value = std::to_string(refused.Value);
    if (refused.Index == psDuplex) {
      const bool twoSided = refused.Value == DMDUP_VERTICAL || refused.Value == DMDUP_HORIZONTAL;
      Warn(kWarnDuplex,
           on + (twoSided ? "two-sided printing (duplex mode " + value +
                                "), which the printer cannot do: it prints on one side"
                          : "duplex mode " + value + ", which is no duplex mode: the printer keeps its own"));
    } else if (refused.Index == psDefaultSource) {
      Warn(kWarnBin, on + "paper bin " + value + ", which the printer does not have: it keeps the bin it has");
    }
  }
}

void TIxaPrinter::Warn(int kind, const std::string& message) {
  const uint32_t bit = 1u << kind;
  if ((FWarned & bit) != 0) return;
  FWarned |= bit;
  if (FOnWarning) FOnWarning(*this, message);
}

void TIxaPageSink::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, TFileMode::OpenRead);
  LoadFromStream(stream);
}

void TIxaDeviceContext::LoadPage(TIxaFile& ixaFile, int32_t page) { ixaFile.PlayPage(FDC, ClampPage(ixaFile, page)); }

}  // namespace ixa
