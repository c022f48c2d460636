#!/usr/bin/env bash
# Builds the tests under ThreadSanitizer (build-tsan/) and runs the suite
# there; any race or lock-order report outside the libraries tests/tsan.supp
# names fails the run. Not part of tools/test.sh or CI: the build and the
# slowed suite take long. Extra arguments go to ctest (e.g. -R Churn).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="${JOBS:-$(nproc)}"
# The build runs tools of ours (the demo maker) under the sanitizer too.
export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp:halt_on_error=1:exitcode=66:second_deadlock_stack=1:report_signal_unsafe=0"
cmake --preset tsan -DVADODOZAV_WERROR=ON >/dev/null
cmake --build --preset tsan -j "$jobs"
# The end-to-end and install tests start the program outside ctest's
# environment; they stay with the default suite.
ctest --preset tsan -j "$jobs" -E 'e2e|install|package|wine' "$@"
