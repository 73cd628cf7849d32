#!/usr/bin/env python3
"""An invoice report of PAGES pages written and turned into a PDF through the
`ixa` bindings, against reportlab writing the same pages straight to PDF:
per page a logo, a heading, a header row on a pale fill, twenty item lines
with right-aligned amounts and a rule under each, a total and a Code 39 bar
code. The two run alternately, ROUNDS times each, and the best times are
compared, in CPU time of this process (steady on a shared machine) and in
wall-clock time; the goal is at most 0.5 (the bindings in half reportlab's
time).

    PYTHONPATH=build/python /usr/bin/python3 bench/python_invoice_bench.py [PAGES] [ROUNDS]

reportlab is Debian's python3-reportlab.
"""
import os
import sys
import tempfile
import time

import ixa
from reportlab.graphics.barcode import code39
from reportlab.lib.colors import HexColor
from reportlab.lib.pagesizes import A4
from reportlab.lib.units import mm
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas as rl_canvas

HERE = os.path.dirname(os.path.abspath(__file__))
LOGO = os.path.join(HERE, "..", "examples", "logo.png")
ROWS = 20
FONT_DIR = "/usr/share/fonts/truetype/dejavu"


def amount(page, row):
    return "{:,}.00".format((page * 7 + row * 13) % 5000)


def lines(page):
    """The text of a page: the same for both writers."""
    items = [("Item number {} of invoice {}".format(r + 1, page + 1), amount(page, r)) for r in range(ROWS)]
    return "Invoice 2026-{:05d} – Müller & Søn".format(page + 1), items, "INV{:06d}".format(page + 1)


def with_ixa(pages, out_pdf):
    ixa_path = out_pdf + ".ixa"
    with ixa.ReportWriter("Invoices", unit="mm") as writer:
        for p in range(pages):
            heading, items, code = lines(p)
            page = writer.new_page("A4")
            page.picture((150, 12, 40, 20), path=LOGO)
            page.set_font("DejaVu Sans", 16, bold=True)
            page.text(20, 20, heading)
            page.set_pen(0x1F4E79, 0.3)
            page.set_fill(0xDDEEFF)
            page.rectangle((20, 45, 170, 8))
            page.set_font("DejaVu Sans", 10, bold=True)
            page.text(22, 46.5, "Item")
            page.text_box((120, 46.5, 68, 6), "Amount (EUR)", align="right", wrap=False)
            page.set_font("DejaVu Sans", 10)
            y = 56.0
            for item, value in items:
                page.text(22, y, item)
                page.text_box((120, y, 68, 6), value, align="right", wrap=False)
                page.line(20, y + 6, 190, y + 6)
                y += 8
            page.set_font("DejaVu Sans", 10, bold=True)
            page.text_box((120, y + 2, 68, 6), "Total 1,565.50", align="right", wrap=False)
            page.barcode((20, 250, 80, 15), code)
        writer.save(ixa_path)
    ixa.Report(ixa_path).convert(out_pdf)
    os.remove(ixa_path)


def with_reportlab(pages, out_pdf):
    pdfmetrics.registerFont(TTFont("DejaVuSans", os.path.join(FONT_DIR, "DejaVuSans.ttf")))
    pdfmetrics.registerFont(TTFont("DejaVuSans-Bold", os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf")))
    _, height = A4
    c = rl_canvas.Canvas(out_pdf, pagesize=A4)
    c.setTitle("Invoices")

    def top(y_mm, size):
        # reportlab draws from the baseline, up from the bottom of the page.
        return height - y_mm * mm - size * 0.93

    for p in range(pages):
        heading, items, code = lines(p)
        c.drawImage(LOGO, 150 * mm, height - 32 * mm, 40 * mm, 20 * mm, preserveAspectRatio=True)
        c.setFont("DejaVuSans-Bold", 16)
        c.drawString(20 * mm, top(20, 16), heading)
        c.setStrokeColor(HexColor(0x1F4E79))
        c.setLineWidth(0.3 * mm)
        c.setFillColor(HexColor(0xDDEEFF))
        c.rect(20 * mm, height - 53 * mm, 170 * mm, 8 * mm, stroke=1, fill=1)
        c.setFillColor(HexColor(0x000000))
        c.setFont("DejaVuSans-Bold", 10)
        c.drawString(22 * mm, top(46.5, 10), "Item")
        c.drawRightString(188 * mm, top(46.5, 10), "Amount (EUR)")
        c.setFont("DejaVuSans", 10)
        y = 56.0
        for item, value in items:
            c.drawString(22 * mm, top(y, 10), item)
            c.drawRightString(188 * mm, top(y, 10), value)
            c.line(20 * mm, height - (y + 6) * mm, 190 * mm, height - (y + 6) * mm)
            y += 8
        c.setFont("DejaVuSans-Bold", 10)
        c.drawRightString(188 * mm, top(y + 2, 10), "Total 1,565.50")
        # Spanning 80 mm, as the bindings fit the code into its box.
        narrow = 80 * mm / ((len(code) + 2) * (3 * 2.5 + 7))
        bars = code39.Standard39(code, barHeight=15 * mm, barWidth=narrow, ratio=2.5, checksum=0, quiet=0)
        bars.drawOn(c, 20 * mm, height - 265 * mm)
        c.showPage()
    c.save()


def main():
    pages = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    best = {"ixa": float("inf"), "reportlab": float("inf")}
    best_cpu = dict(best)
    with tempfile.TemporaryDirectory(prefix="ixa-bench-") as folder:
        for r in range(rounds):
            # Alternating order, so that neither side always runs on a warmer cache.
            order = [("ixa", with_ixa), ("reportlab", with_reportlab)]
            if r % 2:
                order.reverse()
            for name, run in order:
                out = os.path.join(folder, name + ".pdf")
                start, start_cpu = time.perf_counter(), time.process_time()
                run(pages, out)
                best[name] = min(best[name], time.perf_counter() - start)
                best_cpu[name] = min(best_cpu[name], time.process_time() - start_cpu)
                os.remove(out)
    for label, times in (("CPU", best_cpu), ("wall-clock", best)):
        print("{} pages, {}: ixa (write + convert to PDF) {:.2f} s, reportlab {:.2f} s, ratio {:.2f} "
              "(goal: at most 0.5)".format(pages, label, times["ixa"], times["reportlab"],
                                         times["ixa"] / times["reportlab"]))


if __name__ == "__main__":
    main()
