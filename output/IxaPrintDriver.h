// The print driver: the page containers that put a report's pages out.
// TIxaPrinter prints a range of pages on the current printer, applying each
// page's recorded setup where it differs from the page before, producing
// copies and collated sets itself and splitting the output into jobs where
// the duplex mode demands. TIxaDeviceContext plays single pages onto a
// device context its owner supplies.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/IxaFile.h"

namespace ixa {

class TIxaIxaFile;
class TIxaPrinterSetup;

// When true, a print run begins a new job wherever the duplex mode changes
// from one page to the next. False at start.
extern bool NewJobOnDuplexChange;

// The most copies a run makes, as lp takes them (CUPS's MaxCopies): copies
// recorded in a report are held to 1..MaxCopies, since the run makes every
// copy itself, page by page.
inline constexpr int32_t MaxCopies = 9999;

// Fills s with the setup recorded for page, as a print run applies it.
// Orientation and paper are in every page record, but a setting reaches the
// printer only when flagged, and reading flags only what differs from the
// value held: a Letter page read into a setup that holds Letter already would
// print on the printer's default paper. The page's drawing was recorded for
// its paper, so both count as set. False when the page records no setup.
bool ReadPageSetup(TIxaIxaFile& doc, TIxaPrinterSetup& s, int32_t page);

// A container that only takes pages to put them somewhere (a printer, a
// device context): it holds no report, so loading one, sending, saving and
// playing do nothing. Loading from a file opens it and does nothing more.
class TIxaPageSink : public TIxaFile {
 public:
  void LoadPages(TIxaFile&, int32_t, int32_t) override {}
  void LoadFromFile(const std::string& fileName) override;
  void LoadIxaFile(TIxaFile&) override {}
  void LoadFromStream(TStream&) override {}
  void Send(TIxaFile&) override {}
  void SendPage(TIxaFile&, int32_t) override {}
  void SendPages(TIxaFile&, int32_t, int32_t) override {}
  void SaveToFile(const std::string&) override {}
  void SaveToStream(TStream&) override {}
  void PlayPage(HDC, int32_t) override {}
};

class TIxaPrinter : public TIxaPageSink {
 public:
  using TStatusEvent = std::function<void(TIxaPrinter& sender)>;

  TIxaPrinter() = default;
  ~TIxaPrinter() override = default;

  // Prints one page: LoadPages(ixaFile, page, page) after the clamps.
  void LoadPage(TIxaFile& ixaFile, int32_t page) override;
  // The print run over pages startPage..endPage of a report document.
  void LoadPages(TIxaFile& ixaFile, int32_t startPage, int32_t endPage) override;
  // The print run over the given pages of a report document, in that order,
  // as one run: copies and collated sets repeat the whole selection. Pages
  // outside the report are left out.
  void LoadPageList(TIxaFile& ixaFile, const std::vector<int32_t>& pages);

  // Copies of the run; 0, the default, takes the copies recorded with the
  // pages. Every other recorded setting stays in force.
  int32_t Copies() const { return FCopies; }
  void SetCopies(int32_t v) { FCopies = v < 0 ? 0 : v; }

  // The title of the run's jobs, UTF-8; empty, the default, takes the
  // report's description.
  const std::string& Title() const { return FTitle; }
  void SetTitle(std::string v) { FTitle = std::move(v); }

  // Abandon the run: the job is cancelled.
  bool AbortPrinting() const { return FAbortPrinting; }
  void SetAbortPrinting(bool v) { FAbortPrinting = v; }
  // End the run early: the job is completed with the pages printed so far.
  bool StopPrinting() const { return FStopPrinting; }
  void SetStopPrinting(bool v) { FStopPrinting = v; }
  // What the run does otherwise than the report asks: copies beyond what
  // lp allows, a duplex mode or bin the printer does not have. Each kind is
  // told once per run, as one sentence.
  using TWarningEvent = std::function<void(TIxaPrinter& sender, const std::string& message)>;
  const TWarningEvent& OnWarning() const { return FOnWarning; }
  void SetOnWarning(TWarningEvent v) { FOnWarning = std::move(v); }
  // Fired before the job opens, at every pass and after the job ends.
  const TStatusEvent& OnStatus() const { return FOnStatus; }
  void SetOnStatus(TStatusEvent v) { FOnStatus = std::move(v); }
  // Between passes, where a user interface would process its messages and
  // set AbortPrinting or StopPrinting.
  const TStatusEvent& OnProcessMessages() const { return FOnProcessMessages; }
  void SetOnProcessMessages(TStatusEvent v) { FOnProcessMessages = std::move(v); }
  int32_t PageNumber() const { return FPageNumber; }
  void SetPageNumber(int32_t v) { FPageNumber = v; }

 private:
  void Status() {
    if (FOnStatus) FOnStatus(*this);
  }
  // One print run: its job, the copies it makes and where it stands.
  class TRun;
  void Run(TIxaIxaFile& doc, const std::vector<int32_t>& pages);
  // The recorded copies of page, held to 1..MaxCopies.
  int32_t RecordedCopies(int32_t copies, int32_t page);
  // Applies s to the printer for page, and tells what the printer refused.
  void SetUp(TIxaPrinterSetup& s, int32_t page);
  void Warn(int kind, const std::string& message);

  bool FAbortPrinting = false;
  bool FStopPrinting = false;
  TStatusEvent FOnStatus;
  TStatusEvent FOnProcessMessages;
  TWarningEvent FOnWarning;
  uint32_t FWarned = 0;  // the kinds told in this run, one bit each
  int32_t FPageNumber = 0;
  int32_t FCopies = 0;
  std::string FTitle;
};

class TIxaDeviceContext : public TIxaPageSink {
 public:
  TIxaDeviceContext() = default;
  ~TIxaDeviceContext() override = default;

  // Plays the page (clamped to the printable pages) onto DC.
  void LoadPage(TIxaFile& ixaFile, int32_t page) override;

  // The device context belongs to the caller.
  HDC DC() const { return FDC; }
  void SetDC(HDC value) { FDC = value; }

 private:
  HDC FDC = 0;
};

}  // namespace ixa
