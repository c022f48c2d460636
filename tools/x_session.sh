# Shared by the scripts that drive the real program in a private X server
# (sourced, not run): the server at a screen size and Xft.dpi, a window
# manager, bounded waits, and where a window and its frame lie.
#   x_start WIDTHxHEIGHT DPI LOGFILE   (sets DISPLAY; DPI empty keeps the server's)
#   x_track PID                        (ended by x_stop with the server)
#   x_stop                             (ends every tracked process, the server last)
x_pids=()
app_pids=()

fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "--- $*"; }

# A bounded wait for a condition; never a fixed sleep standing in for an
# assertion. wait_limit (seconds, 20 unless set) bounds it; a script may
# define x_on_timeout to say more before it fails.
wait_until() {
  local what="$1"; shift
  local deadline=$((SECONDS + ${wait_limit:-20}))
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      if declare -F x_on_timeout >/dev/null; then x_on_timeout; fi
      fail "timed out waiting for $what"
    fi
    sleep 0.05
  done
}

x_start() {
  local size="$1" dpi="$2" log="$3" display
  exec 3< <(Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp 2>"$log")
  read -r -t 20 display <&3 || fail "Xvfb did not start: $(cat "$log")"
  x_pids+=($!)
  export DISPLAY=":$display"
  unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
  openbox --sm-disable >>"$log" 2>&1 &
  x_pids+=($!)
  x_wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  wait_until "the window manager" x_wm_ready
  # The desktop's scale, as a desktop sets it: Xft.dpi in the X resources (set
  # once a client stays connected: the server clears them when the last goes).
  [ -z "$dpi" ] || xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"
}

x_track() { app_pids+=("$@"); }

x_stop() {
  local pid
  for pid in "${app_pids[@]}" "${x_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${app_pids[@]}" "${x_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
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
  wait_until "the program to end" x_ended
  wait "$pid" || fail "the program exited with an error: $(cat "$log")"
}
