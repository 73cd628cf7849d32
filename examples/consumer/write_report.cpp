// Writes a two-page invoice through the front door: a logo, a table with a
// shaded header and right-aligned amounts, a bar code and terms in rich text
// that run on to the next page. Units are millimetres, colours 0xRRGGBB.
//
//   write_report OUTPUT.ixa LOGO.png
#include <cstdio>
#include <exception>

#include "IxaPrint.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: write_report OUTPUT.ixa LOGO.png\n");
    return 2;
  }
  try {
    ixa::ReportWriter report("Invoice 2026-0042", ixa::Unit::Millimetre);
    ixa::ReportCanvas* page = &report.NewPage({.PaperSize = ixa::Paper::A4});
    page->Picture({150, 15, 40, 20}, argv[2]);  // fitted, keeping its shape
    page->SetFont({.Face = "DejaVu Sans", .Size = 16, .Bold = true});
    page->Text(20, 20, "Invoice 2026-0042 – Müller & Søn");

    const struct {
      const char* Item;
      const char* Amount;
    } rows[] = {{"Report design", "1,200.00"}, {"Printing, 500 copies", "340.00"}, {"Delivery", "25.50"}};
    page->SetPen(0x1F4E79, 0.3);
    page->SetFill(0xDDEEFF);  // the header only: text and bar code stay clear
    page->Rectangle({20, 50, 170, 8});
    page->SetFont("DejaVu Sans", 10, true);
    page->TextBox({22, 51.5, 100, 6}, "Item");
    page->TextBox({120, 51.5, 68, 6}, "Amount (EUR)", {.Alignment = ixa::Align::Right});
    page->SetFont("DejaVu Sans", 10);
    double y = 61;
    for (const auto& row : rows) {
      page->TextBox({22, y, 100, 6}, row.Item);
      page->TextBox({120, y, 68, 6}, row.Amount, {.Alignment = ixa::Align::Right});
      y += page->Metrics().LineHeight * 1.4;
    }
    page->Line(20, y, 190, y);
    page->SetFont("DejaVu Sans", 10, true);
    page->TextBox({120, y + 2, 68, 6}, "Total 1,565.50", {.Alignment = ixa::Align::Right});
    page->Barcode39({20, 250, 80, 15}, "INV20260042");

    // The terms fill what is left of page 1 and continue on page 2.
    page->SetFont("DejaVu Sans", 10);
    const char* terms =
        "{\\rtf1\\ansi {\\b Terms.} Payment is due within thirty days of the invoice date. Goods remain our "
        "property until paid in full. {\\i Late payments} carry interest of one percent a month.\\par "
        "Questions about this invoice go to accounts, quoting the number above.}";
    int next = page->RichText({20, y + 15, 170, 12}, terms).Next;
    page = &report.NewPage();
    page->RichText({20, 20, 170, 100}, terms, next);
    report.Save(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "write_report: %s\n", e.what());
    return 1;
  }
  return 0;
}
