#!/usr/bin/env bash
# Installs what is missing, builds what the IDE needs, and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh ostrelin starter_library
build=${BUILD_DIR:-build}

# The default scratch folder gets the hex converter's scripts and the
# starter subroutine library when they are missing there; nothing there is
# replaced, and the program starts even when a copy fails.
scripts/fill-scratch.sh "$build" "${HOME:?}/ls51" || true

exec "$build/ostrelin" "$@"
