// Printers of the CUPS spooler (libcups): its destinations, what they
// support, and jobs streamed to it as PDF while they are drawn.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/printers/IxaPrinterBackend.h"

namespace ixa {

std::unique_ptr<TIxaPrinterBackend> CreateCupsPrinterBackend();

// Cancels the jobs earlier runs left unfinished (IxaUnfinishedJobs.h) whose
// schedulers answer now, each only if it is still the job that was left (a
// job that has its id now is another's). A scheduler gets one try per call:
// a few seconds to connect and a few to answer, named on standard error while
// it is waited for. The first print job on a CUPS printer calls it.
void SettleUnfinishedCupsJobs();

// The job options a device mode becomes on a queue with those capabilities:
// medium, input slot, sides, quality, colour mode, resolution where the queue
// offers it, and always one copy. Only fields whose mask bit is set count.
// An unknown paper or bin number fails with EPrinter.
std::vector<std::pair<std::string, std::string>> CupsJobOptions(const TDeviceMode& mode,
                                                                const TPrinterCapabilities& caps);

}  // namespace ixa
