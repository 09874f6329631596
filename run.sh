#!/usr/bin/env bash
# Installs what is missing, builds, and starts the IDE.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh

# The hex converter's scripts go into the default scratch folder, created
# when missing; a file already there is never replaced.
scratch="${HOME:?}/ls51"
mkdir -p "$scratch"
for s in tools/converter/Hexbin.sh tools/converter/binHex.sh; do
  [ -e "$scratch/${s##*/}" ] || [ -L "$scratch/${s##*/}" ] || cp "$s" "$scratch/"
done

exec "${BUILD_DIR:-build}/ostrelin" "$@"
