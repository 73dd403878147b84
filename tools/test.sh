#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: unit tests (CTest), the same unit tests
# and the fuzz targets under AddressSanitizer + UBSan, and the end-to-end tests in Chromium and
# in the desktop host under a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
ctest --test-dir build/native --output-on-failure -j"$(nproc)"

# Sanitizer build (clang, no host window): any ASan or UBSan report fails the run.
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
CC=clang-14 CXX=clang++-14 cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DMERIDAL_SANITIZE=ON -DMERIDAL_FUZZ=ON -DMERIDAL_BUILD_TESTS=ON >/dev/null
cmake --build build/asan -j"${JOBS:-$(nproc)}"
ctest --test-dir build/asan --output-on-failure -j"$(nproc)"
FUZZ_SEED=1 bash tests/fuzz/run.sh 15
xvfb-run -a -s "-screen 0 1400x960x24" node --test --test-concurrency=1 tests/e2e/
