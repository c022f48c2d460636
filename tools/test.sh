#!/usr/bin/env bash
# Builds Vadodozav and runs every test: first the layering and layout checks, then the suite
# once as built, once under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the options-file and game information fuzzers for a bounded time;
# then the Release program with GCC (and its Debian package) and with clang.
# The configurations are the presets of CMakePresets.json; warnings are errors here.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/check_layers.sh"
bash "$root/tools/install_dependencies.sh" test
bash "$root/tools/check_format.sh"
jobs="$(nproc)"
cd "$root"

build() {
  local preset="$1"; shift
  cmake --preset "$preset" -DVADODOZAV_WERROR=ON "$@" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
}
# The suite leaves the user's home as it found it: what lies there (names,
# sizes, times) before a run is what lies there after it.
# The project's own folder is left out where it lies in the home: the builds and
# CTest's logs are written there.
home_listing() {
  find "$HOME" -xdev -path "$root" -prune -o -printf '%P %y %s %T@\n' 2>/dev/null | LC_ALL=C sort
}
run_suite() {
  build "$@"
  local before
  before="$(mktemp)"
  home_listing >"$before"
  ctest --preset "$1" -j "$jobs"
  if ! home_listing | diff "$before" - >"$before.diff"; then
    echo "the $1 suite changed $HOME:" >&2
    cat "$before.diff" >&2
    rm -f "$before" "$before.diff"
    exit 1
  fi
  rm -f "$before" "$before.diff"
}
# Every generator builds the program: once with CMake's default one too.
default_generator_build() {
  local dir
  dir="$(mktemp -d)"
  env -u CMAKE_GENERATOR cmake -S "$root" -B "$dir" -DVADODOZAV_WERROR=ON -DVADODOZAV_TESTS=OFF \
    -DVADODOZAV_BENCH=OFF >/dev/null
  cmake --build "$dir" -j "$jobs"
  rm -rf "$dir"
}

run_suite default
run_suite sanitize
run_suite fuzz -DVADODOZAV_FUZZ_SECONDS="${VADODOZAV_FUZZ_SECONDS:-60}"
build release
cpack --preset release
build release-clang
default_generator_build
