// Writes a two-page report through the front door: pages drawn on a canvas
// with UTF-8 text, saved when asked. A writer dropped unsaved leaves nothing.
//
//   write_report OUTPUT.ixa
#include <cstdio>
#include <exception>

#include "IxaPrint.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_report OUTPUT.ixa\n");
    return 2;
  }
  try {
    ixa::ReportWriter report("Delivery note 17", 96);            // drawing units: 1/96 inch
    ixa::ReportCanvas& page = report.NewPage({.PaperSize = 9});  // A4
    page.SetFont("DejaVu Sans", 14, true);
    page.Text(96, 96, "Delivery note 17 – Müller & Søn");
    page.SetPen(0x1F4E79, 2);
    page.Line(96, 130, 700, 130);
    page.SetFont("DejaVu Sans", 10);
    page.Text(96, 150, "3 × pallets, 120 kg each");
    page.SetFill(0xDDEEFF);
    page.Rectangle(96, 200, 400, 260);

    ixa::ReportCanvas& back = report.NewPage({.Landscape = true});
    back.Barcode39(96, 96, 300, 60, "DN17");
    report.Save(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "write_report: %s\n", e.what());
    return 1;
  }
  return 0;
}
