#include "platform/printers/IxaCupsPrinter.h"

#include <pwd.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>

#include "platform/base/IxaErrors.h"
#include "platform/printers/IxaCupsHandles.h"
#include "platform/printers/IxaCupsLibrary.h"
#include "platform/printers/IxaPaperNames.h"
#include "platform/printers/IxaUnfinishedJobs.h"
#include "platform/text/IxaTextConversion.h"

namespace ixa {

namespace {

std::string LastError() {
  const char* s = Cups().cupsLastErrorString();
  return s && *s ? s : "unknown spooler error";
}

// "name" or "name/instance".
std::string DestName(const cups_dest_t& d) {
  std::string n = d.name;
  if (d.instance) n += std::string("/") + d.instance;
  return n;
}

TCupsDests NamedDest(const std::string& name) {
  const size_t slash = name.find('/');
  const std::string queue = name.substr(0, slash);
  const std::string instance = slash == std::string::npos ? std::string() : name.substr(slash + 1);
  cups_dest_t* d = Cups().cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), instance.empty() ? nullptr : instance.c_str());
  if (d == nullptr) throw EPrinter("Printer \"" + name + "\" is not available: " + LastError());
  return TCupsDests(d);
}

TOwned<cups_dinfo_t> DestInfo(http_t* http, cups_dest_t* dest, const std::string& name) {
  cups_dinfo_t* info = Cups().cupsCopyDestInfo(http, dest);
  if (info == nullptr) throw EPrinter("Cannot read what printer \"" + name + "\" supports: " + LastError());
  return TOwned<cups_dinfo_t>(info);
}

std::vector<std::string> Strings(ipp_attribute_t* attr) {
  std::vector<std::string> r;
  if (attr == nullptr) return r;
  for (int i = 0; i < Cups().ippGetCount(attr); ++i)
    if (const char* s = Cups().ippGetString(attr, i, nullptr)) r.push_back(s);
  return r;
}

std::string DefaultString(cups_dest_t* dest, cups_dinfo_t* info, const char* option) {
  ipp_attribute_t* attr = Cups().cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, option);
  if (attr == nullptr) return {};
  const char* s = Cups().ippGetString(attr, 0, nullptr);
  return s ? s : "";
}

int DefaultInteger(cups_dest_t* dest, cups_dinfo_t* info, const char* option, int fallback) {
  ipp_attribute_t* attr = Cups().cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, option);
  if (attr == nullptr) return fallback;
  const ipp_tag_t tag = Cups().ippGetValueTag(attr);
  if (tag != IPP_TAG_INTEGER && tag != IPP_TAG_ENUM) return fallback;
  return Cups().ippGetInteger(attr, 0);
}

// The size an lp media name stands for: lp's own names (A4, Letter), the
// PPD's, or a self-describing one; null for none.
const pwg_media_t* MediaSize(const std::string& value) {
  const pwg_media_t* size = Cups().pwgMediaForLegacy(value.c_str());
  if (size == nullptr) size = Cups().pwgMediaForPPD(value.c_str());
  if (size == nullptr) size = Cups().pwgMediaForPWG(value.c_str());
  return size;
}

// The options libcups gives with a destination: the queue's lpoptions line
// merged over some of its defaults, and what describes the queue.
TJobOptions DestOptions(const cups_dest_t& d) {
  TJobOptions r;
  for (int i = 0; i < d.num_options; ++i) r.emplace_back(d.options[i].name, d.options[i].value);
  return r;
}

// The queue's PPD, fetched from the scheduler while this lives; null when
// the queue has none.
class TQueuePpd {
 public:
  explicit TQueuePpd(const std::string& queue) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const char* file = Cups().cupsGetPPD2(CUPS_HTTP_DEFAULT, queue.c_str());
    if (file == nullptr) return;
    FPath = file;
    FPpd.reset(Cups().ppdOpenFile(FPath.c_str()));
#pragma GCC diagnostic pop
  }
  ~TQueuePpd() {
    if (!FPath.empty()) ::unlink(FPath.c_str());
  }
  TQueuePpd(const TQueuePpd&) = delete;
  TQueuePpd& operator=(const TQueuePpd&) = delete;
  ppd_file_t* get() const { return FPpd.get(); }

 private:
  std::string FPath;
  TOwned<ppd_file_t> FPpd;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
// The queue's InputSlot choices (keyword, text) from its PPD, if it has one.
std::vector<std::pair<std::string, std::string>> InputSlotChoices(const std::string& queue) {
  std::vector<std::pair<std::string, std::string>> r;
  const TQueuePpd ppd(queue);
  if (ppd.get() != nullptr)
    if (ppd_option_t* slot = Cups().ppdFindOption(ppd.get(), "InputSlot"))
      for (int i = 0; i < slot->num_choices; ++i) r.emplace_back(slot->choices[i].choice, slot->choices[i].text);
  return r;
}
#pragma GCC diagnostic pop

// A connection of its own to the scheduler, for one job's request stream.
TOwned<http_t> ConnectScheduler(const std::string& name) {
  http_t* http = Cups().httpConnect2(Cups().cupsServer(), Cups().ippPort(), nullptr, AF_UNSPEC, Cups().cupsEncryption(), 1, 30000, nullptr);
  if (http == nullptr) throw EPrinter("Cannot reach the spooler for printer \"" + name + "\": " + LastError());
  return TOwned<http_t>(http);
}

// Why a job's request stream failed. libcups sets no IPP status when the
// connection itself breaks, so its last error would still be the success of
// the request before: the connection's own error comes first.
std::string StreamFailure(http_t* http) {
  const int err = http != nullptr ? Cups().httpError(http) : 0;
  if (err != 0) return std::string("the connection to the spooler was lost (") + std::strerror(err) + ")";
  if (Cups().cupsLastError() > IPP_STATUS_OK_CONFLICTING) return LastError();
  return "the spooler closed the connection";
}

// The scheduler as the record of unfinished jobs names it: a socket path, or
// host and port.
std::string SchedulerName() {
  const std::string host = Cups().cupsServer();
  if (!host.empty() && host[0] == '/') return host;
  return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(Cups().ippPort());
}

// The program's name, which the lines this file writes on standard error begin with.
const char* ProgramName() { return program_invocation_short_name; }

// What tells a job apart from a later one given its id: the job's attributes
// as its scheduler has them. Found is false when the scheduler has no job of
// that id.
struct TJobIdentity {
  bool Found = false;
  std::string Uuid;
  long long Created = 0;
  int State = 0;
};

// Get-Job-Attributes on http for the job's identity and state; nullopt when
// the request failed, with the reason in cupsLastError() and httpError().
std::optional<TJobIdentity> AskJobIdentity(http_t* http, int jobId) {
  ipp_t* request = Cups().ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(jobId);
  Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, Cups().cupsUser());
  static const char* const kWanted[] = {"job-uuid", "time-at-creation", "job-state"};
  Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
  const TOwned<ipp_t> response{Cups().cupsDoRequest(http, request, "/")};
  const ipp_status_t st = Cups().cupsLastError();
  TJobIdentity identity;
  if (st == IPP_STATUS_ERROR_NOT_FOUND) return identity;
  if (!response || st > IPP_STATUS_OK_CONFLICTING) return std::nullopt;
  identity.Found = true;
  if (ipp_attribute_t* a = Cups().ippFindAttribute(response.get(), "job-uuid", IPP_TAG_URI))
    if (const char* u = Cups().ippGetString(a, 0, nullptr)) identity.Uuid = u;
  if (ipp_attribute_t* a = Cups().ippFindAttribute(response.get(), "time-at-creation", IPP_TAG_INTEGER))
    identity.Created = Cups().ippGetInteger(a, 0);
  if (ipp_attribute_t* a = Cups().ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM))
    identity.State = Cups().ippGetInteger(a, 0);
  return identity;
}

// How long a scheduler gets to take the connection, then to answer for a
// job (its two requests together), and how often that wait is looked at.
constexpr int kSettleConnectMs = 3000;
constexpr double kSettleAnswerSeconds = 3.0;
constexpr double kSettleTickSeconds = 0.25;

// A wait on a scheduler's answer while settling a recorded job: it is named on
// standard error once it lasts, and given up after kSettleAnswerSeconds.
struct TSettleWait {
  std::string Server;
  std::string Job;
  std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
  bool Told = false;
  bool GaveUp = false;
};

int KeepWaiting(http_t*, void* data) {
  auto& wait = *static_cast<TSettleWait*>(data);
  if (!wait.Told) {
    wait.Told = true;
    std::cerr << ProgramName() << ": waiting for the spooler at " << wait.Server << " to cancel job " << wait.Job
              << "\u2026" << std::endl;
  }
  const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - wait.Start;
  wait.GaveUp = waited.count() >= kSettleAnswerSeconds;
  return wait.GaveUp ? 0 : 1;
}

// Cancels a job left unfinished by an earlier run, if it is still that job;
// true when nothing of it is left waiting at its scheduler, false when the
// scheduler is out of reach or did not answer in time (it is then added to
// unanswered and not asked again in this run).
bool CancelUnfinishedJob(const TIxaUnfinishedJob& job, std::set<std::string>& unanswered) {
  if (unanswered.count(job.Server) != 0) return false;
  std::string host = job.Server;
  int port = Cups().ippPort();
  if (host[0] != '/') {
    const size_t colon = host.rfind(':');
    if (colon == std::string::npos || colon == 0) return true;  // not a name we wrote
    port = std::atoi(host.c_str() + colon + 1);
    host.resize(colon);
    if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  }
  if (port <= 0 || port > 65535) return true;
  const TOwned<http_t> http{
      Cups().httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, Cups().cupsEncryption(), 1, kSettleConnectMs, nullptr)};
  if (!http) {  // still out of reach: try again next time
    unanswered.insert(job.Server);
    return false;
  }
  const std::string name = job.Queue + "-" + std::to_string(job.JobId);
  TSettleWait wait{job.Server, name};
  Cups().httpSetTimeout(http.get(), kSettleTickSeconds, KeepWaiting, &wait);
  auto unreachable = [&] {
    unanswered.insert(job.Server);
    if (wait.GaveUp)
      std::cerr << ProgramName() << ": the spooler at " << job.Server << " did not answer within "
                << kSettleAnswerSeconds << " s; job " << name << " is left for the next print run" << std::endl;
    return false;
  };
  const std::optional<TJobIdentity> now = AskJobIdentity(http.get(), job.JobId);
  if (!now) {
    const ipp_status_t st = Cups().cupsLastError();
    // A scheduler that answers, but will not say, keeps the job for a later run too.
    if (wait.GaveUp || Cups().httpError(http.get()) != 0 || st == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ||
        st == IPP_STATUS_ERROR_INTERNAL || st < IPP_STATUS_ERROR_BAD_REQUEST)
      return unreachable();
    // Refused outright (not ours to see, for one): nothing this program
    // can ever do about it.
    return true;
  }
  if (!now->Found) return true;  // gone with the scheduler's crash, or ended
  const bool same = !job.Uuid.empty() ? now->Uuid == job.Uuid : now->Created == job.Created;
  if (!same) {
    // The scheduler came back without the job and gave its id to another.
    std::cerr << ProgramName() << ": job " << name << " at " << job.Server
              << ", left unfinished by an earlier print run, is gone; the job that has its id now is another and "
                 "is left alone"
              << std::endl;
    return true;
  }
  if (now->State >= IPP_JSTATE_CANCELED) return true;  // ended meanwhile
  const ipp_status_t st = Cups().cupsCancelJob2(http.get(), job.Queue.c_str(), job.JobId, 0);
  // Done with, or never known there: nothing is left waiting either way.
  if (st <= IPP_STATUS_OK_CONFLICTING || st == IPP_STATUS_ERROR_NOT_FOUND || st == IPP_STATUS_ERROR_NOT_POSSIBLE)
    return true;
  if (wait.GaveUp || Cups().httpError(http.get()) != 0 || st == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ||
      st == IPP_STATUS_ERROR_INTERNAL)
    return unreachable();
  return true;
}

// Bins: Windows numbers where the source means the same, numbers of our own
// above 256 for the rest.
void AddBin(TPrinterCapabilities& caps, int& nextOwn, const std::string& source, const std::u16string& name,
            const std::string& choice) {
  int number = WindowsBinForSource(source);
  for (const TPrinterBin& b : caps.Bins)
    if (b.Number == number) number = 0;  // taken by a source listed earlier
  if (number == 0) number = nextOwn++;
  caps.Bins.push_back({name, number, source, choice});
}

class TCupsJob : public TIxaSpoolJob {
 public:
  // ours: the options of the job's device mode; users: the user's own.
  TCupsJob(const std::string& name, const std::string& title, const TJobOptions& ours, const TJobOptions& users)
      : FName(name), FQueue(name.substr(0, name.find('/'))) {
    FDest = NamedDest(name);
    FHttp = ConnectScheduler(name);
    FInfo = DestInfo(FHttp.get(), FDest.get(), name);
    TCupsOptions opts;
    for (const auto& [key, value] : QueueJobOptions(DestOptions(*FDest), ours, users))
      opts.Add(key.c_str(), value.c_str());
    const ipp_status_t st =
        Cups().cupsCreateDestJob(FHttp.get(), FDest.get(), FInfo.get(), &FJobId, title.c_str(), opts.Count(), opts.Options());
    if (st > IPP_STATUS_OK_CONFLICTING || FJobId <= 0)
      throw EPrinter("Printer \"" + name + "\" refused the job: " + LastError());
    // Asked now, while the scheduler is there: should it go away in the
    // middle of the job, the record left for the next run must tell this job
    // from a later one given the same id.
    if (const std::optional<TJobIdentity> identity = AskJobIdentity(FHttp.get(), FJobId)) {
      FUuid = identity->Uuid;
      FCreated = identity->Created;
    }
    if (Cups().cupsStartDestDocument(FHttp.get(), FDest.get(), FInfo.get(), FJobId, title.c_str(), CUPS_FORMAT_PDF, 0, nullptr,
                              1) != HTTP_STATUS_CONTINUE) {
      const std::string message = "Printer \"" + name + "\" refused the document: " + LastError();
      Cancel();
      throw EPrinter(message);
    }
    FOpen = true;
  }
  ~TCupsJob() override { Cancel(); }

  void Write(const uint8_t* data, size_t size) override {
    if (!FOpen) throw EPrinter("The job on printer \"" + FName + "\" is closed");
    if (Cups().cupsWriteRequestData(FHttp.get(), reinterpret_cast<const char*>(data), size) != HTTP_STATUS_CONTINUE) {
      const std::string message = "Sending the job to printer \"" + FName + "\" failed: " + StreamFailure(FHttp.get());
      Cancel();
      throw EPrinter(message);
    }
  }

  void Finish() override {
    if (!FOpen) return;
    FOpen = false;
    const ipp_status_t st = Cups().cupsFinishDestDocument(FHttp.get(), FDest.get(), FInfo.get());
    if (st > IPP_STATUS_OK_CONFLICTING) {
      const std::string message = "Printer \"" + FName + "\" failed the job: " + StreamFailure(FHttp.get());
      FOpen = true;
      Cancel();
      throw EPrinter(message);
    }
    FDone = true;
  }

  std::string Id() const override {
    // lp names a job by its queue, without the instance.
    return FName.substr(0, FName.find('/')) + "-" + std::to_string(FJobId);
  }

  void Cancel() noexcept override {
    if (FDone || FJobId <= 0) return;
    FDone = true;
    // Dropping the connection ends the document half-sent; the job is then
    // cancelled on a fresh one so that nothing of it prints.
    FHttp.reset();
    bool cancelled = false;
    try {
      const TOwned<http_t> http = ConnectScheduler(FName);
      const ipp_status_t st = Cups().cupsCancelDestJob(http.get(), FDest.get(), FJobId);
      cancelled =
          st <= IPP_STATUS_OK_CONFLICTING || st == IPP_STATUS_ERROR_NOT_FOUND || st == IPP_STATUS_ERROR_NOT_POSSIBLE;
    } catch (const std::exception&) {
    }
    if (!cancelled) LeaveForNextRun();
  }

 private:
  // The scheduler is out of reach and keeps the job, held half-sent, when it
  // comes back: the next print run cancels it, and the user hears of it now.
  void LeaveForNextRun() noexcept {
    try {
      const TIxaUnfinishedJob job{FServer, FQueue, FJobId, FUuid, FCreated};
      const bool recorded = RecordUnfinishedJob(job);
      std::cerr << ProgramName() << ": the spooler at " << FServer << " is out of reach: job " << FQueue << "-"
                << FJobId << " could not be cancelled; "
                << (recorded ? "the next print run cancels it, or cancel it with: " : "cancel it with: ")
                << "cancel -h " << FServer << " " << FQueue << "-" << FJobId << std::endl;
    } catch (...) {
    }
  }

  std::string FName;
  std::string FQueue;
  std::string FServer = SchedulerName();
  TCupsDests FDest;
  TOwned<http_t> FHttp;
  TOwned<cups_dinfo_t> FInfo;
  int FJobId = 0;
  std::string FUuid;       // the job's identity at its scheduler,
  long long FCreated = 0;  // as far as it told
  bool FOpen = false;
  bool FDone = false;
};

// What a queue takes as job options, as the scheduler and the queue's PPD
// say, so that a misspelt option or value is refused before anything is
// sent, instead of being dropped on the way as the scheduler does.

// Options CUPS's filters apply to any job, whatever the queue: not among the
// printer's attributes, and each with its few values (empty: true or false).
struct TFilterOption {
  const char* Name;
  const char* Values;
};
constexpr TFilterOption kFilterOptions[] = {
    {"fit-to-page", ""},
    {"landscape", ""},
    {"mirror", ""},
    {"page-set", "all even odd"},
    {"outputorder", "normal reverse"},
    {"page-border", "none single single-thick double double-thick"},
    {"number-up-layout", "btlr btrl lrbt lrtb rlbt rltb tblr tbrl"},
};

std::vector<std::string> Words(const std::string& text, char separator) {
  std::vector<std::string> r;
  size_t from = 0;
  for (;;) {
    const size_t end = text.find(separator, from);
    r.push_back(text.substr(from, end - from));
    if (end == std::string::npos) return r;
    from = end + 1;
  }
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::optional<int> WholeNumber(const std::string& text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::atoi(text.c_str());
}

// "23:00" or "23:00:30": a time of day job-hold-until takes beside its
// keywords.
bool IsTimeOfDay(const std::string& text) {
  const std::vector<std::string> parts = Words(text, ':');
  if (parts.size() < 2 || parts.size() > 3) return false;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::optional<int> v = WholeNumber(parts[i]);
    if (!v || parts[i].size() != 2 || *v > (i == 0 ? 23 : 59)) return false;
  }
  return true;
}

// What a supported attribute says the queue takes, as lp users write it,
// held to a readable length: "is one of a, b, c" or "is 1 to 100".
std::string TakenValues(const std::string& name, ipp_attribute_t* supported) {
  const ipp_tag_t tag = Cups().ippGetValueTag(supported);
  const int count = Cups().ippGetCount(supported);
  if (tag == IPP_TAG_INTEGER && count == 1 && name == "job-priority")
    return "is 1 to " + std::to_string(Cups().ippGetInteger(supported, 0));
  const int shown = std::min(count, 12);
  std::string all;
  for (int i = 0; i < shown; ++i) {
    std::string value;
    switch (tag) {
      case IPP_TAG_INTEGER: value = std::to_string(Cups().ippGetInteger(supported, i)); break;
      case IPP_TAG_ENUM: {
        const int n = Cups().ippGetInteger(supported, i);
        value = std::string(Cups().ippEnumString(name.c_str(), n)) + " (" + std::to_string(n) + ")";
        break;
      }
      case IPP_TAG_BOOLEAN: value = Cups().ippGetBoolean(supported, i) ? "true" : "false"; break;
      case IPP_TAG_RANGE: {
        int upper = 0;
        const int lower = Cups().ippGetRange(supported, i, &upper);
        value = std::to_string(lower) + "-" + std::to_string(upper);
        break;
      }
      case IPP_TAG_RESOLUTION: {
        int y = 0;
        ipp_res_t units;
        const int x = Cups().ippGetResolution(supported, i, &y, &units);
        value = (x == y ? std::to_string(x) : std::to_string(x) + "x" + std::to_string(y)) +
                (units == IPP_RES_PER_CM ? "dpcm" : "dpi");
        break;
      }
      default:
        if (const char* text = Cups().ippGetString(supported, i, nullptr)) value = text;
    }
    all += (all.empty() ? "" : ", ") + value;
  }
  if (count > shown) all += ", \u2026 (" + std::to_string(count) + " in all)";
  return "is one of " + all;
}

// Whether the queue takes value for its attribute name, whose supported
// values are supported; sent becomes the value as the scheduler must get it
// (an enum by its number: the scheduler drops a name).
bool IppValueTaken(cups_dest_t* d, cups_dinfo_t* in, const std::string& name, const std::string& value,
                   ipp_attribute_t* supported, std::string& sent) {
  sent = value;
  const ipp_tag_t tag = Cups().ippGetValueTag(supported);
  if (tag == IPP_TAG_ENUM) {
    const std::optional<int> number = WholeNumber(value);
    const int n = number ? *number : Cups().ippEnumValue(name.c_str(), value.c_str());
    if (n < 0 || !Cups().ippContainsInteger(supported, n)) return false;
    sent = std::to_string(n);
    return true;
  }
  if (Cups().cupsCheckDestSupported(CUPS_HTTP_DEFAULT, d, in, name.c_str(), value.c_str())) return true;
  switch (tag) {
    case IPP_TAG_BOOLEAN: return Cups().ippGetBoolean(supported, 0) != 0;
    case IPP_TAG_INTEGER:
      // A single value is the highest that may be asked for.
      if (const std::optional<int> n = WholeNumber(value); n && Cups().ippGetCount(supported) == 1 && name == "job-priority")
        return *n >= 1 && *n <= Cups().ippGetInteger(supported, 0);
      return false;
    case IPP_TAG_BEGIN_COLLECTION: return !value.empty() && value.front() == '{';
    default: break;
  }
  if (name == "job-hold-until") return IsTimeOfDay(value);
  if (name == "job-sheets") {
    const std::vector<std::string> sheets = Words(value, ',');
    if (sheets.size() > 2) return false;
    for (const std::string& sheet : sheets)
      if (!Cups().ippContainsString(supported, sheet.c_str())) return false;
    return true;
  }
  if (name == "media") {
    // lp's names for a size (A4, Letter, the PPD's names) stand for the
    // self-describing ones the printer lists.
    const pwg_media_t* size = MediaSize(value);
    return size != nullptr && size->pwg != nullptr && Cups().ippContainsString(supported, size->pwg);
  }
  return false;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
std::string PpdChoices(ppd_option_t* option) {
  std::string all;
  for (int i = 0; i < option->num_choices; ++i)
    all += (all.empty() ? "" : ", ") + std::string(option->choices[i].choice);
  return all;
}
#pragma GCC diagnostic pop

class TJobOptionCheck {
 public:
  explicit TJobOptionCheck(const std::string& name)
      : FName(name), FDest(NamedDest(name)), FInfo(DestInfo(CUPS_HTTP_DEFAULT, FDest.get(), name)) {
    FCreation = Strings(
        Cups().cupsFindDestSupported(CUPS_HTTP_DEFAULT, FDest.get(), FInfo.get(), "job-creation-attributes-supported"));
  }

  std::pair<std::string, std::string> Check(const std::string& key, const std::string& value) {
    const std::string option = key + "=" + value;
    const std::string refused = "The printer \"" + FName + "\" does not take -o " + option;
    for (const TFilterOption& f : kFilterOptions) {
      if (key != f.Name) continue;
      const std::string values = *f.Values ? f.Values : "true false";
      if (Contains(Words(values, ' '), value)) return {key, value};
      throw EPrinter(refused + ": " + key + " is one of " + Joined(Words(values, ' ')));
    }
    if (key == "outputfile") throw EPrinter(refused + ": outputfile is for the built-in printer \"Print to PDF\"");
    ipp_attribute_t* supported = Cups().cupsFindDestSupported(CUPS_HTTP_DEFAULT, FDest.get(), FInfo.get(), key.c_str());
    if (supported != nullptr || Contains(FCreation, key)) {
      // The scheduler takes the attribute; without a list of values there
      // is nothing more to check.
      if (supported == nullptr) return {key, value};
      std::string sent;
      if (IppValueTaken(FDest.get(), FInfo.get(), key, value, supported, sent)) return {key, sent};
      throw EPrinter(refused + ": " + key + " " + TakenValues(key, supported));
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!FPpd) FPpd = std::make_unique<TQueuePpd>(FName.substr(0, FName.find('/')));
    if (ppd_file_t* ppd = FPpd->get()) {
      if (ppd_option_t* o = Cups().ppdFindOption(ppd, key.c_str())) {
        if (ppd_choice_t* c = Cups().ppdFindChoice(o, value.c_str())) return {o->keyword, c->choice};
        // A size of one's own, as lp writes it: Custom.WIDTHxLENGTH[unit].
        if (value.rfind("Custom.", 0) == 0 && Cups().ppdFindChoice(o, "Custom") != nullptr) return {o->keyword, value};
        throw EPrinter(refused + ": " + o->keyword + " is one of " + PpdChoices(o));
      }
    }
#pragma GCC diagnostic pop
    throw EPrinter("The printer \"" + FName + "\" has no option \"" + key + "\" (-o " + option + "); lpoptions -p " +
                   FName + " -l lists those of its driver");
  }

 private:
  static std::string Joined(const std::vector<std::string>& words) {
    std::string all;
    for (const std::string& w : words) all += (all.empty() ? "" : ", ") + w;
    return all;
  }

  std::string FName;
  TCupsDests FDest;
  TOwned<cups_dinfo_t> FInfo;
  std::vector<std::string> FCreation;
  std::unique_ptr<TQueuePpd> FPpd;
};

class TCupsPrinterBackend : public TIxaPrinterBackend {
 public:
  std::vector<TPrinterDestination> Destinations() override {
    cups_dest_t* raw = nullptr;
    const int count = Cups().cupsGetDests2(CUPS_HTTP_DEFAULT, &raw);
    const TCupsDests dests(raw, TCupsDestsRelease{count});
    std::vector<TPrinterDestination> r;
    for (int i = 0; i < count; ++i) {
      const cups_dest_t& d = raw[i];
      const char* model = Cups().cupsGetOption("printer-make-and-model", d.num_options, d.options);
      const char* uri = Cups().cupsGetOption("device-uri", d.num_options, d.options);
      const char* state = Cups().cupsGetOption("printer-state", d.num_options, d.options);
      const std::string stateNumber = state ? state : "";
      r.push_back({DestName(d), model ? model : "CUPS", uri ? uri : "",
                   stateNumber == "3"   ? "idle"
                   : stateNumber == "4" ? "processing"
                   : stateNumber == "5" ? "stopped"
                                        : ""});
    }
    return r;
  }

  TIxaNamedPrinter NamedDefault() override { return CupsNamedDefault(); }

  std::string DefaultDestination() override {
    // The user's default (environment, lpoptions), then the server's.
    cups_dest_t* d = Cups().cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (d == nullptr) return {};
    const TCupsDests dest(d);
    return DestName(*d);
  }

  TPrinterCapabilities Capabilities(const std::string& name) override {
    const TCupsDests dest = NamedDest(name);
    const TOwned<cups_dinfo_t> info = DestInfo(CUPS_HTTP_DEFAULT, dest.get(), name);
    cups_dest_t* d = dest.get();
    cups_dinfo_t* in = info.get();
    TPrinterCapabilities caps;

    int nextOwnPaper = DMPAPER_FIRST_DRIVER;
    const int media = Cups().cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, d, in, CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < media; ++i) {
      cups_size_t size;
      if (!Cups().cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, d, in, i, CUPS_MEDIA_FLAGS_DEFAULT, &size)) continue;
      const std::string mediaName = size.media;
      if (std::any_of(caps.Papers.begin(), caps.Papers.end(),
                      [&](const TPrinterPaper& p) { return p.Media == mediaName; }))
        continue;
      TPrinterPaper paper;
      paper.Media = mediaName;
      paper.Size = {static_cast<int32_t>(std::lround(size.width / 10.0)),
                    static_cast<int32_t>(std::lround(size.length / 10.0))};
      paper.MarginLeft = size.left;
      paper.MarginTop = size.top;
      paper.MarginRight = size.right;
      paper.MarginBottom = size.bottom;
      const TStandardPaper* standard = FindStandardPaperByMedia(mediaName);
      if (standard == nullptr) standard = FindStandardPaperBySize(paper.Size.X, paper.Size.Y);
      if (standard != nullptr && std::none_of(caps.Papers.begin(), caps.Papers.end(),
                                              [&](const TPrinterPaper& p) { return p.Number == standard->Number; })) {
        paper.Number = standard->Number;
        paper.Name = standard->Name;
      } else {
        paper.Number = nextOwnPaper++;
        paper.Name = MediaDisplayName(mediaName);
      }
      caps.Papers.push_back(std::move(paper));
    }
    for (const std::string& m : Strings(Cups().cupsFindDestSupported(CUPS_HTTP_DEFAULT, d, in, "media")))
      if (m.starts_with("custom_min_")) caps.CustomSizes = true;
    if (caps.CustomSizes) caps.Papers.push_back({u"Custom", DMPAPER_USER, {0, 0}, 0, 0, 0, 0, ""});

    int nextOwnBin = DMBIN_FIRST_DRIVER;
    const auto slots = InputSlotChoices(d->name);
    if (!slots.empty()) {
      for (const auto& [choice, text] : slots)
        AddBin(caps, nextOwnBin, SourceFromInputSlot(choice),
               text.empty() || text == choice ? SourceDisplayName(SourceFromInputSlot(choice)) : Utf8ToUtf16(text),
               choice);
    } else {
      for (const std::string& source : Strings(Cups().cupsFindDestSupported(CUPS_HTTP_DEFAULT, d, in, "media-source")))
        AddBin(caps, nextOwnBin, source, SourceDisplayName(source), "");
    }
    if (caps.Bins.empty()) caps.Bins.push_back({u"Auto", DMBIN_AUTO, "auto", ""});

    caps.Duplex = Cups().cupsCheckDestSupported(CUPS_HTTP_DEFAULT, d, in, CUPS_SIDES, CUPS_SIDES_TWO_SIDED_PORTRAIT);

    if (ipp_attribute_t* res = Cups().cupsFindDestSupported(CUPS_HTTP_DEFAULT, d, in, "printer-resolution")) {
      for (int i = 0; i < Cups().ippGetCount(res); ++i) {
        int y = 0;
        ipp_res_t units;
        int x = Cups().ippGetResolution(res, i, &y, &units);
        if (units == IPP_RES_PER_CM) {
          x = static_cast<int>(std::lround(x * 2.54));
          y = static_cast<int>(std::lround(y * 2.54));
        }
        if (x > 0 && y > 0) caps.Resolutions.push_back({x, y});
      }
    }
    if (!caps.Resolutions.empty()) {
      caps.DefaultResolution = caps.Resolutions.back();
      if (ipp_attribute_t* def = Cups().cupsFindDestDefault(CUPS_HTTP_DEFAULT, d, in, "printer-resolution")) {
        int y = 0;
        ipp_res_t units;
        const int x = Cups().ippGetResolution(def, 0, &y, &units);
        if (units == IPP_RES_PER_INCH && x > 0 && y > 0) caps.DefaultResolution = {x, y};
      }
    }

    caps.Copies = 1;
    if (ipp_attribute_t* copies = Cups().cupsFindDestSupported(CUPS_HTTP_DEFAULT, d, in, CUPS_COPIES)) {
      int upper = 1;
      if (Cups().ippGetValueTag(copies) == IPP_TAG_RANGE)
        Cups().ippGetRange(copies, 0, &upper);
      else
        upper = Cups().ippGetInteger(copies, 0);
      caps.Copies = std::max(1, upper);
    }
    const std::vector<std::string> colors =
        Strings(Cups().cupsFindDestSupported(CUPS_HTTP_DEFAULT, d, in, CUPS_PRINT_COLOR_MODE));
    caps.Color = colors.empty() || std::find(colors.begin(), colors.end(), "color") != colors.end();
    return caps;
  }

  TDeviceMode DefaultDeviceMode(const std::string& name) override {
    const TPrinterCapabilities caps = Capabilities(name);
    const TCupsDests dest = NamedDest(name);
    const TOwned<cups_dinfo_t> info = DestInfo(CUPS_HTTP_DEFAULT, dest.get(), name);
    cups_dest_t* d = dest.get();
    cups_dinfo_t* in = info.get();
    TDeviceMode mode;
    mode.dmFields =
        DM_ORIENTATION | DM_SCALE | DM_COPIES | DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_YRESOLUTION | DM_COLLATE;
    const std::string media = DefaultString(d, in, CUPS_MEDIA);
    const TPrinterPaper* paper = nullptr;
    for (const TPrinterPaper& p : caps.Papers)
      if (p.Media == media && !media.empty()) paper = &p;
    if (paper == nullptr && !caps.Papers.empty() && caps.Papers.front().Number != DMPAPER_USER)
      paper = &caps.Papers.front();
    if (paper != nullptr) {
      mode.dmFields |= DM_PAPERSIZE | DM_FORMNAME;
      mode.dmPaperSize = static_cast<int16_t>(paper->Number);
      mode.dmFormName = paper->Name.substr(0, CCHFORMNAME - 1);
    }
    const std::string source = DefaultString(d, in, "media-source");
    mode.dmDefaultSource = static_cast<int16_t>(caps.Bins.front().Number);
    for (const TPrinterBin& b : caps.Bins)
      if (b.Source == source) mode.dmDefaultSource = static_cast<int16_t>(b.Number);
    mode.dmFields |= DM_DEFAULTSOURCE;
    const std::string sides = DefaultString(d, in, CUPS_SIDES);
    mode.dmDuplex = sides == CUPS_SIDES_TWO_SIDED_PORTRAIT    ? DMDUP_VERTICAL
                    : sides == CUPS_SIDES_TWO_SIDED_LANDSCAPE ? DMDUP_HORIZONTAL
                                                              : DMDUP_SIMPLEX;
    const int quality = DefaultInteger(d, in, CUPS_PRINT_QUALITY, 4);
    mode.dmPrintQuality = quality == 3 ? DMRES_DRAFT : quality == 5 ? DMRES_HIGH : DMRES_MEDIUM;
    mode.dmColor =
        DefaultString(d, in, CUPS_PRINT_COLOR_MODE) == "monochrome" || !caps.Color ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    mode.dmYResolution = static_cast<int16_t>(caps.DefaultResolution.VertRes);
    // What lpoptions keeps for the queue comes before the queue's defaults,
    // as for lp; a report's own setup still goes over it.
    ApplySavedJobOptions(SavedJobOptions(DestOptions(*d)), caps, mode);
    return mode;
  }

  std::unique_ptr<TIxaSpoolJob> OpenJob(const std::string& name, const std::string& title, const TDeviceMode& mode,
                                        const TPrinterCapabilities& caps, const TJobOptions& options) override {
    // Jobs an earlier run could not cancel go first, now that a scheduler
    // is reachable again.
    if (!FSettled) {
      FSettled = true;
      SettleUnfinishedCupsJobs();
    }
    return std::make_unique<TCupsJob>(name, title, CupsJobOptions(mode, caps), options);
  }

  TJobOptions CheckJobOptions(const std::string& name, const TJobOptions& options) override {
    if (options.empty()) return options;
    TJobOptionCheck check(name);
    TJobOptions taken;
    for (const auto& [key, value] : options) taken.push_back(check.Check(key, value));
    return taken;
  }

  // The medium is a job option too, and the queue's filters fit every page
  // onto it: a new paper begins a new job. The sheet changes there anyway,
  // so two-sided printing loses nothing by it.
  bool NeedsNewJob(const TDeviceMode& jobMode, const TDeviceMode& next) const override {
    if (TIxaPrinterBackend::NeedsNewJob(jobMode, next)) return true;
    return CupsMediaOf(jobMode) != CupsMediaOf(next);
  }

 private:
  bool FSettled = false;

  static std::string CupsMediaOf(const TDeviceMode& mode) {
    std::string key;
    if (mode.Has(DM_FORMNAME)) key += Utf16ToUtf8(mode.dmFormName);
    key += '|';
    if (mode.Has(DM_PAPERSIZE)) key += std::to_string(mode.dmPaperSize);
    if (mode.Has(DM_PAPERSIZE) && mode.dmPaperSize == DMPAPER_USER)
      key += "|" + std::to_string(mode.dmPaperWidth) + "x" + std::to_string(mode.dmPaperLength);
    return key;
  }
};

}  // namespace

std::vector<std::pair<std::string, std::string>> CupsJobOptions(const TDeviceMode& mode,
                                                                const TPrinterCapabilities& caps) {
  std::vector<std::pair<std::string, std::string>> o;
  // The print driver makes copies and collated sets itself.
  o.emplace_back(CUPS_COPIES, "1");

  const TPrinterPaper* paper = nullptr;
  if (mode.Has(DM_FORMNAME) && !mode.dmFormName.empty())
    for (const TPrinterPaper& p : caps.Papers)
      if (p.Name == mode.dmFormName && paper == nullptr) paper = &p;
  if (paper == nullptr && mode.Has(DM_PAPERSIZE)) {
    for (const TPrinterPaper& p : caps.Papers)
      if (p.Number == mode.dmPaperSize && paper == nullptr) paper = &p;
    if (paper == nullptr) throw EPrinter("Paper number " + std::to_string(mode.dmPaperSize) + " is not available");
  }
  if (paper != nullptr) {
    if (paper->Number == DMPAPER_USER || paper->Media.empty()) {
      if (mode.Has(DM_PAPERLENGTH) && mode.Has(DM_PAPERWIDTH) && mode.dmPaperLength > 0 && mode.dmPaperWidth > 0)
        o.emplace_back(CUPS_MEDIA, CustomMediaName(mode.dmPaperWidth, mode.dmPaperLength));
    } else {
      o.emplace_back(CUPS_MEDIA, paper->Media);
    }
  }

  if (mode.Has(DM_DEFAULTSOURCE)) {
    const TPrinterBin* bin = nullptr;
    for (const TPrinterBin& b : caps.Bins)
      if (b.Number == mode.dmDefaultSource && bin == nullptr) bin = &b;
    if (bin == nullptr) throw EPrinter("Bin number " + std::to_string(mode.dmDefaultSource) + " is not available");
    // Through a queue the tray is its InputSlot choice; a bare media-source
    // option would be dropped on the way.
    if (!bin->Choice.empty())
      o.emplace_back("InputSlot", bin->Choice);
    else if (!bin->Source.empty() && bin->Source != "auto")
      o.emplace_back(CUPS_MEDIA_SOURCE, bin->Source);
  }

  if (mode.Has(DM_DUPLEX) && caps.Duplex) {
    const char* sides = mode.dmDuplex == DMDUP_VERTICAL     ? CUPS_SIDES_TWO_SIDED_PORTRAIT
                        : mode.dmDuplex == DMDUP_HORIZONTAL ? CUPS_SIDES_TWO_SIDED_LANDSCAPE
                                                            : CUPS_SIDES_ONE_SIDED;
    o.emplace_back(CUPS_SIDES, sides);
  }

  if (mode.Has(DM_PRINTQUALITY)) {
    switch (mode.dmPrintQuality) {
      case DMRES_DRAFT:
      case DMRES_LOW: o.emplace_back(CUPS_PRINT_QUALITY, CUPS_PRINT_QUALITY_DRAFT); break;
      case DMRES_MEDIUM: o.emplace_back(CUPS_PRINT_QUALITY, CUPS_PRINT_QUALITY_NORMAL); break;
      case DMRES_HIGH: o.emplace_back(CUPS_PRINT_QUALITY, CUPS_PRINT_QUALITY_HIGH); break;
      default:
        if (mode.dmPrintQuality > 0) {
          const int y = mode.Has(DM_YRESOLUTION) && mode.dmYResolution > 0 ? mode.dmYResolution : mode.dmPrintQuality;
          const TPrinterResolution wanted{mode.dmPrintQuality, y};
          if (std::find(caps.Resolutions.begin(), caps.Resolutions.end(), wanted) != caps.Resolutions.end())
            o.emplace_back("printer-resolution",
                           wanted.HorzRes == wanted.VertRes
                               ? std::to_string(wanted.HorzRes) + "dpi"
                               : std::to_string(wanted.HorzRes) + "x" + std::to_string(wanted.VertRes) + "dpi");
        }
    }
  }

  if (mode.Has(DM_COLOR)) {
    if (mode.dmColor == DMCOLOR_MONOCHROME)
      o.emplace_back(CUPS_PRINT_COLOR_MODE, CUPS_PRINT_COLOR_MODE_MONOCHROME);
    else if (mode.dmColor == DMCOLOR_COLOR && caps.Color)
      o.emplace_back(CUPS_PRINT_COLOR_MODE, CUPS_PRINT_COLOR_MODE_COLOR);
  }
  return o;
}

TJobOptions MergeJobOptions(const TJobOptions& ours, const TJobOptions& users) {
  // Names that say the same thing to a queue; an IPP attribute and the PPD
  // option it maps to.
  static const std::vector<std::vector<std::string>> kSame = {
      {"media", "PageSize", "PageRegion", "media-col"},
      {"InputSlot", "media-source", "media-col"},
      {"sides", "Duplex"},
      {"print-color-mode", "ColorModel"},
      {"print-quality", "cupsPrintQuality"},
      {"printer-resolution", "Resolution"},
  };
  auto same = [](const std::string& a, const std::string& b) {
    if (::strcasecmp(a.c_str(), b.c_str()) == 0) return true;
    for (const std::vector<std::string>& names : kSame)
      if (Contains(names, a) && Contains(names, b)) return true;
    return false;
  };
  TJobOptions r;
  for (const auto& option : ours)
    if (std::none_of(users.begin(), users.end(), [&](const auto& u) { return same(u.first, option.first); }))
      r.push_back(option);
  r.insert(r.end(), users.begin(), users.end());
  return r;
}

TJobOptions SavedJobOptions(const TJobOptions& destOptions) {
  TJobOptions r;
  for (const auto& [name, value] : destOptions) {
    const bool describesQueue = name == "device-uri" || name == "auth-info-required" || name.starts_with("marker-") ||
                                name.starts_with("member-") ||
                                (name.starts_with("printer-") && name != "printer-resolution");
    // Each page of a document is laid out as its report turns it: a saved
    // turn would turn it again.
    const bool turns = name == "orientation-requested" || name == "landscape";
    if (!describesQueue && !turns) r.emplace_back(name, value);
  }
  return r;
}

TJobOptions QueueJobOptions(const TJobOptions& destOptions, const TJobOptions& ours, const TJobOptions& users) {
  return MergeJobOptions(MergeJobOptions(SavedJobOptions(destOptions), ours), users);
}

void ApplySavedJobOptions(const TJobOptions& saved, const TPrinterCapabilities& caps, TDeviceMode& mode) {
  auto value = [&saved](const char* name) {
    for (const auto& [key, v] : saved)
      if (::strcasecmp(key.c_str(), name) == 0) return v;
    return std::string();
  };
  auto is = [](const std::string& v, const char* word) { return ::strcasecmp(v.c_str(), word) == 0; };

  // The medium, by its name in any of lp's spellings, or by its size. A
  // media option may also name the tray, as in media=A4,tray-2.
  std::vector<std::string> media = Words(value(CUPS_MEDIA), ',');
  media.push_back(value("PageSize"));
  media.push_back(value("PageRegion"));
  const TPrinterPaper* paper = nullptr;
  const TPrinterBin* bin = nullptr;
  for (const std::string& m : media) {
    if (m.empty()) continue;
    if (const pwg_media_t* size = paper == nullptr ? MediaSize(m) : nullptr) {
      for (const TPrinterPaper& p : caps.Papers)
        if (paper == nullptr && size->pwg != nullptr && p.Media == size->pwg) paper = &p;
      for (const TPrinterPaper& p : caps.Papers)
        if (paper == nullptr && p.Number != DMPAPER_USER && std::abs(p.Size.X * 10 - size->width) <= 10 &&
            std::abs(p.Size.Y * 10 - size->length) <= 10)
          paper = &p;
    }
    for (const TPrinterBin& b : caps.Bins)
      if (bin == nullptr && b.Source == m) bin = &b;
  }
  if (paper != nullptr) {
    mode.dmFields |= DM_PAPERSIZE | DM_FORMNAME;
    mode.dmPaperSize = static_cast<int16_t>(paper->Number);
    mode.dmFormName = paper->Name.substr(0, CCHFORMNAME - 1);
  }
  const std::string slot = value("InputSlot"), source = value(CUPS_MEDIA_SOURCE);
  for (const TPrinterBin& b : caps.Bins)
    if ((!slot.empty() && is(b.Choice, slot.c_str())) || (slot.empty() && !source.empty() && b.Source == source))
      bin = &b;
  if (bin != nullptr) {
    mode.dmFields |= DM_DEFAULTSOURCE;
    mode.dmDefaultSource = static_cast<int16_t>(bin->Number);
  }

  // Two-sided printing, as IPP or the PPD says it.
  const std::string sides = value(CUPS_SIDES), duplex = value("Duplex");
  int16_t dm = 0;
  if (is(sides, CUPS_SIDES_ONE_SIDED) || is(duplex, "None")) dm = DMDUP_SIMPLEX;
  if (is(sides, CUPS_SIDES_TWO_SIDED_PORTRAIT) || is(duplex, "DuplexNoTumble")) dm = DMDUP_VERTICAL;
  if (is(sides, CUPS_SIDES_TWO_SIDED_LANDSCAPE) || is(duplex, "DuplexTumble")) dm = DMDUP_HORIZONTAL;
  if (dm == DMDUP_SIMPLEX || (dm != 0 && caps.Duplex)) {
    mode.dmFields |= DM_DUPLEX;
    mode.dmDuplex = dm;
  }

  const std::string quality = value(CUPS_PRINT_QUALITY), ppdQuality = value("cupsPrintQuality");
  int16_t q = 0;
  if (is(quality, "3") || is(quality, "draft") || is(ppdQuality, "Draft")) q = DMRES_DRAFT;
  if (is(quality, "4") || is(quality, "normal") || is(ppdQuality, "Normal")) q = DMRES_MEDIUM;
  if (is(quality, "5") || is(quality, "high") || is(ppdQuality, "High")) q = DMRES_HIGH;
  if (q != 0) {
    mode.dmFields |= DM_PRINTQUALITY;
    mode.dmPrintQuality = q;
  }

  const std::string color = value(CUPS_PRINT_COLOR_MODE), model = value("ColorModel");
  int16_t c = 0;
  if (is(color, CUPS_PRINT_COLOR_MODE_MONOCHROME) || is(color, "process-monochrome") || is(color, "bi-level") ||
      is(model, "Gray") || is(model, "KGray") || is(model, "Black"))
    c = DMCOLOR_MONOCHROME;
  else if (is(color, CUPS_PRINT_COLOR_MODE_COLOR) || is(model, "RGB") || is(model, "CMYK") || is(model, "Color"))
    c = caps.Color ? DMCOLOR_COLOR : 0;
  if (c != 0) {
    mode.dmFields |= DM_COLOR;
    mode.dmColor = c;
  }
}

void ParseJobOptions(const std::string& text, TJobOptions& options) {
  cups_option_t* parsed = nullptr;
  const int count = Cups().cupsParseOptions(text.c_str(), 0, &parsed);
  for (int i = 0; i < count; ++i) {
    const std::string name = parsed[i].name, value = parsed[i].value;
    auto at = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.first == name; });
    if (at != options.end())
      at->second = value;
    else
      options.emplace_back(name, value);
  }
  Cups().cupsFreeOptions(count, parsed);
}

namespace {

// The destination of the first Default line of an lpoptions file, as
// libcups reads it: a '#' begins a comment, the keyword in any case.
std::string LpoptionsDefault(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string keyword, name;
    if (words >> keyword >> name && ::strcasecmp(keyword.c_str(), "default") == 0) return name;
  }
  return {};
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return {};
}

}  // namespace

TIxaNamedPrinter CupsNamedDefault() {
  if (const char* v = std::getenv("LPDEST"); v != nullptr && *v != '\0') return {v, "$LPDEST"};
  if (const char* v = std::getenv("PRINTER"); v != nullptr && *v != '\0' && std::strcmp(v, "lp") != 0)
    return {v, "$PRINTER"};
  std::vector<std::string> files;
  if (const std::string home = HomeFolder(); !home.empty()) files.push_back(home + "/.cups/lpoptions");
  const char* root = std::getenv("CUPS_SERVERROOT");
  files.push_back(std::string(root != nullptr && *root != '\0' ? root : "/etc/cups") + "/lpoptions");
  for (const std::string& file : files)
    if (std::string name = LpoptionsDefault(file); !name.empty()) return {name, file};
  return {};
}

void SettleUnfinishedCupsJobs() {
  std::set<std::string> unanswered;
  const size_t dropped =
      SettleUnfinishedJobs([&](const TIxaUnfinishedJob& job) { return CancelUnfinishedJob(job, unanswered); });
  if (dropped > 0)
    std::cerr << ProgramName() << ": " << dropped << " job(s) in " << UnfinishedJobsFile()
              << " were left by an older version, which did not record which job each was: they are dropped "
                 "from the record, not cancelled (lpstat -o shows what is still queued)"
              << std::endl;
}

std::unique_ptr<TIxaPrinterBackend> CreateCupsPrinterBackend() { return std::make_unique<TCupsPrinterBackend>(); }

}  // namespace ixa
