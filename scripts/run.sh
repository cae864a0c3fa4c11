#!/usr/bin/env bash
# Installs what is missing, builds, and runs EngineLab on its "Home" scene.
# Until the desktop window exists the app runs headless and prints the log of its first seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
exec build/src/app/enginelab --headless --frames 300 "$@"
