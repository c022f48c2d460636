# A desktop-like session for the scripts that drive the real program (sourced,
# not run): a private X server at a screen size and Xft.dpi with a window
# manager, a private session bus and a private XDG_RUNTIME_DIR (mode 0700), as a
# desktop session gives a program; bounded waits that say what they saw; where a
# window and its frame lie. Everything the session starts ends with it, and
# x_stop fails the script when a process of the session outlives it.
#
#   x_start WIDTHxHEIGHT DPI LOGFILE   starts the session; exports DISPLAY,
#                                      XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS
#                                      (DPI empty keeps the server's)
#   x_track PID...                     processes to end first at x_stop (the program)
#   x_log FILE...                      logs a timed-out wait shows (the program's)
#   x_stop [PATH...]                   ends the session, removes PATHs; returns 1
#                                      (failing a set -e script, in its EXIT trap
#                                      too) when a process started in it was left
#   wait_until WHAT COMMAND...         polls COMMAND; on timeout (wait_limit s,
#                                      30 unless set) shows the windows, the
#                                      tracked processes and the logs, and fails;
#                                      it fails too once the script has run
#                                      x_time_limit s (150 unless set, 0: none),
#                                      so that the script's own cleanup runs
#                                      before CTest's TIMEOUT, which kills the
#                                      script without running its EXIT trap
#
# The opening the scripts share:
#   x_work                             a fresh folder, $work; at the script's exit
#                                      x_before_stop (when the script defines
#                                      it), then x_stop "$work"
#   x_begin [WxH] [DPI]                x_work, then x_start (1280x1024 unless
#                                      given), its log in $work/x.log
#   x_program PROGRAM [FOLDER...]      $work/prog/vadodozav, a copy of PROGRAM,
#                                      and the FOLDERs made
#
# The usual frame of a script:
#   . "$root/tools/x_session.sh"
#   x_begin
#   x_program "$program" "$work/Emu Games"
#   "$work/prog/vadodozav" >"$work/program.log" 2>&1 &
#   x_track $!; x_log "$work/program.log"
#
# Set x_user=NAME before x_start to give the runtime folder and the bus to that
# user (a program run as NAME). A program started with
# `env -u DBUS_SESSION_BUS_ADDRESS` sees no session bus, as without a desktop
# session. Every process started after x_start carries VADODOZAV_TEST_SESSION
# in its environment, which is how x_stop finds what outlived the session
# (x_stop_limit s after the server ended, 10 unless set): leave it set. A
# script may define x_on_timeout to say more on a timeout.
x_pids=()
app_pids=()
x_logs=()
x_runtime=""
x_user="${x_user:-}"
x_time_limit="${x_time_limit-150}"

fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "--- $*"; }

# Alive and not a zombie waiting for its parent.
x_alive() {
  local key value
  [ -r "/proc/$1/status" ] || return 1
  while read -r key value; do
    [ "$key" = "State:" ] && { [ "${value:0:1}" != Z ]; return; }
  done <"/proc/$1/status" 2>/dev/null
  return 1
}

x_describe() { echo "$1 ($(tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null | cut -c1-200))"; }

# The processes whose environment holds NAME=VALUE (the scan itself does not).
x_marked() {
  local mark="$1" pid
  env -u "${mark%%=*}" grep -lzxF -- "$mark" /proc/[0-9]*/environ 2>/dev/null | while IFS=/ read -r _ _ pid _; do
    x_alive "$pid" && echo "$pid"
  done
}

x_windows() {
  local id names=()
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    names+=("'$(xdotool getwindowname "$id" 2>/dev/null)'")
  done
  echo "${names[*]:-none}"
}

# What a timed-out wait saw.
x_report() {
  local pid log
  [ -z "${DISPLAY:-}" ] || echo "  windows shown: $(x_windows)" >&2
  for pid in "${app_pids[@]}"; do
    if x_alive "$pid"; then echo "  running: $(x_describe "$pid")" >&2; else echo "  ended: process $pid" >&2; fi
  done
  for log in "${x_logs[@]}"; do
    echo "  $log:" >&2
    tail -n 20 "$log" 2>/dev/null | sed 's/^/    /' >&2
  done
}

# A bounded wait for a condition; never a fixed sleep standing in for an assertion.
wait_until() {
  local what="$1"; shift
  local limit="${wait_limit:-30}" why
  local deadline=$((SECONDS + limit))
  why="timed out after $limit s"
  # SECONDS counts from the script's start.
  if [ "${x_time_limit:-0}" -gt 0 ] && [ "$x_time_limit" -lt "$deadline" ]; then
    deadline="$x_time_limit"
    why="the script reached its limit of $x_time_limit s"
  fi
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "FAIL: $why waiting for $what; what the session shows:" >&2
      x_report
      if declare -F x_on_timeout >/dev/null; then x_on_timeout; fi
      exit 1
    fi
    sleep 0.05
  done
}

# Prints the first line process PID writes to FILE, within 20 s; returns 1
# when PID ends first or the time is up.
x_first_line() {
  local pid="$1" file="$2" line deadline=$((SECONDS + 20))
  until IFS= read -r line 2>/dev/null <"$file"; do
    x_alive "$pid" && [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
  echo "$line"
}

# The X server at DISPLAY answers, within 10 s.
x_answers() {
  local deadline=$((SECONDS + 10))
  until xprop -display "$1" -root >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

x_sourced_home="${HOME:-}"
x_start() {
  local size="$1" dpi="$2" log="$3" display address
  x_logs+=("$log")
  x_runtime="$(mktemp -d "${TMPDIR:-/tmp}/x-session.XXXXXX")"
  local as_user=()
  if [ -n "$x_user" ]; then
    chown "$x_user:" "$x_runtime"
    as_user=(setpriv --reuid="$x_user" --regid="$(id -gn "$x_user")" --clear-groups)
  fi
  export VADODOZAV_TEST_SESSION="$x_runtime" XDG_RUNTIME_DIR="$x_runtime"
  # A home of the session's own, unless the script chose one after sourcing
  # this file: nothing a session runs writes into the user's.
  if [ "$HOME" = "$x_sourced_home" ]; then
    export HOME="$x_runtime/home"
    # Those set go with it; those unset follow HOME already.
    [ -z "${XDG_CONFIG_HOME:-}" ] || export XDG_CONFIG_HOME="$HOME/.config"
    [ -z "${XDG_DATA_HOME:-}" ] || export XDG_DATA_HOME="$HOME/.local/share"
    [ -z "${XDG_STATE_HOME:-}" ] || export XDG_STATE_HOME="$HOME/.local/state"
    [ -z "${XDG_CACHE_HOME:-}" ] || export XDG_CACHE_HOME="$HOME/.cache"
    mkdir -p "$HOME"
    [ -z "$x_user" ] || chown "$x_user:" "$HOME"
  fi
  unset DISPLAY
  # Started as jobs of this shell (a process substitution may be a subshell
  # with the server as its child, which ending the subshell would orphan).
  # A display number drawn from a range of its own: servers that take the
  # lowest free one (-displayfd alone) start and end beside each other at the
  # same few numbers, and under load one in a few hundred lost its socket file
  # to a neighbour's start or end and could not be reached. A number taken, or
  # a server that does not answer, is given up for another.
  local attempt server
  : >"$log"
  for attempt in $(seq 1 20); do
    display=$((200 + RANDOM % 800))
    [ ! -e "/tmp/.X$display-lock" ] && [ ! -e "/tmp/.X11-unix/X$display" ] || continue
    # -noreset: a server resets when its last client leaves (the check below is
    # one), and a client connecting during the reset is refused.
    Xvfb ":$display" -displayfd 3 -noreset -screen 0 "${size}x24" -nolisten tcp 3>"$x_runtime/display" 2>>"$log" &
    server=$!
    if x_first_line "$server" "$x_runtime/display" >/dev/null && x_answers ":$display"; then
      break
    fi
    echo "the X server at :$display did not start or answer; another number" >>"$log"
    x_end "$server"
    server=""
  done
  [ -n "$server" ] || fail "no X server started: $(cat "$log")"
  x_pids+=("$server")
  export DISPLAY=":$display"
  unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
  # Not at $XDG_RUNTIME_DIR/bus, where libdbus looks when it is given no
  # address: a program started without the address then has no bus at all.
  "${as_user[@]}" dbus-daemon --session --nofork --nopidfile --print-address=3 \
    --address="unix:path=$x_runtime/session-bus" 3>"$x_runtime/bus-address" 2>>"$log" &
  x_pids+=($!)
  address="$(x_first_line $! "$x_runtime/bus-address")" || fail "the session bus did not start: $(cat "$log")"
  export DBUS_SESSION_BUS_ADDRESS="$address"
  openbox --sm-disable >>"$log" 2>&1 &
  x_pids+=($!)
  x_wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  wait_until "the window manager" x_wm_ready
  # The desktop's scale, as a desktop sets it: Xft.dpi in the X resources.
  [ -z "$dpi" ] || xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"
}

x_work() {
  work="$(mktemp -d)"
  trap x_finish EXIT
}
x_finish() {
  if declare -F x_before_stop >/dev/null; then x_before_stop || true; fi
  x_stop "$work"
}
x_begin() {
  x_work
  x_start "${1:-1280x1024}" "${2:-}" "$work/x.log"
}
x_program() {
  mkdir -p "$work/prog" "${@:2}"
  cp "$1" "$work/prog/vadodozav"
}

x_track() { app_pids+=("$@"); }
x_log() { x_logs+=("$@"); }

# Ends PID: TERM, then KILL when it has not ended within 5 s.
x_end() {
  local pid="$1" i
  kill "$pid" 2>/dev/null || true
  for ((i = 0; i < 100; i++)); do
    x_alive "$pid" || break
    sleep 0.05
  done
  ! x_alive "$pid" || kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# Processes that lose their server or bus end on their own; what is still
# there after x_stop_limit seconds (10 unless set) was left running.
x_stop() {
  local i pid left=()
  # A job signalled between its fork and its exec is still this shell and runs
  # the EXIT trap too; the session is the script's own to stop.
  [ "$BASHPID" = "$$" ] || return 0
  for pid in "${app_pids[@]}"; do x_end "$pid"; done
  for ((i = ${#x_pids[@]} - 1; i >= 0; i--)); do x_end "${x_pids[i]}"; done
  if [ -n "$x_runtime" ]; then
    local deadline=$((SECONDS + ${x_stop_limit:-10}))
    while mapfile -t left < <(x_marked "VADODOZAV_TEST_SESSION=$x_runtime") && [ ${#left[@]} -gt 0 ] \
      && [ "$SECONDS" -lt "$deadline" ]; do
      sleep 0.1
    done
    for pid in "${left[@]}"; do
      echo "left running: $(x_describe "$pid")" >&2
      kill -KILL "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    done
    rm -rf "$x_runtime"
  fi
  [ $# -eq 0 ] || rm -rf "$@"
  app_pids=()
  x_pids=()
  x_logs=()
  x_runtime=""
  unset VADODOZAV_TEST_SESSION DBUS_SESSION_BUS_ADDRESS
  [ ${#left[@]} -eq 0 ] || { echo "FAIL: ${#left[@]} process(es) of the session outlived it" >&2; return 1; }
}

window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
has_window() { [ -n "$(window_named "$1")" ]; }
no_window() { [ -z "$(window_named "$1")" ]; }
x_try_focus() {
  local id
  id="$(window_named "$1")"
  [ -n "$id" ] || return 1
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id" >/dev/null 2>&1
}
# Windows of other programs (Wine's first start) may take the focus back, so
# this tries again within the bound.
focus() { wait_until "the focus on '$1'" x_try_focus "$1"; }
# A first start's way in: the message answered, EMULATOR typed into the
# Options dialog's Game Path and taken, then the catalog window TITLE.
x_choose_emulator() {
  wait_until "the first-start message" has_window "Arvoline Catalog"
  focus "Arvoline Catalog"
  xdotool key Return
  wait_until "the Options dialog" has_window "Options"
  focus "Options"
  xdotool key Tab Tab Tab # chkNordtsc -> chkVsync -> chkJoy -> txtPath
  xdotool type --delay 2 "$1"
  xdotool key Return
  wait_until "the catalog window" has_window "$2"
}
client_size() { xwininfo -id "$(window_named "$1")" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
# The window manager has framed the window.
framed() { xprop -id "$(window_named "$1")" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }

# "X Y W H" of a window with its frame, in screen pixels.
frame_of() {
  local id x y w h l r t b
  id="$(window_named "$1")"
  read -r x y w h < <(xwininfo -id "$id" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
                                               /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
  IFS=', ' read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //')
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# The program PID ends within the bound and exits without an error (its log
# LOG says why when it does not).
x_ending=""
x_ended() { ! kill -0 "$x_ending" 2>/dev/null; }
wait_ended() {
  local pid="$1" log="$2"
  x_ending="$pid"
  wait_until "the program (process $pid) to end" x_ended
  wait "$pid" || fail "the program exited with an error: $(cat "$log")"
}
