#!/usr/bin/env bash
# Installs what is missing, builds, and starts the IDE.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
exec "${BUILD_DIR:-build}/ostrelin" "$@"
