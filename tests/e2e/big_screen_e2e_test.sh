#!/usr/bin/env bash
# Big Screen in the real program, in a real X server with a window manager and
# real key presses: --big-screen opens a fullscreen window covering the
# screen; Down and Return play the second game; a second start with
# --big-screen hands over to the one open (one process); F11 shows the
# catalog window again with the selection kept.
#   big_screen_e2e_test.sh <vadodozav-binary> <stand-in-emulator-binary>
set -euo pipefail
program="$1"
stand_in="$2"

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../../tools/x_session.sh
. "$root/tools/x_session.sh"

export LANG=C.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES XDG_CONFIG_HOME

x_begin
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"

x_program "$program" "$work/Emu Games" "$work/elsewhere"
cp "$stand_in" "$work/Emu Games/arvoline.exe"
chmod +x "$work/Emu Games/arvoline.exe"
for game in "Castle 12.gcs" "Castle 589.gcs" "Dungeon 7.gcs" "Space Race.GCS"; do
  printf 'game' >"$work/Emu Games/$game"
done
record="$work/Emu Games/arvoline.args"
catalog="Arvoline. The ultimate game collection"
big="Big Screen"
played() { [ -e "$record" ] && [ "$(tr '\0' '\n' <"$record" | head -n1)" = "$1" ]; }
start() { (cd "$work/elsewhere" && exec "$work/prog/vadodozav" "$@") >>"$work/program.log" 2>&1 & }
x_log "$work/program.log"

step "first start: the emulator's path through the Options dialog"
start
app=$!
x_track "$app"
x_choose_emulator "$work/Emu Games/arvoline.exe" "$catalog"
focus "$catalog"
xdotool key ctrl+q
wait_ended "$app" "$work/program.log"

step "--big-screen: one fullscreen window covering the screen"
start --big-screen
app=$!
x_track "$app"
wait_until "Big Screen" has_window "$big"
fullscreen() { xprop -id "$(window_named "$big")" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; }
wait_until "the fullscreen state" fullscreen
covers() {
  local geometry
  geometry="$(xwininfo -id "$(window_named "$big")" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x "," y "," w "x" h}')"
  [ "$geometry" = "0,0,1280x1024" ]
}
wait_until "Big Screen to cover the screen" covers
no_window "$catalog" || fail "the catalog window shows beside Big Screen"

step "Down and Return play the second game"
focus "$big"
xdotool key Down Return
wait_until "Castle 589 to be played" played "Castle 589.gcs"
rm -f "$record"
has_window "$big" || fail "Big Screen went away during the run"

step "a second start with --big-screen hands over and ends"
focus "$big"
xdotool key F11
wait_until "the catalog window" has_window "$catalog"
status=0
(cd "$work/elsewhere" && timeout 20 "$work/prog/vadodozav" --big-screen) >>"$work/later.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status: $(cat "$work/later.log")"
wait_until "Big Screen again" has_window "$big"
[ "$(pgrep -c -f "$work/prog/vadodozav")" -eq 1 ] || fail "more than one catalog process: $(pgrep -a -f "$work/prog/vadodozav")"

step "F11 back to the catalog window, the game still selected"
focus "$big"
xdotool key F11
wait_until "the catalog window" has_window "$catalog"
wait_until "Big Screen to close" no_window "$big"
focus "$catalog"
xdotool key Return
wait_until "Castle 589 to be played from the catalog" played "Castle 589.gcs"
focus "$catalog"
xdotool key ctrl+q
wait_ended "$app" "$work/program.log"
echo "PASS"
