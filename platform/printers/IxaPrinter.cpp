/*
 * Runs printing over a set of backends: it lists their printers, keeps one selected together with
 * its device mode, and prints one document at a time. While a document is open, drawing goes to a
 * surface whose output bytes pass through a sink to the spool job. BeginDoc, NewPage and EndDoc
 * move the document along, and StartPage and EndPage do so for callers that hold its device
 * context. A failure during these steps cancels the job, clears the state and is thrown on. There
 * is no locking, so calls on one object must not overlap.
 */
#include "platform/printers/IxaPrinter.h"

#include <strings.h>

#include <algorithm>

#include "platform/base/IxaErrors.h"

namespace ixa {

// One listed printer. An entry has the same index in FEntries as its name has in FNames, and Caps
// means something only while HaveCaps is true.
struct TPrinter::TEntry {
  TIxaPrinterBackend* Backend = nullptr;
  TPrinterDestination Dest;
  bool HaveCaps = false;
  TPrinterCapabilities Caps;
};

namespace {

// Where a document's bytes go: the spooler job it was opened for, or, until
// that job exists, a buffer. A failure is kept so that the printer can report
// it with the spooler's words after the surface has swallowed it.
struct TSinkTarget {
  TIxaSpoolJob* Job = nullptr;
  std::vector<uint8_t> Pending;
  std::shared_ptr<std::string> Error;

  // Held bytes go to the job before any later ones, which keeps the document in order. Pending is
  // cleared only after the write has succeeded.
  void Attach(TIxaSpoolJob* job) {
    Job = job;
    if (!Pending.empty()) job->Write(Pending.data(), Pending.size());
    Pending.clear();
  }
};

// The sink shares ownership of the target, so the target lives as long as the surface keeps the
// sink.
TByteSink MakeSink(std::shared_ptr<TSinkTarget> target) {
  return [target](const uint8_t* data, size_t size) {
    try {
      if (target->Job)
        target->Job->Write(data, size);
      else
        target->Pending.insert(target->Pending.end(), data, data + size);
    } catch (const std::exception& e) {
      // Only the first message of a document is kept. CheckSink throws it again later if the
      // surface did not let the exception through.
      if (target->Error->empty()) *target->Error = e.what();
      throw;
    }
  };
}

// True when the modes differ in this field, whatever the name suggests: the bit is set in only one
// of them, or in both with different values. If neither has the bit, the stored values are ignored
// and the result is false.
bool SameField(const TDeviceMode& a, const TDeviceMode& b, uint32_t bit, int16_t TDeviceMode::*field) {
  if (a.Has(bit) != b.Has(bit)) return true;
  return a.Has(bit) && a.*field != b.*field;
}

}  // namespace

// Compares source, duplex, colour and print quality only. A change of paper or orientation stays
// within the job, as those are given to the surface page by page.
bool TIxaPrinterBackend::NeedsNewJob(const TDeviceMode& jobMode, const TDeviceMode& next) const {
  return SameField(jobMode, next, DM_DEFAULTSOURCE, &TDeviceMode::dmDefaultSource) ||
         SameField(jobMode, next, DM_DUPLEX, &TDeviceMode::dmDuplex) ||
         SameField(jobMode, next, DM_COLOR, &TDeviceMode::dmColor) ||
         SameField(jobMode, next, DM_PRINTQUALITY, &TDeviceMode::dmPrintQuality);
}

// Without an override, a backend refuses any option at all instead of dropping it silently.
TJobOptions TIxaPrinterBackend::CheckJobOptions(const std::string& name, const TJobOptions& options) {
  if (!options.empty()) throw EPrinter("The printer \"" + name + "\" takes no job options");
  return options;
}

std::unique_ptr<TIxaSurface> TIxaPrinterBackend::CreateJobSurface(TByteSink sink, const TDevicePage& first) {
  return CreatePdfSurface(std::move(sink), first);
}

TPrinter::TPrinter(std::vector<std::unique_ptr<TIxaPrinterBackend>> backends) : FBackends(std::move(backends)) {}

// A document still open at this point is cancelled, not completed.
TPrinter::~TPrinter() {
  if (FPrinting) CancelJob();
}

const std::vector<std::string>& TPrinter::Printers() {
  // The list is built once and reused until Refresh clears FListed. The flag is set at the very
  // end, so if a backend throws half way, the next call starts over.
  if (FListed) return FNames;
  FEntries.clear();
  FNames.clear();
  for (auto& backend : FBackends) {
    for (TPrinterDestination& dest : backend->Destinations()) {
      auto entry = std::make_unique<TEntry>();
      entry->Backend = backend.get();
      entry->Dest = std::move(dest);
      FNames.push_back(entry->Dest.Name);
      FEntries.push_back(std::move(entry));
    }
  }
  FListed = true;
  return FNames;
}

void TPrinter::Refresh() {
  if (FPrinting) throw EPrinter("Cannot refresh the printer list while printing");
  // The name is copied before the list is rebuilt, because the same printer may have another index
  // afterwards.
  const std::string current = FIndex >= 0 ? FNames[FIndex] : std::string();
  FListed = false;
  Printers();
  FIndex = -1;
  FInfoSurface.reset();
  if (!current.empty())
    for (size_t i = 0; i < FNames.size(); ++i)
      if (FNames[i] == current) FIndex = static_cast<int>(i);
  // The selected printer is gone, so its handle is withdrawn and LockDeviceMode returns null for
  // it. If the printer is still there, its device mode and handle stay as they were.
  if (FIndex < 0) FDevModeHandle = 0;
}

// Tries the whole name exactly, then in any case, then the part before a slash in the same two
// ways, so "Office/draft" can find "office". An exact match anywhere in the list beats an earlier
// one that differs in case. A null backend searches all of them; the result is -1 when nothing
// fits.
int TPrinter::IndexOf(const std::string& name, const TIxaPrinterBackend* backend) {
  Printers();
  auto find = [&](const std::string& wanted, bool anyCase) {
    for (size_t i = 0; i < FEntries.size(); ++i) {
      const TEntry& e = *FEntries[i];
      if (backend != nullptr && e.Backend != backend) continue;
      if (anyCase ? ::strcasecmp(e.Dest.Name.c_str(), wanted.c_str()) == 0 : e.Dest.Name == wanted)
        return static_cast<int>(i);
    }
    return -1;
  };
  if (name.empty()) return -1;
  int index = find(name, false);
  if (index < 0) index = find(name, true);
  const size_t slash = name.find('/');
  if (index < 0 && slash != std::string::npos) index = find(name.substr(0, slash), false);
  if (index < 0 && slash != std::string::npos) index = find(name.substr(0, slash), true);
  return index;
}

int TPrinter::DefaultIndex() {
  // Found as a name the user gives is: the spooler may spell its default
  // otherwise than its list does.
  for (auto& backend : FBackends)
    if (const int index = IndexOf(backend->DefaultDestination(), backend.get()); index >= 0) return index;
  return -1;
}

// Returns the name as the list spells it, which may differ from the one given, or an empty string.
std::string TPrinter::FindPrinter(const std::string& name) {
  const int index = IndexOf(name, nullptr);
  return index < 0 ? std::string() : FNames[index];
}

// Looks for each backend's named default among the printers of all backends, and returns the first
// that is nowhere; an empty Name means none is missing.
TIxaNamedPrinter TPrinter::MissingDefault() {
  for (auto& backend : FBackends) {
    const TIxaNamedPrinter named = backend->NamedDefault();
    if (!named.Name.empty() && IndexOf(named.Name, nullptr) < 0) return named;
  }
  return {};
}

std::string TPrinter::MissingDefaultWarning() {
  const TIxaNamedPrinter missing = MissingDefault();
  if (missing.Name.empty()) return {};
  const std::string instead = DefaultPrinterName();
  return "the printer \"" + missing.Name + "\" (" + NamedByText(missing) + ") does not exist; " +
         (instead.empty() ? "there is no other default" : "the default is \"" + instead + "\" instead");
}

// "$PRINTER" is returned as it stands, while "a.conf" gives "the default in a.conf".
std::string NamedByText(const TIxaNamedPrinter& named) {
  return named.From.starts_with("$") ? named.From : "the default in " + named.From;
}

void TPrinter::Select(int index) {
  if (FPrinting) throw EPrinter("Cannot select another printer while printing");
  TEntry& entry = *FEntries[index];
  // Asked for before anything is changed, so that a backend that throws leaves the earlier
  // selection whole.
  TDeviceMode mode = entry.Backend->DefaultDeviceMode(entry.Dest.Name);
  FDevMode = mode;
  // Each selection gets a new handle, which makes handles given out earlier stale.
  FDevModeHandle = FNextHandle++;
  FIndex = index;
}

// Asking for the index is enough to select the default printer when nothing is selected yet.
int TPrinter::PrinterIndex() {
  Printers();
  if (FIndex < 0) {
    const int index = DefaultIndex();
    if (index < 0) throw EPrinter("There is no default printer currently selected");
    Select(index);
  }
  return FIndex;
}

// -1 selects the default anew and so reloads its device mode even if it was already selected.
// Giving the current index changes nothing and keeps the user's settings.
void TPrinter::SetPrinterIndex(int index) {
  Printers();
  if (index == -1) {
    const int d = DefaultIndex();
    if (d < 0) throw EPrinter("There is no default printer currently selected");
    Select(d);
    return;
  }
  if (index < 0 || index >= static_cast<int>(FEntries.size())) throw EPrinter("Printer index out of range");
  if (index != FIndex) Select(index);
}

TPrinter::TEntry& TPrinter::Current() { return *FEntries[PrinterIndex()]; }

// Takes exact names only, without the looser matching of IndexOf.
TPrinter::TEntry* TPrinter::Find(const std::string& device) {
  Printers();
  for (auto& entry : FEntries)
    if (entry->Dest.Name == device) return entry.get();
  return nullptr;
}

const TPrinterDestination* TPrinter::Destination(const std::string& device) {
  const TEntry* entry = Find(device);
  return entry ? &entry->Dest : nullptr;
}

void TPrinter::GetPrinter(std::string& device, std::string& driver, std::string& port, TDeviceModeHandle& mode) {
  TEntry& entry = Current();
  device = entry.Dest.Name;
  driver = entry.Dest.Driver;
  port = entry.Dest.Port;
  mode = FDevModeHandle;
}

void TPrinter::SetPrinter(const std::string& device, const std::string& driver, const std::string& port,
                          TDeviceModeHandle mode) {
  (void)driver;
  (void)port;
  if (Find(device) == nullptr) throw EPrinter("Printer \"" + device + "\" is not available");
  // The loop ends because Find has just seen this name, and FNames holds the same names as
  // FEntries.
  int index = 0;
  while (FNames[index] != device) ++index;
  // The current printer with its live handle keeps the edited device mode. A handle of 0 or a
  // stale one goes on to Select, which loads the defaults.
  if (index == FIndex && mode != 0 && mode == FDevModeHandle) return;
  Select(index);
}

// Returns the printer's own device mode, not a copy, so edits take effect directly. Another
// selection overwrites what the pointer shows.
TDeviceMode* TPrinter::LockDeviceMode(TDeviceModeHandle mode) {
  if (mode == 0 || mode != FDevModeHandle) return nullptr;
  return &FDevMode;
}

const TPrinterCapabilities& TPrinter::CapsOf(TEntry& entry) {
  if (!entry.HaveCaps) {
    entry.Caps = entry.Backend->Capabilities(entry.Dest.Name);
    // Set after the query has returned, so a failed query is repeated next time.
    entry.HaveCaps = true;
  }
  return entry.Caps;
}

void TPrinter::ClearCapabilityCache() {
  for (auto& entry : FEntries) entry->HaveCaps = false;
}

TPrinterCapabilities TPrinter::DeviceCapabilities(const std::string& device) {
  TEntry* entry = Find(device);
  if (entry == nullptr) throw EPrinter("Printer \"" + device + "\" is not available");
  return CapsOf(*entry);
}

TJobOptions TPrinter::CheckJobOptions(const std::string& device, const TJobOptions& options) {
  TEntry* entry = Find(device);
  if (entry == nullptr) throw EPrinter("Printer \"" + device + "\" is not available");
  return entry->Backend->CheckJobOptions(device, options);
}

std::string TPrinter::DefaultPrinterName() {
  const int index = DefaultIndex();
  return index < 0 ? std::string() : FNames[index];
}

// Picks the sheet in this order: a listed form name, a listed paper number, the mode's own size,
// the first listed paper. If the chosen paper has no size, 8.5 by 11 inches without margins
// remains.
TDevicePage TPrinter::DevicePageFor(const TDeviceMode& mode) {
  const TPrinterCapabilities& caps = CapsOf(Current());
  TDevicePage devicePage;
  const TPrinterPaper* paper = nullptr;
  const bool ownSize =
      mode.Has(DM_PAPERLENGTH) && mode.Has(DM_PAPERWIDTH) && mode.dmPaperLength > 0 && mode.dmPaperWidth > 0;
  if (mode.Has(DM_FORMNAME) && !mode.dmFormName.empty())
    for (const TPrinterPaper& p : caps.Papers)
      if (p.Name == mode.dmFormName) paper = &p;
  // DMPAPER_USER with a size of its own skips the table, as the row with that number may carry no
  // size.
  if (paper == nullptr && mode.Has(DM_PAPERSIZE) && !(mode.dmPaperSize == DMPAPER_USER && ownSize))
    for (const TPrinterPaper& p : caps.Papers)
      if (p.Number == mode.dmPaperSize && paper == nullptr) paper = &p;
  double width = 8.5, height = 11.0;
  double ml = 0, mt = 0, mr = 0, mb = 0;  // upright, inches
  // Tenths of a millimetre per inch are 254, so 2159 by 2794 gives 8.5 by 11.
  if (paper == nullptr && ownSize) {
    width = mode.dmPaperWidth / 254.0;
    height = mode.dmPaperLength / 254.0;
  } else {
    if (paper == nullptr && !caps.Papers.empty()) paper = &caps.Papers.front();
    if (paper != nullptr && paper->Size.X > 0 && paper->Size.Y > 0) {
      width = paper->Size.X / 254.0;
      height = paper->Size.Y / 254.0;
      // Margins are in hundredths of a millimetre, unlike the sizes: 635 / 2540 is 0.25 inch.
      ml = paper->MarginLeft / 2540.0;
      mt = paper->MarginTop / 2540.0;
      mr = paper->MarginRight / 2540.0;
      mb = paper->MarginBottom / 2540.0;
    }
  }
  if (mode.Has(DM_ORIENTATION) && mode.dmOrientation == DMORIENT_LANDSCAPE) {
    // The sheet turned a quarter to the left: its right edge is the new top.
    std::swap(width, height);
    // Copies are needed because the assignments overwrite each other's sources. Upright left 1,
    // top 2, right 3, bottom 4 becomes left 2, top 3, right 4, bottom 1.
    const double l = ml, t = mt, r = mr, b = mb;
    ml = t;
    mt = r;
    mr = b;
    mb = l;
  }
  devicePage.WidthInches = width;
  devicePage.HeightInches = height;
  devicePage.MarginLeft = ml;
  devicePage.MarginTop = mt;
  devicePage.MarginRight = mr;
  devicePage.MarginBottom = mb;
  int dpiX = caps.DefaultResolution.HorzRes, dpiY = caps.DefaultResolution.VertRes;
  // Windows uses negative print qualities for named levels such as draft; these leave the
  // printer's default resolution in place. A positive quality without a vertical value counts for
  // both directions.
  if (mode.Has(DM_PRINTQUALITY) && mode.dmPrintQuality > 0) {
    dpiX = mode.dmPrintQuality;
    dpiY = mode.Has(DM_YRESOLUTION) && mode.dmYResolution > 0 ? mode.dmYResolution : dpiX;
  }
  // A value that is not positive becomes 600; others are held to 72 to 2400, so 4800 gives 2400.
  devicePage.DpiX = std::clamp(dpiX > 0 ? dpiX : 600, 72, 2400);
  devicePage.DpiY = std::clamp(dpiY > 0 ? dpiY : 600, 72, 2400);
  devicePage.Technology = DT_RASPRINTER;
  return devicePage;
}

HDC TPrinter::Handle() {
  if (FPrinting) return FSurface->Handle();
  PrinterIndex();
  // Outside a document the surface serves only for measuring, and its bytes are thrown away. It is
  // rebuilt when the printer or the device mode has changed; comparing the whole mode also catches
  // edits made through LockDeviceMode.
  if (!FInfoSurface || FInfoIndex != FIndex || !(FInfoMode == FDevMode)) {
    if (FInfoSurface) {
      try {
        FInfoSurface->Abort();
      } catch (...) {
      }
      FInfoSurface.reset();
    }
    TEntry& entry = Current();
    const TDevicePage devicePage = DevicePageFor(FDevMode);
    FInfoSurface = entry.Backend->CreateJobSurface([](const uint8_t*, size_t) {}, devicePage);
    FInfoMode = FDevMode;
    FInfoIndex = FIndex;
  }
  return FInfoSurface->Handle();
}

void TPrinter::OpenSpoolJob(const TDeviceMode& mode) {
  TEntry& entry = Current();
  FSpoolJob = entry.Backend->OpenJob(entry.Dest.Name, FTitle, mode, CapsOf(entry), FJobOptions);
  FJobMode = mode;
}

void TPrinter::BeginDoc() {
  if (FPrinting) throw EPrinter("Printing in progress.");
  TEntry& entry = Current();
  // The document works on its own copy, so later edits to FDevMode do not reach it; ResetDC is the
  // way to change its pages.
  FPageMode = FDevMode;
  FAborted = false;
  FSinkError = std::make_shared<std::string>();
  try {
    OpenSpoolJob(FPageMode);
    auto target = std::make_shared<TSinkTarget>();
    // The job exists before the surface, so the first bytes can go straight to it.
    target->Job = FSpoolJob.get();
    target->Error = FSinkError;
    FSurface = entry.Backend->CreateJobSurface(MakeSink(target), DevicePageFor(FPageMode));
    FSurface->SetTitle(FTitle);
    FPrinting = true;
    FSurfacePages = 0;
    FPageNumber = 0;
    StartJobPage();
  } catch (...) {
    CancelJob();
    Cleanup();
    throw;
  }
}

void TPrinter::CheckSink() {
  if (!FSinkError->empty()) throw EPrinter(*FSinkError);
}

void TPrinter::StartJobPage() {
  TEntry& entry = Current();
  // A job with no pages yet is not split, whatever the mode says.
  if (FSurfacePages > 0 && entry.Backend->NeedsNewJob(FJobMode, FPageMode)) {
    // The spooler takes these options per job: the document so far is
    // completed as one job and the rest goes on in a new one with the same
    // title, on the same device context.
    auto target = std::make_shared<TSinkTarget>();
    target->Error = FSinkError;
    // The new sink has no job yet, so whatever the surface writes to it collects in Pending while
    // the old document ends in the old job. If the surface returns false, the page stays in the
    // current job.
    if (FSurface->ContinueInNewDocument(MakeSink(target))) {
      // Comes before the old job is finished, so that a document whose bytes failed to arrive is
      // not sent off as complete.
      CheckSink();
      std::unique_ptr<TIxaSpoolJob> done = std::move(FSpoolJob);
      FinishSpoolJob(*done);
      FSpoolJob = entry.Backend->OpenJob(entry.Dest.Name, FTitle, FPageMode, CapsOf(entry), FJobOptions);
      // If pages 1 and 2 are simplex and page 3 is duplex, page 3 opens a second job.
      // FSurfacePages restarts at 0, while FPageNumber goes on to 3.
      target->Attach(FSpoolJob.get());
      FJobMode = FPageMode;
      FSurfacePages = 0;
    }
  }
  const TDevicePage devicePage = DevicePageFor(FPageMode);
  FSurface->StartPage(devicePage);
  CheckSink();
  entry.Backend->PageStarted(FPageMode, devicePage);
  FPageOpen = true;
  ++FSurfacePages;
  ++FPageNumber;
}

void TPrinter::EndJobPage() {
  // The page may already have been closed through EndPage, so EndDoc and NewPage can call this
  // either way.
  if (!FPageOpen) return;
  FPageOpen = false;
  FSurface->EndPage();
  CheckSink();
}

void TPrinter::EndDoc() {
  if (!FPrinting) throw EPrinter("Printer is not currently printing");
  try {
    EndJobPage();
    // Finishing the surface may still send bytes, so the sink is checked once more before the
    // spool job is completed.
    FSurface->Finish();
    CheckSink();
    FinishSpoolJob(*FSpoolJob);
  } catch (...) {
    CancelJob();
    Cleanup();
    throw;
  }
  Cleanup();
}

void TPrinter::NewPage() {
  if (!FPrinting) throw EPrinter("Printer is not currently printing");
  try {
    EndJobPage();
    StartJobPage();
  } catch (...) {
    CancelJob();
    Cleanup();
    throw;
  }
}

void TPrinter::FinishSpoolJob(TIxaSpoolJob& job) {
  job.Finish();
  // A job without an id is not recorded. A document that was split adds an entry for each of its
  // jobs that has one.
  std::string id = job.Id();
  if (!id.empty()) FFinishedJobs.push_back(std::move(id));
}

void TPrinter::Abort() {
  if (!FPrinting) throw EPrinter("Printer is not currently printing");
  CancelJob();
  Cleanup();
  FAborted = true;
}

// The surface is aborted while the spool job still exists, because its sink reaches the job
// through a plain pointer. FPrinting is left as it is; callers that go on using the printer call
// Cleanup next.
void TPrinter::CancelJob() noexcept {
  if (FSurface) {
    try {
      FSurface->Abort();
    } catch (...) {
    }
  }
  if (FSpoolJob) FSpoolJob->Cancel();
  FSpoolJob.reset();
  FSurface.reset();
}

void TPrinter::Cleanup() noexcept {
  FSurface.reset();
  FSpoolJob.reset();
  FPrinting = false;
  FPageOpen = false;
  FPageNumber = 0;
  FSurfacePages = 0;
}

bool TPrinter::IsJobDC(HDC dc) const { return FPrinting && FSurface && dc != 0 && dc == FSurface->Handle(); }

int TPrinter::StartPage(HDC dc) {
  // BeginDoc has already opened the first page, so this returns 0 until EndPage has closed it.
  if (!IsJobDC(dc) || FPageOpen) return 0;
  try {
    StartJobPage();
  } catch (...) {
    CancelJob();
    Cleanup();
    throw;
  }
  return 1;
}

int TPrinter::EndPage(HDC dc) {
  // The document stays open without a page afterwards, and EndDoc then adds none.
  if (!IsJobDC(dc) || !FPageOpen) return 0;
  try {
    EndJobPage();
  } catch (...) {
    CancelJob();
    Cleanup();
    throw;
  }
  return 1;
}

int TPrinter::AbortDoc(HDC dc) {
  // Reports failure as -1, where StartPage and EndPage return 0.
  if (!IsJobDC(dc)) return -1;
  CancelJob();
  Cleanup();
  FAborted = true;
  return 1;
}

bool TPrinter::ResetDC(HDC dc, const TDeviceMode& mode) {
  if (!IsJobDC(dc)) return false;
  // Only stored here: the open page keeps its size, and the next StartJobPage uses the new mode,
  // starting a new job if the backend needs one.
  FPageMode = mode;
  return true;
}

int GetPlatformId() { return 2; }

}  // namespace ixa
