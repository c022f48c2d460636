#!/usr/bin/env bash
# Options for one game in the real program in a real X server with real key
# presses: Ctrl+Shift+O opens Game Options for the selected game, its
# horizontal resolution is typed over and OK keeps it; Play of that game gets
# it, Play of another the global switches; options.arv keeps its bytes; after
# a restart the game still has its value.
#   game_options_e2e_test.sh <vadodozav-binary>
# With VDZ_E2E_NOTES set to a folder, the dialog's screenshot and the two
# argument vectors are left there.
set -euo pipefail
program="$1"

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../../tools/x_session.sh
. "$root/tools/x_session.sh"

x_begin
x_program "$program" "$work/Emu Games" "$work/elsewhere" "$work/home"
export HOME="$work/home"
cat > "$work/Emu Games/arvoline.exe" <<'EMULATOR'
#!/bin/sh
for argument in "$@"; do printf '%s\0' "$argument"; done > arvoline.args
EMULATOR
chmod +x "$work/Emu Games/arvoline.exe"
for game in "Alpha.gcs" "Bravo.gcs"; do
  printf 'game' > "$work/Emu Games/$game"
done
library="$work/prog/library.sqlite"
options="$work/prog/options.arv"
record="$work/Emu Games/arvoline.args"
main="Arvoline. The ultimate game collection"
args() { tr '\0' ' ' < "$record" | sed 's/ $//'; }
global=" -NOJOY -RX 320 -RY 240 -REGSPEED 15000 -r 22050 -soundcard 2 -frame 1 -int 60"
own=" -NOJOY -RX 800 -RY 240 -REGSPEED 15000 -r 22050 -soundcard 2 -frame 1 -int 60"

step "first start: the emulator's path through the Options dialog"
(cd "$work/elsewhere" && exec "$work/prog/vadodozav") >"$work/program.log" 2>&1 &
app=$!
x_track "$app"
x_log "$work/program.log"
x_choose_emulator "$(printf '%s' "$work/Emu Games/arvoline.exe" | tr 'a-z' 'A-Z')" "$main"
wait_until "the options file" test -s "$options"
before="$(sha256sum < "$options")"

step "Down, Ctrl+Shift+O: Game Options for Alpha; the horizontal resolution typed over, OK"
focus "$main"
xdotool key Down ctrl+shift+o
wait_until "the Game Options dialog" has_window "Game Options - Alpha.gcs"
focus "Game Options - Alpha.gcs"
# Nordtsc has the focus; the Use Global buttons of values not the game's own are out of the way.
xdotool key Tab Tab Tab
xdotool type --delay 2 "800"
if [ -n "${VDZ_E2E_NOTES:-}" ]; then
  sleep 0.5
  import -window root "$work/screen.png"
  eval "$(xdotool search --name "^Game Options - Alpha.gcs\$" getwindowgeometry --shell)"
  convert "$work/screen.png" -crop "$((WIDTH + 16))x$((HEIGHT + 40))+$((X - 8))+$((Y - 32))" "$VDZ_E2E_NOTES/game_options_x.png" || true
fi
xdotool key Return
wait_until "the dialog to close" no_window "Game Options - Alpha.gcs"
stored() { [ "$(sqlite3 "$library" "SELECT name, field, value FROM game_options" 2>/dev/null)" = "ALPHA.GCS|rx|800" ]; }
wait_until "the game's value in the library" stored

step "Play of Alpha gets its own value, Play of Bravo the global switches"
focus "$main"
xdotool key Return
wait_until "the emulator to start" test -e "$record"
[ "$(args)" = "Alpha.gcs$own" ] || fail "Alpha was started with $(args)"
[ -z "${VDZ_E2E_NOTES:-}" ] || args > "$VDZ_E2E_NOTES/alpha.args"
rm -f "$record"
focus "$main"
xdotool key Down Return
wait_until "the emulator to start again" test -e "$record"
[ "$(args)" = "Bravo.gcs$global" ] || fail "Bravo was started with $(args)"
[ -z "${VDZ_E2E_NOTES:-}" ] || args > "$VDZ_E2E_NOTES/bravo.args"
rm -f "$record"
[ "$(sha256sum < "$options")" = "$before" ] || fail "options.arv changed"
[ -z "${VDZ_E2E_NOTES:-}" ] || printf 'before %safter  %s\n' "$before
" "$(sha256sum < "$options")" > "$VDZ_E2E_NOTES/options.sha256"
focus "$main"
xdotool key Escape
wait_ended "$app" "$work/program.log"

step "the next start: Alpha keeps its value"
(cd "$work/elsewhere" && exec "$work/prog/vadodozav") >"$work/program2.log" 2>&1 &
app=$!
x_track "$app"
x_log "$work/program2.log"
wait_until "the catalog window again" has_window "$main"
focus "$main"
# Bravo, played last, is selected: Up goes to Alpha.
xdotool key Up Return
wait_until "the emulator to start after the restart" test -e "$record"
[ "$(args)" = "Alpha.gcs$own" ] || fail "after the restart Alpha was started with $(args)"
focus "$main"
xdotool key Escape
wait_ended "$app" "$work/program2.log"
[ "$(sha256sum < "$options")" = "$before" ] || fail "options.arv changed"
echo "game options end-to-end ok"
