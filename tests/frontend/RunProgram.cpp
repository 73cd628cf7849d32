/*
 * Starts a program in a forked child with its output and error going to files, polls until it ends
 * or its time is up, and reads the files back once it is gone. The files lie in a scratch
 * directory that is removed when the results have been read, except standard output when the
 * caller names its path. A run that cannot be set up in this process gives the default result,
 * with status -1; a step that fails in the child shows as an exit status of 125 to 127.
 */
#include "tests/frontend/RunProgram.h"
#include "tests/support/TempDirFixture.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace ixa::test {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

std::string BinDir() {
  if (const char* dir = std::getenv("IXA_BIN_DIR"); dir != nullptr && *dir != '\0') return dir;
  return std::string(IXA_BINARY_DIR) + "/bin";
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
  const std::string runDir = ixa::test::MakeScratchDir("ixa-run");
  if (runDir.empty()) return {};
  const std::string outPath = options.stdoutPath.empty() ? runDir + "/out" : options.stdoutPath;
  const std::string errPath = runDir + "/err";

  std::vector<std::string> argvStore{program};
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  // Points into the strings of argvStore, which must stay unchanged until execv.
  std::vector<char*> argv;
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  ProgramResult result;
  // The terminal is opened in the child, so that it is its controlling one.
  int terminal = -1;
  std::string terminalName = "/dev/null";
  if (options.stdinTerminal) {
    terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0 || ::ptsname(terminal) == nullptr) {
      if (terminal >= 0) ::close(terminal);
      return result;
    }
    terminalName = ::ptsname(terminal);
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Opened before the user changes below, so uid 65534 needs no rights in the scratch directory.
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Only a session leader with no terminal yet can gain one by opening it, so setsid comes
    // before that open.
    if (terminal >= 0) {
      ::close(terminal);
      ::setsid();
    }
    const int in = ::open(terminalName.c_str(), O_RDONLY);
    if (out < 0 || err < 0 || in < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (options.asNobody && ::geteuid() == 0) {
      // Groups go before the user: after setuid the process no longer has the right to change
      // them.
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(126);
    }
    if (options.tmpDir) ::setenv("TMPDIR", options.tmpDir, 1);
    if (options.addressSpaceLimit != 0) {
      const rlimit limit{options.addressSpaceLimit, options.addressSpaceLimit};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  if (pid < 0) {
    if (terminal >= 0) ::close(terminal);
    return result;
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  int wstatus = 0;
  rusage usage{};
  for (;;) {
    const pid_t r = ::wait4(pid, &wstatus, WNOHANG, &usage);
    if (r == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::wait4(pid, &wstatus, 0, &usage);
      // status stays -1 here, and signal becomes SIGKILL's 9 unless the child ended just before
      // the kill.
      result.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Open until the child is gone: a terminal whose other end closes hangs up.
  if (terminal >= 0) ::close(terminal);
  result.maxRssKiB = usage.ru_maxrss;
  if (!result.timedOut && WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
  if (options.stdoutPath.empty()) result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  std::error_code ec;
  std::filesystem::remove_all(runDir, ec);
  return result;
}

}  // namespace ixa::test
