#include "platform/printers/IxaCupsHandles.h"

#include <cups/cups.h>
#include <cups/ppd.h>

namespace ixa {

template <>
void TRelease<cups_dinfo_t>::operator()(cups_dinfo_t* info) const noexcept {
  cupsFreeDestInfo(info);
}
template <>
void TRelease<http_t>::operator()(http_t* http) const noexcept {
  httpClose(http);
}
template <>
void TRelease<ipp_t>::operator()(ipp_t* ipp) const noexcept {
  ippDelete(ipp);
}
// The PPD interface is deprecated; a queue's InputSlot choices are still
// read through it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
template <>
void TRelease<ppd_file_t>::operator()(ppd_file_t* ppd) const noexcept {
  ppdClose(ppd);
}
#pragma GCC diagnostic pop

void TCupsDestsRelease::operator()(cups_dest_t* dests) const noexcept { cupsFreeDests(Count, dests); }

TCupsOptions::~TCupsOptions() { cupsFreeOptions(FCount, FOptions); }

void TCupsOptions::Add(const char* name, const char* value) { FCount = cupsAddOption(name, value, FCount, &FOptions); }

}  // namespace ixa
