#!/usr/bin/env bash
# Takes the README's screenshots of every window on the screens people have:
# 1366 x 768 at 100 % and 150 % and 1920 x 1080 at 200 % (Xft.dpi 96, 144,
# 192), each a picture of the whole screen in a private desktop session
# (tools/x_session.sh): the catalog with a preview, the focus on Play and the
# tooltip of a long name, the Options dialog and the About box with the focus
# shown.
# The empty list's hint after the first-start Options was cancelled comes first.
#   tools/take_hidpi_screenshots.sh [build-dir] [output-dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$root/docs/screens}"
mkdir -p "$out"
cmake --build "$build" --target vadodozav demo >/dev/null
# shellcheck source=x_session.sh
. "$root/tools/x_session.sh"

x_work

catalog="Arvoline. The ultimate game collection"
# Something new on the screen: a tooltip is a window of its own.
windows_now() { xwininfo -root -children | grep -c '^ *0x'; }
more_windows() { [ "$(windows_now)" -gt "$1" ]; }
shot() { import -window root "$out/$1"; echo "$out/$1"; }
# Waits for a window to be framed and settled on the screen.
settled() {
  wait_until "$1" has_window "$1"
  wait_until "the frame on $1" framed "$1"
}

for screen in 1366x768:96:100 1366x768:144:150 1920x1080:192:200; do
  IFS=: read -r size dpi percent <<<"$screen"
  x_start "$size" "$dpi" "$work/x.log"
  rm -rf "$work/prog" "$work/Arvoline"
  x_program "$build/app/vadodozav"
  cp -r "$build/demo/Arvoline" "$work/Arvoline"
  printf 'game' > "$work/Arvoline/Knight Zombie Tangerine Fortress Classic.gcs"
  printf 'game' > "$work/Arvoline/Knight Zombie Tangerine Fortress Deluxe Edition.gcs"

  "$work/prog/vadodozav" >"$work/program.log" 2>&1 &
  app=$!
  x_track "$app"
  x_log "$work/program.log"
  settled "Arvoline Catalog"
  focus "Arvoline Catalog"
  xdotool key Return
  # The first-start Options cancelled: the empty list says what to do.
  settled "Options"
  focus "Options"
  xdotool key Escape
  wait_until "the Options dialog to close" no_window "Options"
  settled "$catalog"
  focus "$catalog"
  sleep 0.2
  shot "hint_${percent}.png"
  xdotool key ctrl+o
  settled "Options"
  focus "Options"
  xdotool key Tab Tab Tab
  xdotool type --delay 2 "$work/Arvoline/arvoline.exe"
  xdotool key Return
  wait_until "the Options dialog to close" no_window "Options"
  settled "$catalog"
  focus "$catalog"

  # The first game (with a preview), the focus on Play, the pointer on a long name.
  xdotool key Down Tab
  scale=$((dpi * 100 / 96))
  read -r cx cy < <(xwininfo -id "$(window_named "$catalog")" | awk '/Absolute upper-left X:/ {x=$4}
                                                                     /Absolute upper-left Y:/ {y=$4} END {print x, y}')
  # The list's second row, from the list's top-left in the window's layout.
  list_x=$((cx + (8 + 40) * scale / 100))
  list_y=$((cy + (19 + 128 + 28) * scale / 100))
  before="$(windows_now)"
  xdotool mousemove "$list_x" "$list_y"
  sleep 0.1
  xdotool mousemove $((list_x + 2)) "$list_y"
  wait_until "the tooltip" more_windows "$before"
  sleep 0.3  # the tooltip fades in
  shot "catalog_${percent}.png"

  xdotool mousemove 0 0
  xdotool key ctrl+o
  settled "Options"
  focus "Options"
  xdotool key Tab   # from Nordtsc to VSync, shown as keyboard focus
  sleep 0.2
  shot "options_${percent}.png"
  xdotool key Escape
  wait_until "the Options dialog to close" no_window "Options"

  focus "$catalog"
  xdotool key F1
  settled "About Vadodozav Games ..."
  focus "About Vadodozav Games ..."
  xdotool key Tab
  sleep 0.2
  shot "about_${percent}.png"
  xdotool key Return
  wait_until "the About box to close" no_window "About Vadodozav Games ..."

  focus "$catalog"
  xdotool key Escape
  wait_ended "$app" "$work/program.log"
  x_stop
done
