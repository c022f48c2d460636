#!/usr/bin/env bash
# Find in the real program, in a real X server with a window manager and real
# input events: Ctrl+F, a few letters, Enter plays the match; Escape closes the
# field and keeps the selection; a second Escape ends the program.
#   find_e2e_test.sh <vadodozav-binary> <stand-in-emulator-binary>
set -euo pipefail
program="$1"
stand_in="$2"

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../../tools/x_session.sh
. "$root/tools/x_session.sh"

# --- the X server and a window manager
x_begin

# --- a fresh program folder and a game folder
x_program "$program" "$work/Emu Games" "$work/elsewhere"
cp "$stand_in" "$work/Emu Games/arvoline.exe"
chmod +x "$work/Emu Games/arvoline.exe"
for game in "Castle 12.gcs" "Castle 589.gcs" "Dungeon 7.gcs" "Space Race.GCS" "Tower 5890.gcs"; do
  printf 'game' > "$work/Emu Games/$game"
done

step "first start: the emulator's path through the Options dialog"
(cd "$work/elsewhere" && exec "$work/prog/vadodozav") >"$work/program.log" 2>&1 &
app=$!
x_track "$app"
x_log "$work/program.log"
x_choose_emulator "$(printf '%s' "$work/Emu Games/arvoline.exe" | tr 'a-z' 'A-Z')" "Arvoline. The ultimate game collection"
size="$(client_size "Arvoline. The ultimate game collection")"

step "Ctrl+F, a few letters, Enter: the match is played"
focus "Arvoline. The ultimate game collection"
xdotool key ctrl+f
xdotool type --delay 20 "589"
xdotool key Return
record="$work/Emu Games/arvoline.args"
wait_until "the emulator to start" test -e "$record"
expected="Castle 589.gcs|-NOJOY|-RX|320|-RY|240|-REGSPEED|15000|-r|22050|-soundcard|2|-frame|1|-int|60|"
actual="$(tr '\0' '|' < "$record")"
[ "$actual" = "$expected" ] || fail "the emulator got '$actual', expected '$expected'"
[ "$(client_size "Arvoline. The ultimate game collection")" = "$size" ] || fail "the window changed its size"
rm -f "$record"

step "Escape closes the field and keeps the selection; Ctrl+P plays it again"
focus "Arvoline. The ultimate game collection"
xdotool key Escape
xdotool key ctrl+p
wait_until "the emulator to start again" test -e "$record"
actual="$(tr '\0' '|' < "$record")"
[ "$actual" = "$expected" ] || fail "after Escape the emulator got '$actual', expected '$expected'"
kill -0 "$app" 2>/dev/null || fail "Escape in the find field ended the program"
rm -f "$record"

step "with the field closed, Escape ends the program"
xdotool key Escape
wait_ended "$app" "$work/program.log"
[ ! -e "$record" ] || fail "the emulator was started again"
echo "find end-to-end ok"
