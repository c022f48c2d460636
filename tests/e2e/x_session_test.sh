#!/usr/bin/env bash
# The session the end-to-end tests run in (tools/x_session.sh): a private
# runtime folder and session bus; a timed-out wait says what it saw; x_stop
# ends what the session started, and fails when something outlived it, also a
# process that left the process group.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../../tools/x_session.sh
. "$root/tools/x_session.sh"

step "the runtime folder and the bus are the session's own"
x_begin 640x480
runtime="$XDG_RUNTIME_DIR"
[ "$(stat -c '%a %U' "$runtime")" = "700 $(id -un)" ] || fail "runtime folder $(stat -c '%a %U' "$runtime")"
case "$DBUS_SESSION_BUS_ADDRESS" in "unix:path=$runtime/"*) ;; *) fail "bus at $DBUS_SESSION_BUS_ADDRESS";; esac
dbus-send --session --dest=org.freedesktop.DBus --print-reply / org.freedesktop.DBus.GetId >/dev/null ||
  fail "the session bus does not answer"
# Without the address a program must find no bus: none at the place libdbus looks.
[ ! -e "$runtime/bus" ] || fail "a bus at $runtime/bus"
server="${x_pids[0]}"

step "a timed-out wait names what it waited for, the windows and the logs"
echo "the program's last words" >"$work/program.log"
x_log "$work/program.log"
status=0
(wait_limit=1 wait_until "a window named Nowhere" has_window Nowhere) 2>"$work/report" || status=$?
[ "$status" -eq 1 ] || fail "the wait ended with $status"
for said in "waiting for a window named Nowhere" "windows shown: none" "the program's last words"; do
  grep -qF "$said" "$work/report" || fail "the report does not say '$said': $(cat "$work/report")"
done

# A job signalled before its exec would still be this shell and run its EXIT trap.
sleeping() { [ "$(cat "/proc/$1/comm" 2>/dev/null)" = sleep ]; }

step "a process that left the process group fails x_stop and is ended"
setsid sleep 300 &
stray=$!
sleep 300 &
x_track $!
wait_until "the tracked sleep" sleeping $!
wait_until "the stray sleep" sleeping "$stray"
status=0
x_stop_limit=1 x_stop 2>"$work/report" || status=$?
[ "$status" -eq 1 ] || fail "x_stop returned $status with a process left"
grep -qF "left running: $stray (sleep 300" "$work/report" || fail "the report: $(cat "$work/report")"
! x_alive "$stray" || fail "the stray process runs on"
! x_alive "$server" || fail "the X server runs on"
[ ! -e "$runtime" ] || fail "the runtime folder is still there"

step "a session whose processes all end stops cleanly"
x_start 640x480 "" "$work/x.log"
mark="VADODOZAV_TEST_SESSION=$XDG_RUNTIME_DIR"
sleep 300 &
x_track $!
wait_until "the tracked sleep" sleeping $!
x_stop || fail "x_stop failed with nothing left"
[ -z "$(x_marked "$mark")" ] || fail "processes of the session remain: $(x_marked "$mark")"
echo "session ok"
