// The libcups objects a TOwned holds, and the arrays libcups hands out with
// their count. Internal to the platform layer.
#pragma once

#include <memory>

#include "platform/base/IxaOwned.h"

typedef struct cups_dest_s cups_dest_t;
typedef struct cups_option_s cups_option_t;
typedef struct _cups_dinfo_s cups_dinfo_t;
typedef struct _http_s http_t;
typedef struct _ipp_s ipp_t;
typedef struct ppd_file_s ppd_file_t;

namespace ixa {

template <>
void TRelease<cups_dinfo_t>::operator()(cups_dinfo_t* info) const noexcept;
template <>
void TRelease<http_t>::operator()(http_t* http) const noexcept;
template <>
void TRelease<ipp_t>::operator()(ipp_t* ipp) const noexcept;
template <>
void TRelease<ppd_file_t>::operator()(ppd_file_t* ppd) const noexcept;

// Destinations as cupsGetDests2 gives them, Count of them; cupsGetNamedDest
// gives one.
struct TCupsDestsRelease {
  int Count = 1;
  void operator()(cups_dest_t* dests) const noexcept;
};
using TCupsDests = std::unique_ptr<cups_dest_t, TCupsDestsRelease>;

// Options gathered for a request: cupsAddOption's growing array and its count.
class TCupsOptions {
 public:
  TCupsOptions() = default;
  ~TCupsOptions();
  TCupsOptions(const TCupsOptions&) = delete;
  TCupsOptions& operator=(const TCupsOptions&) = delete;
  void Add(const char* name, const char* value);
  int Count() const { return FCount; }
  cups_option_t* Options() const { return FOptions; }

 private:
  int FCount = 0;
  cups_option_t* FOptions = nullptr;
};

}  // namespace ixa
