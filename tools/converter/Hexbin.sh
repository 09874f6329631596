#!/bin/sh
# Hex file to raw code image, through srec_cat.
#   Hexbin.sh FOLDER INPUT OUTPUT LETTER FILL
# LETTER: i Intel, m Motorola, t Tektronix (extended when the first record
# starts with "%"), x TI-Tagged, s straight hex, d DMD16 (not supported).
# FILL: 0 fills holes with 00H, 1 with FFH. The image runs from 0000H to its
# highest byte; data outside 0000H-FFFFH is refused.
# Exit: 0 done, 1 bad input or srec_cat error, 2 unsupported letter; a
# failure says why in its first line on stderr (srec_cat's own lines pass
# through). OUTPUT appears only when complete.

fail() {
  printf '%s\n' "$1" >&2
  exit "${2:-1}"
}

[ "$#" -eq 5 ] || fail "参数个数应为 5 个，实为 $# 个"
folder=$1 in=$2 out=$3 letter=$4 fill=$5

case $letter in
  i) format=-Intel ;;
  m) format=-Motorola ;;
  t) format=-Tektronix ;;
  x) format=-Texas_Instruments_Tagged ;;
  s) format= ;;
  d) fail "不支持 DMD16 HEX 格式" 2 ;;
  *) fail "不支持的 hex 文件格式：$letter" 2 ;;
esac
case $fill in
  0) byte=0x00 ;;
  1) byte=0xFF ;;
  *) fail "填充值应为 0 或 1：$fill" ;;
esac
# srec_cat reads a leading "-" as an option.
case $in in -*) in=./$in ;; esac
case $out in -*) out=./$out ;; esac
case $folder in -*) folder=./$folder ;; esac
[ -f "$in" ] || fail "找不到文件：$in"

tmp=${folder}ls.tmp
via=${folder}ls.tmp2
trap '[ ! -e "$tmp" ] || rm -f "$tmp"; [ ! -e "$via" ] || rm -f "$via"' EXIT
trap 'exit 1' HUP INT TERM

if [ "$letter" = s ]; then
  # Hex-digit pairs from 0000H; blanks and line ends are skipped.
  digits=$(tr -d ' \t\r\n' < "$in") || exit 1
  case $digits in *[!0-9A-Fa-f]*) fail "文件中有十六进制数字以外的字符" ;; esac
  [ $((${#digits} % 2)) -eq 0 ] || fail "十六进制数字的个数为奇数"
  [ ${#digits} -le 131072 ] || fail "数据超过 65536 字节"
  printf '%s' "$digits" | xxd -r -p > "$tmp" || exit 1
else
  if [ "$letter" = t ]; then
    # The first record that is not blank tells the two kinds apart.
    cr=$(printf '\r')
    while IFS= read -r line || [ -n "$line" ]; do
      line=${line%"$cr"}
      line=${line#"${line%%[! 	]*}"}
      [ -z "$line" ] || break
    done < "$in"
    case $line in %*) format=-Tektronix_Extended ;; esac
  fi
  if [ "$letter" = x ]; then
    # srec_cat's TI-Tagged reader fails under filters: go through Intel.
    srec_cat "$in" "$format" -o "$via" -Intel || exit 1
    in=$via format=-Intel
  fi
  # The highest address plus one, as eight hex digits after ":04000000".
  top=$(srec_cat -generate 0 4 -constant-big-endian \
      -maximum-address '(' "$in" "$format" ')' 4 \
      -o - -Intel -address-length=2) || exit 1
  top=${top#:04000000}
  top=${top%"${top#????????}"}
  case $top in *[!0-9A-F]*|'') fail "无法确定数据的最高地址" ;; esac
  # Data above FFFFH is refused; at FFFFFFFFH the sum wraps to 0.
  end=$((0x$top))
  [ "$end" -ge 1 ] && [ "$end" -le 65536 ] || fail "数据的地址超出 0000H-FFFFH"
  srec_cat "$in" "$format" -fill "$byte" 0 "$end" -o "$tmp" -Binary || exit 1
fi

mv -f "$tmp" "$out" || exit 1
exit 0
