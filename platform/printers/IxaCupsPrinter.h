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

// The options a job is sent with: those a device mode became (ours) and the
// user's, which replace ours where they say the same thing, also under
// another name (media and PageSize, sides and Duplex, InputSlot and
// media-source, and so on).
TJobOptions MergeJobOptions(const TJobOptions& ours, const TJobOptions& users);

// The options lpoptions keeps for a queue, out of those libcups gives with
// the queue's destination (dest->options of cupsGetNamedDest: the queue's
// lpoptions line over some of its defaults, and attributes that describe
// the queue, which are left out). A saved orientation is left out too: each
// page of a document is already laid out as its report turns it.
TJobOptions SavedJobOptions(const TJobOptions& destOptions);

// The options a job on a queue is sent with, as lp sends them: the queue's
// saved ones (SavedJobOptions of destOptions), over them ours (CupsJobOptions
// of the job's device mode, in which the report's setup went over the
// saved settings), and over those the user's (MergeJobOptions).
TJobOptions QueueJobOptions(const TJobOptions& destOptions, const TJobOptions& ours, const TJobOptions& users);

// Writes into mode, a queue's default device mode, what its saved options
// say of the settings a device mode holds, where caps can hold it: the
// paper (media, PageSize), the bin (InputSlot, media-source, a tray in
// media), two-sided printing (sides, Duplex), quality (print-quality,
// cupsPrintQuality) and colour (print-color-mode, ColorModel). Anything
// else is left as it is.
void ApplySavedJobOptions(const TJobOptions& saved, const TPrinterCapabilities& caps, TDeviceMode& mode);

// Adds the options of text, the value of an lp -o, to options, as lp reads
// it: NAME=VALUE, several separated by spaces, values quoted with ' or ";
// NAME alone is NAME=true and noNAME is NAME=false. Those of one text come
// in the order of their names, as libcups keeps them; a name given again
// takes its new value in its old place.
void ParseJobOptions(const std::string& text, TJobOptions& options);

// The default printer as lp finds it before it asks the scheduler: $LPDEST,
// else $PRINTER (unless it is "lp", the spooler's word for no choice), else
// the Default line of ~/.cups/lpoptions, else that of lpoptions in CUPS's
// configuration folder ($CUPS_SERVERROOT, else /etc/cups). Nothing named:
// the scheduler's default applies.
TIxaNamedPrinter CupsNamedDefault();

}  // namespace ixa
