#!/usr/bin/env bash
# scripts/fill-scratch.sh: a fresh scratch folder gets the converter's
# scripts and the starter library; nothing already there is replaced, links
# included; a folder that cannot be made is reported; no partial copy or
# temporary file is left behind.
set -u
repo=${1:?usage: FillScratchTest.sh REPO}
fill=$repo/scripts/fill-scratch.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() { # description, command...
  local what=$1
  shift
  if ! "$@"; then
    echo "FAILED: $what" >&2
    failures=$((failures + 1))
  fi
}
same() { cmp -s "$1" "$2"; }

mkdir -p "$work/build"
printf 'starter library' >"$work/build/zcx.mdb"

# A first run: the folder is made and gets all three files.
"$fill" "$work/build" "$work/fresh/ls51"
check "exit 0 on a fresh folder" test $? -eq 0
check "library copied" same "$work/build/zcx.mdb" "$work/fresh/ls51/zcx.mdb"
check "Hexbin.sh copied" same "$repo/tools/converter/Hexbin.sh" "$work/fresh/ls51/Hexbin.sh"
check "binHex.sh copied" same "$repo/tools/converter/binHex.sh" "$work/fresh/ls51/binHex.sh"
check "no temporary files" test -z "$(find "$work/fresh/ls51" -name '.*' -type f)"

# A library of the user's own, and links in place of the others (one of
# them broken), stay as they are.
mkdir -p "$work/kept"
printf 'my library' >"$work/kept/zcx.mdb"
ln -s "$work/nowhere" "$work/kept/Hexbin.sh"
ln -s "$work/kept/zcx.mdb" "$work/kept/binHex.sh"
"$fill" "$work/build" "$work/kept"
check "exit 0 when everything is there" test $? -eq 0
check "own library kept" test "$(cat "$work/kept/zcx.mdb")" = "my library"
check "broken link kept" test "$(readlink "$work/kept/Hexbin.sh")" = "$work/nowhere"
check "link kept" test "$(readlink "$work/kept/binHex.sh")" = "$work/kept/zcx.mdb"
check "no temporary files" test -z "$(find "$work/kept" -name '.*' -type f)"

# A library link to a library elsewhere is kept too; the missing scripts
# are still copied beside it.
mkdir -p "$work/linked"
ln -s "$work/build/zcx.mdb" "$work/linked/zcx.mdb"
"$fill" "$work/build" "$work/linked"
check "library link kept" test "$(readlink "$work/linked/zcx.mdb")" = "$work/build/zcx.mdb"
check "scripts beside a linked library" test -f "$work/linked/Hexbin.sh" -a -f "$work/linked/binHex.sh"

# A scratch folder that cannot be made (a file in its way) is reported.
printf 'x' >"$work/file"
"$fill" "$work/build" "$work/file/ls51" 2>"$work/err"
check "exit 1 when the folder cannot be made" test $? -eq 1
check "the folder named in the report" grep -q "$work/file/ls51" "$work/err"

# A library that cannot be read is reported, leaves nothing behind, and the
# scripts are still copied.
rm "$work/build/zcx.mdb"
"$fill" "$work/build" "$work/nolib" 2>"$work/err"
check "exit 1 when the library is missing" test $? -eq 1
check "the library named in the report" grep -q "zcx.mdb" "$work/err"
check "no library left behind" test ! -e "$work/nolib/zcx.mdb"
check "no temporary files" test -z "$(find "$work/nolib" -name '.*' -type f)"
check "scripts copied all the same" test -f "$work/nolib/Hexbin.sh" -a -f "$work/nolib/binHex.sh"

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "all checks passed"
