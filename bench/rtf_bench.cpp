// Rich text: reading, measuring a page and printing a long document page by
// page on the recording surface (fonts measured for real, nothing rasterised).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/streams/IxaStream.h"
#include "platform/surfaces/IxaSurface.h"
#include "rendering/richtext/IxaRtfDraw.h"
#include "rendering/richtext/IxaRtfReader.h"

using namespace ixa;

namespace {

// Paragraphs alternate between the two fonts, so three of them use f0, f1, f0. The space before
// "Paragraph" ends the font control word and is not printed.
std::string Document(int paragraphs) {
  std::string rtf = R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1 Times New Roman;}}{\colortbl;\red200\green0\blue0;})";
  for (int i = 0; i < paragraphs; ++i)
    rtf += "\\pard\\qj\\sa120\\f" + std::to_string(i % 2) + " Paragraph " + std::to_string(i) +
           R"( with {\b bold}, {\i italic} and {\cf1 coloured} words, caf\'e9 \emdash enough of them to wrap)"
           R"( over several lines of a page-wide rectangle, as report texts do.\par )";
  return rtf + "}";
}

// The text is built before the timed loop, so only ReadRtf is measured; DoNotOptimize keeps its
// unused result from being dropped.
void BM_ReadRtf(benchmark::State& state) {
  const std::string rtf = Document(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ReadRtf(rtf));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rtf.size()));
}
BENCHMARK(BM_ReadRtf)->Arg(100)->Arg(1000);

// Splits the whole document over letter pages at 600 dpi: PrintCount, then Print.
void BM_PrintPages(benchmark::State& state) {
  const std::string rtf = Document(static_cast<int>(state.range(0)));
  TDevicePage devicePage;
  auto surface = CreateRecordingSurface(devicePage);
  surface->StartPage(devicePage);
  int pages = 0;
  for (auto _ : state) {
    // Stream and draw object are made anew each iteration, so loading counts in the time too.
    TMemoryStream stream;
    stream.Write(rtf.data(), static_cast<int64_t>(rtf.size()));
    TIxaRtfDraw draw;
    draw.SetHandle(surface->Handle());
    draw.SetPixelsPerInchX(600);
    draw.SetPixelsPerInchY(600);
    // One-inch margins on a page of 5100 by 6600 dots.
    draw.SetOutRect(TRect{600, 600, 4499, 5999});
    draw.LoadFromStream(stream);
    pages = 0;
    while (draw.Position() < draw.TextLength()) {
      // Replaces the end set for the previous page before PrintCount measures the next one.
      draw.SetRangeEnd(-1);
      draw.SetRangeEnd(draw.Position() + draw.PrintCount());
      draw.Print();
      // Keeps the log from growing across pages and iterations.
      surface->ClearLog();
      ++pages;
    }
  }
  state.counters["pages"] = pages;
  // pages holds one iteration's count: 5 pages over 200 iterations in 2 s gives 500 pages/s.
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(pages) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrintPages)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
