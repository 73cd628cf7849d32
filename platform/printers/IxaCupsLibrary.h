// libcups, loaded when a CUPS printer is first asked for rather than by the
// dynamic loader at every start: it brings some 25 libraries of its own
// (Kerberos, GnuTLS, Avahi, D-Bus), which a program that only reads or
// converts reports would load for nothing. Internal to the platform layer.
#pragma once

#include <cups/cups.h>
#include <cups/ppd.h>

namespace ixa {

// Every libcups function the CUPS backend calls, each once.
#define IXA_CUPS_FUNCTIONS(X)                                                                                         \
  X(cupsAddOption) X(cupsCancelDestJob) X(cupsCancelJob2) X(cupsCheckDestSupported) X(cupsCopyDestInfo)              \
  X(cupsCreateDestJob) X(cupsDoRequest) X(cupsEncryption) X(cupsFindDestDefault) X(cupsFindDestSupported)            \
  X(cupsFinishDestDocument) X(cupsFreeDestInfo) X(cupsFreeDests) X(cupsFreeOptions) X(cupsGetDestMediaByIndex)       \
  X(cupsGetDestMediaCount) X(cupsGetDests2) X(cupsGetNamedDest) X(cupsGetOption) X(cupsGetPPD2) X(cupsLastError)     \
  X(cupsLastErrorString) X(cupsParseOptions) X(cupsServer) X(cupsStartDestDocument) X(cupsUser)                      \
  X(cupsWriteRequestData) X(httpClose) X(httpConnect2) X(httpError) X(httpSetTimeout) X(ippAddString)                \
  X(ippAddStrings) X(ippContainsInteger) X(ippContainsString) X(ippDelete) X(ippEnumString) X(ippEnumValue)          \
  X(ippFindAttribute) X(ippGetBoolean) X(ippGetCount) X(ippGetInteger) X(ippGetRange) X(ippGetResolution)            \
  X(ippGetString) X(ippGetValueTag) X(ippNewRequest) X(ippPort) X(ppdClose) X(ppdFindChoice) X(ppdFindOption)        \
  X(ppdOpenFile) X(pwgMediaForLegacy) X(pwgMediaForPPD) X(pwgMediaForPWG)

// The PPD calls are deprecated; a queue's InputSlot choices are still read
// through them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
struct TIxaCupsCalls {
#define IXA_CUPS_POINTER(name) decltype(&::name) name = nullptr;
  IXA_CUPS_FUNCTIONS(IXA_CUPS_POINTER)
#undef IXA_CUPS_POINTER
};
#pragma GCC diagnostic pop

// libcups's functions, loaded on the first call; fails with EPrinter, saying
// why, when the library or one of its functions is missing. Thread-safe.
const TIxaCupsCalls& Cups();

}  // namespace ixa
