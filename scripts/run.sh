#!/usr/bin/env bash
# Sets everything up, builds, and prints the sample report on the default printer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
exec build/bin/IxaPrint examples/sample.ixa
