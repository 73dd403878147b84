#!/usr/bin/env bash
# Installs every build, run and test dependency from Debian packages (and npm, via the lock file).
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PKGS=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-webengine-dev qt6-webchannel-dev libqt6webenginecore6-bin
  libbrotli-dev libboost-json1.81-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  emscripten node-acorn binaryen
  qt6-translations-l10n
  clang-14 libclang-rt-14-dev
  xvfb xauth xdotool chromium poppler-utils librsvg2-bin fonts-dejavu-core fonts-noto-color-emoji
  libreoffice-writer-nogui
  pdftk-java qpdf python3-pypdf
  openssl
  glpk-utils
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  $SUDO apt-get install -y -qq nodejs npm
fi

# A linked node_modules belongs to another checkout: never reinstall through the link.
if [ -L node_modules ]; then
  :
elif [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
