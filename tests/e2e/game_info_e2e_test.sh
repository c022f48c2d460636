#!/usr/bin/env bash
# The game information file in the real program, in a real X server with real
# key presses: Ctrl+T shows the titles in natural order (a game without one by
# its file name) and Enter plays the game's file; Ctrl+I edits a title and
# saves it with the file's other lines unchanged; the file rewritten by another
# program shows within 2 s; the choice is kept for the next start.
#   game_info_e2e_test.sh <vadodozav-binary>
set -euo pipefail
program="$1"

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../../tools/x_session.sh
. "$root/tools/x_session.sh"

x_begin
x_program "$program" "$work/Emu Games" "$work/elsewhere"
cat > "$work/Emu Games/arvoline.exe" <<'EMULATOR'
#!/bin/sh
for argument in "$@"; do printf '%s\0' "$argument"; done > arvoline.args
EMULATOR
chmod +x "$work/Emu Games/arvoline.exe"
for game in "Alpha.gcs" "BRAVO.GCS" "charlie.gcs" "ZULU.GCS"; do
  printf 'game' > "$work/Emu Games/$game"
done
info="$work/Emu Games/vadodozav-games.txt"
cat > "$info" <<'INFO'
# e2e games
file: ZULU.GCS
title: Game 2
x-own: kept

file: bravo.gcs
title:   Game 10
genre: Puzzle

file: CHARLIE.GCS
title: Zebra
sort-title: Apple
INFO
cp "$info" "$work/info.before"
record="$work/Emu Games/arvoline.args"
main="Arvoline. The ultimate game collection"
played() { tr '\0' '\n' < "$record" | head -n 1; }

step "first start: the emulator's path through the Options dialog"
(cd "$work/elsewhere" && exec "$work/prog/vadodozav") >"$work/program.log" 2>&1 &
app=$!
x_track "$app"
x_log "$work/program.log"
x_choose_emulator "$(printf '%s' "$work/Emu Games/arvoline.exe" | tr 'a-z' 'A-Z')" "$main"

step "Ctrl+T: Alpha.gcs, Zebra (sorted as Apple), Game 2, Game 10; the fourth row plays BRAVO.GCS"
focus "$main"
xdotool key ctrl+t
xdotool key Down Down Down Down Return
wait_until "the emulator to start" test -e "$record"
[ "$(played)" = "BRAVO.GCS" ] || fail "the fourth row with titles played $(played)"
rm -f "$record"

step "Ctrl+I: the title edited and saved, the file's other lines unchanged"
focus "$main"
xdotool key ctrl+i
wait_until "the game information dialog" has_window "Game Information: BRAVO.GCS"
focus "Game Information: BRAVO.GCS"
xdotool key ctrl+a
xdotool type --delay 20 "Game 1"
xdotool key Return
wait_until "the dialog to close once saved" no_window "Game Information: BRAVO.GCS"
sed 's/^title:   Game 10$/title: Game 1/' "$work/info.before" > "$work/info.expected"
cmp "$info" "$work/info.expected" || fail "the saved file: $(cat -A "$info")"

step "the file rewritten in place by another program shows within 2 s"
printf 'file: ZULU.GCS\ntitle: Aardvark\n' > "$info"
sleep 2
focus "$main"
xdotool key Home Return
wait_until "the emulator to start again" test -e "$record"
[ "$(played)" = "ZULU.GCS" ] || fail "2 s after the rewrite the first row played $(played)"
rm -f "$record"
focus "$main"
xdotool key Escape
wait_ended "$app" "$work/program.log"

step "the next start shows the titles still"
(cd "$work/elsewhere" && exec "$work/prog/vadodozav") >"$work/program2.log" 2>&1 &
app=$!
x_track "$app"
x_log "$work/program2.log"
wait_until "the catalog window again" has_window "$main"
focus "$main"
sleep 1
xdotool key Home Return
wait_until "the emulator to start at the next start" test -e "$record"
[ "$(played)" = "ZULU.GCS" ] || fail "at the next start the first row played $(played)"
focus "$main"
xdotool key Escape
wait_ended "$app" "$work/program2.log"
echo "game information end-to-end ok"
