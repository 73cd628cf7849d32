// Recording through the front door against recording the same calls on the
// producer's canvas directly: an invoice page (a heading, a shaded header
// row, twenty rows with right-aligned amounts, rules and a bar code), N
// times. Prints both times and their ratio; the goal is at most 1.2.
//
//   front_door_bench [PAGES]   (default 10000)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>

#include "output/IxaOutput.h"
#include "output/IxaReportCanvas.h"
#include "output/api/IxaReportWriter.h"
#include "platform/graphics/IxaGraphics.h"

namespace {

// CPU time of this thread: on a shared machine, wall-clock time moves with
// whatever else runs, and the ratio with it.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
constexpr int kDpi = 96;
constexpr int kRows = 20;

std::string Amount(int page, int row) { return std::to_string((page * 7 + row * 13) % 5000) + ".00"; }

double FrontDoor(int pages) {
  const double start = Now();
  ixa::ReportWriter writer("bench", kDpi);
  for (int p = 0; p < pages; ++p) {
    ixa::ReportCanvas& page = writer.NewPage();
    page.SetFont("DejaVu Sans", 14, true);
    page.Text(96, 60, "Invoice " + std::to_string(p));
    page.SetPen(0x1F4E79, 1);
    page.SetFill(0xDDEEFF);
    page.Rectangle({96, 120, 604, 24});
    page.SetFont("DejaVu Sans", 10);
    ixa::TextBoxOptions right;
    right.Alignment = ixa::Align::Right;
    right.Wrap = false;
    for (int r = 0; r < kRows; ++r) {
      const double y = 150 + r * 22;
      page.Text(100, y, "Item number " + std::to_string(r));
      page.TextBox({500, y, 200, 20}, Amount(p, r), right);
      page.Line(96, y + 20, 700, y + 20);
    }
    page.Barcode39({96, 900, 300, 60}, "INV" + std::to_string(p));
  }
  return Now() - start;
}

double Canvas(int pages) {
  using namespace ixa;
  const double start = Now();
  TIxaOutput out;
  out.SetDestination(adIxaFile);
  out.SetPixelsPerInchX(kDpi);
  out.SetPixelsPerInchY(kDpi);
  TIxaCanvas& c = out.IxaCanvas();
  for (int p = 0; p < pages; ++p) {
    if (p == 0)
      out.BeginDoc();
    else
      out.NewPage();
    TFont heading;
    heading.SetPixelsPerInch(kDpi);
    heading.SetName(u"DejaVu Sans");
    heading.SetSize(14);
    heading.SetStyle(fsBold);
    c.SetFont(heading);
    TBrush clear;
    clear.SetStyle(bsClear);
    c.SetBrush(clear);
    c.SetTextAlign(TA_LEFT | TA_TOP);
    const std::string title = "Invoice " + std::to_string(p);
    c.Textout(96, 60, std::u16string(title.begin(), title.end()));
    TPen pen;
    pen.SetColor(0x794E1F);
    pen.SetWidth(1);
    c.SetPen(pen);
    TBrush fill;
    fill.SetColor(0xFFEEDD);
    fill.SetStyle(bsSolid);
    c.SetBrush(fill);
    c.Rectangle(96, 120, 700, 144);
    TFont body;
    body.SetPixelsPerInch(kDpi);
    body.SetName(u"DejaVu Sans");
    body.SetSize(10);
    c.SetFont(body);
    c.SetBrush(clear);
    for (int r = 0; r < kRows; ++r) {
      const int y = 150 + r * 22;
      const std::string item = "Item number " + std::to_string(r), amount = Amount(p, r);
      c.SetTextAlign(TA_LEFT | TA_TOP);
      c.Textout(100, y, std::u16string(item.begin(), item.end()));
      c.SetTextAlign(TA_RIGHT | TA_TOP);
      c.Textout(700, y, std::u16string(amount.begin(), amount.end()));
      c.MoveTo(96, y + 20);
      c.LineTo(700, y + 20);
    }
    TBrush black;
    black.SetColor(0);
    black.SetStyle(bsSolid);
    c.SetBrush(black);
    const std::string code = "INV" + std::to_string(p);
    c.Print3of9Barcode(96, 900, 300, 60, 1, 3, false, false, std::u16string(code.begin(), code.end()));
  }
  out.Abort();
  return Now() - start;
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
  double front = 1e30, canvas = 1e30;
  // Alternating rounds, the best of each, so that neither side gets a warmer cache.
  for (int round = 0; round < 16; ++round) {
    if (round % 2 == 0) {
      canvas = std::min(canvas, Canvas(pages));
      front = std::min(front, FrontDoor(pages));
    } else {
      front = std::min(front, FrontDoor(pages));
      canvas = std::min(canvas, Canvas(pages));
    }
  }
  std::printf("%d pages: canvas %.3f s, front door %.3f s of CPU, ratio %.2f (goal: at most 1.2)\n", pages, canvas, front,
              front / canvas);
  return 0;
}
