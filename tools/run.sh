#!/usr/bin/env bash
# Installs what is needed, builds and starts the Meridal desktop window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo
  echo "Keine grafische Anzeige gefunden – das Desktop-Fenster kann hier nicht geöffnet werden."
  echo "Öffnen Sie Meridal stattdessen im Browser (Chromium, Firefox, Edge):"
  echo "  file://$PWD/build/page/index.html"
  echo "Im Browser werden die Daten im Speicher des Browsers abgelegt."
  exit 0
fi
# Chromium's sandbox refuses to run as root; a normal user keeps it.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
exec build/native/meridal
