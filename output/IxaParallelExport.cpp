#include "output/IxaParallelExport.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "document/IxaSpillStream.h"
#include "platform/base/IxaErrors.h"
#include "platform/base/IxaSignalCleanup.h"
#include "platform/streams/IxaAtomicFile.h"
#include "platform/streams/IxaAtomicFileSet.h"

namespace ixa {
namespace {

// Messages are a 32-bit page index (into the page list) and a text: the file
// to write, or back the error ("" when the page is done). Each worker has a
// socket pair of its own, so messages never interleave; sockets rather than
// pipes, so that a worker that died is an error here and not SIGPIPE.
constexpr uint32_t kMaxMessageText = 64 * 1024;
constexpr int32_t kStop = -1;

bool SendAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReceiveAll(int fd, void* data, size_t size) {
  auto* p = static_cast<uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::recv(fd, p, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SendMessage(int fd, int32_t index, const std::string& text) {
  const auto size = static_cast<uint32_t>(std::min<size_t>(text.size(), kMaxMessageText));
  return SendAll(fd, &index, sizeof index) && SendAll(fd, &size, sizeof size) && SendAll(fd, text.data(), size);
}

bool ReceiveMessage(int fd, int32_t& index, std::string& text) {
  uint32_t size = 0;
  if (!ReceiveAll(fd, &index, sizeof index) || !ReceiveAll(fd, &size, sizeof size) || size > kMaxMessageText)
    return false;
  text.assign(size, '\0');
  return ReceiveAll(fd, text.data(), size);
}

// cairo numbers the images and surfaces of SVG output process-wide, so a
// page's file would depend on the pages drawn before it in that process. An
// SVG page is drawn in a child forked for it alone: every file then reads the
// same whichever pages, and however many workers, there are.
void WriteSvgPageAlone(TIxaIxaFile& doc, const TIxaExportOptions& o, int32_t page, const std::string& fileName) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
    throw EOutOfResources(std::string("Cannot start a worker: ") + std::strerror(errno));
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::close(fds[0]);
    std::string error;
    try {
      WritePageFile(doc, o, page, fileName, TFileMode::OpenReadWrite);
    } catch (const std::exception& e) {
      error = e.what();
      if (error.empty()) error = "unknown error";
    }
    ::_exit(SendMessage(fds[1], page, error) ? 0 : 1);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    throw EOutOfResources(std::string("Cannot start a worker: ") + std::strerror(errno));
  }
  int32_t index = -1;
  std::string error;
  const bool answered = ReceiveMessage(fds[0], index, error);
  ::close(fds[0]);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  if (!answered) throw EIxaError("Page " + std::to_string(page) + " could not be drawn: its worker process ended");
  if (!error.empty()) throw EIxaError(error);
}

// A worker's whole life: pages in, results out, until told to stop. It never
// returns and never runs the destructors of what it inherited (the spill
// stream would remove its file, the atomic files theirs).
[[noreturn]] void WorkerMain(int fd, TIxaIxaFile& doc, const TIxaExportOptions& o) {
  // The parent alone cleans up after a signal: a worker that inherited its
  // handlers would remove the parent's files while the parent still runs.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT}) ::signal(sig, SIG_DFL);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() == 1) ::_exit(1);
  int status = 0;
  try {
    if (TIxaStream* stream = doc.RecordStream()) stream->ReopenForThisProcess();
    int32_t index = 0;
    std::string fileName;
    while (ReceiveMessage(fd, index, fileName) && index != kStop) {
      std::string error;
      try {
        const int32_t page = o.Pages.at(static_cast<size_t>(index));
        if (o.Format == TIxaExportFormat::Svg)
          WriteSvgPageAlone(doc, o, page, fileName);
        else
          WritePageFile(doc, o, page, fileName, TFileMode::OpenReadWrite);
      } catch (const std::exception& e) {
        error = e.what();
        if (error.empty()) error = "unknown error";
      }
      if (!SendMessage(fd, index, error) || !error.empty()) {
        status = 1;
        break;
      }
    }
  } catch (...) {
    status = 1;
  }
  ::_exit(status);
}

struct TWorker {
  pid_t Pid = -1;
  int Fd = -1;
  int32_t Busy = -1;  // the page index it draws, or -1
};

// Owns the workers: stops them and reaps them whichever way the export ends,
// before the atomic files it outlives are removed.
class TWorkerPool {
 public:
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;
  // Workers that keep the signal cleanup are ended by SIGTERM, so that they
  // remove their own files first.
  explicit TWorkerPool(int killSignal) : FKillSignal(killSignal) {}
  ~TWorkerPool() {
    for (TWorker& w : FWorkers) {
      if (FFinished && w.Fd >= 0) SendMessage(w.Fd, kStop, "");
      if (!FFinished && w.Pid > 0) ::kill(w.Pid, FKillSignal);
      if (w.Fd >= 0) ::close(w.Fd);
    }
    for (TWorker& w : FWorkers)
      if (w.Pid > 0)
        while (::waitpid(w.Pid, nullptr, 0) < 0 && errno == EINTR) {
        }
  }

  void Start(int count, TIxaIxaFile& doc, const TIxaExportOptions& o) {
    Start(count, [&](int fd) { WorkerMain(fd, doc, o); });
  }

  // main never returns: it ends the worker.
  void Start(int count, const std::function<void(int fd)>& main) {
    for (int i = 0; i < count; ++i) {
      int fds[2];
      if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        throw EOutOfResources(std::string("Cannot start a worker: ") + std::strerror(errno));
      std::fflush(nullptr);  // the child must not write our buffered output again
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(fds[0]);
        for (TWorker& w : FWorkers) ::close(w.Fd);
        main(fds[1]);
        ::_exit(1);
      }
      ::close(fds[1]);
      if (pid < 0) {
        ::close(fds[0]);
        throw EOutOfResources(std::string("Cannot start a worker: ") + std::strerror(errno));
      }
      FWorkers.push_back({pid, fds[0], -1});
    }
  }

  std::vector<TWorker>& Workers() { return FWorkers; }
  void Finished() { FFinished = true; }

  // A worker that ended: its job is lost, the others carry on.
  void Bury(TWorker& w) {
    if (w.Fd >= 0) ::close(w.Fd);
    if (w.Pid > 0)
      while (::waitpid(w.Pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    w = TWorker{};
  }

 private:
  std::vector<TWorker> FWorkers;
  int FKillSignal = SIGKILL;
  bool FFinished = false;
};

// Waits until a busy worker has something to say; waits holds the busy
// workers' descriptors and what poll found. False when a signal broke the wait.
bool WaitForBusyWorkers(TWorkerPool& pool, std::vector<pollfd>& waits) {
  for (const TWorker& w : pool.Workers())
    if (w.Busy >= 0) waits.push_back({w.Fd, POLLIN, 0});
  if (::poll(waits.data(), waits.size(), -1) < 0) {
    if (errno == EINTR) return false;
    throw EIxaError(std::string("Cannot wait for the workers: ") + std::strerror(errno));
  }
  return true;
}

}  // namespace

int DefaultExportJobs() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

void ExportPagesInParallel(TIxaIxaFile& doc, const TIxaExportOptions& o, const std::string& output,
                           const std::function<void(int)>& step) {
  const auto count = static_cast<int32_t>(o.Pages.size());
  const bool warmHere = o.Format == TIxaExportFormat::Png && count > 0;
  const int jobs = std::clamp(o.Jobs, 1, static_cast<int>(std::max(1, count - (warmHere ? 1 : 0))));
  const bool several = count > 1;
  if (TIxaStream* stream = doc.RecordStream()) stream->SettleForReaders();

  // Declared before the pool, so that the workers are gone before any
  // unfinished file is removed.
  TIxaAtomicFileSet files;
  std::vector<bool> drawn(static_cast<size_t>(count));
  int32_t next = 0;      // the next page index to hand out
  int32_t finished = 0;  // pages done, all those before it too
  // The first PNG page is drawn here, before the workers start: the font
  // configuration, the font map, the shaping tables and the glyph masks of
  // its fonts are then built once and every worker inherits them (shared
  // until written) instead of building its own. An SVG page is not: it must
  // be the first a process draws (see WriteSvgPageAlone).
  if (warmHere) {
    const int32_t page = o.Pages.front();
    WritePageFile(doc, o, page, files.Add(NumberedExportName(output, page, several, doc.PageCount())),
                  TFileMode::OpenReadWrite);
    drawn[0] = true;
    next = 1;
    finished = 1;
    if (step) step(finished);
  }
  TWorkerPool pool(SIGKILL);
  pool.Start(jobs, doc, o);
  while (finished < count) {
    // Hand out pages while a worker is idle. A page drawn is a file, not
    // memory, so workers run on past a slow page; its progress is reported
    // once it is done.
    for (TWorker& w : pool.Workers()) {
      if (w.Busy >= 0 || next >= count) continue;
      const int32_t page = o.Pages[static_cast<size_t>(next)];
      const std::string& temp = files.Add(NumberedExportName(output, page, several, doc.PageCount()));
      if (!SendMessage(w.Fd, next, temp))
        throw EIxaError("Page " + std::to_string(page) + " could not be drawn: its worker process ended");
      w.Busy = next++;
    }
    std::vector<pollfd> waits;
    if (!WaitForBusyWorkers(pool, waits)) continue;
    for (TWorker& w : pool.Workers()) {
      const auto ready = std::find_if(waits.begin(), waits.end(), [&](const pollfd& p) { return p.fd == w.Fd; });
      if (w.Busy < 0 || ready == waits.end() || ready->revents == 0) continue;
      const int32_t page = o.Pages[static_cast<size_t>(w.Busy)];
      int32_t index = -1;
      std::string error;
      if (!ReceiveMessage(w.Fd, index, error) || index != w.Busy)
        throw EIxaError("Page " + std::to_string(page) + " could not be drawn: its worker process ended");
      if (!error.empty()) throw EIxaError(error);
      drawn[static_cast<size_t>(index)] = true;
      w.Busy = -1;
    }
    while (finished < count && drawn[static_cast<size_t>(finished)]) {
      ++finished;
      if (step) step(finished);
    }
  }
  pool.Finished();
  files.Commit();
}

namespace {

// A job's news travels as its index and a text: "P<count>", "S<done>", "D"
// when done, "E<error>" when it failed.
class TJobProgress final : public TIxaJobProgress {
 public:
  TJobProgress(int fd, int32_t index) : FFd(fd), FIndex(index) {}
  // A parent that is gone hears nothing; the job ends with the next message.
  void Pages(int count) override { SendMessage(FFd, FIndex, "P" + std::to_string(count)); }
  void Step(int done) override { SendMessage(FFd, FIndex, "S" + std::to_string(done)); }

 private:
  int FFd;
  int32_t FIndex;
};

// A batch worker keeps the parent's signal cleanup, so that a signal removes
// what its job began; a parent that dies sends it SIGTERM to the same end.
[[noreturn]] void JobWorkerMain(int fd, pid_t parent,
                                const std::function<void(const std::string&, TIxaJobProgress&)>& run) {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) ::_exit(1);
  int status = 0;
  int32_t index = 0;
  std::string job;
  while (ReceiveMessage(fd, index, job) && index != kStop) {
    TJobProgress progress(fd, index);
    std::string error;
    try {
      run(job, progress);
    } catch (const std::bad_alloc&) {
      error = "out of memory";
    } catch (const std::exception& e) {
      error = e.what();
      if (error.empty()) error = "unknown error";
    } catch (...) {
      error = "unknown error";
    }
    if (!SendMessage(fd, index, error.empty() ? std::string("D") : "E" + error)) {
      status = 1;
      break;
    }
  }
  std::fflush(nullptr);
  ::_exit(status);
}

std::optional<TIxaJobNews> DecodeNews(const std::string& text) {
  if (text.empty()) return std::nullopt;
  TIxaJobNews news;
  const std::string rest = text.substr(1);
  switch (text[0]) {
    case 'P':
    case 'S': {
      news.Kind = text[0] == 'P' ? TIxaJobNews::TKind::Pages : TIxaJobNews::TKind::Step;
      int value = 0;
      const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
      if (ec != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
      news.Value = value;
      return news;
    }
    case 'D': news.Kind = TIxaJobNews::TKind::Done; return news;
    case 'E':
      news.Kind = TIxaJobNews::TKind::Failed;
      news.Error = rest;
      return news;
    default: return std::nullopt;
  }
}

}  // namespace

void RunJobsOnWorkers(int jobs, const std::function<bool(std::string& job)>& next,
                      const std::function<void(const std::string& job, TIxaJobProgress& progress)>& run,
                      const std::function<void(const std::string& job, const TIxaJobNews& news)>& onNews) {
  const pid_t parent = ::getpid();
  TWorkerPool pool(SIGTERM);
  pool.Start(std::max(1, jobs), [&](int fd) { JobWorkerMain(fd, parent, run); });
  // Forked before: the workers clean up at once when a signal comes. Here
  // it only ends the loop, so that the workers are gone (with their files)
  // before this process ends by it.
  TIxaDeferSignals deferred;
  std::vector<std::string> running(pool.Workers().size());
  int32_t nextIndex = 0;
  bool more = true;
  const TIxaJobNews lost{TIxaJobNews::TKind::Failed, 0, "its worker process ended"};
  for (;;) {
    if (const int sig = PendingSignal()) {
      for (TWorker& w : pool.Workers())
        if (w.Pid > 0) ::kill(w.Pid, SIGTERM);
      for (TWorker& w : pool.Workers()) pool.Bury(w);
      EndWithSignal(sig);
    }
    bool alive = false, busy = false;
    for (size_t i = 0; i < pool.Workers().size(); ++i) {
      TWorker& w = pool.Workers()[i];
      if (w.Pid > 0 && w.Busy < 0 && more) {
        if (!next(running[i])) {
          more = false;
        } else {
          const int32_t index = nextIndex;
          nextIndex = nextIndex == INT32_MAX ? 0 : nextIndex + 1;
          if (SendMessage(w.Fd, index, running[i])) {
            w.Busy = index;
          } else {
            onNews(running[i], lost);
            pool.Bury(w);
          }
        }
      }
      alive = alive || w.Pid > 0;
      busy = busy || w.Busy >= 0;
    }
    if (!busy) {
      if (more && !alive) {
        // Every worker died: what is left cannot be done.
        std::string job;
        while (next(job)) onNews(job, {TIxaJobNews::TKind::Failed, 0, "no worker process is left"});
      }
      if (!more || !alive) break;
      continue;
    }
    std::vector<pollfd> waits;
    if (!WaitForBusyWorkers(pool, waits)) continue;
    for (size_t i = 0; i < pool.Workers().size(); ++i) {
      TWorker& w = pool.Workers()[i];
      const auto ready = std::find_if(waits.begin(), waits.end(), [&](const pollfd& p) { return p.fd == w.Fd; });
      if (w.Busy < 0 || ready == waits.end() || ready->revents == 0) continue;
      int32_t index = -1;
      std::string text;
      std::optional<TIxaJobNews> news;
      if (ReceiveMessage(w.Fd, index, text) && index == w.Busy) news = DecodeNews(text);
      if (!news) {
        // A signal that ended the worker ends this process next; its job
        // did not fail on its own.
        if (PendingSignal() == 0) onNews(running[i], lost);
        pool.Bury(w);
        continue;
      }
      if (news->Kind == TIxaJobNews::TKind::Done || news->Kind == TIxaJobNews::TKind::Failed) w.Busy = -1;
      onNews(running[i], *news);
    }
  }
  pool.Finished();
}

}  // namespace ixa
