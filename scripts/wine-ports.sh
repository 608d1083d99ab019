# Serial ports of a test prefix that reach no real device; sourced by
# scripts/wine-tests.sh and scripts/wine-window-tests.sh.
#
# A fresh prefix maps COM1 (and on, one per /dev/ttyS*) to the host's serial
# devices, which Wine looks for anew each time its services start, and
# /dev/ttyS0 may be the console. So:
# - COM5 is set in HKLM\Software\Wine\Ports to a link of the test's, which
#   the pseudo-terminal gets; this keeps every device found away from it;
# - com1 ... com256 but com5 in dosdevices are directories: Wine can put no
#   link there, so no device found gets a port, and opening such a port fails
#   as a port with nothing behind it does ("Com error"). A port set in the
#   Ports key to a missing path would open and fail at its first write.
# The key takes effect when wineserver starts again.

# ports_reg LINE: the registry text that gives COM5 to LINE.
ports_reg() {
  printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\r\n"COM5"="%s"\r\n\r\n' "$1"
}

# fence_dosdevices PREFIX: every com entry of PREFIX but com5 a directory.
fence_dosdevices() {
  local n entry
  for entry in "$1"/dosdevices/com*; do
    [[ -d $entry && ! -L $entry ]] || rm -f "$entry"
  done
  for n in $(seq 1 256); do
    [[ $n -eq 5 ]] || mkdir -p "$1/dosdevices/com$n"
  done
}

# ports_reach_no_device PREFIX LINE: every com entry of PREFIX's dosdevices is
# a directory, but com5, absent or a link to LINE; and Wine lists COM5 alone.
ports_reach_no_device() {
  local entry
  for entry in "$1"/dosdevices/com*; do
    if [[ $entry == */com5 ]]; then
      [[ -L $entry && $(readlink "$entry") == "$2" ]] || return 1
    else
      [[ -d $entry && ! -L $entry ]] || return 1
    fi
  done
  # Wine now and then fails to start reg.exe at all on a loaded machine
  # ("ShellExecuteEx failed"): such a run lists nothing and is asked again.
  local listed try
  for try in 1 2 3; do
    if ((try > 1)); then sleep 1; fi
    listed=$(WINEPREFIX=$1 wine reg query 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' 2>/dev/null | tr -d '\r')
    grep -q '^HKEY_LOCAL_MACHINE' <<<"$listed" && break
  done
  [[ $(grep -c REG_SZ <<<"$listed") == 1 ]]
}
