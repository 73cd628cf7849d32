"""The Python bindings: the front door's calls with keyword arguments, named
units and papers, errors as ixa.Error, and pages as PNG bytes."""
import os
import shutil
import subprocess
import sys

import pytest

import ixa

HERE = os.path.dirname(__file__)


def pdftotext(path):
    return subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True, check=True).stdout


def test_a_written_report_reads_back_and_converts(tmp_path):
    path = str(tmp_path / "note.ixa")
    with ixa.ReportWriter("Note 7", unit="mm") as writer:
        page = writer.new_page("A5", landscape=True, duplex="long-edge", copies=2)
        page.set_font("DejaVu Sans", 12, bold=True)
        page.text(10, 10, "Grüße aus Python")
        fit = page.text_box((10, 30, 60, 20), "one two three four five six seven", align="justify")
        assert fit.complete and fit.lines >= 2
        assert page.text_width("ab") == pytest.approx(page.text_width("a") + page.text_width("b"))
        writer.save(path)
    report = ixa.Report(path)
    assert report.page_count == 1
    assert report.description == "Note 7"
    report.convert(str(tmp_path / "note.pdf"))
    assert "Grüße aus Python" in pdftotext(str(tmp_path / "note.pdf"))
    png = report.page_png(1, dpi=30)
    assert png.startswith(b"\x89PNG")
    assert report.check() == []


@pytest.mark.parametrize("call, message", [
    (lambda p: p.barcode((10, 10, 80, 20), "A*B"), "character 2, '*', cannot be encoded"),
    (lambda p: p.picture((10, 10, 20, 20), data=b"not a picture"), "not a picture this library reads"),
    (lambda p: p.rich_text((10, 10, 80, 20), "plain words"), "it is not an RTF document"),
    (lambda p: p.text(10, 5000, "far"), "is outside the page's reach"),
])
def test_bad_data_raises_ixa_error(call, message):
    writer = ixa.ReportWriter("bad", unit="mm")
    page = writer.new_page()
    with pytest.raises(ixa.Error, match=message.replace("*", r"\*").replace("(", r"\(")):
        call(page)


def test_names_that_are_not_known_raise_value_error():
    writer = ixa.ReportWriter()
    with pytest.raises(ValueError, match='unknown paper "A9"'):
        writer.new_page("A9")
    with pytest.raises(ValueError, match='unknown unit "cm"'):
        ixa.ReportWriter(unit="cm")
    with pytest.raises(ixa.Error, match="cannot draw: this canvas belongs to page 1"):
        first = writer.new_page()
        writer.new_page()
        first.text(1, 1, "late")


def test_the_invoice_example_runs(tmp_path):
    out = str(tmp_path / "invoice.pdf")
    subprocess.run([sys.executable, os.path.join(os.environ["IXA_EXAMPLES"], "invoice.py"), out,
                    os.environ["IXA_LOGO"]], check=True)
    text = " ".join(pdftotext(out).split())
    for words in ["Invoice 2026-0042 – Müller & Søn", "Amount (EUR)", "Printing, 500 copies",
                  "Terms. Payment is due", "Questions go to accounts."]:
        assert words in text
    if shutil.which("zbarimg"):
        png = str(tmp_path / "invoice.png")
        ixa.Report(out[:-4] + ".pdf.ixa").convert(png, pages=[1], dpi=200)
        read = subprocess.run(["zbarimg", "--quiet", png], capture_output=True, text=True).stdout
        assert read == "CODE-39:INV20260042\n"
