#!/usr/bin/env bash
# The window's start-up against a bare window of the same Qt widgets with the
# same captions and texts and no program behind them (bench/bare_window.cpp),
# side by side in one run on a virtual display of its own: the time from the
# start to the mapped window and the resident memory half a second later,
# each the median of ROUNDS runs taken in turns after one round to warm up.
# Prints both and their ratios (orvessa / bare).
#
#   bench/window-startup.sh [BUILD_DIR] [ROUNDS]     (default: build 15)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-15}
cmake --build "$build" --target orvessa bare-window map-wait >/dev/null

tmp=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
# A display of our own: Xvfb names a free one on the descriptor it is given.
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 50); do [[ -s $tmp/display ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$tmp/display")
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$tmp

# In an empty directory: no zhiban.ini, the defaults, as on a first start.
cd "$tmp"
for round in $(seq 0 "$rounds"); do
  for program in orvessa bare-window; do
    line=$("$build/bin/map-wait" "$build/bin/$program" 2>/dev/null)
    [[ $round -gt 0 ]] && echo "$program $line" >>"$tmp/samples"
  done
done

median() { # PROGRAM COLUMN
  awk -v p="$1" -v c="$2" '$1 == p { print $c }' "$tmp/samples" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ot=$(median orvessa 2) bt=$(median bare-window 2)
om=$(median orvessa 3) bm=$(median bare-window 3)
awk -v ot="$ot" -v bt="$bt" -v om="$om" -v bm="$bm" -v n="$rounds" 'BEGIN {
  printf "medians of %d runs each\n", n
  printf "time to a mapped window: orvessa %.1f ms, bare %.1f ms, ratio %.2f\n", ot, bt, ot / bt
  printf "resident memory:         orvessa %.1f MB, bare %.1f MB, ratio %.2f\n", om / 1024, bm / 1024, om / bm
}'
