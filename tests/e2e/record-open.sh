#!/bin/sh
# Stands in for the system's opener during tests: records what would have been opened.
printf '%s\n' "$1" >> "${MERIDAL_OPEN_LOG:-/tmp/meridal-opened.log}"
