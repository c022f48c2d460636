#!/usr/bin/env bash
# What the catalog remembers, in the real program in a real X server with real
# key presses: Ctrl+D marks the selected game a favourite, Play starts it and
# the emulator runs some seconds, the program ends; at the next start that
# game is selected (Enter plays it at once), marked and played once, as the
# library file on disk says too. Then another program holds the file's write
# lock: Ctrl+Q still ends the program within its bound, and the changes it
# could not save are told on standard error and in the catalog's log.
#   library_e2e_test.sh <vadodozav-binary>
set -euo pipefail
program="$1"

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../../tools/x_session.sh
. "$root/tools/x_session.sh"

holder=""
x_before_stop() { [ -z "$holder" ] || kill "$holder" 2>/dev/null || true; }
x_begin
x_program "$program" "$work/Emu Games" "$work/elsewhere"
# The emulator records how it was started, then plays for six seconds: long
# enough to count as a play.
cat > "$work/Emu Games/arvoline.exe" <<'EMULATOR'
#!/bin/sh
for argument in "$@"; do printf '%s\0' "$argument"; done > arvoline.args
sleep "$(cat run.seconds 2>/dev/null || echo 0)"
EMULATOR
chmod +x "$work/Emu Games/arvoline.exe"
echo 6 > "$work/Emu Games/run.seconds"
for game in "Alpha.gcs" "Bravo.gcs" "Charlie.gcs" "Delta.gcs"; do
  printf 'game' > "$work/Emu Games/$game"
done
library="$work/prog/library.sqlite"
record="$work/Emu Games/arvoline.args"
main="Arvoline. The ultimate game collection"

step "first start: the emulator's path through the Options dialog"
(cd "$work/elsewhere" && exec "$work/prog/vadodozav") >"$work/program.log" 2>&1 &
app=$!
x_track "$app"
x_choose_emulator "$(printf '%s' "$work/Emu Games/arvoline.exe" | tr 'a-z' 'A-Z')" "$main"

step "Down three times, Ctrl+D, Enter: Charlie is a favourite and played"
focus "$main"
xdotool key Down Down Down ctrl+d Return
wait_until "the emulator to start" test -e "$record"
[ "$(tr '\0' '\n' < "$record" | head -n 1)" = "Charlie.gcs" ] || fail "the emulator got $(tr '\0' ' ' < "$record")"
rm -f "$record"
played() { [ "$(sqlite3 "$library" "SELECT times_played FROM games WHERE name = 'CHARLIE.GCS'" 2>/dev/null)" = 1 ]; }
wait_limit=30 wait_until "the play to be counted when the emulator ends" played
echo 0 > "$work/Emu Games/run.seconds"
focus "$main"
xdotool key Escape
wait_ended "$app" "$work/program.log"

step "the library on disk"
[ -f "$library" ] || fail "no library file beside the options file"
[ "$(sqlite3 "$library" "SELECT name, favourite, times_played, seconds_played >= 6 FROM games")" = "CHARLIE.GCS|1|1|1" ] \
  || fail "games on disk: $(sqlite3 "$library" "SELECT * FROM games")"
[ "$(sqlite3 "$library" "SELECT value FROM settings WHERE name = 'last-game'")" = "Charlie.gcs" ] \
  || fail "last game on disk: $(sqlite3 "$library" "SELECT * FROM settings")"
[ "$(sqlite3 "$library" "PRAGMA journal_mode")" = "wal" ] || fail "the library is not in write-ahead-log mode"

step "the next start: Charlie selected and shown; Enter plays it, Ctrl+D unmarks it"
(cd "$work/elsewhere" && exec "$work/prog/vadodozav") >"$work/program2.log" 2>&1 &
app=$!
x_track "$app"
wait_until "the catalog window again" has_window "$main"
focus "$main"
if [ -n "${VDZ_E2E_SCREENSHOT:-}" ]; then
  # The tooltip of the selected row, for a look.
  eval "$(xdotool search --name "^$main\$" getwindowgeometry --shell)"
  xdotool mousemove $((X + 40)) $((Y + 160)) sleep 0.2 mousemove $((X + 42)) $((Y + 162))
  sleep 1.5
  import -window root "$VDZ_E2E_SCREENSHOT"
fi
xdotool key Return
wait_until "the emulator to start again" test -e "$record"
[ "$(tr '\0' '\n' < "$record" | head -n 1)" = "Charlie.gcs" ] || fail "at the next start Enter played $(tr '\0' ' ' < "$record")"
xdotool key ctrl+d Escape
wait_ended "$app" "$work/program2.log"
[ -z "$(sqlite3 "$library" "SELECT name FROM games WHERE favourite = 1")" ] || fail "Ctrl+D did not unmark Charlie"

step "another program holds the write lock: three marks, Ctrl+Q, the end within its bound, what is lost told"
(cd "$work/elsewhere" && XDG_STATE_HOME="$work/state" exec "$work/prog/vadodozav") >"$work/program3.log" 2>&1 &
app=$!
x_track "$app"
wait_until "the catalog window a third time" has_window "$main"
mkfifo "$work/hold"
sqlite3 "$library" <"$work/hold" >/dev/null 2>&1 &
holder=$!
exec 9>"$work/hold"
# The catalog may be writing just then: the holder waits its turn.
echo ".timeout 10000" >&9
echo "BEGIN IMMEDIATE; INSERT INTO settings VALUES ('held', '1');" >&9
held() { ! sqlite3 "$library" "BEGIN IMMEDIATE; ROLLBACK;" >/dev/null 2>&1; }
wait_until "the other program's lock" held
focus "$main"
xdotool key Home ctrl+d Down ctrl+d Down ctrl+d
sleep 0.5
started=$(date +%s%N)
xdotool key ctrl+q
wait_ended "$app" "$work/program3.log"
took=$((($(date +%s%N) - started) / 1000000))
echo "the end took $took ms with the file held"
[ "$took" -lt 4500 ] || fail "the end took $took ms with the file held"
grep -q "3 changes to the catalog's records could not be saved in $library and are lost: another program is using it." \
  "$work/program3.log" || fail "what was lost was not told: $(cat "$work/program3.log")"
grep -q "3 changes to the catalog's records could not be saved in $library and are lost" "$work/state/vadodozav/catalog.log" \
  || fail "what was lost is not in the catalog's log"
[ "$(stat -c %a "$work/state/vadodozav/catalog.log")" = 600 ] || fail "the catalog's log is not private"
echo "ROLLBACK;" >&9
exec 9>&-
wait "$holder" || true
holder=""
[ -z "$(sqlite3 "$library" "SELECT name FROM games WHERE favourite = 1")" ] || fail "a mark reached the held file"
[ "$(find "$work/prog" -name '*.bad' | wc -l)" = 0 ] || fail "the held file was set aside"
echo "library end-to-end ok"
