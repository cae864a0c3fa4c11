#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit tests and scenario scripts).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
cd build
ctest -j "$(nproc 2>/dev/null || echo 2)" --output-on-failure --timeout 600
