#include "platform/printers/IxaUnfinishedJobs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/base/IxaUserFolders.h"

namespace ixa {
namespace {

// More than any user leaves behind; a longer record is not ours to trust.
constexpr size_t kMaxRecordBytes = 64 * 1024;
constexpr size_t kMaxServer = 255;
constexpr size_t kMaxQueue = 127;
constexpr size_t kMaxUuid = 64;
constexpr size_t kMaxDigits = 12;  // ids and times of creation both
constexpr size_t kMaxLine = kMaxServer + kMaxQueue + kMaxUuid + 2 * kMaxDigits + 5;
constexpr std::string_view kUuidScheme = "urn:uuid:";

bool Sane(std::string_view text, size_t max) {
  if (text.empty() || text.size() > max) return false;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
  }
  return true;
}

// A positive number of at most kMaxDigits digits, or 0.
long long Number(std::string_view text) {
  if (text.empty() || text.size() > kMaxDigits || text.find_first_not_of("0123456789") != std::string_view::npos)
    return 0;
  long long n = 0;
  for (char c : text) n = n * 10 + (c - '0');
  return n;
}

bool SaneUuid(std::string_view uuid) { return Sane(uuid, kMaxUuid) && uuid.starts_with(kUuidScheme); }

bool SaneJob(const TIxaUnfinishedJob& job) {
  return Sane(job.Server, kMaxServer) && Sane(job.Queue, kMaxQueue) && job.JobId > 0 &&
         std::to_string(job.JobId).size() <= kMaxDigits && (job.Uuid.empty() || SaneUuid(job.Uuid)) &&
         job.Created >= 0 && std::to_string(job.Created).size() <= kMaxDigits;
}

// Splits line at its tabs.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}


// The record, open and locked; closed (and unlocked) with the holder.
class TLockedRecord {
 public:
  explicit TLockedRecord(bool create) {
    const std::string file = UnfinishedJobsFile();
    if (file.empty()) return;
    if (create && !MakeOwnerFolders(file.substr(0, file.rfind('/')))) return;
    // Never through a link: the record is a plain file of the user's own.
    FFd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
    if (FFd < 0) return;
    struct stat st {};
    if (::fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || ::flock(FFd, LOCK_EX) != 0) {
      ::close(FFd);
      FFd = -1;
    }
  }
  ~TLockedRecord() {
    if (FFd >= 0) ::close(FFd);
  }
  TLockedRecord(const TLockedRecord&) = delete;
  TLockedRecord& operator=(const TLockedRecord&) = delete;

  bool Open() const { return FFd >= 0; }

  std::vector<TIxaUnfinishedJob> Read() const {
    std::string text(kMaxRecordBytes, '\0');
    size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = ::pread(FFd, text.data() + got, text.size() - got, static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    text.resize(got);
    std::vector<TIxaUnfinishedJob> jobs;
    for (size_t start = 0; start < text.size();) {
      const size_t end = text.find('\n', start);
      if (end == std::string::npos) break;  // a line cut short is not a job
      if (auto job = ParseUnfinishedJobLine(text.substr(start, end - start))) jobs.push_back(*job);
      start = end + 1;
    }
    return jobs;
  }

  bool Write(const std::vector<TIxaUnfinishedJob>& jobs) const {
    std::string text;
    for (const TIxaUnfinishedJob& job : jobs) text += UnfinishedJobLine(job) + "\n";
    if (::ftruncate(FFd, 0) != 0) return false;
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::pwrite(FFd, text.data() + done, text.size() - done, static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return ::fsync(FFd) == 0 || errno == EINVAL;
  }

 private:
  int FFd = -1;
};

}  // namespace

std::string UnfinishedJobsFile() {
  const std::string state = UserStateHome();
  return state.empty() ? std::string() : state + "/ixaprint/unfinished-jobs";
}

std::string UnfinishedJobLine(const TIxaUnfinishedJob& job) {
  std::string line = job.Server + "\t" + job.Queue + "\t" + std::to_string(job.JobId);
  // Lines without an identity are what older programs wrote, and are only read.
  if (job.Identified())
    line += "\t" + (job.Uuid.empty() ? std::string("-") : job.Uuid) + "\t" + std::to_string(job.Created);
  return line;
}

std::optional<TIxaUnfinishedJob> ParseUnfinishedJobLine(const std::string& line) {
  const std::vector<std::string_view> fields = Fields(line);
  if (fields.size() != 3 && fields.size() != 5) return std::nullopt;
  TIxaUnfinishedJob job;
  job.Server = fields[0];
  job.Queue = fields[1];
  if (fields[2].size() > 9) return std::nullopt;
  job.JobId = static_cast<int>(Number(fields[2]));
  if (fields.size() == 5) {
    if (fields[3] != "-") {
      if (!SaneUuid(fields[3])) return std::nullopt;
      job.Uuid = fields[3];
    }
    if (fields[4] != "0" && Number(fields[4]) == 0) return std::nullopt;
    job.Created = Number(fields[4]);
    if (!job.Identified()) return std::nullopt;  // never written so
  }
  if (!SaneJob(job)) return std::nullopt;
  return job;
}

bool RecordUnfinishedJob(const TIxaUnfinishedJob& job) {
  // A job that cannot be told apart from a later one with its id is not
  // left for a run that could only cancel whatever holds the id then.
  if (!SaneJob(job) || !job.Identified()) return false;
  const TLockedRecord record(true);
  if (!record.Open()) return false;
  std::vector<TIxaUnfinishedJob> jobs = record.Read();
  for (const TIxaUnfinishedJob& known : jobs)
    if (known == job) return true;
  jobs.push_back(job);
  // The record stays within what Read takes: the oldest entries go first.
  while (jobs.size() * kMaxLine > kMaxRecordBytes) jobs.erase(jobs.begin());
  return record.Write(jobs);
}

size_t SettleUnfinishedJobs(const std::function<bool(const TIxaUnfinishedJob&)>& cancel) {
  std::vector<TIxaUnfinishedJob> jobs;
  {
    const TLockedRecord record(false);
    if (!record.Open()) return 0;  // no record: nothing was left unfinished
    jobs = record.Read();
  }
  // Settled: cancelled, gone, or never to be offered.
  std::vector<TIxaUnfinishedJob> settled;
  size_t unidentified = 0;
  for (const TIxaUnfinishedJob& job : jobs) {
    if (!job.Identified()) {
      ++unidentified;
      settled.push_back(job);
    } else if (cancel(job)) {
      settled.push_back(job);
    }
  }
  const TLockedRecord record(false);
  if (!record.Open()) return unidentified;
  // The record as it is now, which another run may have changed meanwhile,
  // less what this run settled; lines that do not hold a job go as well.
  std::vector<TIxaUnfinishedJob> left;
  for (const TIxaUnfinishedJob& job : record.Read())
    if (std::find(settled.begin(), settled.end(), job) == settled.end()) left.push_back(job);
  record.Write(left);
  return unidentified;
}

}  // namespace ixa
