#!/usr/bin/env bash
# The real program without a session bus, as a user without a desktop session
# starts it (libdbus then tries to launch a bus of its own): the first-start
# message shows, Options leads to the catalog window, and Escape ends it;
# no bus of D-Bus is launched for it and left behind.
#   no_bus_e2e_test.sh <vadodozav-binary> <stand-in-emulator-binary>
set -euo pipefail
program="$1"
stand_in="$2"

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../../tools/x_session.sh
. "$root/tools/x_session.sh"

x_begin
x_program "$program" "$work/Games"
cp "$stand_in" "$work/Games/arvoline.exe"
chmod +x "$work/Games/arvoline.exe"
printf 'game' > "$work/Games/Alpha.gcs"

# What libdbus's auto-launch starts: dbus-launch, and the bus it forks.
buses() { pgrep -f '^dbus-launch --autolaunch|^/usr/bin/dbus-daemon --syslog-only --fork' | sort || true; }
buses_before="$(buses)"

step "first start with no session bus: the message shows"
env -u DBUS_SESSION_BUS_ADDRESS "$work/prog/vadodozav" >"$work/program.log" 2>&1 &
app=$!
x_track "$app"
x_log "$work/program.log"
wait_until "the first-start message" has_window "Arvoline Catalog"
! grep -qz '^DBUS_SESSION_BUS_ADDRESS=' "/proc/$app/environ" || fail "the program was given a session bus"
focus "Arvoline Catalog"
xdotool key Return
wait_until "the Options dialog" has_window "Options"

step "the Game Path, then the catalog window"
focus "Options"
xdotool key Tab Tab Tab   # chkNordtsc -> chkVsync -> chkJoy -> txtPath
xdotool type --delay 2 "$work/Games/arvoline.exe"
xdotool key Return
wait_until "the catalog window" has_window "Arvoline. The ultimate game collection"

step "Escape ends the program"
focus "Arvoline. The ultimate game collection"
xdotool key Escape
wait_ended "$app" "$work/program.log"
sleep 0.5
left="$(comm -13 <(echo "$buses_before") <(buses))"
[ -z "$left" ] || fail "D-Bus launched for the program outlives it: $(for p in $left; do tr '\0' ' ' <"/proc/$p/cmdline"; echo; done)"
echo "no-bus end-to-end ok"
