#!/usr/bin/env bash
# Builds everything: the WebAssembly core, the self-contained page, then the native host,
# tools and unit tests (the host embeds the page through its asset table).
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs
JOBS="${JOBS:-$(nproc)}"

emcmake cmake -S . -B build/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/wasm -j"$JOBS"
node tools/build_page.mjs --wasm build/wasm --out build/page/index.html
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Release -DMERIDAL_BUILD_HOST=ON -DMERIDAL_BUILD_TESTS=ON -DMERIDAL_PAGE="$PWD/build/page/index.html" >/dev/null
cmake --build build/native -j"$JOBS"
