#!/usr/bin/env bash
# Builds Vadodozav and runs every test: first the layering check, then the suite
# once as built, once under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the options-file fuzzers for a bounded time.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/check_layers.sh"
bash "$root/tools/install_dependencies.sh"
jobs="$(nproc)"

run_suite() {
  local dir="$1"; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
  run_suite "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DVADODOZAV_SANITIZE=ON
CXX=clang++ run_suite "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVADODOZAV_FUZZ=ON \
  -DVADODOZAV_FUZZ_SECONDS="${VADODOZAV_FUZZ_SECONDS:-60}"
