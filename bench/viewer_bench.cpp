// The viewer's drawing of the sample's A4 landscape page (page 2) at 100 %
// and 96 dpi, timed in this process:
//   - a repaint from the kept page, as a scroll or an expose does (goal:
//     under 2 ms);
//   - playing the page fresh, as the viewer does on a page change, against
//     ixaconvert's work for the same page at the same resolution: the page
//     played onto a raster, and the whole PNG conversion (goal: at most
//     1.2 times the former);
//   - paging a long text report from end to end in the preview, each page
//     played and kept as the window does, in a child process (goal: peak
//     memory under 150 MB, since only the page on view is kept as pixels).
// Then the window itself, under an X server of its own (Xvfb, 1600 × 1200 at
// 96 dpi; with IXA_BENCH_DISPLAY set, or without Xvfb, the display in
// DISPLAY), each case in a child process:
//   - scrolling the continuous pages of the long report at Page Width in a
//     1600 × 1200 window: the paint of every frame (goal: under 16 ms once
//     its pages are played), the view's draw handler alone, and each page
//     played in the background (goal: under 30 ms);
//   - the viewer window with thumbnails shown, paging through many pages of
//     the long and of the huge report at 200 %, one page and continuous
//     (goal: peak memory under 200 MB);
//   - opening the huge report: the time until its first page is on screen
//     (goal: under 0.3 s), and the files made in TMPDIR meanwhile (goal:
//     none).
//
//   viewer_bench [REPEATS] [PAGES] [HUGE] [STEPS]
//     (300, 2000, 20000 pages and 150 pages paged through by default)
#include <cairo.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "document/IxaFile.h"
#include "output/IxaReportExport.h"
#include "viewer/IxaPreview.h"
#include "viewer/IxaViewerState.h"
#include "viewer/gtk/IxaGtkPagePaint.h"
#include "viewer/gtk/IxaGtkPageStack.h"
#include "viewer/gtk/IxaGtkViewer.h"

using namespace ixa;

namespace {

// Milliseconds per run, after one run that warms the font caches: the best
// of five batches, so that other work on a shared machine counts less.
double MsPerRun(int repeats, const std::function<void()>& work) {
  work();
  const int batch = std::max(1, repeats / 5);
  double best = 0;
  for (int b = 0; b < 5; ++b) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < batch; ++i) work();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / batch;
    if (b == 0 || ms < best) best = ms;
  }
  return best;
}

const char* Goal(bool met) { return met ? "met" : "MISSED"; }

using TClock = std::chrono::steady_clock;
double MsSince(TClock::time_point start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// The machine is shared: what a frame or a page costs is counted as the CPU
// time spent on it, by this thread and by the X server, so that waiting for
// a turn on a busy processor does not count. Wall times are shown beside.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The X server's CPU time so far (0 when it is not ours to see).
pid_t XServerPid = 0;
double XServerCpuMs() {
  if (XServerPid <= 0) return 0;
  // The first field is the time spent running, in nanoseconds.
  std::FILE* f = std::fopen(("/proc/" + std::to_string(XServerPid) + "/schedstat").c_str(), "r");
  if (f == nullptr) return 0;
  unsigned long long ns = 0;
  const int read = std::fscanf(f, "%llu", &ns);
  std::fclose(f);
  return read == 1 ? ns / 1e6 : 0;
}

// CPU time of this thread and of the X server.
struct TCpuMark {
  double Own = ThreadCpuMs();
  double Server = XServerCpuMs();
  double Since() const { return (ThreadCpuMs() - Own) + (XServerCpuMs() - Server); }
};

constexpr int WindowWidth = 1600;
constexpr int WindowHeight = 1200;

// An X server of the benchmark's own, so that the window's figures do not
// depend on the desktop it runs on; stopped when it goes.
class TXServer {
 public:
  TXServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    FPid = fork();
    if (FPid == 0) {
      close(fds[0]);
      // It names the displays it finds taken; only the one it takes matters.
      freopen("/dev/null", "w", stderr);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-dpi", "96", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (FPid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) FDisplay = ":" + number;
  }
  ~TXServer() {
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      waitpid(FPid, nullptr, 0);
    }
  }
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;
  const std::string& Display() const { return FDisplay; }
  pid_t Pid() const { return FPid; }

 private:
  pid_t FPid = -1;
  std::string FDisplay;
};

// The paint phase of every frame of a window, timed by its frame clock.
class TFrameTimes {
 public:
  explicit TFrameTimes(GtkWidget* window) : FClock(GDK_FRAME_CLOCK(g_object_ref(gtk_widget_get_frame_clock(window)))) {
    g_signal_connect(FClock, "before-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer self) {
                       auto& me = *static_cast<TFrameTimes*>(self);
                       // What the server still had to do of earlier work is not this frame's.
                       if (me.FRecording) gdk_display_sync(gdk_display_get_default());
                       me.FStart = TClock::now();
                       me.FCpu = TCpuMark();
                     }),
                     this);
    g_signal_connect(FClock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer self) {
                       auto& me = *static_cast<TFrameTimes*>(self);
                       ++me.FCount;
                       if (!me.FRecording) return;
                       // What the server has been sent is counted once it is done.
                       gdk_display_sync(gdk_display_get_default());
                       me.Times.push_back(MsSince(me.FStart));
                       me.Cpu.push_back(me.FCpu.Since());
                     }),
                     this);
  }
  ~TFrameTimes() {
    g_signal_handlers_disconnect_by_data(FClock, this);
    g_object_unref(FClock);
  }
  TFrameTimes(const TFrameTimes&) = delete;
  TFrameTimes& operator=(const TFrameTimes&) = delete;
  uint64_t Count() const { return FCount; }
  void Record(bool on) { FRecording = on; }
  std::vector<double> Times, Cpu;

 private:
  GdkFrameClock* FClock;
  TClock::time_point FStart;
  TCpuMark FCpu;
  uint64_t FCount = 0;
  bool FRecording = false;
};

// Runs the main loop until the window has painted one more frame, or until
// timeoutMs have passed without one.
void NextFrame(const TFrameTimes& frames, double timeoutMs = 1000) {
  const uint64_t before = frames.Count();
  const auto start = TClock::now();
  // A tick wakes the loop, so that a window that paints nothing still ends the wait.
  const guint tick = g_timeout_add(10, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (frames.Count() == before && MsSince(start) < timeoutMs) g_main_context_iteration(nullptr, TRUE);
  g_source_remove(tick);
}

// The next frame, then everything left to do, pages played in the
// background included.
void NextFrameAndIdle(const TFrameTimes& frames) {
  NextFrame(frames);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

struct TStats {
  double Median = 0, P95 = 0, Max = 0;
  size_t Count = 0;
};

TStats StatsOf(std::vector<double> v) {
  TStats s;
  s.Count = v.size();
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  s.Median = v[v.size() / 2];
  s.P95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
  s.Max = v.back();
  return s;
}

bool InitGtk() {
  int argc = 0;
  char** argv = nullptr;
  return gtk_init_check(&argc, &argv);
}

// Scrolls the continuous pages of report at Page Width, a wheel step per
// frame, over steps pages from the middle of the report.
void ScrollContinuous(const std::string& report, int steps) {
  if (!InitGtk()) throw std::runtime_error("cannot open the display");
  TIxaPreview source;
  source.LoadFromFile(report);
  TIxaGtkPageStack stack(source, TIxaStackKind::Continuous, ContinuousCacheBytes);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), WindowWidth, WindowHeight);
  gtk_container_add(GTK_CONTAINER(window), stack.Widget());
  gtk_widget_show_all(window);
  TFrameTimes frames(window);
  while (stack.ViewWidth() <= 1) NextFrameAndIdle(frames);
  // Page Width as the one-page preview fits it to the same view.
  source.Resize(stack.ViewWidth(), stack.ViewHeight());
  source.SetIxaZoom(azWidth);
  const int32_t zoom = source.Zoom();
  stack.SetZoom(zoom);
  const int32_t from = std::max(1, source.PageCount() / 2 - steps / 2);
  stack.ShowPage(from);
  NextFrameAndIdle(frames);
  NextFrameAndIdle(frames);

  // The view's draw handler alone, drawing into what the window would
  // draw into.
  GtkWidget* area = gtk_grid_get_child_at(GTK_GRID(stack.Widget()), 0, 0);
  cairo_surface_t* target = gdk_window_create_similar_surface(gtk_widget_get_window(area), CAIRO_CONTENT_COLOR,
                                                              stack.ViewWidth(), stack.ViewHeight());
  cairo_t* cr = cairo_create(target);
  std::vector<double> handler, played, playedWall;
  const uint64_t playedAtStart = stack.PlayedPages();
  // The first draw into a new target sets up what the server keeps for it.
  gtk_widget_draw(area, cr);
  gdk_display_sync(gdk_display_get_default());
  GtkAdjustment* vert = stack.Adjustment(TIxaScrollBar::Vert);
  const double step = std::pow(gtk_adjustment_get_page_size(vert), 2.0 / 3.0);
  frames.Record(true);
  while (stack.PageInView() < from + steps) {
    gtk_adjustment_set_value(vert, gtk_adjustment_get_value(vert) + step);
    // One turn of the main loop at a time, until the frame is painted and
    // then until nothing is left to do: a turn that played a page is timed.
    const uint64_t framesBefore = frames.Count();
    const auto scrolled = TClock::now();
    const guint tick = g_timeout_add(10, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    for (bool painted = false;;) {
      const uint64_t playedBefore = stack.PlayedPages();
      const auto start = TClock::now();
      const double cpu = ThreadCpuMs();
      const bool busy = g_main_context_iteration(nullptr, !painted);
      if (stack.PlayedPages() != playedBefore) {
        played.push_back(ThreadCpuMs() - cpu);
        playedWall.push_back(MsSince(start));
      }
      if (!painted && (frames.Count() != framesBefore || MsSince(scrolled) > 1000)) {
        painted = true;
        g_source_remove(tick);
      } else if (painted && !busy) {
        break;
      }
    }
    gdk_display_sync(gdk_display_get_default());
    const TCpuMark cpu;
    gtk_widget_draw(area, cr);
    cairo_surface_flush(target);
    gdk_display_sync(gdk_display_get_default());
    handler.push_back(cpu.Since());
  }
  frames.Record(false);
  cairo_destroy(cr);
  cairo_surface_destroy(target);

  const TStats paint = StatsOf(frames.Cpu), paintWall = StatsOf(frames.Times), draw = StatsOf(handler),
               render = StatsOf(played), renderWall = StatsOf(playedWall);
  std::printf("continuous scroll at Page Width (%d %%), %dx%d view, pages %d-%d, a step of %.0f px a frame;\n", zoom,
              stack.ViewWidth(), stack.ViewHeight(), from, from + steps, step);
  std::printf("CPU ms of this thread%s (wall ms in brackets):\n", XServerPid > 0 ? " and the X server" : "");
  std::printf("  frame paint   %4zu frames  median %6.2f  p95 %6.2f  max %6.2f  (%.2f %.2f %.2f)  goal under 16: %s\n",
              paint.Count, paint.Median, paint.P95, paint.Max, paintWall.Median, paintWall.P95, paintWall.Max,
              Goal(paint.Count > 0 && paint.Max < 16));
  std::printf("  draw handler  %4zu draws   median %6.2f  p95 %6.2f  max %6.2f\n", draw.Count, draw.Median, draw.P95,
              draw.Max);
  std::printf("  page played   %4zu pages   median %6.2f  p95 %6.2f  max %6.2f  (%.2f %.2f %.2f)  goal under 30: %s\n",
              render.Count, render.Median, render.P95, render.Max, renderWall.Median, renderWall.P95, renderWall.Max,
              Goal(render.Count > 0 && render.Max < 30));
  std::printf("  pages played per page scrolled through: %.1f\n", double(stack.PlayedPages() - playedAtStart) / steps);
  // The first of each pays what is set up once (the server's first scroll
  // frame, the glyphs at a new zoom).
  if (!frames.Cpu.empty() && !played.empty())
    std::printf("  the first frame %.2f ms, the first page %.2f ms; without them max %.2f and %.2f ms\n", frames.Cpu[0],
                played[0], *std::max_element(frames.Cpu.begin() + 1, frames.Cpu.end()),
                played.size() > 1 ? *std::max_element(played.begin() + 1, played.end()) : 0.0);
  std::fflush(stdout);
}

// The viewer window on report as state leaves it, paged through: steps
// pages one after another from the first, then as many spread over the
// report.
void PageThrough(const std::string& report, const TIxaViewerState& state, int steps) {
  if (!InitGtk()) throw std::runtime_error("cannot open the display");
  SaveViewerState(std::filesystem::absolute(report).string(), state);
  TIxaGtkViewer viewer;
  TFrameTimes frames(GTK_WIDGET(viewer.Window()));
  NextFrameAndIdle(frames);
  viewer.Open(report);
  NextFrameAndIdle(frames);
  TIxaViewer& v = viewer.Viewer();
  const int32_t count = v.LeftPreview().PageCount();
  for (int i = 1; i <= 2 * steps; ++i) {
    const int32_t page = i <= steps ? i : static_cast<int32_t>(int64_t(count) * (i - steps) / steps);
    v.GotoPage(std::to_string(std::clamp(page, 1, count)));
    NextFrameAndIdle(frames);
  }
}

// Opens report in a viewer window already on screen: the time until the
// frame that shows its first page has been painted, and the files made in
// tmp meanwhile, written to result.
void FirstPage(const std::string& report, const std::string& tmp, const std::string& result) {
  if (!InitGtk()) throw std::runtime_error("cannot open the display");
  TIxaGtkViewer viewer;
  TFrameTimes frames(GTK_WIDGET(viewer.Window()));
  NextFrameAndIdle(frames);
  gdk_display_sync(gdk_display_get_default());
  const TCpuMark cpu;
  const auto start = TClock::now();
  viewer.Open(report);
  const double opened = MsSince(start);
  NextFrame(frames, 10000);
  gdk_display_sync(gdk_display_get_default());
  const double shown = MsSince(start), shownCpu = cpu.Since();
  const auto made = std::distance(std::filesystem::directory_iterator(tmp), std::filesystem::directory_iterator());
  std::FILE* out = std::fopen(result.c_str(), "w");
  if (out == nullptr) throw std::runtime_error("cannot write " + result);
  std::fprintf(out, "%f %f %f %ld %d\n", opened, shown, shownCpu, static_cast<long>(made),
               viewer.Viewer().LeftPreview().PageCount());
  std::fclose(out);
}

// The best of five first openings, each in a new process.
void FirstPageFigures(const std::string& report, const std::filesystem::path& work) {
  const std::string tmp = (work / "tmp").string(), result = (work / "first-page").string();
  double opened = 0, shown = 0, cpu = 0;
  long made = 0;
  int pages = 0;
  for (int run = 0; run < 5; ++run) {
    const bench::TRun child = bench::InChild([&] {
      setenv("TMPDIR", tmp.c_str(), 1);
      FirstPage(report, tmp, result);
    });
    double o = 0, s = 0, c = 0;
    long m = 0;
    std::FILE* in = std::fopen(result.c_str(), "r");
    const bool read = in != nullptr && std::fscanf(in, "%lf %lf %lf %ld %d", &o, &s, &c, &m, &pages) == 5;
    if (in != nullptr) std::fclose(in);
    if (!child.Ok || !read) {
      std::printf("open the huge report: FAILED\n");
      return;
    }
    if (run == 0 || s < shown) opened = o, shown = s, cpu = c;
    made = std::max(made, m);
  }
  std::printf("open the %d-page report, best of 5: loaded after %.1f ms, first page on screen after %.1f ms (CPU %.1f ms)"
              "   goal under 300 ms: %s\n",
              pages, opened, shown, cpu, Goal(shown < 300));
  std::printf("  files made in TMPDIR meanwhile: %ld   goal none: %s\n", made, Goal(made == 0));
  std::fflush(stdout);
}

void PrintPeak(const char* what, const bench::TRun& run, double goalMb) {
  std::printf("  %-52s %6.1f s   peak %6.1f MB   goal under %.0f MB: %s\n", what, run.Seconds, run.PeakKb / 1024.0,
              goalMb, run.Ok ? Goal(run.PeakKb < goalMb * 1024) : "FAILED");
  std::fflush(stdout);
}

// The figures of the window, each case in a child process of its own.
void WindowFigures(const std::string& report, int pages, int huge, int steps) {
  const std::unique_ptr<TXServer> server = std::getenv("IXA_BENCH_DISPLAY") ? nullptr : std::make_unique<TXServer>();
  if (server && !server->Display().empty()) {
    setenv("DISPLAY", server->Display().c_str(), 1);
    XServerPid = server->Pid();
  }
  if (std::getenv("DISPLAY") == nullptr) {
    std::printf("the window's figures: skipped, no Xvfb and no display\n");
    return;
  }
  const std::filesystem::path work = std::filesystem::temp_directory_path() / ("ixa_viewer_bench." + std::to_string(getpid()));
  std::filesystem::create_directories(work / "tmp");
  // What the viewer remembers stays in the benchmark's folder.
  setenv("XDG_STATE_HOME", (work / "state").c_str(), 1);
  setenv("XDG_DATA_HOME", (work / "data").c_str(), 1);
  setenv("GDK_SCALE", "1", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  std::fflush(stdout);

  const bench::TRun scroll = bench::InChild([&] { ScrollContinuous(report, steps); });
  if (!scroll.Ok) std::printf("continuous scroll: FAILED\\n");

  const std::string big = (work / "huge.ixa").string();
  bench::RecordTextReport(big, huge);
  std::fflush(stdout);
  FirstPageFigures(big, work);

  std::printf("the viewer window with thumbnails at 200 %%, %d pages in a row and %d spread over the report:\n", steps,
              steps);
  std::fflush(stdout);
  for (const bool continuous : {false, true}) {
    for (const auto& [file, count] : {std::pair{report, pages}, std::pair{big, huge}}) {
      TIxaViewerState state;
      state.ZoomMode = az200;
      state.Zoom = 200;
      state.Continuous = continuous;
      state.Thumbnails = true;
      state.Maximized = false;
      state.Width = WindowWidth;
      state.Height = WindowHeight;
      const bench::TRun run = bench::InChild([&] { PageThrough(file, state, steps); });
      const std::string what = std::to_string(count) + " pages, " + (continuous ? "continuous" : "one page");
      PrintPeak(what.c_str(), run, 200);
    }
  }
  std::filesystem::remove_all(work);
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::atoi(argv[1]) : 300;
  const int pages = argc > 2 ? std::atoi(argv[2]) : 2000;
  const int huge = argc > 3 ? std::atoi(argv[3]) : 20000;
  const int steps = argc > 4 ? std::atoi(argv[4]) : 150;
  if (repeats < 1 || pages < 1 || huge < 1 || steps < 1) return 2;
  const std::string sample = IXA_SOURCE_DIR "/examples/sample.ixa";
  constexpr int32_t Page = 2;
  constexpr int Dpi = 96;
  try {
    TIxaPreview preview;
    preview.SetScreenPixelsPerInch(Dpi);
    preview.LoadFromFile(sample);
    preview.SetPage(Page);
    std::unique_ptr<TIxaRasterSurface> kept;
    const double fresh = MsPerRun(repeats, [&] { kept = RenderPreviewPage(preview, 1); });

    TIxaIxaFile doc;
    doc.LoadFromFile(sample);
    const double play = MsPerRun(repeats, [&] {
      const TDevicePage page = ExportDevicePage(doc, Page, Dpi, 100);
      auto raster = CreateRasterSurface(page);
      raster->StartPage(page);
      doc.PlayPage(raster->Handle(), Page);
      raster->EndPage();
    });
    const std::string png = (std::filesystem::temp_directory_path() / "ixa_viewer_bench.png").string();
    TIxaExportOptions options;
    options.Format = TIxaExportFormat::Png;
    options.Pages = {Page};
    options.Dpi = Dpi;
    const double convert = MsPerRun(repeats, [&] { ExportReport(doc, options, png); });
    std::filesystem::remove(png);

    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1600, 1200);
    cairo_t* cr = cairo_create(window);
    const TPaperPixels box = preview.PaperBox();
    const double repaint = MsPerRun(repeats * 10, [&] {
      PaintKeptPage(cr, box, kept.get(), 1);
      cairo_surface_flush(window);
    });
    cairo_destroy(cr);
    cairo_surface_destroy(window);

    std::printf("page %d, %dx%d pixels at %d dpi, %d runs each\n", Page, kept->Width(), kept->Height(), Dpi, repeats);
    std::printf("repaint from the kept page   %7.3f ms   goal under 2 ms: %s\n", repaint, Goal(repaint < 2.0));
    std::printf("viewer plays the page fresh  %7.3f ms\n", fresh);
    std::printf("ixaconvert plays the page    %7.3f ms   viewer/ixaconvert %.2f   goal at most 1.2: %s\n", play,
                fresh / play, Goal(fresh <= 1.2 * play));
    std::printf("ixaconvert page to PNG file  %7.3f ms   viewer/ixaconvert %.2f\n", convert, fresh / convert);

    const std::string report = (std::filesystem::temp_directory_path() / "ixa_viewer_bench.ixa").string();
    bench::RecordTextReport(report, pages);
    const bench::TRun paging = bench::InChild([&] {
      TIxaPreview longReport;
      longReport.LoadFromFile(report);
      for (int32_t page = 1; page <= longReport.PageCount(); ++page) {
        longReport.SetPage(page);
        kept = RenderPreviewPage(longReport, 1);
      }
    });
    std::printf("paging %d pages end to end   %7.2f s    peak %.1f MB   goal under 150 MB: %s\n", pages, paging.Seconds,
                paging.PeakKb / 1024.0, paging.Ok ? Goal(paging.PeakKb < 150 * 1024) : "FAILED");
    std::fflush(stdout);
    WindowFigures(report, pages, huge, steps);
    std::filesystem::remove(report);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "viewer_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
