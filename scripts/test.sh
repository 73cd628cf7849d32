#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: once in a plain build and
# once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# A new compiler warning fails the run.
scripts/build.sh build -DIXA_WERROR=ON
scripts/build.sh build-asan -DIXA_SANITIZE=ON -DIXA_BUILD_BENCH=OFF -DIXA_WERROR=ON

# Services the tests talk to (a private CUPS scheduler) are started here and
# stopped on every exit path.
if [ -x scripts/test-services.sh ]; then
  # shellcheck disable=SC1091
  source scripts/test-services.sh
  ixa_start_test_services
  trap ixa_stop_test_services EXIT
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
rm -f build/Testing/Temporary/LastTestsFailed.log build-asan/Testing/Temporary/LastTestsFailed.log
status=0
(cd build && ctest --output-on-failure -j2) || status=1
(cd build-asan && ctest --output-on-failure -j2) || status=1

# A long log is often read from its end only: name every failed test of both
# runs there, with the end of its output, so that a failure of the first run
# is not lost above the second.
if [ "$status" -ne 0 ]; then
  for dir in build build-asan; do
    failed="$dir/Testing/Temporary/LastTestsFailed.log"
    [ -s "$failed" ] || continue
    echo "=== failed in $dir:"
    cat "$failed"
    log="$dir/Testing/Temporary/LastTest.log"
    while IFS=: read -r _ name; do
      [ -f "$log" ] || break
      echo "--- end of the output of $name ($dir):"
      awk -v n="$name" '
        index($0, " Testing: " n) && $0 == substr($0, 1, index($0, " Testing: ") - 1) " Testing: " n { on = 1 }
        on { print }
        on && index($0, "\"" n "\" end time:") == 1 { on = 0 }' "$log" | tail -n 40
    done < "$failed"
  done
fi
exit $status
