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
echo "consumer built against the installed package: ok"
