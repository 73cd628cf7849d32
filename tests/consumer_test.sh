#!/usr/bin/env bash
# Installs the library from a build tree, builds the example producer against
# the installed CMake package and against its pkg-config file, and checks the
# report it records: BUILD_DIR SOURCE_DIR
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
echo "consumer built against the installed package: ok"
