// IxaPrint run as a child process in a folder of the test's own, for the
// tests of the whole print road.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/frontend/RunProgram.h"

namespace ixa::test {

// A child running IxaPrint in its own working and temporary folders, with no
// spooler to talk to, so the built-in PDF printer is the current printer.
// Its home (dir/home) and CUPS configuration folder (dir/cups-etc) are the
// test's too, so that no lpoptions file of the machine names its printer.
class TIxaPrintChild {
 public:
  // env: NAME=VALUE settings for the child; without CUPS_SERVER among them
  // the child is given an address where no spooler listens.
  TIxaPrintChild(const std::filesystem::path& dir, const std::string& report, const std::vector<std::string>& env = {})
      : TIxaPrintChild(dir, std::vector<std::string>{report}, env) {}
  // args: the command line after the program's name. stdoutPath: where
  // standard output goes instead of the file Out() reads. stdinPath: what
  // standard input reads (empty: nothing, as from /dev/null).
  TIxaPrintChild(const std::filesystem::path& dir, std::vector<std::string> args, const std::vector<std::string>& env,
                 const std::string& stdoutPath = {}, const std::string& stdinPath = {}) {
    FOut = dir / "stdout.txt";
    FErr = dir / "stderr.txt";
    const std::string program = BinDir() + "/IxaPrint";
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    FPid = fork();
    if (FPid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(120);
      setenv("CUPS_SERVER", "127.0.0.1:1", 1);
      unsetenv("PRINTER");
      unsetenv("LPDEST");
      setenv("HOME", (dir / "home").c_str(), 1);
      setenv("CUPS_SERVERROOT", (dir / "cups-etc").c_str(), 1);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      setenv("TMPDIR", (dir / "tmp").c_str(), 1);
      const int in = open(stdinPath.empty() ? "/dev/null" : stdinPath.c_str(), O_RDONLY);
      const int out = open(stdoutPath.empty() ? FOut.c_str() : stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open(FErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (in < 0 || out < 0 || err < 0) _exit(121);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
  }
  void Signal(int sig) { kill(FPid, sig); }
  // The wait status; gives up (killing the child) after the timeout.
  int Wait(int seconds = 120) {
    int status = 0;
    for (int i = 0; i < seconds * 20; ++i) {
      if (waitpid(FPid, &status, WNOHANG) == FPid) return status;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(FPid, SIGKILL);
    waitpid(FPid, &status, 0);
    ADD_FAILURE() << "IxaPrint did not finish";
    return status;
  }
  std::string Out() const { return Slurp(FOut); }
  std::string Err() const { return Slurp(FErr); }

  static std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  pid_t FPid = -1;
  std::filesystem::path FOut, FErr;
};

}  // namespace ixa::test
