// A small report producer built against the installed library: it records a
// two-page invoice through the output controller and its canvas and writes
// it as an IXA file, ready for IxaPrint or ixaconvert.
//
//   record_invoice OUTPUT.ixa
#include <cstdio>
#include <exception>
#include <string>

#include "IxaPrint.h"

using namespace ixa;

namespace {

void Line(TIxaCanvas& c, int32_t y, const std::u16string& item, const std::u16string& amount) {
  c.SetTextAlign(TA_LEFT | TA_TOP);
  c.Textout(96, y, item);
  c.SetTextAlign(TA_RIGHT | TA_TOP);
  c.Textout(700, y, amount);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: record_invoice OUTPUT.ixa\n");
    return 2;
  }
  try {
    TIxaOutput out;
    out.SetDestination(adIxaFile);
    out.SetFileName(argv[1]);
    out.SetDescription(u"Invoice 2026-0042");
    out.SetPixelsPerInchX(96);
    out.SetPixelsPerInchY(96);
    out.IxaPrinterSetup().SetPaperSize(9);  // A4
    out.BeginDoc();

    TIxaCanvas& c = out.IxaCanvas();
    TFont font;
    font.SetPixelsPerInch(96);
    font.SetName(u"Arial");
    font.SetSize(11);
    c.SetFont(font);
    TPen pen;
    pen.SetWidth(2);
    c.SetPen(pen);

    c.Textout(96, 96, u"Invoice 2026-0042");
    c.MoveTo(96, 130);
    c.LineTo(700, 130);
    Line(c, 150, u"Report design", u"1,200.00");
    Line(c, 175, u"Printing, 500 copies", u"340.00");

    out.IxaPrinterSetup().SetOrientation(2);  // the terms page is landscape
    out.NewPage();
    c.SetTextAlign(TA_LEFT | TA_TOP);
    c.Textout(96, 96, u"Terms: payable within 30 days.");
    c.Print3of9Barcode(96, 200, 300, 60, 2, 6, false, false, u"INV20260042");
    out.EndDoc();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "record_invoice: %s\n", e.what());
    return 1;
  }
  return 0;
}
