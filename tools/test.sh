#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: unit tests (CTest) and the
# end-to-end tests in Chromium and in the desktop host under a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
ctest --test-dir build/native --output-on-failure -j"$(nproc)"
xvfb-run -a -s "-screen 0 1400x960x24" node --test --test-concurrency=1 tests/e2e/
