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
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "document/IxaSpillStream.h"
#include "platform/base/IxaErrors.h"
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
  TWorkerPool() = default;
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;
  ~TWorkerPool() {
    for (TWorker& w : FWorkers) {
      if (FFinished && w.Fd >= 0) SendMessage(w.Fd, kStop, "");
      if (!FFinished && w.Pid > 0) ::kill(w.Pid, SIGKILL);
      if (w.Fd >= 0) ::close(w.Fd);
    }
    for (TWorker& w : FWorkers)
      if (w.Pid > 0)
        while (::waitpid(w.Pid, nullptr, 0) < 0 && errno == EINTR) {
        }
  }

  void Start(int count, TIxaIxaFile& doc, const TIxaExportOptions& o) {
    for (int i = 0; i < count; ++i) {
      int fds[2];
      if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        throw EOutOfResources(std::string("Cannot start a worker: ") + std::strerror(errno));
      std::fflush(nullptr);  // the child must not write our buffered output again
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(fds[0]);
        for (TWorker& w : FWorkers) ::close(w.Fd);
        WorkerMain(fds[1], doc, o);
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

 private:
  std::vector<TWorker> FWorkers;
  bool FFinished = false;
};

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
  TWorkerPool pool;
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
    for (const TWorker& w : pool.Workers())
      if (w.Busy >= 0) waits.push_back({w.Fd, POLLIN, 0});
    if (::poll(waits.data(), waits.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw EIxaError(std::string("Cannot wait for the workers: ") + std::strerror(errno));
    }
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

}  // namespace ixa
