#!/usr/bin/env bash
# The real program on a small laptop screen at 150 % (1366 x 768, Xft.dpi 144)
# in a real X server with a window manager: every window it opens, the first-
# start message, Options, the catalog and the About box, lies wholly on the
# screen, as a screenshot of the screen shows.
#   hidpi_e2e_test.sh <vadodozav-binary> <stand-in-emulator-binary>
set -euo pipefail
program="$1"
stand_in="$2"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../../tools/x_session.sh
. "$root/tools/x_session.sh"

screen_w=1366
screen_h=768
x_begin "${screen_w}x${screen_h}" 144

# The window's frame lies inside the screen, and the screenshot holds all of it.
inside() {
  local x y w h
  read -r x y w h < <(frame_of "$1")
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$screen_w" ] && [ $((y + h)) -le "$screen_h" ]
}
check_on_screen() {
  local name="$1" x y w h shot="$work/shot.png"
  wait_until "the window manager's frame on $name" framed "$name"
  wait_until "$name to lie wholly on the screen ($(frame_of "$name"))" inside "$name"
  read -r x y w h < <(frame_of "$name")
  import -window root "$shot"
  convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage "$work/window.png"
  [ "$(identify -format '%wx%h' "$work/window.png")" = "${w}x${h}" ] || fail "$name is cut off in the screenshot"
  [ "$(convert "$work/window.png" -format '%k' info:)" -gt 16 ] || fail "$name shows nothing in the screenshot"
  echo "$name: frame ${w}x${h} at $x,$y"
}

x_program "$program" "$work/Games"
cp "$stand_in" "$work/Games/arvoline.exe"
chmod +x "$work/Games/arvoline.exe"
printf 'game' > "$work/Games/Alpha.gcs"
printf 'game' > "$work/Games/Knight Zombie Tangerine Fortress Deluxe Edition.gcs"

step "first start: the message and the Options dialog on the screen"
"$work/prog/vadodozav" >"$work/program.log" 2>&1 &
app=$!
x_track "$app"
x_log "$work/program.log"
wait_until "the first-start message" has_window "Arvoline Catalog"
check_on_screen "Arvoline Catalog"
focus "Arvoline Catalog"
xdotool key Return
wait_until "the Options dialog" has_window "Options"
check_on_screen "Options"
focus "Options"
xdotool key Tab Tab Tab
xdotool type --delay 2 "$(printf '%s' "$work/Games/arvoline.exe" | tr 'a-z' 'A-Z')"
xdotool key Return
wait_until "the Options dialog to close" no_window "Options"

step "the catalog, scaled, on the screen"
catalog="Arvoline. The ultimate game collection"
wait_until "the catalog window" has_window "$catalog"
check_on_screen "$catalog"
client_w="$(xwininfo -id "$(window_named "$catalog")" | awk '/Width:/ {print $2}')"
[ "$client_w" -ge 660 ] || fail "the catalog is $client_w pixels wide: not scaled to 150 %"

step "the About box and the Options dialog over it"
focus "$catalog"
xdotool key F1
wait_until "the About box" has_window "About Vadodozav Games ..."
check_on_screen "About Vadodozav Games ..."
focus "About Vadodozav Games ..."
xdotool key Return
wait_until "the About box to close" no_window "About Vadodozav Games ..."
focus "$catalog"
xdotool key ctrl+o
wait_until "the Options dialog" has_window "Options"
check_on_screen "Options"
focus "Options"
xdotool key Escape
wait_until "the Options dialog to close" no_window "Options"

step "Escape ends the program"
focus "$catalog"
xdotool key Escape
wait_ended "$app" "$work/program.log"
echo "high-DPI end-to-end ok"
