#!/usr/bin/env bash
# Puts what a first run needs into the scratch folder, creating the folder
# when it is missing: the hex converter's scripts and the starter
# subroutine library (实用子程序). A name already taken there, by a link
# too (even a broken one), is left alone. A copy appears whole or not at
# all; a failure is reported and the others are still tried.
#   scripts/fill-scratch.sh BUILD_DIR SCRATCH_DIR
# Exit: 0 when nothing failed, 1 otherwise.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: fill-scratch.sh BUILD_DIR SCRATCH_DIR}
scratch=${2:?usage: fill-scratch.sh BUILD_DIR SCRATCH_DIR}

status=0
fail() {
  echo "fill-scratch.sh: $*" >&2
  status=1
}

install_missing() {
  local src=$1 dest=$2 tmp=
  if [ -e "$dest" ] || [ -L "$dest" ]; then
    return 0
  fi
  # mktemp makes the file private; the copy gets the usual mode.
  if tmp=$(mktemp "${dest%/*}/.${dest##*/}.XXXXXX" 2>/dev/null) && cp "$src" "$tmp" &&
     chmod "$(printf %o $((0666 & ~0$(umask))))" "$tmp" && mv -n "$tmp" "$dest"; then
    rm -f "$tmp"
    return 0
  fi
  if [ -n "$tmp" ]; then rm -f "$tmp"; fi
  fail "could not copy $src to $dest"
}

if ! mkdir -p "$scratch" 2>/dev/null; then
  fail "could not create the scratch folder $scratch"
  exit "$status"
fi
for s in tools/converter/Hexbin.sh tools/converter/binHex.sh; do
  install_missing "$s" "$scratch/${s##*/}"
done
install_missing "$build/zcx.mdb" "$scratch/zcx.mdb"
exit "$status"
