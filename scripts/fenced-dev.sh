#!/usr/bin/env bash
# scripts/fenced-dev.sh COMMAND [ARG...]: runs COMMAND where no serial device
# can be reached, so that no test can ever write to a real port. It runs in
# a mount namespace of its own whose /dev holds only null, zero, full,
# random, urandom, tty, an empty shm and a pseudo-terminal instance of its own (as
# root without more; otherwise in a user namespace too). Where no such
# namespace can be made, COMMAND runs only when no serial device is
# reachable anyway; otherwise this refuses, naming them, and exits 125.
# Every ctest test runs through it (tests/CMakeLists.txt), and make test
# runs ctest through it.
set -euo pipefail

# The serial devices this process may open, found without opening any.
reachable_serial_devices() {
  local d
  for d in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM* /dev/ttyAMA* /dev/ttyXRUSB* /dev/ttymxc* /dev/rfcomm* \
    /dev/serial/by-id/* /dev/serial/by-path/*; do
    if [ -c "$d" ] && { [ -r "$d" ] || [ -w "$d" ]; }; then echo "$d"; fi
  done
}

refuse_if_reachable() {
  local found
  found=$(reachable_serial_devices | tr '\n' ' ')
  if [ -n "$found" ]; then
    echo "fenced-dev.sh: $1, and serial devices are reachable: ${found% }; not running $2" >&2
    exit 125
  fi
}

if [ "${1-}" = --inside ]; then
  shift
  new=$(mktemp -d "${TMPDIR:-/tmp}/fenced-dev.XXXXXX")
  mount -t tmpfs -o mode=755,nosuid,size=64k fenced-dev "$new"
  for node in null zero full random urandom tty; do
    touch "$new/$node"
    mount --bind "/dev/$node" "$new/$node"
  done
  mkdir "$new/pts" "$new/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$new/pts"
  ln -s pts/ptmx "$new/ptmx"
  mount -t tmpfs -o mode=1777,nosuid,nodev fenced-shm "$new/shm"
  ln -s /proc/self/fd "$new/fd"
  ln -s /proc/self/fd/0 "$new/stdin"
  ln -s /proc/self/fd/1 "$new/stdout"
  ln -s /proc/self/fd/2 "$new/stderr"
  # Over /dev rather than moved there: a user namespace may not move a
  # mount onto one it was given.
  mount --rbind "$new" /dev
  umount -l "$new"
  rmdir "$new"
  refuse_if_reachable "the private /dev holds serial devices" "$1"
  exec "$@"
fi

[ $# -gt 0 ] || { echo "usage: scripts/fenced-dev.sh COMMAND [ARG...]" >&2; exit 2; }
# Nothing to fence: a machine without serial devices, or inside a fence
# already (make test fences ctest as a whole, so each test starts at once).
if [ -z "$(reachable_serial_devices)" ]; then exec "$@"; fi
if [ "$(id -u)" -eq 0 ]; then
  namespace=(--mount)
else
  namespace=(--user --map-root-user --mount)
fi
if unshare "${namespace[@]}" true 2>/dev/null; then
  exec unshare "${namespace[@]}" "${BASH_SOURCE[0]}" --inside "$@"
fi
refuse_if_reachable "no private /dev can be made here (unshare ${namespace[*]} is not allowed)" "$1"
