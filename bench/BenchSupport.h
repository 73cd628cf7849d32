// Shared by the whole-program benchmarks: a long text report recorded the
// way a report producer records one, and work timed in a child process of
// its own so that its peak memory can be read apart.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#include "bench/BareTextPdf.h"
#include "document/IxaFile.h"
#include "platform/graphics/IxaGraphics.h"
#include "platform/text/IxaTextConversion.h"

namespace ixa::bench {

// Letter pages of 48 lines of 10-point Arial at 96 pixels per inch.
inline void RecordTextReport(const std::string& fileName, int pages) {
  TIxaIxaFile doc;
  doc.SetPixelsPerInchX(kPpi);
  doc.SetPixelsPerInchY(kPpi);
  doc.SetFileName(fileName);
  doc.SetCreateFile(true);
  doc.SetDescription(u"Benchmark report");
  TFont font;
  font.SetName(u"Arial");
  font.SetSize(10);
  doc.BeginDoc();
  doc.SetFont(font);
  for (int p = 1; p <= pages; ++p) {
    if (p > 1) doc.NewPage();
    for (int l = 0; l < kLines; ++l) doc.Textout(72, LineY(l), Utf8ToUtf16(LineText(p, l)));
  }
  doc.EndDoc();
}

struct TRun {
  double Seconds = 0;
  long PeakKb = 0;
  bool Ok = false;
};

// Runs work in a forked child: its time, its peak resident memory and
// whether it ended well.
inline TRun InChild(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    try {
      work();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "bench: %s\n", e.what());
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  TRun run;
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.PeakKb = usage.ru_maxrss;
  run.Ok = pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

}  // namespace ixa::bench
