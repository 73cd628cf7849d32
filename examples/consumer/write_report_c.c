/* Writes a one-page report through the C API and converts it to PDF:
     write_report_c OUTPUT.ixa OUTPUT.pdf */
#include <stdio.h>
#include <ixa.h>

/* Returns 1 from the enclosing function on failure, so it fits only functions that return int. The
   message is fetched right after the failed call. */
#define CHECK(call) if ((call) != IXA_OK) { fprintf(stderr, "write_report_c: %s\n", ixa_last_error()); return 1; }

int main(int argc, char** argv) {
  ixa_writer* writer; ixa_canvas* page; ixa_report* report;
  if (argc != 3) { fprintf(stderr, "usage: write_report_c OUTPUT.ixa OUTPUT.pdf\n"); return 2; }
  CHECK(ixa_writer_new("Receipt 7", IXA_UNIT_MILLIMETRE, &writer));
  /* The page is obtained from the writer and has no release call of its own here; drawing on it
     ends before the writer is freed. */
  CHECK(ixa_writer_new_page(writer, IXA_PAPER_A5, 0, &page));
  CHECK(ixa_canvas_set_font(page, "DejaVu Sans", 14, 1, 0));
  CHECK(ixa_canvas_text(page, 15, 15, "Receipt 7 – Grüße aus C"));
  CHECK(ixa_canvas_text_box(page, 15, 30, 118, 10, "Total 42.00", IXA_ALIGN_RIGHT, NULL));
  CHECK(ixa_canvas_barcode(page, 15, 50, 80, 15, "R7-42", IXA_BARCODE_CODE39, 0x000000));
  CHECK(ixa_writer_save(writer, argv[1]));
  ixa_writer_free(writer);
  /* Conversion starts from the saved file, so the save must come first. */
  CHECK(ixa_report_open(argv[1], 1, &report));
  CHECK(ixa_report_convert(report, argv[2], IXA_FORMAT_PDF, 0));
  ixa_report_close(report);
  return 0;
}
