#!/usr/bin/env bash
# The catalog as a desktop program in a real X server with a window manager:
# a game named on the command line plays; a second start hands its game to the
# catalog already open and ends; a killed catalog's socket is taken over;
# another user's catalog is never reached; --new-instance opens another; a
# dropped game file is selected (a real XDND drag); Ctrl+Q ends the program;
# under LANGUAGE=de the window is German.
#   desktop_citizen_e2e_test.sh <vadodozav> <stand-in-emulator> <drag_source> [screenshot-folder]
set -euo pipefail
program="$1"
stand_in="$2"
drag_source="$3"
shots="${4:-}"

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../../tools/x_session.sh
. "$root/tools/x_session.sh"

export LANG=C.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES XDG_CONFIG_HOME

x_begin
chmod 755 "$work"
x_log "$work/program.log"
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"

x_program "$program" "$work/Emu Games" "$work/elsewhere" "$work/later/sub" "$work/other"
cp "$stand_in" "$work/Emu Games/ArvoLine.Exe"
for game in Alpha.gcs "Sea Wolf.gcs" Beta.GCS; do printf 'game' >"$work/Emu Games/$game"; done
printf 'game' >"$work/other/Stray.gcs"
games="$work/Emu Games"
record="$games/arvoline.args"
catalog="Arvoline. The ultimate game collection"

start() { (cd "$work/elsewhere" && exec "$work/prog/vadodozav" "$@") >>"$work/program.log" 2>&1 & }
catalogs() { xdotool search --onlyvisible --name "^$catalog\$" 2>/dev/null | wc -l; }
catalogs_are() { [ "$(catalogs)" -eq "$1" ]; }
played() { [ -e "$record" ] && [ "$(tr '\0' '\n' <"$record" | head -n1)" = "$1" ]; }
# A later start, run to its end: it must end at once with status 0. It runs in
# a folder of its own, where a relative game path means another file than in
# the first start's folder.
later_start() {
  local status=0
  (cd "$work/later/sub" && timeout 20 "$work/prog/vadodozav" "$@") >>"$work/later.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "a later start ended with status $status: $(cat "$work/later.log")"
}
socket="$(echo "$XDG_RUNTIME_DIR"/vadodozav-*.socket)"

step "first start: choose the emulator"
start
app=$!
x_track "$app"
x_choose_emulator "$games/arvoline.exe" "$catalog"
socket="$(echo "$XDG_RUNTIME_DIR"/vadodozav-*.socket)"
[ -S "$socket" ] || fail "the catalog does not listen in XDG_RUNTIME_DIR: $(ls -la "$XDG_RUNTIME_DIR")"
[ "$(stat -c %a "$socket")" = 700 ] || [ "$(stat -c %a "$socket")" = 600 ] || fail "the socket is open to others: $(stat -c %a "$socket")"

step "Ctrl+Q ends the program"
focus "$catalog"
xdotool key ctrl+q
wait_ended "$app" "$work/program.log"
[ ! -e "$socket" ] || fail "the socket was left behind"

step "vadodozav GAME plays that game"
start "$games/Sea Wolf.gcs"
app=$!
x_track "$app"
wait_until "Sea Wolf to be played" played "Sea Wolf.gcs"
[ "$(cat "$games/arvoline.cwd")" = "$games" ] || fail "the emulator did not start in the game folder"
rm -f "$record"

step "a second start hands its game over: the first plays it, the second ends"
later_start "../../Emu Games/Beta.GCS"   # relative to the later start's working folder
wait_until "Beta to be played" played "Beta.GCS"
catalogs_are 1 || fail "$(catalogs) catalogs are open"
rm -f "$record"

step "--select in a second start only selects; Enter then plays it"
later_start --select "$games/Alpha.gcs"
focus "$catalog"
xdotool key Return
wait_until "Alpha to be played" played "Alpha.gcs"
rm -f "$record"

step "a game outside the catalog's folder is told, with the folder it lists"
later_start "$work/other/Stray.gcs"
wait_until "the message" has_window "Arvoline Catalog"
focus "Arvoline Catalog"
xdotool key Return
wait_until "the message to close" no_window "Arvoline Catalog"
[ ! -e "$record" ] || fail "a game outside the folder was played"

x_on_timeout() { ps -eo pid,user,args | grep "[p]rog/vadodozav"; echo "record: $(tr "\0" " " <"$record" 2>/dev/null)"; echo "log: $(cat "$work/program.log")"; xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null; }
step "a dropped game file is selected"
"$drag_source" "$games/Sea Wolf.gcs" >"$work/drag.log" 2>&1 &
drag=$!
x_track "$drag"
wait_until "the drag source" has_window "drag source"
read -r sx sy sw sh < <(frame_of "drag source")
read -r cx cy cw ch < <(frame_of "$catalog")
xdotool mousemove $((sx + sw / 2)) $((sy + sh / 2))
xdotool mousedown 1
for i in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove $((sx + sw / 2 + (cx + 80 - sx - sw / 2) * i / 10)) $((sy + sh / 2 + (cy + ch / 2 - sy - sh / 2) * i / 10))
  sleep 0.05
done
xdotool mouseup 1
drag_ended() { grep -qx 'dropped\|ignored' "$work/drag.log"; }
wait_until "the drag to end" drag_ended
grep -qx dropped "$work/drag.log" || fail "the catalog did not take the drop: $(cat "$work/drag.log")"
focus "$catalog"
xdotool key Return
wait_until "the dropped game to be played" played "Sea Wolf.gcs"
rm -f "$record"
kill "$drag"

step "--new-instance opens another catalog"
start --new-instance
other=$!
x_track "$other"
wait_until "a second catalog" catalogs_are 2
kill "$other"
wait_until "the second catalog to close" catalogs_are 1

step "a killed catalog's socket is taken over"
kill -9 "$app"
wait "$app" 2>/dev/null || true
wait_until "the killed catalog's window to go" catalogs_are 0
[ -S "$socket" ] || fail "the killed catalog left no socket (nothing to take over)"
start "$games/Alpha.gcs"
app=$!
x_track "$app"
wait_until "Alpha to be played by the new catalog" played "Alpha.gcs"
rm -f "$record"
later_start "$games/Beta.GCS"
wait_until "Beta to be played through the taken-over socket" played "Beta.GCS"
catalogs_are 1 || fail "$(catalogs) catalogs are open"
rm -f "$record"

step "another user's start never reaches this user's catalog"
home="$work/home"
mkdir -p "$home"
chown nobody:nogroup "$home"
# Pointed at this user's runtime folder, it is refused there and opens its own catalog.
(cd "$work/elsewhere" && HOME="$home" exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
  "$work/prog/vadodozav" --select "$games/Beta.GCS") >"$work/nobody.log" 2>&1 &
theirs=$!
x_track "$theirs"
wait_until "their own catalog" catalogs_are 2
kill "$theirs"
wait_until "their catalog to close" catalogs_are 1
[ ! -e "$record" ] || fail "another user's start played a game here"

step "Ctrl+Q again; under LANGUAGE=de the window is German"
focus "$catalog"
xdotool key ctrl+q
wait_ended "$app" "$work/program.log"
(cd "$work/elsewhere" && LANGUAGE=de exec "$work/prog/vadodozav") >>"$work/program.log" 2>&1 &
app=$!
x_track "$app"
wait_until "the German catalog" has_window "Arvoline. Die ultimative Spielesammlung"
focus "Arvoline. Die ultimative Spielesammlung"
xdotool key alt+d   # the File menu is "Datei"
sleep 0.3           # the menu's first paint, for the picture only
if [ -n "$shots" ]; then import -window root "$shots/catalog_de.png"; fi
xdotool key Escape
xdotool key ctrl+q
wait_ended "$app" "$work/program.log"
echo "desktop citizen end-to-end ok"
