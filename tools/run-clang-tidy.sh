#!/usr/bin/env bash
# Runs clang-tidy with the checks in .clang-tidy over the library's sources
# (the layer folders, their headers included) and fails on any finding:
#   tools/run-clang-tidy.sh [BUILD_DIR]     (default: build)
# The build directory only needs to be configured: clang-tidy reads its
# compile_commands.json.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build}
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
build=$(cd "$build" && pwd)
layers='platform|format|rendering|printing|document|output|frontend'
sources="^$src/($layers)/.*\\.cpp\$"
# The layers see each other's headers through links in the build tree.
headers="^($src|$build/layers/[a-z]+)/($layers)/"

# .clang-tidy makes every finding an error, so clang-tidy's exit status
# carries the verdict.
if runner=$(command -v run-clang-tidy || command -v run-clang-tidy-14); then
  # Its echo of each command line says nothing about the code.
  set +e
  "$runner" -quiet -j 2 -p "$build" -header-filter "$headers" "$sources" 2>&1 |
    grep -v -E '^[^ ]*clang-tidy[^ ]* ' | grep -v -E '^[0-9]+ (warnings?|errors?) (generated|treated as errors)\.$'
  status=${PIPESTATUS[0]}
  set -e
elif tidy=$(command -v clang-tidy || command -v clang-tidy-14); then
  status=0
  python3 -c 'import json, re, sys
for entry in json.load(open(sys.argv[1])):
    if re.search(sys.argv[2], entry["file"]): print(entry["file"])' "$build/compile_commands.json" "$sources" |
    xargs -r -P 2 -n 1 "$tidy" -quiet -p "$build" -header-filter "$headers" || status=1
else
  echo "clang-tidy is not installed" >&2
  exit 2
fi
if [ "$status" -ne 0 ]; then
  echo "clang-tidy: findings above" >&2
  exit 1
fi
echo "clang-tidy: no findings"
