#!/usr/bin/env bash
# Installs the Debian packages Vadodozav needs, only those missing:
#   install_dependencies.sh build   what building and running the program need
#   install_dependencies.sh [test]  that and what the tests, the fuzzers and the package checks need
set -euo pipefail

build_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libgl-dev
  libsdl2-dev libsqlite3-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils openbox imagemagick fonts-dejavu-core
  # The end-to-end tests' private session bus, and dbus-launch, which libdbus
  # would start for a program given no bus
  dbus-daemon dbus-x11
  desktop-file-utils file shared-mime-info librsvg2-bin libxml2-utils
  clang libclang-rt-14-dev
  lintian appstream man-db clang-format
  # The catalog's library file read as it lies on disk
  sqlite3
  # The stalling file system of the window tests
  libfuse3-dev fuse3
  # What a save asks of the system
  strace
  # Play through real Wine, and the compiler of the Windows program that test starts
  wine gcc-mingw-w64-x86-64-win32
)

packages=("${build_packages[@]}")
case "${1:-test}" in
  build) ;;
  test) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [build|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
