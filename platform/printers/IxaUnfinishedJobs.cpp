#include "platform/printers/IxaUnfinishedJobs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace ixa {
namespace {

// More than any user leaves behind; a longer record is not ours to trust.
constexpr size_t kMaxRecordBytes = 64 * 1024;
constexpr size_t kMaxServer = 255;
constexpr size_t kMaxQueue = 127;

bool Sane(std::string_view text, size_t max) {
  if (text.empty() || text.size() > max) return false;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
  }
  return true;
}

std::string StateHome() {
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const struct passwd* pw = ::getpwuid(::getuid());
    home = pw != nullptr ? pw->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] != '/') return {};
  return std::string(home) + "/.local/state";
}

// Each missing folder of path, owner-only; existing ones are left as they are.
bool MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

// The record, open and locked; closed (and unlocked) with the holder.
class TLockedRecord {
 public:
  explicit TLockedRecord(bool create) {
    const std::string file = UnfinishedJobsFile();
    if (file.empty()) return;
    if (create && !MakeFolders(file.substr(0, file.rfind('/')))) return;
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
  const std::string state = StateHome();
  return state.empty() ? std::string() : state + "/ixaprint/unfinished-jobs";
}

std::string UnfinishedJobLine(const TIxaUnfinishedJob& job) {
  return job.Server + "\t" + job.Queue + "\t" + std::to_string(job.JobId);
}

std::optional<TIxaUnfinishedJob> ParseUnfinishedJobLine(const std::string& line) {
  const size_t tab1 = line.find('\t');
  const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
  if (tab2 == std::string::npos) return std::nullopt;
  TIxaUnfinishedJob job;
  job.Server = line.substr(0, tab1);
  job.Queue = line.substr(tab1 + 1, tab2 - tab1 - 1);
  const std::string id = line.substr(tab2 + 1);
  if (!Sane(job.Server, kMaxServer) || !Sane(job.Queue, kMaxQueue) || id.empty() || id.size() > 9 ||
      id.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  job.JobId = std::atoi(id.c_str());
  if (job.JobId <= 0) return std::nullopt;
  return job;
}

bool RecordUnfinishedJob(const TIxaUnfinishedJob& job) {
  if (!Sane(job.Server, kMaxServer) || !Sane(job.Queue, kMaxQueue) || job.JobId <= 0) return false;
  const TLockedRecord record(true);
  if (!record.Open()) return false;
  std::vector<TIxaUnfinishedJob> jobs = record.Read();
  for (const TIxaUnfinishedJob& known : jobs)
    if (known == job) return true;
  jobs.push_back(job);
  // The record stays within what Read takes: the oldest entries go first.
  constexpr size_t kMaxLine = kMaxServer + kMaxQueue + 12;
  while (jobs.size() * kMaxLine > kMaxRecordBytes) jobs.erase(jobs.begin());
  return record.Write(jobs);
}

void SettleUnfinishedJobs(const std::function<bool(const TIxaUnfinishedJob&)>& cancel) {
  const TLockedRecord record(false);
  if (!record.Open()) return;  // no record: nothing was left unfinished
  const std::vector<TIxaUnfinishedJob> jobs = record.Read();
  std::vector<TIxaUnfinishedJob> left;
  for (const TIxaUnfinishedJob& job : jobs)
    if (!cancel(job)) left.push_back(job);
  record.Write(left);
}

}  // namespace ixa
