#!/usr/bin/env bash
# The Windows build under Wine, after the Linux tests: the core test
# programs; the GBK tables, the page font and orvessa-cli.exe's frames,
# stream, settings, set, export and import against the Linux build's, byte
# for byte; the tool's messages in Chinese; an upload through a
# pseudo-terminal that Wine takes for COM5, and Ctrl-C during one; the
# window; the installer and its uninstaller. What Wine cannot show is tested
# on Linux only (see tests/link/win32_port_test.cpp).
# Ends with "wine: N passed, M failed" and fails when anything failed.
#
#   scripts/wine-tests.sh [LINUX_BUILD_DIR]     (default: build)
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
linux=$(cd "${1:-$root/build}" && pwd)
bin=$root/build-windows/bin
passed=0
failed=0

pass() { passed=$((passed + 1)); }
fail() {
  failed=$((failed + 1))
  echo "wine: FAILED: $*"
}
# check WHAT COMMAND...: one check, passed when the command succeeds.
check() {
  local what=$1
  shift
  if "$@"; then pass; else fail "$what"; fi
}
finish() {
  echo "wine: $passed passed, $failed failed"
  [[ $failed -eq 0 ]]
  exit
}

make -C "$root" --no-print-directory windows-dist >/dev/null || { fail "the Windows build"; finish; }
cmake --build "$linux" --target orvessa-cli page_font_dump pty_capture png_rgb ||
  { fail "the Linux build"; finish; }

# A prefix of its own, kept between runs (making one takes seconds), no
# display, and none of the .NET and HTML engines Wine would offer to install.
export WINEPREFIX=$root/build-windows/wineprefix
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Wine widens the command line with the Unix locale's character set and takes
# its code pages from the locale: the same UTF-8 one for every run, since a
# bare system sets none, and in the C locale Wine reads each byte of a
# Chinese argument as a character of its own.
export LC_ALL=C.UTF-8
unset LANGUAGE
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  wineboot --init >/dev/null 2>&1 || { fail "making the Wine prefix"; finish; }
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The prefix's COM5 is the link the pseudo-terminal of the upload test gets;
# no other port reaches a device.
source "$root/scripts/wine-ports.sh"
line5=$WINEPREFIX/com5-line
ports_reg "$line5" >"$tmp/ports.reg"
wine regedit /S "$(winepath -w "$tmp/ports.reg")" 2>/dev/null
wineserver -k 2>/dev/null
wineserver -w
fence_dosdevices "$WINEPREFIX"
check "a serial port of the prefix may reach a device" ports_reach_no_device "$WINEPREFIX" "$line5"
ports_reach_no_device "$WINEPREFIX" "$line5" || finish

# gtest_counts PROGRAM STATUS OUTPUT: GoogleTest's summary gives the counts;
# a program that ends without one, or with more than one, failed as a whole.
gtest_counts() {
  local out
  out=$(tr -d '\r' <<<"$3")
  ok=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\.$/\1/p' <<<"$out")
  bad=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\{0,1\}, listed below:$/\1/p' <<<"$out")
  if [[ ! $ok =~ ^[0-9]*$ || ! $bad =~ ^[0-9]*$ ]]; then
    echo "$out"
    fail "$1 gave more than one summary"
    return
  fi
  passed=$((passed + ${ok:-0}))
  if [[ -n $bad ]]; then
    failed=$((failed + bad))
    echo "$out"
  elif [[ -z $ok || $2 -ne 0 ]]; then
    echo "$out"
    fail "$1 ended with status $2"
  fi
}

# The core tests.
for suite in text_tests os_tests roster_tests roster_exchange_tests panel_tests link_tests sim_tests web_tests presenter_tests cli_core_tests; do
  out=$(cd "$tmp" && wine "$bin/$suite.exe" --gtest_brief=1 2>&1)
  gtest_counts "$suite.exe" $? "$out"
done

# Every byte and byte pair through both platforms' GBK tables and page fonts.
(cd "$tmp" && "$linux/bin/page_font_dump" font-linux.txt && wine "$bin/page_font_dump.exe" font-windows.txt)
if cmp -s "$tmp/font-linux.txt" "$tmp/font-windows.txt"; then
  pass
else
  diff "$tmp/font-linux.txt" "$tmp/font-windows.txt" | head -n 6
  fail "GBK tables and page font differ from Linux's (lines: byte(s), length, code point, cells, rows)"
fi

gbk() { printf '%s' "$1" | iconv -f UTF-8 -t CP936; }
# settings PORT SPEED_CHOICE: a zhiban.ini whose lines test the drawing: Chinese
# text, ASCII, an empty line, a line too long for the page, the single bytes
# 0x80 and 0xFF, bytes that begin no character and a cut-off pair.
# 徽鄂癌 pack into the bytes a cooked line would change (0x0A 0x0D 0x11 0x13).
settings() {
  local lines=(
    "$(gbk '值班领导  周某甲')" "$(gbk '分局总值  吴某乙')" "$(gbk '指 挥 室  郑某丙')" "$(gbk '值 班 员  冯某丁')"
    "$(gbk '徽鄂癌徽鄂癌徽鄂')" "Duty 09:05 ~!@#" "" "$(gbk '一二三四五六七八九十一二三四五六七八')"
    $'\x80\xff \x81\x30 \xa1\x7f end\xd6' "$(gbk '夜间电话：８８６６')" "$(gbk '星期日  ￥€')" "tab	ab"
  )
  printf '%s\r\n%s\r\n' "$1" "$2"
  for i in $(seq 0 27); do printf '%s\r\n' "${lines[i % ${#lines[@]}]}"; done
}

mkdir "$tmp/linux" "$tmp/windows"
settings 3 0 >"$tmp/linux/zhiban.ini"
cp "$tmp/linux/zhiban.ini" "$tmp/windows/zhiban.ini"
linux_cli() { (cd "$tmp/linux" && "$linux/bin/orvessa-cli" "$@"); }
windows_cli() { (cd "$tmp/windows" && wine "$bin/orvessa-cli.exe" "$@"); }

# From the second run on, out.bin is there already and must be replaced.
for at in "2026-12-27 23:59:30" "2007-01-01 00:00:00"; do
  for verb in frames stream; do
    linux_cli "$verb" --at "$at" --out out.bin
    windows_cli "$verb" --at "$at" --out out.bin
    check "$verb --at '$at' differs from Linux's" cmp "$tmp/linux/out.bin" "$tmp/windows/out.bin"
  done
done

# Text on the console comes with CR LF on Windows.
for args in "" "--json"; do
  check "show $args differs from Linux's" \
    test "$(linux_cli show $args)" == "$(windows_cli show $args | tr -d '\r')"
done

# The tool's messages in the user's UI language, which Wine takes from the
# Unix locale once that exists (a locale of the test's own): Chinese as on
# Linux in the same locale, the same status; the machine's output the same
# in both languages.
mkdir "$tmp/locales"
localedef -i zh_CN -f UTF-8 "$tmp/locales/zh_CN.UTF-8" >/dev/null 2>&1
# env: a locale set on a shell function would be set (and refused) in this shell too.
chinese_cli() { (cd "$tmp/windows" && env LOCPATH="$tmp/locales" LC_ALL=zh_CN.UTF-8 wine "$bin/orvessa-cli.exe" "$@"); }
# A stray quote in a week's table and an upload cut short: faults the libraries word.
printf 'day,l1,l2,l3,l4\r\n1,"a"x,b,c,d\r\n' | tee "$tmp/linux/quote.csv" >"$tmp/windows/quote.csv"
printf '\001\033' | tee "$tmp/linux/short.bin" >"$tmp/windows/short.bin"
for args in "frob" "help send" "show --at 2027-02-30" "import" "import --csv absent.csv" "import --csv quote.csv" \
  "decode short.bin"; do
  linux_out=$(cd "$tmp/linux" && LOCPATH=$tmp/locales LC_ALL=zh_CN.UTF-8 "$linux/bin/orvessa-cli" $args 2>&1)
  linux_status=$?
  windows_out=$(chinese_cli $args 2>&1 | tr -d '\r'; exit "${PIPESTATUS[0]}")
  windows_status=$?
  check "orvessa-cli.exe $args in Chinese is not Linux's: '$windows_out' ($windows_status)" \
    test "$windows_out" == "$linux_out" -a "$windows_status" -eq "$linux_status" -a "$linux_out" != \
    "$(linux_cli $args 2>&1)"
done
check "show --json differs between English and Chinese" \
  test "$(windows_cli show --json)" == "$(chinese_cli show --json)"

# set takes its text from the wide command line, which holds what the ANSI
# code page lacks; export and import give Linux's bytes.
mkdir "$tmp/linux-set" "$tmp/windows-set"
for side in linux windows; do
  ${side}_cli set --ini ../$side-set/zhiban.ini --day 3 --line 2 '夜班  张三 €'
  ${side}_cli set --ini ../$side-set/zhiban.ini --port 7 --speed 115200
done
check "set: the file differs from Linux's" cmp "$tmp/linux-set/zhiban.ini" "$tmp/windows-set/zhiban.ini"
out=$(windows_cli set --ini ../windows-set/zhiban.ini --day 1 --line 1 'x😀' 2>&1 | tr -d '\r')
check "set with a character GBK lacks: '$out'" \
  test "$out" == "orvessa-cli set: the text: '😀' (U+1F600) has no GBK form"
# Names the ANSI code page lacks reach the files, as every argument comes
# from the wide command line in UTF-8 and files open with the wide calls;
# messages naming them are UTF-8 when redirected, and on a console (a
# terminal that Wine's console takes over) come as their characters.
for side in linux windows; do
  mkdir "$tmp/$side/Zoë"
  ${side}_cli set --ini Zoë/値班.ini --day 1 --line 1 'ゆき  当班'
  ${side}_cli export --ini Zoë/値班.ini --csv Zoë/ゆき.csv
done
check "set --ini Zoë/値班.ini: the file differs from Linux's" \
  cmp "$tmp/linux/Zoë/値班.ini" "$tmp/windows/Zoë/値班.ini"
check "export --csv Zoë/ゆき.csv: the file differs from Linux's" \
  cmp "$tmp/linux/Zoë/ゆき.csv" "$tmp/windows/Zoë/ゆき.csv"
linux_err=$(linux_cli import --ini Zoë/値班.ini --csv Zoë/ない.csv 2>&1)
windows_err=$(windows_cli import --ini Zoë/値班.ini --csv Zoë/ない.csv 2>&1 | tr -d '\r')
check "a message naming Zoë/ない.csv, redirected, is not Linux's: '$windows_err'" \
  test "$linux_err" == "orvessa-cli import: cannot read Zoë/ない.csv: no such file" -a "$linux_err" == "$windows_err"
console=$(cd "$tmp/windows" &&
  script -qec "wine '$bin/orvessa-cli.exe' import --ini Zoë/値班.ini --csv Zoë/ない.csv" /dev/null | tr -d '\r')
check "a message naming Zoë/ない.csv on a console: '$console'" grep -qF "$linux_err" <<<"$console"
# Eight sets at once, each of another line: each holds the file's lock from
# its read to its write, so every change stays.
mkdir "$tmp/linux-many" "$tmp/windows-many"
for i in 1 2 3 4 5 6 7 8; do
  linux_cli set --ini ../linux-many/zhiban.ini --day $(((i + 1) / 2)) --line $((i % 2 + 1)) "change $i"
  windows_cli set --ini ../windows-many/zhiban.ini --day $(((i + 1) / 2)) --line $((i % 2 + 1)) "change $i" &
done
wait
check "eight sets at once under Wine: a change was lost" \
  cmp "$tmp/linux-many/zhiban.ini" "$tmp/windows-many/zhiban.ini"
cp "$tmp/linux-set/zhiban.ini" "$tmp/set.ini"
for encoding in utf-8 gbk; do
  # The lines the file cannot give back are named alike too.
  linux_err=$(linux_cli export --csv week.csv --encoding $encoding 2>&1)
  windows_err=$(windows_cli export --csv week.csv --encoding $encoding 2>&1 | tr -d '\r')
  check "export --encoding $encoding differs from Linux's" cmp "$tmp/linux/week.csv" "$tmp/windows/week.csv"
  check "export --encoding $encoding names other lines than Linux's: '$windows_err'" \
    test -n "$linux_err" -a "$linux_err" == "$windows_err"
  linux_cli export --ini ../set.ini --csv set.csv --encoding $encoding
  windows_cli set --ini ../windows-set/zhiban.ini --day 3 --line 2 changed
  windows_cli import --ini ../windows-set/zhiban.ini --csv ../linux/set.csv
  check "import of a $encoding file: the settings differ from those exported" \
    cmp "$tmp/set.ini" "$tmp/windows-set/zhiban.ini"
done
# Standard input and output carry the bytes as they are: this clock's header
# holds LF bytes, and the GBK file CR LF.
windows_cli set --ini ../windows-set/zhiban.ini --day 3 --line 2 changed
windows_cli import --ini ../windows-set/zhiban.ini --csv - <"$tmp/linux/set.csv"
check "import --csv - of a gbk file: the settings differ from those exported" \
  cmp "$tmp/set.ini" "$tmp/windows-set/zhiban.ini"
linux_cli stream --at "2010-10-10 10:10:10" --out lf.bin
windows_cli stream --at "2010-10-10 10:10:10" --out - >"$tmp/windows/lf.bin"
check "stream --out - differs from Linux's" cmp "$tmp/linux/lf.bin" "$tmp/windows/lf.bin"

# Different encoders, the same picture.
for args in "--day 3 --scale 2" "--scale 1"; do
  linux_cli render --at "2026-12-22 09:05:07" $args --out page.png
  windows_cli render --at "2026-12-22 09:05:07" $args --out page.png
  "$linux/bin/png_rgb" "$tmp/linux/page.png" "$tmp/linux/page.rgb"
  "$linux/bin/png_rgb" "$tmp/windows/page.png" "$tmp/windows/page.rgb"
  check "render $args: the picture differs from Linux's" cmp "$tmp/linux/page.rgb" "$tmp/windows/page.rgb"
done

out=$(windows_cli panel 2>&1 | tr -d '\r')
check "panel does not say it needs a pseudo-terminal: $out" \
  test "$out" == "orvessa-cli panel: The virtual panel needs a pseudo-terminal, which Windows does not have"

# A port whose link leads nowhere.
mkdir "$tmp/nowhere"
settings 9 0 >"$tmp/nowhere/zhiban.ini"
rmdir "$WINEPREFIX/dosdevices/com9"
ln -s "$tmp/no-such-device" "$WINEPREFIX/dosdevices/com9"
out=$(cd "$tmp/nowhere" && wine "$bin/orvessa-cli.exe" send 2>&1 | tr -d '\r')
status=$?
rm -f "$WINEPREFIX/dosdevices/com9"
mkdir "$WINEPREFIX/dosdevices/com9"
check "send to a missing port: status $status, '$out'" \
  test "$status:$out" == "1:orvessa-cli send: Com error: com9: File not found"

# An upload to COM5, a pseudo-terminal. wineserver keeps the port's device
# open; it must be gone before the terminal ends, or it floods stderr with
# hang-ups: hence the wait inside the captured command.
mkdir "$tmp/send"
settings 5 1 >"$tmp/send/zhiban.ini"
report=$("$linux/bin/pty_capture" "$line5" "$tmp/send/line.bin" -- \
  sh -c 'cd "$1" && wine "$2" send; status=$?; wineserver -w; exit $status' \
  sh "$tmp/send" "$bin/orvessa-cli.exe")
status=$?
check "send to COM5 ended with status $status" test "$status" -eq 0
parity=$(sed -n 's/^parity://p' <<<"$report")
# Once all is sent, the line gets back what it had when the port was opened
# (a pseudo-terminal does not say when its far end has read the last bytes,
# so the capture may see that before them).
check "the address went out with mark parity and the rest with space:$parity" \
  grep -Eqx ' none@0 mark@[01] space@[0-9]+ none@[0-9]+' <<<"$parity"
check "the line is left at: $(sed -n 's/^end: //p' <<<"$report")" \
  grep -qx 'end: 38400 bit/s, 8 data bits, none parity, 1 stop bit' <<<"$report"

# check_upload DIR: DIR/line.bin, what reached COM5, is the whole upload
# unchanged: the Linux stream for DIR/zhiban.ini at the moment in its header.
check_upload() {
  local yy mo dd hh mi ss at off received byte
  read -r _ yy _ mo dd hh mi ss < <(od -An -tu1 -N8 "$1/line.bin")
  at=$(printf '20%02d-%02d-%02d %02d:%02d:%02d' "${yy:-0}" "${mo:-0}" "${dd:-0}" "${hh:-0}" "${mi:-0}" "${ss:-0}")
  (cd "$1" && "$linux/bin/orvessa-cli" stream --at "$at" --out expected.bin)
  off=$(($(date +%s) - $(date -d "$at" +%s 2>/dev/null || echo 0)))
  check "the clock sent, $at, is not the local time now" test "${off#-}" -lt 120
  check "the upload to COM5 differs from Linux's stream at $at" \
    cmp "$1/expected.bin" "$1/line.bin"
  received=$(od -An -tx1 -v "$1/line.bin")
  for byte in 0a 0d 11 13 00; do
    check "no byte $byte in the upload to COM5" grep -qw "$byte" <<<"$received"
  done
}
check_upload "$tmp/send"

# Ctrl-C while the send waits for room on a line whose reader has stopped
# mid-upload: the send ends at once, with 130 and one line saying how far it
# got, and the line as it was found. ctrl_c_probe presses it when
# pty_capture sees the line full again; Wine has a console for that only
# inside a terminal, hence script.
mkdir "$tmp/ctrl-c"
settings 5 0 >"$tmp/ctrl-c/zhiban.ini"
press="wine '$bin/ctrl_c_probe.exe' '$(winepath -w "$tmp/ctrl-c/ready")' '$bin/orvessa-cli.exe' send --device COM5"
report=$("$linux/bin/pty_capture" --stalled "$tmp/ctrl-c/ready" "$line5" "$tmp/ctrl-c/line.bin" -- \
  sh -c 'cd "$1" && script -qec "$2 >probe.txt 2>err.txt; status=\$?; wineserver -w; exit \$status" /dev/null >/dev/null' \
  sh "$tmp/ctrl-c" "$press")
status=$?
pressed=$(tr -d '\r' <"$tmp/ctrl-c/probe.txt")
err=$(tr -d '\r' <"$tmp/ctrl-c/err.txt")
taken=$(sed -n 's/^orvessa-cli send: interrupted by SIGINT after \([0-9]*\) of 16136 bytes$/\1/p' <<<"$err")
check "Ctrl-C during a send to COM5 ($pressed): status $status, '$err'" \
  test "$status:$(wc -l <<<"$err")" == "130:1" -a "${taken:-0}" -gt 8 -a "${taken:-16136}" -lt 16136
# The probe's own line alone: the send wrote nothing on standard output.
check "Ctrl-C during a send to COM5: the probe says '$pressed'" grep -Eqx 'ctrl-c: [0-9]+ ms' <<<"$pressed"
before=$(sed -n 's/^start: //p' <<<"$report")
after=$(sed -n 's/^end: //p' <<<"$report")
check "Ctrl-C during a send to COM5: the line was '$before', is left at '$after'" \
  test -n "$before" -a "$before" == "$after"

# The same upload through ser2net, a network serial server (RFC 2217) on
# 127.0.0.1 whose line is a pseudo-terminal; ser2net is stopped on every way
# out, by timeout at the latest.
mkdir "$tmp/net"
settings 5 1 >"$tmp/net/zhiban.ini"
port=$((20000 + RANDOM % 20000))
while grep -q ":$(printf %04X $port) 00000000:0000 0A" /proc/net/tcp; do port=$((port + 1)); done
report=$("$linux/bin/pty_capture" "$tmp/net-line" "$tmp/net/line.bin" -- sh -c '
  timeout --foreground -s KILL 60 ser2net -n -u -Y "connection: &panel#  accepter: telnet(rfc2217),tcp,127.0.0.1,$3#  connector: serialdev,$4,57600n81,local" >"$1/ser2net.log" 2>&1 &
  server=$!
  for i in $(seq 500); do
    grep -q ":$(printf %04X "$3") 00000000:0000 0A" /proc/net/tcp && break
    sleep 0.01
  done
  (cd "$1" && wine "$2" send --device "rfc2217://127.0.0.1:$3"; status=$?; wineserver -w; exit $status)
  status=$?
  kill $server
  wait $server
  exit $status' sh "$tmp/net" "$bin/orvessa-cli.exe" "$port" "$tmp/net-line")
status=$?
check "send to rfc2217://127.0.0.1:$port through ser2net ended with status $status ($(cat "$tmp/net/ser2net.log"))" \
  test "$status" -eq 0
parity=$(sed -n 's/^parity://p' <<<"$report")
check "through ser2net the address went out with mark parity and the rest with space:$parity" \
  grep -Eqx ' none@0 mark@[01] space@[0-9]+( none@[0-9]+)?' <<<"$parity"
check_upload "$tmp/net"

# The web page: orvessa-cli.exe serve on 127.0.0.1 answers and saves as set
# does on Linux (tests/web/wine_serve_check.py stops it).
mkdir "$tmp/web"
settings 2 1 >"$tmp/web/zhiban.ini"
check "orvessa-cli.exe serve" timeout 120 /usr/bin/python3 "$root/tests/web/wine_serve_check.py" \
  "$bin/orvessa-cli.exe" "$linux/bin/orvessa-cli" "$tmp/web"

# The window, in a display and a prefix of its own; then the installer, in
# that display and a prefix of its own.
source "$root/scripts/wine-window-tests.sh"
source "$root/scripts/wine-install-tests.sh"
run_window_tests
run_install_tests
stop_window_session

finish
