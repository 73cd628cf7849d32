/*
 * Stands in for a real spooler backend by writing everything that happens to a log shared between
 * the backend, its jobs and the test. Opening a job appends an entry to the log, and the job
 * object then fills that entry through its index. Drawing goes to a surface the backend creates,
 * whose recorded calls move into the entry when the job finishes or is cancelled. The installing
 * functions put such a backend behind the process's printer object.
 */
#include "tests/support/IxaTestPrinter.h"

#include "platform/base/IxaErrors.h"
#include "platform/printers/IxaCupsPrinter.h"
#include "printing/IxaPrinterInfo.h"

namespace ixa {

namespace {

// Keeps an index, not a reference, because opening another job can reallocate Jobs. FRecording
// points at the backend's own pointer, so the job sees a surface created after it was opened; the
// backend must therefore outlive the job.
class TTestJob : public TIxaSpoolJob {
 public:
  TTestJob(std::shared_ptr<TTestPrinterLog> log, size_t index, TIxaRecordingSurface** recording)
      : FLog(std::move(log)), FIndex(index), FRecording(recording) {}
  void Write(const uint8_t* data, size_t size) override {
    FWritten += size;
    // The total includes the current block. With FailWriteAfter 100 and two blocks of 60 bytes,
    // the first passes at 60 and the second throws at 120, before its bytes are kept.
    if (!FLog->FailWrite.empty() && FWritten > FLog->FailWriteAfter) throw EPrinter(FLog->FailWrite);
    if (FLog->KeepPdf) Job().Document.insert(Job().Document.end(), data, data + size);
  }
  void Finish() override {
    // Taken before the possible throw, so a job that fails here still shows what was drawn.
    // Finished then stays false, and a later Cancel still marks the job.
    TakeCalls();
    if (!FLog->FailFinish.empty()) throw EPrinter(FLog->FailFinish);
    Job().Finished = true;
  }
  void Cancel() noexcept override {
    if (Job().Finished) return;
    TakeCalls();
    Job().Cancelled = true;
  }

 private:
  TTestPrintedJob& Job() { return FLog->Jobs[FIndex]; }
  // Clearing the surface's log after copying keeps a Cancel that follows a failed Finish from
  // adding the same calls twice.
  void TakeCalls() {
    if (*FRecording == nullptr) return;
    const auto& calls = (*FRecording)->Log();
    Job().Calls.insert(Job().Calls.end(), calls.begin(), calls.end());
    (*FRecording)->ClearLog();
  }
  std::shared_ptr<TTestPrinterLog> FLog;
  size_t FIndex;
  TIxaRecordingSurface** FRecording;
  size_t FWritten = 0;
};

}  // namespace

TIxaTestPrinterBackend::TIxaTestPrinterBackend(std::vector<TTestPrinterDef> printers, std::string defaultName)
    : FPrinters(std::move(printers)), FDefault(std::move(defaultName)) {}

std::vector<TPrinterDestination> TIxaTestPrinterBackend::Destinations() {
  std::vector<TPrinterDestination> r;
  for (const TTestPrinterDef& p : FPrinters) r.push_back(p.Dest);
  return r;
}

// The first definition wins when names repeat.
const TTestPrinterDef& TIxaTestPrinterBackend::Def(const std::string& name) const {
  for (const TTestPrinterDef& p : FPrinters)
    if (p.Dest.Name == name) return p;
  throw EPrinter("Printer \"" + name + "\" is not available");
}

TPrinterCapabilities TIxaTestPrinterBackend::Capabilities(const std::string& name) {
  // Counted before the lookup, so a query for an unknown printer counts too.
  ++FLog->CapabilityQueries;
  return Def(name).Caps;
}

TDeviceMode TIxaTestPrinterBackend::DefaultDeviceMode(const std::string& name) { return Def(name).Default; }

std::unique_ptr<TIxaSpoolJob> TIxaTestPrinterBackend::OpenJob(const std::string& name, const std::string& title,
                                                              const TDeviceMode& mode, const TPrinterCapabilities& caps,
                                                              const TJobOptions& options) {
  // Thrown before anything is recorded: a refused job leaves no entry in Jobs.
  if (!FLog->FailOpen.empty()) throw EPrinter(FLog->FailOpen);
  TTestPrintedJob job;
  job.Printer = name;
  job.Title = title;
  job.Mode = mode;
  job.Options = MergeJobOptions(CupsJobOptions(mode, caps), options);
  FLog->Jobs.push_back(std::move(job));
  return std::make_unique<TTestJob>(FLog, FLog->Jobs.size() - 1, &FRecording);
}

std::unique_ptr<TIxaSurface> TIxaTestPrinterBackend::CreateJobSurface(TByteSink sink, const TDevicePage& first) {
  if (FLog->KeepPdf) {
    // Without this, a PDF job would take calls through the pointer to an earlier surface.
    FRecording = nullptr;
    return TIxaPrinterBackend::CreateJobSurface(std::move(sink), first);
  }
  std::unique_ptr<TIxaRecordingSurface> surface = CreateRecordingSurface(first);
  // Not owned: the caller gets the surface and must keep it alive until the job has finished or
  // been cancelled.
  FRecording = surface.get();
  return surface;
}

void TIxaTestPrinterBackend::PageStarted(const TDeviceMode& mode, const TDevicePage& page) {
  // Pages go to the job opened last.
  if (!FLog->Jobs.empty()) FLog->Jobs.back().Pages.push_back({mode, page});
}

TTestPrinterDef OfficeTestPrinter(const std::string& name) {
  TTestPrinterDef def;
  def.Dest = {name, "Test Office Printer", "test:" + name, "idle"};
  TPrinterCapabilities& c = def.Caps;
  // Sizes are in tenths of a millimetre: Letter's 8.5 inches are 215.9 mm, hence 2159.
  c.Papers = {
      {u"Letter", 1, {2159, 2794}, 420, 420, 420, 420, "na_letter_8.5x11in"},
      {u"Legal", 5, {2159, 3556}, 420, 420, 420, 420, "na_legal_8.5x14in"},
      {u"A4 210 x 297 mm", 280, {2100, 2970}, 420, 420, 420, 420, "iso_a4_210x297mm"},
      {u"A5", 11, {1480, 2100}, 420, 420, 420, 420, "iso_a5_148x210mm"},
      {u"Index Card 5x8", 281, {1270, 2032}, 420, 420, 420, 420, "na_index-5x8_5x8in"},
      {u"Custom", 256, {0, 0}, 0, 0, 0, 0, ""},
  };
  c.Bins = {{u"Auto", 7, "auto", "Auto"},
            {u"Tray 1", 1, "tray-1", "Tray1"},
            {u"Tray 2", 2, "tray-2", "Tray2"},
            {u"Manual Feed", 257, "manual-feed", "ManualFeed"}};
  c.Duplex = true;
  c.Resolutions = {{300, 300}, {600, 600}, {1200, 1200}};
  c.DefaultResolution = {600, 600};
  c.Copies = 999;
  c.CustomSizes = true;
  TDeviceMode& m = def.Default;
  m.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLOR |
               DM_DUPLEX | DM_YRESOLUTION | DM_COLLATE | DM_FORMNAME;
  // The defaults must match entries above: paper 1 is Letter, bin 7 is Auto, and 600 is the
  // default resolution.
  m.dmPaperSize = 1;
  m.dmFormName = u"Letter";
  m.dmDefaultSource = 7;
  m.dmPrintQuality = 600;
  m.dmYResolution = 600;
  return def;
}

// What the printing layer keeps about the printers by name would describe the
// printers of the object before: tests reuse names for other printers.
void InstallPrinter(std::vector<std::unique_ptr<TIxaPrinterBackend>> backends) {
  ClearPrinterInfoCache();
  ReplacePrinter(std::make_unique<TPrinter>(std::move(backends)));
}

void InstallPrinter(std::unique_ptr<TIxaPrinterBackend> backend) {
  std::vector<std::unique_ptr<TIxaPrinterBackend>> backends;
  backends.push_back(std::move(backend));
  InstallPrinter(std::move(backends));
}

std::shared_ptr<TTestPrinterLog> InstallTestPrinters(std::vector<TTestPrinterDef> printers,
                                                     const std::string& defaultName) {
  auto backend = std::make_unique<TIxaTestPrinterBackend>(std::move(printers), defaultName);
  // Fetched before the move, which leaves backend null.
  std::shared_ptr<TTestPrinterLog> log = backend->Log();
  InstallPrinter(std::move(backend));
  return log;
}

void RemovePrinter() {
  ClearPrinterInfoCache();
  ReplacePrinter(nullptr);
}

}  // namespace ixa
