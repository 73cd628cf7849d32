// A printer for tests: it records the jobs it is given, their pages with the
// device mode and page each printed with, and the spooler options the CUPS
// backend would have sent; it can be made to fail. Its device context is a
// recording surface (or a PDF one, keeping the bytes).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/printers/IxaPrinter.h"
#include "platform/printers/IxaPrinterBackend.h"

namespace ixa {

struct TTestPrintedPage {
  TDeviceMode Mode;
  TDevicePage Page;
};

struct TTestPrintedJob {
  std::string Printer;
  std::string Title;
  TDeviceMode Mode;  // what the job was opened with
  std::vector<std::pair<std::string, std::string>> Options;
  std::vector<TTestPrintedPage> Pages;
  std::vector<uint8_t> Document;   // the PDF, when the printer keeps PDF
  std::vector<std::string> Calls;  // the recording surface's log
  bool Finished = false;
  bool Cancelled = false;
};

struct TTestPrinterDef {
  TPrinterDestination Dest;
  TPrinterCapabilities Caps;
  TDeviceMode Default;
};

// What the test printer saw; shared with the test, since the printer object
// owns the backend.
struct TTestPrinterLog {
  std::vector<TTestPrintedJob> Jobs;
  int CapabilityQueries = 0;
  // Failures to make: a job refused at opening, or failing when completed.
  std::string FailOpen;
  std::string FailFinish;
  // A spooler that fails once this many bytes of a job have arrived (with FailWrite).
  size_t FailWriteAfter = 0;
  std::string FailWrite;
  // Keep the PDF instead of recording the calls.
  bool KeepPdf = false;
};

class TIxaTestPrinterBackend : public TIxaPrinterBackend {
 public:
  TIxaTestPrinterBackend(std::vector<TTestPrinterDef> printers, std::string defaultName);
  const std::shared_ptr<TTestPrinterLog>& Log() const { return FLog; }

  std::vector<TPrinterDestination> Destinations() override;
  std::string DefaultDestination() override { return FDefault; }
  TIxaNamedPrinter NamedDefault() override { return Named; }

  // The default the user's settings name, as a spooler's backend reads it.
  TIxaNamedPrinter Named;
  TPrinterCapabilities Capabilities(const std::string& name) override;
  TDeviceMode DefaultDeviceMode(const std::string& name) override;
  std::unique_ptr<TIxaSpoolJob> OpenJob(const std::string& name, const std::string& title, const TDeviceMode& mode,
                                        const TPrinterCapabilities& caps, const TJobOptions& options) override;
  std::unique_ptr<TIxaSurface> CreateJobSurface(TByteSink sink, const TDevicePage& first) override;
  void PageStarted(const TDeviceMode& mode, const TDevicePage& page) override;

 private:
  const TTestPrinterDef& Def(const std::string& name) const;
  std::vector<TTestPrinterDef> FPrinters;
  std::string FDefault;
  std::shared_ptr<TTestPrinterLog> FLog = std::make_shared<TTestPrinterLog>();
  TIxaRecordingSurface* FRecording = nullptr;  // the open job's surface
};

// A printer like many office printers: Letter, Legal, A4, A5 and a paper of
// its own; bins Auto, Tray 1, Tray 2, Manual Feed (a number of its own);
// two-sided; 300/600/1200 dpi; 999 copies.
TTestPrinterDef OfficeTestPrinter(const std::string& name);

// Makes a printer object of the given backends the process's one.
void InstallPrinter(std::vector<std::unique_ptr<TIxaPrinterBackend>> backends);
void InstallPrinter(std::unique_ptr<TIxaPrinterBackend> backend);

// Makes a printer object with the given test printers the process's one;
// gives the backend's log.
std::shared_ptr<TTestPrinterLog> InstallTestPrinters(std::vector<TTestPrinterDef> printers,
                                                     const std::string& defaultName);

// Leaves the process without a printer object.
void RemovePrinter();

}  // namespace ixa
