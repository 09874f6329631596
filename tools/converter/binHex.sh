#!/bin/sh
# Raw code image to Intel HEX, through srec_cat.
#   binHex.sh FOLDER INPUT OUTPUT START
# START: 1-4 hex digits with an optional "H" or "h", the address of the
# first byte. Records of 16 bytes with four-digit addresses, CR LF line
# ends, closed by ":00000001FF".
# Exit: 0 done, 1 bad input or srec_cat error; a failure says why in its
# first line on stderr (srec_cat's own lines pass through). OUTPUT appears
# only when complete.

fail() {
  printf '%s\n' "$1" >&2
  exit 1
}

[ "$#" -eq 4 ] || fail "参数个数应为 4 个，实为 $# 个"
folder=$1 in=$2 out=$3 start=$4

case $start in *[Hh]) start=${start%?} ;; esac
case $start in
  ''|?????*|*[!0-9A-Fa-f]*) fail "起始地址应为 1 到 4 位十六进制数字：$4" ;;
esac
case $in in -*) in=./$in ;; esac
case $out in -*) out=./$out ;; esac
case $folder in -*) folder=./$folder ;; esac
[ -f "$in" ] || fail "找不到文件：$in"
size=$(wc -c < "$in") || exit 1
[ $((0x$start + size)) -le 65536 ] ||
  fail "起始地址 $4 加上文件长度 $size 字节超出 FFFFH"

tmp=${folder}ls.tmp
trap '[ ! -e "$tmp" ] || rm -f "$tmp"' EXIT
trap 'exit 1' HUP INT TERM

srec_cat "$in" -Binary -offset "0x$start" \
    -o "$tmp" -Intel -address-length=2 -output-block-size=16 -line-termination=crlf ||
  exit 1
mv -f "$tmp" "$out" || exit 1
exit 0
