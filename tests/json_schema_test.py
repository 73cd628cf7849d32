#!/usr/bin/env python3
"""The JSON that ixainfo and IxaPrinters write, for every report fixture of
the source tree, checked against the schemas in docs/ and against the text
output of the same programs.

Usage: json_schema_test.py BIN_DIR SOURCE_DIR
With the private CUPS scheduler running (CUPS_SERVER and
IXA_TEST_CUPS_EVE_QUEUE or IXA_TEST_CUPS_PDF_QUEUE set), its queues are
listed and checked too.
"""

import copy
import glob
import json
import os
import re
import subprocess
import sys

import jsonschema

BIN, SOURCE = sys.argv[1], sys.argv[2]
failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what)


def schema(name):
    with open(os.path.join(SOURCE, "docs", name), encoding="utf-8") as f:
        s = json.load(f)
    jsonschema.Draft202012Validator.check_schema(s)
    return jsonschema.Draft202012Validator(s)


INFO = schema("ixainfo.schema.json")
RECORDS = schema("ixainfo-records.schema.json")
PRINTERS = schema("IxaPrinters.schema.json")


def run(program, *args):
    r = subprocess.run([os.path.join(BIN, program), *args], capture_output=True, timeout=120)
    return r.returncode, r.stdout.decode("utf-8"), r.stderr.decode("utf-8", "replace")


def objects(out):
    """Each line of the output is one JSON object (one per file)."""
    return [json.loads(line) for line in out.splitlines() if line.strip()]


def check(validator, value, where):
    errors = sorted(validator.iter_errors(value), key=lambda e: list(e.absolute_path))
    for e in errors[:3]:
        fail(f"{where}: {'/'.join(map(str, e.absolute_path))}: {e.message[:300]}")
    return not errors


def millimetres_and_points(sheet, where, width="width", length="length"):
    for side in (width, length):
        inches = sheet[side + "Inches"]
        if inches is None or abs(inches) > 1e6:
            continue
        if abs(sheet[side + "Mm"] - round(inches * 25.4, 1)) > 0.051:
            fail(f"{where}: {side}Mm {sheet[side + 'Mm']} is not {inches} in")
        if abs(sheet[side + "Pt"] - round(inches * 72, 2)) > 0.0051:
            fail(f"{where}: {side}Pt {sheet[side + 'Pt']} is not {inches} in")


PEN_STYLES = ["solid", "dash", "dot", "dashDot", "dashDotDot", "clear", "insideFrame", "userStyle", "alternate"]
BRUSH_STYLES = ["solid", "clear", "horizontal", "vertical", "fDiagonal", "bDiagonal", "cross", "diagCross"]


def stored_colour(value):
    """#RRGGBB of a stored colour that is no system colour (0x00BBGGRR)."""
    v = value & 0xFFFFFFFF
    return "#%02X%02X%02X" % (v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF)


def styles_agree_with_text(report, text, where):
    """The typed fields say what the text output's Styles: lines say."""
    lines = re.findall(r"^  (\d+) (font|pen|brush|none): (.*)$", text, re.M)
    if len(lines) != len(report["styles"]):
        fail(f"{where}: {len(report['styles'])} styles in JSON, {len(lines)} in the text")
        return
    for style, (index, kind, line) in zip(report["styles"], lines):
        at = f"{where}: style {index}"
        if style["index"] != int(index) or style["kind"] != kind:
            fail(f"{at}: {style['index']} {style['kind']} against {index} {kind}")
        if kind == "font":
            m = re.match(r'"(.*)" (\d+) pt, weight (\d+)(, italic)?(, underline)?(, strike-out)?, angle (-?[\d.]+), color ([0-9A-F]{8})$', line)
            if not m:
                fail(f"{at}: unexpected text {line!r}")
                continue
            face, size, weight, italic, underline, strike, angle, colour = m.groups()
            expected = (face, int(size), int(weight), bool(italic), bool(underline), bool(strike), float(angle))
            got = (style["face"], style["size"], style["weight"], style["italic"], style["underline"],
                   style["strikeOut"], style["angle"])
            if expected != got:
                fail(f"{at}: {got} against the text {expected}")
            if style["bold"] != (int(weight) >= 600):
                fail(f"{at}: bold {style['bold']} for weight {weight}")
        elif kind == "pen":
            m = re.match(r"style (\d+), width (\d+), mode (\d+), color ([0-9A-F]{8})$", line)
            s, width, mode, colour = m.groups()
            name = PEN_STYLES[int(s)] if int(s) < len(PEN_STYLES) else "unknown " + s
            if (style["style"], style["width"]) != (name, int(width)):
                fail(f"{at}: {style['style']} {style['width']} against the text {line!r}")
        elif kind == "brush":
            m = re.match(r"style (\d+), color ([0-9A-F]{8})$", line)
            s, colour = m.groups()
            name = BRUSH_STYLES[int(s)] if int(s) < len(BRUSH_STYLES) else "unknown " + s
            if style["style"] != name:
                fail(f"{at}: {style['style']} against the text {line!r}")
        else:
            continue
        value = int(colour, 16)
        if style["colourValue"] & 0xFFFFFFFF != value:
            fail(f"{at}: colour value {style['colourValue']} against {colour}")
        if value >> 24 != 0xFF and style["colour"] != stored_colour(value):
            fail(f"{at}: colour {style['colour']} against {colour}")


def records_agree_with_text(report, text, where):
    """Every record of the JSON is the record the text listing shows at that
    offset, and the numbers it shows are the numbers of the JSON."""
    listed = re.findall(r"^ +(\d+) (rt\w+|unknown) +(.*)$", text, re.M)
    if len(listed) != len(report["records"]):
        fail(f"{where}: {len(report['records'])} records in JSON, {len(listed)} in the text")
        return
    for record, (offset, name, details) in zip(report["records"], listed):
        at = f"{where}: record at {offset}"
        if (record["offset"], record["type"]) != (int(offset), name):
            fail(f"{at}: {record['offset']} {record['type']} against {offset} {name}")
            continue
        fields = record["fields"]
        rect = fields.get("rectangle") or fields.get("lineRectangle")
        if rect is not None:
            shown = "(%d,%d)-(%d,%d)" % (rect["left"], rect["top"], rect["right"], rect["bottom"])
            if not details.startswith(shown):
                fail(f"{at}: rectangle {shown} against {details!r}")
        if "x" in fields and isinstance(fields["x"], int) and rect is None:
            shown = "(%d,%d)" % (fields["x"], fields["y"])
            if not details.startswith(shown):
                fail(f"{at}: point {shown} against {details!r}")
        if "cornerX" in fields and f"corner=({fields['cornerX']},{fields['cornerY']})" not in details:
            fail(f"{at}: corner {fields['cornerX']},{fields['cornerY']} against {details!r}")
        if "text" in fields:
            t = fields["text"]
            if '"' + (t if len(t.encode()) <= 60 else "") not in details and len(t.encode()) <= 60:
                fail(f"{at}: text {t!r} against {details!r}")
        for key, label in (("picture", "data="), ("bitmap", "data="), ("richText", "data=")):
            if key in fields and f"{label}{fields[key]['bytes']} bytes" not in details:
                fail(f"{at}: {key} of {fields[key]['bytes']} bytes against {details!r}")
        if name == "rtPrinterSetup" and details != f"length={fields['printerSetupLength']}":
            fail(f"{at}: {fields} against {details!r}")


def fixtures():
    found = []
    for pattern in ("examples/*.ixa", "tests/data/**/*.ixa", "fuzz/corpus/**/*.ixa"):
        found += glob.glob(os.path.join(SOURCE, pattern), recursive=True)
    return sorted(found)


def check_info():
    files = fixtures()
    if len(files) < 10:
        fail(f"only {len(files)} report fixtures found under {SOURCE}")
    read = 0
    for path in files:
        name = os.path.relpath(path, SOURCE)
        for args in (["--json"], ["--json", "--records"], ["--json", "--check"], ["--json", "--fonts"]):
            status, out, err = run("ixainfo", *args, path)
            where = f"ixainfo {' '.join(args)} {name}"
            got = objects(out)
            if len(got) != 1:
                fail(f"{where}: {len(got)} objects (status {status}, {err.strip()})")
                continue
            report = got[0]
            if not check(INFO, report, where):
                continue
            if "error" in report:
                if status != 1:
                    fail(f"{where}: an error with status {status}")
                continue
            if "--records" in args:
                check(RECORDS, report, where)
                _, text, _ = run("ixainfo", "--records", path)
                records_agree_with_text(report, text, where)
            if args == ["--json"]:
                read += 1
                _, text, _ = run("ixainfo", path)
                styles_agree_with_text(report, text, where)
                millimetres_and_points(report["printerSetup"], where)
                for page in report["pages"]:
                    if "setup" in page:
                        millimetres_and_points(page["setup"], f"{where}: page {page['page']}")
    if read < 5:
        fail(f"only {read} fixtures could be read")

    sample = os.path.join(SOURCE, "examples", "sample.ixa")
    status, out, err = run("ixainfo", "--printer=Print to PDF", "--json", sample)
    for report in objects(out):
        if check(INFO, report, "ixainfo --printer --json"):
            for page in report["pages"]:
                for side in ("asked", "landed"):
                    millimetres_and_points(page[side], f"dry run page {page['page']} {side}", "width", "height")


def check_schemas_refuse_the_old_forms():
    """The schemas are not so loose that the untyped forms pass."""
    sample = os.path.join(SOURCE, "examples", "sample.ixa")
    _, out, _ = run("ixainfo", "--json", "--records", sample)
    report = objects(out)[0]
    old = copy.deepcopy(report)
    old["objects"] = old.pop("styles")
    if not list(INFO.iter_errors(old)):
        fail("a style list named 'objects' passes the ixainfo schema")
    old = copy.deepcopy(report)
    old["styles"][0] = {k: old["styles"][0][k] for k in ("index", "kind", "description")}
    if not list(INFO.iter_errors(old)):
        fail("a font without typed fields passes the ixainfo schema")
    old = copy.deepcopy(report)
    old["styles"][0]["size"] = str(old["styles"][0]["size"])
    if not list(INFO.iter_errors(old)):
        fail("a font size as a string passes the ixainfo schema")
    old = copy.deepcopy(report)
    old["records"][0]["fields"] = "length=16"
    if not list(RECORDS.iter_errors(old)):
        fail("record fields as a string pass the records schema")
    old = copy.deepcopy(report)
    setup = next(r for r in old["records"] if r["type"] == "rtFillRect")
    setup["fields"]["rectangle"] = "(64,364)-(420,382)"
    if not list(RECORDS.iter_errors(old)):
        fail("a rectangle as a string passes the records schema")


def check_printers():
    status, out, err = run("IxaPrinters", "--json")
    got = objects(out)
    if status != 0 or len(got) != 1:
        fail(f"IxaPrinters --json: status {status}, {len(got)} objects, {err.strip()}")
        return
    listing = got[0]
    check(PRINTERS, listing, "IxaPrinters --json")
    _, text, _ = run("IxaPrinters")
    shown = [(line[2:], line.startswith("*")) for line in text.splitlines()]
    if shown != [(p["name"], p["default"]) for p in listing["printers"]]:
        fail(f"IxaPrinters --json lists {listing['printers']!r:.300} against the text {shown}")
    names = ["Print to PDF"]
    if os.environ.get("CUPS_SERVER"):
        names += [os.environ[q] for q in ("IXA_TEST_CUPS_EVE_QUEUE", "IXA_TEST_CUPS_PDF_QUEUE") if os.environ.get(q)]
    for name in names:
        status, out, err = run("IxaPrinters", "-c", name, "--json")
        got = objects(out)
        if status != 0 or len(got) != 1:
            fail(f"IxaPrinters -c {name} --json: status {status}, {err.strip()}")
            continue
        printer = got[0]
        check(PRINTERS, printer, f"IxaPrinters -c {name} --json")
        if printer["name"] != name or "error" in printer or not printer["papers"]:
            fail(f"IxaPrinters -c {name} --json: {printer!r:.300}")
            continue
        # The text shows the same papers, in millimetres.
        _, text, _ = run("IxaPrinters", "-c", name)
        rows = re.findall(r"^  (\d+)\t(.*)\t([\d.]+) x ([\d.]+) mm\t(.*)$", text, re.M)
        papers = [(str(p["number"]), p["name"], "%.1f" % p["widthMm"], "%.1f" % p["lengthMm"], p["media"])
                  for p in printer["papers"]]
        if rows != papers:
            fail(f"IxaPrinters -c {name}: the text papers {rows[:3]} against the JSON {papers[:3]}")
        for p in printer["papers"]:
            if abs(p["widthPt"] - p["widthMm"] / 25.4 * 72) > 0.15 or abs(p["lengthPt"] - p["lengthMm"] / 25.4 * 72) > 0.15:
                fail(f"IxaPrinters -c {name}: {p['name']} {p['widthMm']} mm is not {p['widthPt']} pt")
    status, out, err = run("IxaPrinters", "-c", "No Such Printer", "--json")
    if status != 1 or out:
        fail(f"IxaPrinters -c 'No Such Printer' --json: status {status}, output {out!r}")


check_info()
check_schemas_refuse_the_old_forms()
check_printers()
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
