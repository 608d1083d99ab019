# The Win32 window under Wine; sourced by scripts/wine-tests.sh, whose check,
# pass, fail, $tmp, $bin and $linux it uses.
#
# window_tests.exe needs a display: an Xvfb of its own on a free display
# (never one it did not start), and a fresh Wine prefix whose serial ports
# reach no real device (scripts/wine-ports.sh), checked before any window
# runs. Xvfb and the wineserver are ended by their process ids.

window_prefix=$tmp/wine-window
window_com5=$tmp/window-com5
xvfb_pid=
server_pid=

# start_wineserver: a wineserver for the window prefix, ours to end.
start_wineserver() {
  WINEPREFIX=$window_prefix wineserver -f &
  server_pid=$!
}
# end_pid PID: waits up to 20 s for the process to end by itself (a
# wineserver does 3 s after its last program), then ends it.
end_pid() {
  local waited=0
  while kill -0 "$1" 2>/dev/null && ((waited < 200)); do
    sleep 0.1
    waited=$((waited + 1))
  done
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
# stop_window_session: ends the wineserver and Xvfb this started.
stop_window_session() {
  [[ -n $server_pid ]] && end_pid "$server_pid"
  server_pid=
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}

run_window_tests() {
  local started=$SECONDS
  trap 'stop_window_session; rm -rf "$tmp"' EXIT
  # Xvfb writes the display it took to the descriptor given.
  local display_file=$tmp/xvfb-display
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  local waited=0
  until [[ -s $display_file ]] || ((waited >= 100)); do
    sleep 0.1
    waited=$((waited + 1))
  done
  [[ -s $display_file ]] || { fail "Xvfb did not start"; return; }
  export DISPLAY=:$(head -n 1 "$display_file")

  mkdir -p "$window_prefix"
  start_wineserver
  WINEPREFIX=$window_prefix wineboot --init >/dev/null 2>&1 || { fail "making the window's Wine prefix"; return; }
  # The ports, and a desktop of its own with Wine drawing the frames.
  {
    ports_reg "$window_com5"
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"Desktop"="Default"\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n"Default"="1280x1024"\r\n'
  } >"$tmp/window.reg"
  WINEPREFIX=$window_prefix wine regedit /S "$(WINEPREFIX=$window_prefix winepath -w "$tmp/window.reg")" 2>/dev/null
  # Both settings take effect when wineserver starts again.
  end_pid "$server_pid"
  fence_dosdevices "$window_prefix"
  # The caption buttons are drawn from Marlett, one of Wine's own fonts.
  cp /usr/share/wine/fonts/* "$window_prefix/drive_c/windows/Fonts/"
  start_wineserver
  check "a serial port of the window's prefix may reach a device" \
    ports_reach_no_device "$window_prefix" "$window_com5"
  ports_reach_no_device "$window_prefix" "$window_com5" || return

  # wineserver keeps the port's device open after the program ends; it
  # must be gone before the terminal ends.
  mkdir -p "$tmp/window/send"
  local out status
  out=$("$linux/bin/pty_capture" "$window_com5" "$tmp/window/send/line.bin" -- \
    sh -c 'cd "$1" && ORVESSA_TEST_DPI=96 WINEPREFIX="$2" wine "$3" --gtest_brief=1 >tests.txt 2>&1; status=$?
           n=0; while kill -0 "$4" 2>/dev/null && [ $n -lt 200 ]; do sleep 0.1; n=$((n + 1)); done
           exit $status' \
    sh "$tmp/window" "$window_prefix" "$bin/window_tests.exe" "$server_pid")
  status=$?
  end_pid "$server_pid"
  gtest_counts window_tests.exe "$status" "$(cat "$tmp/window/tests.txt")"
  check_upload "$tmp/window/send"

  # The layout once more at 192 dpi, which Wine takes when wineserver starts.
  start_wineserver
  WINEPREFIX=$window_prefix wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
  end_pid "$server_pid"
  start_wineserver
  out=$(cd "$tmp/window" && ORVESSA_TEST_DPI=192 WINEPREFIX=$window_prefix wine "$bin/window_tests.exe" --gtest_brief=1 \
    --gtest_filter='*Layout*:*Whole*:*WorkArea*:*Kinds*:*Defaults*:*Preview*:*PanelCut*:*Tabs*:*TabWalks*' 2>&1)
  gtest_counts "window_tests.exe at 192 dpi" $? "$out"

  # The file the close test saved is the one the Linux window saves for the
  # same edits: the port, the speed choice, then the 28 lines in GBK.
  local edits=$tmp/window/close-saves/edits.txt
  if [[ -f $edits ]]; then
    {
      sed -n '29p;30p' "$edits" | sed 's/$/\r/'
      head -n 28 "$edits" | iconv -f UTF-8 -t CP936 | sed 's/$/\r/'
    } >"$tmp/window/close-expected.ini"
    check "the window saved on close what the Linux window saves" \
      cmp "$tmp/window/close-expected.ini" "$tmp/window/close-saves/zhiban.ini"
  else
    fail "the close test wrote no edits"
  fi
  echo "wine: the window tests took $((SECONDS - started)) s"
}
