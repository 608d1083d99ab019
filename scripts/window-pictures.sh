#!/usr/bin/env bash
# The pictures of both windows in docs/, each after a Send, with Monday's
# second line longer than the panel shows: the Qt window (app_tests
# --picture) and orvessa.exe under Wine, at 1x and at twice the text size,
# on a 1280 x 1024 screen of an Xvfb of its own (the 2x ones also as the
# whole screen, where the window has moved to lie within it).
#
#   scripts/window-pictures.sh [LINUX_BUILD_DIR]     (default: build)
#
# Needs both builds (make build, make windows) and xvfb, x11-apps (xwd),
# imagemagick (convert) and xdotool. orvessa.exe sends to COM5, a
# pseudo-terminal of pty_capture, in a fresh prefix whose other ports reach
# no device (scripts/wine-ports.sh). Xvfb and the wineserver are ended by
# their process ids. About a minute.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
linux=$(cd "${1:-$root/build}" && pwd)
bin=$root/build-windows/bin
docs=$root/docs
source "$root/scripts/wine-ports.sh"

tmp=$(mktemp -d)
xvfb_pid=
server_pid=
cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$tmp/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $tmp/display ]] && break; sleep 0.1; done
display=$(head -n 1 "$tmp/display")
export DISPLAY=:$display

# The Qt window, with no window manager: the pictures show its client area.
QT_QPA_PLATFORM=xcb "$linux/bin/app_tests" --picture "$docs/window.png"
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 "$linux/bin/app_tests" --picture "$docs/window@2x.png" \
  "$docs/window@2x-screen.png"

# orvessa.exe in a prefix of its own: COM5 the pseudo-terminal, a desktop
# of the screen's size, Wine's fonts for the caption buttons.
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
start_wineserver() {
  wineserver -f &
  server_pid=$!
}
end_wineserver() {
  wineserver -w
  wait "$server_pid" 2>/dev/null || true
  server_pid=
}
mkdir -p "$WINEPREFIX"
start_wineserver
wineboot --init >/dev/null 2>&1
{
  ports_reg "$tmp/com5"
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"Desktop"="Default"\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n"Default"="1280x1024"\r\n'
} >"$tmp/window.reg"
wine regedit /S "$(winepath -w "$tmp/window.reg")" 2>/dev/null
end_wineserver
fence_dosdevices "$WINEPREFIX"
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"

# Port 5, the first speed, the default roster but Monday's second line.
gbk() { printf '%s' "$1" | iconv -f UTF-8 -t CP936; }
lines=("$(gbk '值班领导  周某甲')" "$(gbk '分局总值  吴某乙')" "$(gbk '指 挥 室  郑某丙')" "$(gbk '值 班 员  冯某丁')")
mkdir "$tmp/run"
{
  printf '5\r\n0\r\n'
  for i in $(seq 0 27); do
    if ((i == 1)); then gbk '分局总值  欧阳某乙'; else printf '%s' "${lines[i % 4]}"; fi
    printf '\r\n'
  done
} >"$tmp/run/zhiban.ini"

# wine_picture DPI CROP NAME [SCREEN_NAME]: orvessa.exe at DPI, Space on the
# focused Send, the window cut out of the screen at CROP (where PlaceWindow
# puts it on this screen).
wine_picture() {
  start_wineserver
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  end_wineserver
  start_wineserver
  "$linux/bin/pty_capture" "$tmp/com5" "$tmp/line.bin" -- sh -c '
    cd "$1" && wine "$2" & program=$!
    sleep 6; xdotool key space; sleep 4
    xwd -root -silent >"$3"
    kill $program; wineserver -w' sh "$tmp/run" "$bin/orvessa.exe" "$tmp/screen.xwd" >/dev/null
  end_wineserver
  convert "xwd:$tmp/screen.xwd" -crop "$2" +repage "$docs/$3"
  [[ -z ${4:-} ]] || convert "xwd:$tmp/screen.xwd" "$docs/$4"
  [[ $(stat -c %s "$tmp/line.bin") == 16136 ]] || { echo "the upload at $1 dpi did not arrive whole" >&2; exit 1; }
}
wine_picture 96 455x282+302+275 orvessa-wine-1x.png
wine_picture 192 910x564+370+460 orvessa-wine-2x.png orvessa-wine-2x-screen.png
echo "docs/: window.png window@2x.png window@2x-screen.png orvessa-wine-1x.png orvessa-wine-2x.png orvessa-wine-2x-screen.png"
