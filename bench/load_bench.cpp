// Loading a 200 MB report against copying the same file with cp, and the peak
// memory of a process that loads it.
//
// Loading must read the file and write its record stream into the spill
// stream's temporary file, so cp (one read, one write) is the floor; the goal
// is at most twice its time. Each measurement runs in a fresh process (this
// program started again with --load), so its peak resident size (VmHWM) is
// the loader's own. Usage: load_bench [megabytes]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/IxaFile.h"
#include "document/IxaPagedList.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
  }
  return -1;
}

// Many pages of text records, as a long listing report would have.
void RecordReport(const std::string& name, int64_t bytes) {
  ixa::TIxaIxaFile doc;
  doc.SetCreateFile(true);
  doc.SetFileName(name);
  doc.SetDescription(u"Load benchmark");
  doc.BeginDoc();
  ixa::TFont font;
  font.SetName(u"Liberation Sans");
  doc.SetFont(font);
  const std::u16string line = u"0123456789 Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod";
  int y = 0;
  while (doc.Stream().Size() < bytes) {
    doc.Textout(50, y, line);
    y += 20;
    if (y > 6000) {
      y = 0;
      doc.NewPage();
    }
  }
  doc.EndDoc();
}

int ChildLoad(const char* name) {
  const long before = StatusKb("VmHWM:");
  const auto start = Clock::now();
  ixa::TIxaIxaFile doc;
  doc.LoadFromFile(name);
  const double seconds = Seconds(start);
  std::printf("%.6f %ld %ld %d\n", seconds, StatusKb("VmHWM:"), before, doc.PageCount());
  return 0;
}

double RunCp(const std::string& from, const std::string& to) {
  const auto start = Clock::now();
  const std::string cmd = "cp '" + from + "' '" + to + "'";
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "cp failed\n");
    std::exit(1);
  }
  const double seconds = Seconds(start);
  std::filesystem::remove(to);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--load") == 0) return ChildLoad(argv[2]);
  const int64_t megabytes = argc > 1 ? std::atoll(argv[1]) : 200;

  const std::string dir = ixa::TempDirectory() + "/ixa-load-bench-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string report = dir + "/report.ixa";
  const auto recordStart = Clock::now();
  RecordReport(report, megabytes * 1000 * 1000);
  std::printf("recorded %s: %.1f MB in %.2f s\n", report.c_str(), std::filesystem::file_size(report) / 1e6,
              Seconds(recordStart));

  RunCp(report, dir + "/warm");  // bring the file into the page cache
  double bestCp = 1e9, bestLoad = 1e9;
  long peakKb = 0, baseKb = 0;
  int pages = 0;
  for (int round = 0; round < 3; ++round) {
    bestCp = std::min(bestCp, RunCp(report, dir + "/copy.ixa"));
    const std::string cmd =
        "'" + std::filesystem::read_symlink("/proc/self/exe").string() + "' --load '" + report + "'";
    FILE* child = ::popen(cmd.c_str(), "r");
    double seconds = 0;
    long peak = 0, base = 0;
    if (!child || std::fscanf(child, "%lf %ld %ld %d", &seconds, &peak, &base, &pages) != 4 || ::pclose(child) != 0) {
      std::fprintf(stderr, "loading failed\n");
      return 1;
    }
    bestLoad = std::min(bestLoad, seconds);
    peakKb = std::max(peakKb, peak);
    baseKb = base;
  }
  std::filesystem::remove_all(dir);

  std::printf("pages: %d\n", pages);
  std::printf("cp:   %.3f s\n", bestCp);
  std::printf("load: %.3f s\n", bestLoad);
  std::printf("ratio load/cp: %.2f (goal <= 2.00)\n", bestLoad / bestCp);
  std::printf("peak memory while loading: %.1f MB (process start %.1f MB; goal < 64 MB)\n", peakKb / 1024.0,
              baseKb / 1024.0);
  return 0;
}
