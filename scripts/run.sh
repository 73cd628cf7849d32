#!/usr/bin/env bash
# Sets everything up, builds, and prints the sample report on the default printer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The tree is configured as the test command configures it, so that
# scripts/test.sh goes on from what is built here instead of starting over;
# only the library and the program are built now.
scripts/build.sh build -DIXA_WERROR=ON -- IxaPrint
exec build/bin/IxaPrint examples/sample.ixa
