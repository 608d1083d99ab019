#!/usr/bin/env bash
# Installs the Debian packages one purpose needs, only those missing.
#   scripts/setup.sh run|test|fuzz|deb          install what is missing (quiet when nothing is)
#   scripts/setup.sh --list run|test|fuzz|deb   print the purpose's packages, one a line
set -euo pipefail

# The core's build: compiler, build tools and the libraries the core links;
# libboost-dev for the web page's server (Boost.Beast, header only);
# libsystemd-dev for sd-bus, which carries send --notify's desktop
# notification to the session bus.
# fonts-dejavu-core comes with fontconfig anyway; the Windows tests take it
# as a font without Chinese. gettext's msgfmt compiles the tool's message
# catalogues (po/), and its xgettext makes their template.
build=(
  g++ cmake ninja-build make pkg-config
  libicu-dev libfreetype-dev libfontconfig-dev libpng-dev fonts-dejavu-core gettext
  libboost-dev libsystemd-dev
)
# The window, and the fonts the window and the page use.
window=(
  qt6-base-dev libgl-dev
  fonts-unifont fonts-wqy-microhei
)
# The tests and benchmarks, the Windows build under Wine, and what the
# commands in docs/ that take the windows' pictures use.
# unifont brings GNU Unifont's .hex source, which the page tests check the
# drawn glyphs against; the Windows window's tests run in an Xvfb display,
# with Wine's own fonts for the caption buttons. devscripts has hardening-check,
# which the package test runs; nsis makes the Windows installer, tested under
# Wine; the zip is made by python3's zipfile, which marks its names as UTF-8
# (python3 comes with qt6-base-dev, so it is listed nowhere). The uploads
# through a network serial server go through ser2net, whose writes and parity
# changes on its line strace records. locales lets a test make a GBK locale
# of its own. xvfb-run needs xauth; the pictures of the Windows window take
# xwd (x11-apps), convert (imagemagick) and xdotool. The package test checks
# the daily send's user units with systemd-analyze (systemd), which looks up
# the manual page they name with man (man-db). The window's accessible tree
# is read over AT-SPI (at-spi2-core, on a session bus of dbus's) with
# python3-pyatspi. The web page's tests drive chromium through
# chromium-driver with python3-selenium. python3-dbusmock plays the desktop's
# notification service on a private session bus for send --notify, and its
# python3 reads status --json.
testing=(
  libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-x86-64-posix googletest wine64 wine xvfb fonts-wine
  unifont clang-format devscripts nsis ser2net strace locales
  xauth x11-apps imagemagick xdotool systemd man-db
  at-spi2-core python3-pyatspi dbus
  chromium chromium-driver python3-selenium python3-dbusmock
)
# The Debian package: CPack's dependency list through dpkg-shlibdeps.
packaging=(
  dpkg-dev file
)
# The settings reader under libFuzzer.
fuzzing=(
  clang libclang-rt-dev
)

usage() {
  echo "usage: scripts/setup.sh [--list] run|test|fuzz|deb" >&2
  exit 2
}

list=false
if [[ ${1:-} == --list ]]; then
  list=true
  shift
fi
[[ $# -eq 1 ]] || usage
case $1 in
  run) packages=("${build[@]}" "${window[@]}") ;;
  test) packages=("${build[@]}" "${window[@]}" "${testing[@]}" "${packaging[@]}") ;;
  fuzz) packages=("${build[@]}" "${fuzzing[@]}") ;;
  deb) packages=("${build[@]}" "${window[@]}" "${packaging[@]}") ;;
  *) usage ;;
esac
if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "scripts/setup.sh: run it as root or install sudo; missing packages: ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
apt=("${sudo[@]}" apt-get -q -o Dpkg::Use-Pty=0)
"${apt[@]}" update >/dev/null
echo "Setting up for '$1': ${missing[*]}"
# apt says how many packages and megabytes before it fetches anything; no
# dry run first (--assume-no installs all the same when apt has nothing to ask).
"${apt[@]}" install -y --no-install-recommends "${missing[@]}"
# Debian starts ser2net's own service, which serves /dev/ttyS0 (on some
# machines the console) on localhost; the tests start ser2net themselves.
if [[ " ${missing[*]} " == *" ser2net "* ]] && command -v systemctl >/dev/null; then
  if "${sudo[@]}" systemctl disable --now ser2net.service >/dev/null 2>&1; then
    echo "ser2net's own service is stopped and disabled: the tests start their own"
  fi
fi
