"""A two-page invoice through the Python bindings: logo, table, bar code and
terms in rich text that run on to the next page.

    python3 invoice.py OUTPUT.pdf LOGO.png
"""
import sys

import ixa

ROWS = [("Report design", "1,200.00"), ("Printing, 500 copies", "340.00"), ("Delivery", "25.50")]
TERMS = (r"{\rtf1\ansi {\b Terms.} Payment is due within thirty days of the invoice date. "
         r"Goods remain our property until paid in full.\par Questions go to accounts.}")


def write_invoice(ixa_path, logo):
    with ixa.ReportWriter("Invoice 2026-0042", unit="mm") as writer:
        page = writer.new_page("A4")
        page.picture((150, 15, 40, 20), path=logo)
        page.set_font("DejaVu Sans", 16, bold=True)
        page.text(20, 20, "Invoice 2026-0042 – Müller & Søn")
        page.set_pen(0x1F4E79, 0.3)
        page.set_fill(0xDDEEFF)  # the header only
        page.rectangle((20, 50, 170, 8))
        page.set_font("DejaVu Sans", 10, bold=True)
        page.text_box((22, 51.5, 100, 6), "Item")
        page.text_box((120, 51.5, 68, 6), "Amount (EUR)", align="right")
        page.set_font("DejaVu Sans", 10)
        y = 61
        for item, amount in ROWS:
            page.text_box((22, y, 100, 6), item)
            page.text_box((120, y, 68, 6), amount, align="right")
            y += page.line_height * 1.4
        page.line(20, y, 190, y)
        page.barcode((20, 250, 80, 15), "INV20260042")
        next_char = page.rich_text((20, y + 10, 170, 8), TERMS)
        writer.new_page("A4").rich_text((20, 20, 170, 100), TERMS, start=next_char)
        writer.save(ixa_path)


if __name__ == "__main__":
    write_invoice(sys.argv[1] + ".ixa", sys.argv[2])
    ixa.Report(sys.argv[1] + ".ixa").convert(sys.argv[1])
