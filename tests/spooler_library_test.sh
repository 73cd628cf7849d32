#!/usr/bin/env bash
# The programs that read and convert reports start without libcups: it and
# the two dozen libraries it brings are loaded only when a CUPS printer is
# asked for. Checked at run time, so that a library pulled in through another
# counts too: BUILD_DIR SOURCE_DIR
set -euo pipefail
bin=$1/bin
sample=$2/examples/sample.ixa
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# LD_DEBUG=files names every object the loader opens, dlopen included.
loaded() { LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld" "$@" >/dev/null 2>&1; cat "$work"/ld.*; rm -f "$work"/ld.*; }

status=0
check() {
  if loaded "$@" | grep -q 'file=libcups\.so'; then
    echo "$(basename "$1") loads libcups though it prints nothing: $*" >&2
    status=1
  fi
}
check "$bin/ixainfo" "$sample"
check "$bin/ixainfo" --check "$sample"
check "$bin/ixaconvert" -q "$sample" "$work/out.pdf"
check "$bin/ixaconvert" -q --dpi 48 "$sample" "$work/out.png"
# And a program that asks the spooler still gets it.
if ! loaded "$bin/IxaPrinters" | grep -q 'file=libcups\.so'; then
  echo "IxaPrinters did not load libcups: the printers' list cannot have come from CUPS" >&2
  status=1
fi
exit $status
