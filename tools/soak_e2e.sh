#!/usr/bin/env bash
# Runs the end-to-end tests of the plain and the sanitizer builds N rounds in a
# row (each round both builds side by side, a load of their own), and reports
# every failure and every process a round left running. Not part of CI: a tool
# to show that the tests do not flake on a busy machine.
#   tools/soak_e2e.sh [--load K] [--starts M] [--out DIR] N
#     --load K    K busy loops (nice 19) beside the tests, for a machine not
#                 loaded already
#     --starts M  also starts the sanitizer program M times in one session and
#                 counts the starts whose first window did not show in 60 s
#     --out DIR   keeps the logs there (else a fresh folder, named at the end)
# Builds both presets first (build/ and build-sanitize/). Exits 1 when anything
# failed or was left.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=x_session.sh
. "$root/tools/x_session.sh"
x_time_limit=0

load=0
starts=0
out=""
while [ $# -gt 1 ]; do
  case "$1" in
    --load) load="$2"; shift 2 ;;
    --starts) starts="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] && [[ "$1" =~ ^[0-9]+$ ]] || { echo "usage: $0 [--load K] [--starts M] [--out DIR] N" >&2; exit 2; }
rounds="$1"
[ -n "$out" ] || out="$(mktemp -d "${TMPDIR:-/tmp}/soak_e2e.XXXXXX")"
mkdir -p "$out"
cd "$root"

for preset in default sanitize; do
  cmake --preset "$preset" >"$out/configure-$preset.log" 2>&1 || fail "cmake --preset $preset: see $out/configure-$preset.log"
  cmake --build --preset "$preset" >"$out/build-$preset.log" 2>&1 || fail "building $preset: see $out/build-$preset.log"
done

burners=()
cleanup() {
  local pid
  for pid in "${burners[@]}"; do x_end "$pid"; done
  x_stop
}
trap cleanup EXIT
for ((i = 0; i < load; i++)); do
  nice -n 19 bash -c 'while :; do :; done' &
  burners+=($!)
done

# Every process the soak starts carries this mark, which finds what a round left.
export VADODOZAV_SOAK="$$.$EPOCHSECONDS"
mark="VADODOZAV_SOAK=$VADODOZAV_SOAK"
left_total=0
# Reports and ends the processes of the soak still running after what it ran.
sweep() {
  local pids pid
  mapfile -t pids < <(x_marked "$mark")
  for pid in "${pids[@]}"; do
    echo "    left running: $(x_describe "$pid")"
    kill -KILL "$pid" 2>/dev/null || true
  done
  left_total=$((left_total + ${#pids[@]}))
  return "${#pids[@]}"
}

failed_total=0
ran_total=0
# The e2e tests of one preset; prints "passed/ran" and the failed tests' names.
run_preset() {
  local preset="$1" log="$2" status=0 ran failed
  ctest --preset "$preset" -R '^e2e\.' --output-on-failure >"$log" 2>&1 || status=$?
  ran="$(grep -cE '^ *[0-9]+/[0-9]+ Test +#' "$log" || true)"
  failed="$(sed -n '/The following tests FAILED:/,$p' "$log" |
    sed -nE 's/^[[:space:]]*[0-9]+ - ([^ ]+) \((.*)\)$/\1[\2]/p' | tr '\n' ' ' || true)"
  if [ "$status" -ne 0 ] && [ -z "$failed" ]; then failed="ctest-exited-$status "; fi
  echo "$ran|$failed"
}

for ((round = 1; round <= rounds; round++)); do
  began=$SECONDS
  run_preset default "$out/round$round-default.log" >"$out/.default" &
  plain=$!
  run_preset sanitize "$out/round$round-sanitize.log" >"$out/.sanitize" &
  sanitized=$!
  wait "$plain" "$sanitized" || true
  line="round $round/$rounds ($((SECONDS - began)) s, load $(cut -d' ' -f1 /proc/loadavg)):"
  for preset in default sanitize; do
    IFS='|' read -r ran failed <"$out/.$preset"
    ran_total=$((ran_total + ran))
    if [ -n "$failed" ]; then
      failed_total=$((failed_total + $(wc -w <<<"$failed")))
      line+=" $preset FAILED: $failed(log $out/round$round-$preset.log);"
    else
      line+=" $preset $ran passed;"
      rm -f "$out/round$round-$preset.log"
    fi
  done
  echo "$line"
  sweep || true
done

hangs=0
if [ "$starts" -gt 0 ]; then
  echo "starting the sanitizer program $starts times in one session"
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  work="$out/starts"
  mkdir -p "$work/prog"
  cp build-sanitize/app/vadodozav "$work/prog/vadodozav"
  x_start 1280x1024 "" "$work/x.log"
  for ((i = 1; i <= starts; i++)); do
    rm -f "$work/prog/options.arv"
    "$work/prog/vadodozav" >"$work/program.log" 2>&1 &
    app=$!
    deadline=$((SECONDS + 60))
    until has_window "Arvoline Catalog" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.05; done
    if ! has_window "Arvoline Catalog"; then
      hangs=$((hangs + 1))
      echo "  start $i: no window in 60 s; windows: $(x_windows); threads: $(ls "/proc/$app/task" 2>/dev/null | wc -l)"
      cp "$work/program.log" "$out/hang$i.log"
    fi
    x_end "$app"
  done
  x_stop || left_total=$((left_total + 1))
  echo "starts: $starts, hangs: $hangs"
fi
sweep || true

echo "soak: $rounds rounds, $ran_total test runs, $failed_total failed, $left_total left running; logs in $out"
[ "$failed_total" -eq 0 ] && [ "$left_total" -eq 0 ] && [ "$hangs" -eq 0 ]
