// The printer object, one per process, and the spooler calls on its device
// context. The printers are those of its backends in order: the CUPS
// spooler's destinations, then the built-in "Print to PDF" printer.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/IxaGdiTypes.h"
#include "platform/printers/IxaPrinterBackend.h"
#include "platform/printers/IxaPrinterTypes.h"

namespace ixa {

class TPrinter {
 public:
  explicit TPrinter(std::vector<std::unique_ptr<TIxaPrinterBackend>> backends);
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // The printer names, read from the backends on first use.
  const std::vector<std::string>& Printers();
  void Refresh();

  // Reading selects the default printer when none is selected and fails
  // with EPrinter when there is none.
  int PrinterIndex();
  // -1 selects the default printer. Another printer (or -1) comes with its
  // default device mode; the current index changes nothing.
  void SetPrinterIndex(int index);

  // What the printer list says of the printer named device; null for a
  // name it does not hold.
  const TPrinterDestination* Destination(const std::string& device);

  // The current printer's names and the handle of its device mode.
  void GetPrinter(std::string& device, std::string& driver, std::string& port, TDeviceModeHandle& mode);
  // Selects the printer named device; a mode handle of 0 makes it take the
  // driver's default device mode, its own current handle keeps the mode.
  void SetPrinter(const std::string& device, const std::string& driver, const std::string& port,
                  TDeviceModeHandle mode);
  // The device mode behind a handle of GetPrinter, null for any other. What
  // is written into it is what the printer uses from then on.
  TDeviceMode* LockDeviceMode(TDeviceModeHandle mode);
  void UnlockDeviceMode(TDeviceModeHandle mode) { (void)mode; }

  // The device context: while a job is open, the job's; otherwise one that
  // draws nowhere, built from the current device mode.
  HDC Handle();
  bool Printing() const { return FPrinting; }
  bool Aborted() const { return FAborted; }
  int PageNumber() const { return FPageNumber; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& title) { FTitle = title; }
  // The user's options for every job from now on, as CheckJobOptions gave
  // them for the current printer; they win over what a page's setup asks.
  const TJobOptions& JobOptions() const { return FJobOptions; }
  void SetJobOptions(TJobOptions options) { FJobOptions = std::move(options); }

  // Opens a job and its first page.
  void BeginDoc();
  // Ends an open page and the job.
  void EndDoc();
  void NewPage();
  // Abandons the job, also at the spooler.
  void Abort();
  // The spooler's names of the jobs completed since the list was last
  // cleared (a document may go out as several jobs), in order.
  const std::vector<std::string>& FinishedJobs() const { return FFinishedJobs; }
  void ClearFinishedJobs() { FFinishedJobs.clear(); }

  // The spooler's calls on a device context of this printer; other handles
  // are refused (false, or a value of 0 or less).
  int StartPage(HDC dc);
  int EndPage(HDC dc);
  int AbortDoc(HDC dc);
  // The job's next page prints with mode (paper and orientation may change
  // from page to page). Outside a job the device context is rebuilt.
  bool ResetDC(HDC dc, const TDeviceMode& mode);

  // What the printer called device can do; fails with EPrinter when there is
  // no such printer.
  TPrinterCapabilities DeviceCapabilities(const std::string& device);
  // The user's job options as the printer called device takes them; fails
  // with EPrinter for one it does not take, or when there is no such
  // printer. Nothing is sent.
  TJobOptions CheckJobOptions(const std::string& device, const TJobOptions& options);
  // The default printer's name, empty when there is none.
  std::string DefaultPrinterName();
  // The list's name for the printer called name, as lp takes a name: the
  // same, else one that differs only in case; a "queue/instance" the list
  // does not hold is its queue. Empty when there is none.
  std::string FindPrinter(const std::string& name);
  // The default printer the user's settings name (the environment, an
  // lpoptions file) when the list has no such printer, so that the default
  // is another one; Name is empty otherwise.
  TIxaNamedPrinter MissingDefault();
  // That as a sentence for the user, naming what named it and the default
  // instead ("the printer "X" ($LPDEST) does not exist; the default is
  // "Print to PDF" instead"); empty when the named default exists.
  std::string MissingDefaultWarning();

  // Drops every cached capability list.
  void ClearCapabilityCache();
  // The sheet a page printed with mode on the current printer comes out on:
  // its size as it lies, margins and resolution. A paper the printer does not
  // have gives its first one.
  TDevicePage DevicePageFor(const TDeviceMode& mode);

 private:
  struct TEntry;
  TEntry& Current();
  TEntry* Find(const std::string& device);
  // FindPrinter among the printers of backend (null: of every backend).
  int IndexOf(const std::string& name, const TIxaPrinterBackend* backend);
  int DefaultIndex();
  void Select(int index);
  const TPrinterCapabilities& CapsOf(TEntry& entry);
  void OpenSpoolJob(const TDeviceMode& mode);
  void StartJobPage();
  void EndJobPage();
  void FinishSpoolJob(TIxaSpoolJob& job);
  void CancelJob() noexcept;
  void Cleanup() noexcept;
  void CheckSink();
  bool IsJobDC(HDC dc) const;

  std::vector<std::unique_ptr<TIxaPrinterBackend>> FBackends;
  std::vector<std::unique_ptr<TEntry>> FEntries;
  std::vector<std::string> FNames;
  bool FListed = false;
  int FIndex = -1;
  TDeviceMode FDevMode;
  TDeviceModeHandle FDevModeHandle = 0;
  TDeviceModeHandle FNextHandle = 1;

  // The device context outside a job, and the mode it was built from.
  std::unique_ptr<TIxaSurface> FInfoSurface;
  TDeviceMode FInfoMode;
  int FInfoIndex = -1;

  // The open job.
  bool FPrinting = false;
  bool FAborted = false;
  bool FPageOpen = false;
  int FPageNumber = 0;
  std::string FTitle;
  TJobOptions FJobOptions;
  TDeviceMode FJobMode;   // the options the spooler job was opened with
  TDeviceMode FPageMode;  // what the next page prints with
  std::unique_ptr<TIxaSpoolJob> FSpoolJob;
  std::vector<std::string> FFinishedJobs;
  std::unique_ptr<TIxaSurface> FSurface;
  int FSurfacePages = 0;
  // The first failure of the spooler while the document was being written.
  std::shared_ptr<std::string> FSinkError = std::make_shared<std::string>();
};

// What named a default printer, as the user reads it: "$LPDEST", "$PRINTER",
// or "the default in FILE".
std::string NamedByText(const TIxaNamedPrinter& named);

// The process's printer object, made with the CUPS and PDF backends on first use.
TPrinter& Printer();
// Puts another printer object in its place (tests); gives the old one back.
std::unique_ptr<TPrinter> ReplacePrinter(std::unique_ptr<TPrinter> printer);

// The spooler calls, on the process's printer.
int StartPage(HDC dc);
int EndPage(HDC dc);
int AbortDoc(HDC dc);
bool ResetDC(HDC dc, const TDeviceMode& mode);
// The operating system family: 2, the NT family, whose form names count.
int GetPlatformId();

}  // namespace ixa
