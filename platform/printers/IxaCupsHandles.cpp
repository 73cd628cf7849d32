/*
 * Gives back what libcups handed out, each kind by its own libcups call. Cups() can throw, which
 * would end the program in these noexcept functions, but whatever there is to free came from a
 * library already loaded.
 */
#include "platform/printers/IxaCupsHandles.h"

#include "platform/printers/IxaCupsLibrary.h"

namespace ixa {

template <>
void TRelease<cups_dinfo_t>::operator()(cups_dinfo_t* info) const noexcept {
  Cups().cupsFreeDestInfo(info);
}
template <>
void TRelease<http_t>::operator()(http_t* http) const noexcept {
  Cups().httpClose(http);
}
template <>
void TRelease<ipp_t>::operator()(ipp_t* ipp) const noexcept {
  Cups().ippDelete(ipp);
}
template <>
void TRelease<ppd_file_t>::operator()(ppd_file_t* ppd) const noexcept {
  Cups().ppdClose(ppd);
}

void TCupsDestsRelease::operator()(cups_dest_t* dests) const noexcept { Cups().cupsFreeDests(Count, dests); }

// Nothing added, nothing to free: and libcups need not be loaded for it.
TCupsOptions::~TCupsOptions() {
  if (FOptions != nullptr) Cups().cupsFreeOptions(FCount, FOptions);
}

// A name added twice keeps one entry with the later value. The array may move, so Options() must
// be read again after this.
void TCupsOptions::Add(const char* name, const char* value) { FCount = Cups().cupsAddOption(name, value, FCount, &FOptions); }

}  // namespace ixa
