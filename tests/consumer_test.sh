#!/usr/bin/env bash
# Installs the library from a build tree, builds the example producers against
# the installed CMake package (and one against its pkg-config file), and
# checks the reports they record and convert: BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
test -f "$work/prefix/lib/cmake/IxaPrint/IxaPrintConfig.cmake"
test -f "$work/prefix/include/ixa/output/IxaOutput.h"
test -f "$work/prefix/include/ixa/IxaPrint.h"
# The backends and the test printer stay inside the library.
test ! -e "$work/prefix/include/ixa/platform/printers"
test ! -e "$work/prefix/include/ixa/platform/surfaces"
test ! -e "$work/prefix/include/ixa/tests"

cmake -S "$src/examples/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/consumer" -j2 >/dev/null
"$work/consumer/record_invoice" "$work/invoice.ixa"
"$work/prefix/bin/ixainfo" --check "$work/invoice.ixa" | grep -q "no problems found"
"$work/prefix/bin/ixaconvert" --quiet "$work/invoice.ixa" "$work/invoice.pdf"
pdftotext "$work/invoice.pdf" - | grep -q "Invoice 2026-0042"
pdfinfo "$work/invoice.pdf" | grep -q "Pages: *2"

# The same program through pkg-config.
PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" \
  g++ -std=c++20 "$src/examples/consumer/record_invoice.cpp" -o "$work/record_pc" \
  $(PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" pkg-config --cflags --libs ixa)
"$work/record_pc" "$work/invoice2.ixa"
cmp "$work/invoice.ixa" "$work/invoice2.ixa"

# The front door: an invoice written with ixa::ReportWriter, read back and
# converted with ixa::Report.
"$work/consumer/write_report" "$work/note.ixa" "$src/examples/logo.png"
"$work/prefix/bin/ixainfo" --check "$work/note.ixa" | grep -q "no problems found"
said=$("$work/consumer/convert_report" "$work/note.ixa" "$work/note.pdf" "$work/note.png")
[ "$said" = "$work/note.ixa: \"Invoice 2026-0042\", 2 page(s)" ] || { echo "convert_report said: $said" >&2; exit 1; }
pdfinfo "$work/note.pdf" | grep -q "Pages: *2"
words=$(pdftotext "$work/note.pdf" - | tr -s ' \n' '  ')
for expected in "Invoice 2026-0042 – Müller & Søn" "Amount (EUR)" "Printing, 500 copies" "Total 1,565.50" \
                "Terms. Payment is due" "quoting the number above."; do
  case "$words" in *"$expected"*) ;; *) echo "the invoice lacks \"$expected\": $words" >&2; exit 1 ;; esac
done
# The first page is A4 at 72 dpi; its bar code reads back, drawn black
# although the table header's fill was pale blue.
[ "$(identify -format '%m %w %h' "$work/note.png")" = "PNG 595 842" ]
"$work/prefix/bin/ixaconvert" --quiet --dpi 200 --pages 1 "$work/note.ixa" "$work/bars.png"
[ "$(zbarimg --quiet "$work/bars.png" 2>/dev/null)" = "CODE-39:INV20260042" ]
# The logo's pixels: the top of examples/logo.png is blue.
[ "$(convert "$work/note.png" -crop 1x1+480+55 -format '%[fx:u.b>0.5 && u.r<0.5]' info:)" = "1" ]

# The shared library: versioned, and exporting only the C API and the front door.
lib="$work/prefix/lib/libixa.so"
test -f "$work/prefix/lib/libixa.a"
[ "$(objdump -p "$lib" | awk '$1 == "SONAME" {print $2}')" = libixa.so.2 ]
exported=$(nm -D --defined-only "$lib" | awk '{print $3}' | c++filt)
stray=$(printf '%s\n' "$exported" | grep -v -e '^ixa_' -e '^ixa::Report::' -e '^ixa::ReportWriter::' \
        -e '^ixa::ReportCanvas::' -e '^ixa::EIxaError::' -e '^typeinfo for ixa::EIxaError$' \
        -e '^typeinfo name for ixa::EIxaError$' -e '^vtable for ixa::EIxaError$' -e '^IXA_' -e '^$' || true)
[ -z "$stray" ] || { echo "libixa.so exports more than its API:" >&2; printf '%s\n' "$stray" | head -20 >&2; exit 1; }
printf '%s\n' "$exported" | grep -q '^ixa_writer_new$'
printf '%s\n' "$exported" | grep -q '^ixa::ReportCanvas::TextBox('

# The C example, built by CMake against the shared library and by hand
# through pkg-config; its report reads back with pdftotext and zbarimg.
"$work/consumer/write_report_c" "$work/c.ixa" "$work/c.pdf"
pdftotext "$work/c.pdf" - | grep -q "Receipt 7 – Grüße aus C"
pdftotext "$work/c.pdf" - | grep -q "Total 42.00"
"$work/prefix/bin/ixaconvert" --quiet --dpi 200 "$work/c.ixa" "$work/c.png"
[ "$(zbarimg --quiet "$work/c.png" 2>/dev/null)" = "CODE-39:R7-42" ]
export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
gcc -std=c99 -Wall -Werror "$src/examples/consumer/write_report_c.c" -o "$work/c_pc" $(pkg-config --cflags --libs ixa-shared)
LD_LIBRARY_PATH="$work/prefix/lib" "$work/c_pc" "$work/c2.ixa" "$work/c2.pdf"
cmp <(pdftotext "$work/c.pdf" -) <(pdftotext "$work/c2.pdf" -)
# The front door from C++17, through the shared library: an error it throws
# is caught as the library's own type.
cat > "$work/cxx17.cpp" <<'CXX'
#include <cstdio>
#include "IxaReportWriter.h"
#include "platform/base/IxaErrors.h"
int main(int, char** argv) {
  ixa::ReportWriter writer("C++17", ixa::Unit::Millimetre);
  ixa::ReportCanvas& page = writer.NewPage();
  page.TextBox(ixa::Box{20, 20, 100, 20}, "Seventeen", ixa::TextBoxOptions{ixa::Align::Right});
  try {
    page.Barcode39(ixa::Box{20, 50, 80, 15}, "A*B");
  } catch (const ixa::EIxaError& e) {
    std::printf("%s\n", e.what());
  }
  writer.Save(argv[1]);
}
CXX
g++ -std=c++17 -Wall -Wextra -Werror "$work/cxx17.cpp" -o "$work/cxx17" $(pkg-config --cflags --libs ixa-shared)
said=$(LD_LIBRARY_PATH="$work/prefix/lib" "$work/cxx17" "$work/cxx17.ixa")
case "$said" in *"character 2, '*', cannot be encoded"*) ;; *) echo "C++17 program said: $said" >&2; exit 1 ;; esac
"$work/prefix/bin/ixainfo" --check "$work/cxx17.ixa" | grep -q "no problems found"

# The Python module from the installed package (when it was built), finding
# libixa.so through its own RUNPATH.
site=$(find "$work/prefix/lib" -path '*/site-packages/ixa.*.so' -printf '%h\n' | head -1)
if [ -n "$site" ]; then
  PYTHONPATH="$site" /usr/bin/python3 "$src/python/examples/invoice.py" "$work/py.pdf" "$src/examples/logo.png"
  pdftotext "$work/py.pdf" - | grep -q "Invoice 2026-0042 – Müller & Søn"
fi
echo "consumer built against the installed package: ok"
