#!/usr/bin/env bash
# Drives the real program in a real X server with a window manager and real
# input events: first start, Options, the list, Play, Options again with Escape,
# the About box, and Escape to leave.
#   e2e_test.sh <vadodozav-binary> <stand-in-emulator-binary>
set -euo pipefail
program="$1"
stand_in="$2"

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../../tools/x_session.sh
. "$root/tools/x_session.sh"

# --- the X server and a window manager
x_begin

# --- a fresh program folder (no options file) and a game folder in mixed case
x_program "$program" "$work/Emu Games" "$work/elsewhere"
cp "$stand_in" "$work/Emu Games/ArvoLine.Exe"
chmod +x "$work/Emu Games/ArvoLine.Exe"
printf 'game' > "$work/Emu Games/Alpha.gcs"
printf 'game' > "$work/Emu Games/beta game.GCS"
printf 'game' > "$work/Emu Games/Game10.gcs"
printf 'game' > "$work/Emu Games/game2.Gcs"
printf 'not a game' > "$work/Emu Games/notes.txt"

step "first start: the hint, then the Options dialog"
(cd "$work/elsewhere" && exec "$work/prog/vadodozav") >"$work/program.log" 2>&1 &
app=$!
x_track "$app"
x_log "$work/program.log"
wait_until "the first-start message" has_window "Arvoline Catalog"
[ -e "$work/prog/options.arv" ] || fail "the options file was not created at start"
[ ! -s "$work/prog/options.arv" ] || fail "the new options file is not empty"
focus "Arvoline Catalog"
xdotool key Return
wait_until "the Options dialog" has_window "Options"
no_window "Arvoline Catalog" || fail "the message box is still up"
no_window "Arvoline. The ultimate game collection" || fail "the catalog showed before its start-up finished"
size="$(client_size "Options")"
[ "$size" = "268x364" ] || fail "Options client area is $size, not 268x364"

step "type the emulator's path in upper case and press OK"
focus "Options"
xdotool key Tab Tab Tab   # chkNordtsc -> chkVsync -> chkJoy -> txtPath
upper_path="$(printf '%s' "$work/Emu Games/arvoline.exe" | tr 'a-z' 'A-Z')"
xdotool type --delay 2 "$upper_path"
xdotool key Return
wait_until "the Options dialog to close" no_window "Options"
wait_until "the catalog window" has_window "Arvoline. The ultimate game collection"
size="$(client_size "Arvoline. The ultimate game collection")"
case "$size" in 447x*) ;; *) fail "catalog window is $size, not 447 wide";; esac
[ -s "$work/prog/options.arv" ] || fail "OK did not save the options"

step "select the first game with Down and play it with Enter"
focus "Arvoline. The ultimate game collection"
xdotool key Down Return
record="$work/Emu Games/arvoline.args"
wait_until "the emulator to start" test -e "$record"
expected="Alpha.gcs|-NOJOY|-RX|320|-RY|240|-REGSPEED|15000|-r|22050|-soundcard|2|-frame|1|-int|60|"
actual="$(tr '\0' '|' < "$record")"
[ "$actual" = "$expected" ] || fail "the emulator got '$actual', expected '$expected'"
[ "$(cat "$work/Emu Games/arvoline.cwd")" = "$work/Emu Games" ] || fail "the emulator did not start in the game folder as spelt on disk"
rm -f "$record"

step "Ctrl+O, a change, Escape: the file is unchanged"
cp "$work/prog/options.arv" "$work/options.before"
xdotool key ctrl+o
wait_until "the Options dialog" has_window "Options"
focus "Options"
xdotool key space   # toggles chkNordtsc, which has the focus
xdotool key Escape
wait_until "the Options dialog to close" no_window "Options"
cmp -s "$work/prog/options.arv" "$work/options.before" || fail "Escape changed the options file"

step "F1 shows the About box, Enter closes it"
focus "Arvoline. The ultimate game collection"
xdotool key F1
wait_until "the About box" has_window "About Vadodozav Games ..."
size="$(client_size "About Vadodozav Games ...")"
[ "$size" = "223x88" ] || fail "About client area is $size, not 223x88"
focus "About Vadodozav Games ..."
xdotool key Return
wait_until "the About box to close" no_window "About Vadodozav Games ..."

step "Escape ends the program"
focus "Arvoline. The ultimate game collection"
xdotool key Escape
wait_ended "$app" "$work/program.log"
[ ! -e "$record" ] || fail "the emulator was started again"
echo "end-to-end ok"
