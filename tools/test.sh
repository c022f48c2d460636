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
run_suite() {
  build "$@"
  ctest --preset "$1" -j "$jobs"
}

run_suite default
run_suite sanitize
run_suite fuzz -DVADODOZAV_FUZZ_SECONDS="${VADODOZAV_FUZZ_SECONDS:-60}"
build release
cpack --preset release
build release-clang
