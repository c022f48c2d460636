#!/usr/bin/env bash
# Takes Big Screen's screenshots in a private desktop session (tools/x_session.sh)
# on a 1920 x 1080 TV and a 1280 x 800 handheld: the keyboard's hints and a pad
# of each family, the German texts, a game shown running.
#   tools/take_big_screen_screenshots.sh [build-dir] [output-dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${1:-}" = --shoot ]; then
  build="$2" out="$3"
else
  build="${1:-$root/build}" out="${2:-$root/docs/screens}"
fi
mkdir -p "$out"
[ "${1:-}" = --shoot ] || cmake --build "$build" --target screenshot_big_screen demo >/dev/null

# One screen size a session, each in a shell of its own: the session's end
# (x_stop) stops only what the shell that sourced it started.
if [ "${1:-}" = --shoot ]; then
  shift 3
  # shellcheck source=x_session.sh
  . "$root/tools/x_session.sh"
  size="$1"
  shift
  x_begin "$size"
  cp -r "$build/demo/Arvoline" "$work/Arvoline"
  while [ $# -gt 0 ]; do
    name="$1" family="$2" language="$3" running="$4"
    shift 4
    LANGUAGE="$language" LANG=C.UTF-8 "$build/tools/screenshot_big_screen/screenshot_big_screen" \
      "$work/Arvoline" "$out/$name.png" ROCKET01.GCS "$family" $running
  done
  exit 0
fi
shoot() { bash "${BASH_SOURCE[0]}" --shoot "$build" "$out" "$@"; }
shoot 1920x1080 \
  big_screen_1080_keyboard none en "" \
  big_screen_1080_xbox xbox en "" \
  big_screen_1080_playstation playstation en "" \
  big_screen_1080_nintendo nintendo en "" \
  big_screen_1080_other other en "" \
  big_screen_1080_german xbox de "" \
  big_screen_1080_running xbox en running
shoot 1280x800 \
  big_screen_800_keyboard none en "" \
  big_screen_800_playstation playstation en ""
