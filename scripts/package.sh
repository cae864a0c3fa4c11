#!/usr/bin/env bash
# Builds a Release of EngineLab in build-package/ and makes its Debian package there:
#   scripts/package.sh          -> build-package/enginelab_VERSION_ARCH.deb
# JOBS=N limits the build to N jobs. Install it with `sudo apt install ./build-package/enginelab_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DENGINELAB_TESTS=OFF \
  -DENGINELAB_BENCH=OFF >/dev/null
cmake --build build-package -j "$jobs"
(cd build-package && cpack -G DEB -B "$PWD")
ls build-package/enginelab_*.deb
