#!/usr/bin/env bash
# Play through real Wine: a Windows program of ours stands in for the emulator
# in a game folder, the catalog (copied alone into a fresh folder and started
# from another one) makes its own Wine prefix ahead, with its stage shown, then
# plays games with blanks, non-ASCII letters and a leading dash in their names,
# once more with the catalog started under LANG=C and under LC_ALL=C, and then
# a Windows program that imports a library that exists nowhere, whose failure
# is told with that library's name. Stop Game ends a probe that runs on, with
# every Wine process of our prefix, while a server of a prefix of the user's
# own lives on. The probe records what Windows handed it;
# Wine writes no menu entries into the user's folders.
#   wine_e2e_test.sh <vadodozav-binary> <windows-probe.exe> <missing-dll-probe.exe> [screenshot-folder]
set -Eeuo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND exited with $?" >&2' ERR
program="$1"
probe="${2:-}"
broken_probe="${3:-}"
shots="${4:-}"

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../../tools/x_session.sh
. "$root/tools/x_session.sh"
[ -n "$probe" ] && [ -f "$probe" ] ||
  fail "the Windows probe was not built: install gcc-mingw-w64-x86-64-win32 (tools/install_dependencies.sh) and configure again"
[ -n "$broken_probe" ] && [ -f "$broken_probe" ] || fail "the Windows program that misses a library was not built"
wine_program="${WINE:-wine}"
command -v "$wine_program" >/dev/null || fail "no Wine ($wine_program) on PATH: install the wine package"

x_work
[ -n "$shots" ] || shots="$work/shots"
mkdir -p "$shots"
# The catalog's own prefix in a home of the test's.
unset WINEPREFIX XDG_DATA_HOME XDG_STATE_HOME XDG_CONFIG_HOME WINEDLLOVERRIDES
export HOME="$work/home"
prefix="$HOME/.local/share/vadodozav/wine"
logs="$HOME/.local/state/vadodozav"
# CTest gives this test 240 s; a fresh prefix takes its time under load.
x_time_limit=200
x_before_stop() {
  # What the session's end finds is told by x_stop itself; the line-by-line
  # report is for the test's own steps.
  trap - ERR
  # The Wine server of our prefix and every Wine process in it, while their X
  # server is still there to let them close.
  if [ -d "$prefix" ]; then WINEPREFIX="$prefix" timeout 20 wineserver -k 2>/dev/null || true; fi
  if [ -d "$work/own-prefix" ]; then WINEPREFIX="$work/own-prefix" timeout 20 wineserver -k 2>/dev/null || true; fi
}

x_on_timeout() {
  import -window root "$shots/timeout.png" 2>/dev/null || true
  echo "  the newest run log: $(find "$logs" -name 'run-*.log' 2>/dev/null | sort | tail -n1)" >&2
}

x_start 1280x1024 "" "$work/x.log"
x_log "$work/program.log"
catalog="Arvoline. The ultimate game collection"

# The catalog alone in a fresh folder, started elsewhere (as from a desktop entry
# in the home folder); the emulator is a Windows program without an execute bit,
# as a copy from a Windows archive often is.
games="$work/Wine Games"
x_program "$program" "$games" "$work/home"
cp "$probe" "$games/ArvoLine.exe"
chmod 644 "$games/ArvoLine.exe"
names=("-dash first.gcs" "Jüngste Straße.gcs" "name with  blanks.gcs")  # in list order
for name in "${names[@]}"; do printf 'game' > "$games/$name"; done
record="$games/arvoline.args"
switches="|-NOJOY|-RX|320|-RY|240|-REGSPEED|15000|-r|22050|-soundcard|2|-frame|1|-int|60|"
windows_games="Z:${games//\//\\}"

# Debian's Wine has no preloader to keep its fixed Windows addresses free, and
# the kernel may start the heap anywhere in 1 GB above Wine's loader: now and
# then the place of the shared user data (0x7ffe0000) is taken and Wine ends
# with "failed to map the shared user data". Wine's processes run without
# address randomization here, which keeps that place free; the catalog still
# finds `wine` on PATH (its wineserver beside it) and starts the real one.
real_wine="$(command -v "$wine_program")"
mkdir -p "$work/bin"
printf '#!/bin/sh\nexec setarch "$(uname -m)" -R %q "$@"\n' "$real_wine" >"$work/bin/wine"
chmod +x "$work/bin/wine"
ln -s "$(dirname "$real_wine")/wineserver" "$work/bin/wineserver"
catalog_path="$work/bin:$PATH"

# start_catalog LANG [LC_ALL]
start_catalog() {
  if [ -n "${2:-}" ]; then
    (cd "$work/home" && exec env -u LC_CTYPE -u WINE PATH="$catalog_path" LANG="$1" LC_ALL="$2" "$work/prog/vadodozav") \
      >"$work/program.log" 2>&1 &
  else
    (cd "$work/home" && exec env -u LC_ALL -u LC_CTYPE -u WINE PATH="$catalog_path" LANG="$1" "$work/prog/vadodozav") \
      >"$work/program.log" 2>&1 &
  fi
  app=$!
  x_track "$app"
}
preparing_log() { grep -l "^vadodozav: preparing Wine" "$logs"/run-*.log 2>/dev/null | head -n1; }
preparing() { [ -n "$(preparing_log)" ] && [ -d "$prefix" ]; }
prepared() { grep -q "^vadodozav: ended with status 0" "$(preparing_log)" 2>/dev/null; }

# Plays the selected game after `keys`, checks what the probe got, prints the seconds it took.
play() {
  local keys="$1" game="$2" began took actual
  rm -f "$record"
  focus "$catalog"
  # shellcheck disable=SC2086
  [ -z "$keys" ] || xdotool key $keys
  began="$EPOCHREALTIME"
  xdotool key Return
  wait_limit=90 wait_until "the Windows program to start for '$game'" test -e "$record"
  took="$(awk -v a="$began" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')"
  actual="$(tr '\0' '|' < "$record")"
  [ "$actual" = "$game$switches" ] || fail "the Windows program got '$actual', expected '$game$switches'"
  [ "$(cat "$games/arvoline.cwd")" = "$windows_games" ] ||
    fail "the Windows program ran in '$(cat "$games/arvoline.cwd")', not '$windows_games'"
  [ "$(cat "$games/arvoline.opened")" = "yes" ] || fail "the Windows program could not open '$game'"
  echo "    command line: $(cat "$games/arvoline.cmdline")"
  echo "    arguments:    $actual"
  echo "    directory:    $(cat "$games/arvoline.cwd"), the game opened: $(cat "$games/arvoline.opened")"
  echo "    Play took $took s"
}

newest_log() { find "$logs" -name 'run-*.log' -newer "$1" -print 2>/dev/null | sort | tail -n1; }

step "first start under a UTF-8 locale; the Game Path typed in upper case"
start_catalog C.UTF-8
wait_until "the first-start message" has_window "Arvoline Catalog"
focus "Arvoline Catalog"
xdotool key Return
wait_until "the Options dialog" has_window "Options"
focus "Options"
xdotool key Tab Tab Tab
xdotool type --delay 2 "$(printf '%s' "$games/arvoline.exe" | tr 'a-z' 'A-Z')"
xdotool key Return
wait_until "the catalog window" has_window "$catalog"
[ ! -e "$HOME/.wine" ] || fail "the user's ~/.wine was used"

step "the catalog's own Wine prefix is made ahead, its stage shown"
wait_until "the Wine prefix to be prepared" preparing
import -window root "$shots/wine_stage.png"
echo "    the stage: $shots/wine_stage.png"
wait_limit=120 wait_until "the Wine prefix to be ready" prepared
wait_until "the prefix's registry to be written" test -f "$prefix/system.reg"
[ ! -e "$HOME/.wine" ] || fail "the user's ~/.wine was made"

step "Play '${names[0]}' in the prefix made ahead"
play "Down" "${names[0]}"
step "Play '${names[1]}'"
play "Down" "${names[1]}"
step "Play '${names[2]}'"
play "Down" "${names[2]}"

# The processes of a prefix: those that have it in their environment.
prefix_processes() {
  local p
  for p in /proc/[0-9]*; do
    if tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$1"; then
      echo "${p#/proc/}:$(cat "$p/comm" 2>/dev/null)"
    fi
  done
  true
}
# A prefix's Wine server works in a folder named after the prefix's device and
# inode (in a temporary folder of Wine's choosing).
prefix_servers() {
  local name p cwd
  name="$(printf 'server-%x-%x' "$(stat -c %d "$1")" "$(stat -c %i "$1")")"
  for p in /proc/[0-9]*; do
    cwd="$(readlink "$p/cwd" 2>/dev/null)" || continue
    if [ "${cwd##*/}" = "$name" ]; then echo "${p#/proc/}:$(cat "$p/comm" 2>/dev/null)"; fi
  done
  true
}
none_of_prefix() { [ -z "$(prefix_processes "$1")$(prefix_servers "$1")" ]; }

step "Stop Game ends the game's Windows processes and our prefix's server, not the user's own"
mkdir -p "$work/own-prefix"
(WINEPREFIX="$work/own-prefix" exec setsid wineserver -f -p) &
own_server=$!
own_server_up() { [ -n "$(prefix_servers "$work/own-prefix")" ]; }
wait_until "the user's own Wine server" own_server_up
touch "$games/arvoline.stay"
play "Home" "${names[0]}"
running="$(prefix_processes "$prefix") $(prefix_servers "$prefix")"
echo "    running in our prefix: $running"
grep -q 'wineserver' <<<"$running" || fail "no Wine server of our prefix runs"
grep -q '\.exe' <<<"$running" || fail "no Windows process of the game runs in our prefix"
focus "$catalog"
began="$EPOCHREALTIME"
xdotool key ctrl+shift+p
wait_limit=10 wait_until "every process of our prefix to end" none_of_prefix "$prefix"
took="$(awk -v a="$began" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')"
echo "    Stop to the last process of our prefix: $took s"
awk -v t="$took" 'BEGIN { exit !(t <= 7) }' || fail "Stop took $took s"
kill -0 "$own_server" 2>/dev/null || fail "the user's own Wine server was ended"
own_server_up || fail "the user's own Wine server is gone"
echo "    the user's own server lives on: $(prefix_servers "$work/own-prefix")"
rm -f "$games/arvoline.stay"
WINEPREFIX="$work/own-prefix" timeout 20 wineserver -k 2>/dev/null || true
wait "$own_server" 2>/dev/null || true

step "Escape ends the catalog"
focus "$catalog"
xdotool key Escape
wait_ended "$app" "$work/program.log"

step "the catalog under LANG=C plays '${names[1]}'"
start_catalog C
wait_until "the catalog window" has_window "$catalog"
# The game played last is selected at this start: Home, then Down.
play "Home Down" "${names[1]}"
focus "$catalog"
xdotool key Escape
wait_ended "$app" "$work/program.log"

step "the catalog under LC_ALL=C plays '${names[1]}'"
start_catalog C.UTF-8 C
wait_until "the catalog window" has_window "$catalog"
play "Home Down" "${names[1]}"

step "a Windows program that misses a library: its failure told"
cp "$broken_probe" "$games/ArvoLine.exe"
focus "$catalog"
xdotool key Return
wait_limit=60 wait_until "the failure to be told" has_window "Arvoline Catalog"
import -window root "$shots/missing_dll.png"
echo "    the message: $shots/missing_dll.png"
# The message gives the log's last lines (Wine's err: lines kept) and its place.
log="$(newest_log "$games/ArvoLine.exe")"
[ -n "$log" ] || fail "no run log in $logs"
echo "    the run log $log:"
grep -v fixme: "$log" | sed 's/^/      | /'
grep -q "err:module:import_dll Library vdz_absent.dll" "$log" || fail "the run log does not name the missing library"
grep -q "^vadodozav: ended with status [1-9]" "$log" || fail "the run log gives no failing status"
focus "Arvoline Catalog"
xdotool key Return
wait_until "the message to close" no_window "Arvoline Catalog"
focus "$catalog"
xdotool key Escape
wait_ended "$app" "$work/program.log"

step "no menu entries written by Wine"
[ ! -e "$HOME/.local/share/applications" ] ||
  fail "Wine wrote into ~/.local/share/applications: $(find "$HOME/.local/share/applications" | head)"
echo "wine end-to-end ok"
