#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit tests and scenario scripts).
#   scripts/test.sh             the normal build in build/
#   scripts/test.sh --sanitize  clang with AddressSanitizer and UndefinedBehaviorSanitizer in
#                               build-sanitize/ (the first finding fails the program that made it),
#                               with the fuzz targets of fuzz/ run for a few seconds each
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
case "${1:-}" in
  "")
    scripts/deps.sh
    scripts/check-format.sh
    scripts/build.sh
    cd build
    ;;
  --sanitize)
    scripts/deps.sh
    flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -O1"
    # The build runs its own tools (pictures, narration), so the options hold for it too.
    export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
    export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    # A folder configured by another compiler cannot be switched to clang in place.
    if [ -f build-sanitize/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' build-sanitize/CMakeCache.txt; then
      rm -rf build-sanitize
    fi
    # The benchmarks are left out: they measure nothing under the sanitizers.
    CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DENGINELAB_BENCH=OFF -DENGINELAB_FUZZ=ON \
      "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
      "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
    cmake --build build-sanitize -j "$jobs"
    # Mesa unloads its driver when the last OpenGL context goes; what the driver still held
    # then looks leaked. Kept loaded, it is not.
    dri="/usr/lib/$(gcc -dumpmachine)/dri/swrast_dri.so"
    if [ -f "$dri" ]; then export LD_PRELOAD="$dri${LD_PRELOAD:+:$LD_PRELOAD}"; fi
    cd build-sanitize
    ;;
  *)
    echo "usage: scripts/test.sh [--sanitize]" >&2
    exit 2
    ;;
esac
ctest -j "$jobs" --output-on-failure --timeout 600
