// The back side of the printer object: where printers, their capabilities and
// default device modes come from, and where a job's document goes. Backends:
// the CUPS spooler, the built-in "Print to PDF" printer, and a test printer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/printers/IxaPrinterTypes.h"
#include "platform/surfaces/IxaSurface.h"

namespace ixa {

struct TPrinterDestination {
  std::string Name;
  std::string Driver;
  std::string Port;
  // As the spooler said when the list was read: "idle", "processing",
  // "stopped", or "" when it did not say.
  std::string State;
};

// A default printer named outside the spooler, and what named it.
struct TIxaNamedPrinter {
  std::string Name;  // "queue" or "queue/instance"; empty: none is named
  std::string From;  // "$LPDEST", "$PRINTER", or the lpoptions file's path
};

// Job options as lp takes them with -o: NAME and VALUE.
using TJobOptions = std::vector<std::pair<std::string, std::string>>;

// One spooler job receiving one document as it is drawn.
class TIxaSpoolJob {
 public:
  virtual ~TIxaSpoolJob() = default;
  virtual void Write(const uint8_t* data, size_t size) = 0;
  // Completes the job; fails with EPrinter carrying the spooler's message.
  virtual void Finish() = 0;
  // Abandons the job, also at the spooler. Never throws.
  virtual void Cancel() noexcept = 0;
  // The spooler's name for the job, as lp reports it ("queue-42"); empty
  // where the printer has no spooler.
  virtual std::string Id() const { return {}; }
};

class TIxaPrinterBackend {
 public:
  virtual ~TIxaPrinterBackend() = default;
  virtual std::vector<TPrinterDestination> Destinations() = 0;
  // The backend's default printer, empty when it has none.
  virtual std::string DefaultDestination() = 0;
  // The default printer the user's settings name (the environment, a
  // settings file), whether it exists or not; none unless the backend
  // says otherwise.
  virtual TIxaNamedPrinter NamedDefault() { return {}; }
  virtual TPrinterCapabilities Capabilities(const std::string& name) = 0;
  virtual TDeviceMode DefaultDeviceMode(const std::string& name) = 0;
  // Opens a job with the options of mode and the user's options (checked
  // by CheckJobOptions), which win where both say the same; fails with
  // EPrinter.
  virtual std::unique_ptr<TIxaSpoolJob> OpenJob(const std::string& name, const std::string& title,
                                                const TDeviceMode& mode, const TPrinterCapabilities& caps,
                                                const TJobOptions& options) = 0;
  // The user's job options as the printer called name takes them, in the
  // form they are sent in; fails with EPrinter, saying what the printer
  // takes instead, for one it does not take. A printer takes none unless
  // its backend says otherwise.
  virtual TJobOptions CheckJobOptions(const std::string& name, const TJobOptions& options);
  // True when a page printed with next cannot go on in a job opened with
  // jobMode (the spooler takes bin, duplex, colour and quality per job).
  virtual bool NeedsNewJob(const TDeviceMode& jobMode, const TDeviceMode& next) const;
  // The drawing surface of a job; its bytes go to sink.
  virtual std::unique_ptr<TIxaSurface> CreateJobSurface(TByteSink sink, const TDevicePage& first);
  // Told of every page as it begins, with the device mode it prints with.
  virtual void PageStarted(const TDeviceMode& mode, const TDevicePage& page) {
    (void)mode;
    (void)page;
  }
};

}  // namespace ixa
