// ixaconvert on a long text report: to PDF, and to PNG at 96 dpi (one file a
// page), each run as the real program in a child process.
//
//   convert_bench [PAGES]      (2000 by default)
//
// Prints pages per second and the peak resident memory of each run; memory
// must stay under 100 MB however many pages the report has, since pages are
// played one at a time from the spill stream.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"

using namespace ixa::bench;

namespace {

namespace fs = std::filesystem;

std::string ProgramDir() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return ".";
  self[n] = '\0';
  return fs::path(self).parent_path().string();
}

TRun Convert(const std::string& program, std::vector<std::string> args) {
  return InChild([&] {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    std::perror("convert_bench: cannot run ixaconvert");
    _exit(127);
  });
}

void Report(const char* what, const TRun& run, int pages) {
  std::printf("%-24s %.2f s  %.0f pages/s  peak %.1f MB  memory goal %s\n", what, run.Seconds, pages / run.Seconds,
              run.PeakKb / 1024.0, run.PeakKb < 100 * 1024 ? "met" : "MISSED (under 100 MB)");
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::atoi(argv[1]) : 2000;
  if (pages < 1) return 2;
  const std::string program = ProgramDir() + "/ixaconvert";
  const fs::path dir = fs::temp_directory_path() / ("ixa_convert_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string report = (dir / "report.ixa").string();

  const TRun record = InChild([&] { RecordTextReport(report, pages); });
  const TRun pdf = Convert(program, {"--quiet", report, (dir / "report.pdf").string()});
  const TRun png = Convert(program, {"--quiet", "--dpi", "96", report, (dir / "page.png").string()});
  size_t pngFiles = 0;
  for (const auto& entry : fs::directory_iterator(dir)) pngFiles += entry.path().extension() == ".png";
  const auto pdfSize = fs::exists(dir / "report.pdf") ? fs::file_size(dir / "report.pdf") : 0;
  fs::remove_all(dir);
  if (!record.Ok || !pdf.Ok || !png.Ok || pdfSize == 0 || pngFiles != static_cast<size_t>(pages)) {
    std::fprintf(stderr, "convert_bench: a run failed (record %d, pdf %d, png %d, %zu PNG files)\n", record.Ok, pdf.Ok,
                 png.Ok, pngFiles);
    return 1;
  }
  std::printf("pages                    %d\n", pages);
  std::printf("recording the report     %.2f s\n", record.Seconds);
  Report("ixaconvert to PDF", pdf, pages);
  Report("ixaconvert to PNG 96 dpi", png, pages);
  return 0;
}
