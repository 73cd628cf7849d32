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
    (lambda p: p.barcode((10, 10, 80, 20), "ÄBC"), "character 1, 'Ä', cannot be encoded"),
    (lambda p: p.barcode((10, 10, 80, 20), "12A4", kind="i2of5"), "character 3, 'A', cannot be encoded"),
    (lambda p: p.picture_at(10, 10, data=b"GIF89a"), "not a picture this library reads"),
    (lambda p: p.picture((10, 10, 20, 20), path="/nonexistent/logo.png"), "picture /nonexistent/logo.png: "),
    (lambda p: p.rich_text((10, 10, 80, 20), r"{\rtf1 cut short"), "the document is cut short"),
    (lambda p: p.set_font("DejaVu Sans", 0), "font size 0 pt is outside 1 to 1638"),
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
    with pytest.raises(ValueError, match='unknown duplex "both"'):
        writer.new_page("A4", duplex="both")
    with pytest.raises(ixa.Error, match="custom paper 5 x 100 is outside 0.5 to 50 inches a side"):
        writer.new_page(size=(5, 100), size_unit="mm")
    with pytest.raises(ixa.Error, match="copies 0 is outside 1 to 9999"):
        writer.new_page("A4", copies=0)
    with pytest.raises(ValueError, match="path or its data, one of them"):
        writer.new_page().picture((1, 1, 5, 5))
    with pytest.raises(ValueError, match='unknown shade "grey"'):
        writer.new_page().shade_rectangle((1, 1, 5, 5), "grey")
    with pytest.raises(ValueError, match='unknown unit "cm"'):
        ixa.ReportWriter(unit="cm")
    with pytest.raises(ixa.Error, match="cannot draw: this canvas belongs to page 3, and page 4 is open"):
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


def test_pages_shapes_pictures_and_measures(tmp_path):
    path = str(tmp_path / "shapes.ixa")
    with ixa.ReportWriter("Shapes", unit="pt") as writer:
        ascent, descent, line_height = writer.metrics("DejaVu Sans", 10)
        assert ascent > descent > 0 and line_height == pytest.approx(ascent + descent)
        assert writer.text_width("ab", italic=True) > 0
        writer.set_default_page(size=(4, 6), size_unit="in")
        page = writer.new_page()
        page.set_font("DejaVu Sans", 10)
        assert page.line_height == pytest.approx(line_height)
        assert page.descent == pytest.approx(descent)
        page.shade_rectangle((10, 10, 60, 20), "light")
        page.check_box((10, 40, 12, 12), True, rgb=0x0000FF)
        with open(os.environ["IXA_LOGO"], "rb") as logo:
            page.picture_at(40, 40, data=logo.read())
        page.barcode((10, 300, 200, 40), "123456", kind="i2of5", ratio=3)
        page.text(10, 360, "Shapes page")
        writer.new_page("Letter", landscape=True, tray=4, duplex="printer").text(10, 10, "Second")
        writer.save(path)
    report = ixa.Report(path, strict=True)
    assert report.page_count == 2
    pdf = str(tmp_path / "shapes.pdf")
    report.convert(pdf, zoom=100)
    info = subprocess.run(["pdfinfo", "-f", "1", "-l", "2", pdf], capture_output=True, text=True).stdout
    assert "Page    1 size:  288 x 432 pts" in info
    assert "Page    2 size:  792 x 612 pts" in info
    assert "Shapes page" in pdftotext(pdf)
    if shutil.which("zbarimg"):
        png = str(tmp_path / "bars.png")
        report.convert(png, pages=[1], dpi=200)
        read = subprocess.run(["zbarimg", "--quiet", png], capture_output=True, text=True).stdout
        assert read == "I2/5:123456\n"


def test_a_damaged_report_lists_its_damage_or_fails_when_strict():
    damaged = os.path.join(os.environ["IXA_TEST_DATA"], "damaged", "style-index-500.ixa")
    with pytest.raises(ixa.Error, match="selects style object 500"):
        ixa.Report(damaged, strict=True)
    report = ixa.Report(damaged)
    assert report.warnings == []
    found = report.check()
    assert len(found) == 1
    page, offset, message = found[0]
    assert page == 1 and offset > 0 and "selects style object 500" in message
    assert report.warnings == found
