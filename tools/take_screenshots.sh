#!/usr/bin/env bash
# Takes the README's screenshots in a private X server with a window manager:
# the catalog window with and without a preview, the About box, and the Options
# dialog with the defaults and with a loaded greyed file.
#   tools/take_screenshots.sh [build-dir] [output-dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$root/docs}"
mkdir -p "$out"
cmake --build "$build" --target screenshot_catalog screenshot_options demo >/dev/null

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
read -r -t 20 display <&3
pids+=($!)
export DISPLAY=":$display"
unset QT_QPA_PLATFORM
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done

cp -r "$build/demo/Arvoline" "$work/Arvoline"
"$build/tools/screenshot_catalog/screenshot_catalog" "$work/Arvoline" "$out" ROCKET01.GCS Orbiter.Gcs
mkdir -p "$work/defaults" "$work/greyed"
"$build/tools/screenshot_options/screenshot_options" "$work/defaults" "$out/options_defaults.png" defaults
"$build/tools/screenshot_options/screenshot_options" "$work/greyed" "$out/options_greyed.png" greyed
ls "$out"
