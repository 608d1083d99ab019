#!/bin/sh
# make_icon.sh OUT.ico SIZE:FILE.png...: an icon file whose images are the
# PNG files as they are (Windows Vista and later read PNG icon images).
set -eu
out=$1
shift
le16() { printf "\\$(printf %03o $(($1 & 255)))\\$(printf %03o $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
{
  le16 0; le16 1; le16 $#                   # reserved, type icon, image count
  offset=$((6 + 16 * $#))
  for image in "$@"; do
    size=${image%%:*}
    bytes=$(wc -c <"${image#*:}")
    printf "\\$(printf %03o "$size")\\$(printf %03o "$size")"  # width, height
    printf '\000\000'                       # 256 colours (0), reserved
    le16 1; le16 8                          # planes, bits per pixel
    le32 "$bytes"; le32 "$offset"
    offset=$((offset + bytes))
  done
  for image in "$@"; do cat "${image#*:}"; done
} >"$out"
