#!/usr/bin/env bash
# The Debian package for real: installs it with apt (its dependencies from the
# archive), checks the desktop entry and the game files' type it registers,
# starts the installed /usr/games/vadodozav once as root (who can write /usr/games)
# and then drives it in a real X server as an ordinary user, each with a HOME of
# their own (first start, each user's options file under their own .config,
# nothing new in /usr, Play through the installed demo emulator), then purges
# the package and checks that nothing of it is left under /usr. Needs root.
#   package_e2e_test.sh <vadodozav_*.deb>
set -euo pipefail
deb="$(realpath "$1")"
program=/usr/games/vadodozav
demo=/usr/lib/vadodozav/demo/Arvoline

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../../tools/x_session.sh
. "$root/tools/x_session.sh"
[ "$(id -u)" -eq 0 ] || fail "installing a package needs root"
! dpkg -s vadodozav >/dev/null 2>&1 || fail "vadodozav is installed already; remove it first"

work="$(mktemp -d)"
chmod 755 "$work"
cleanup() {
  local status=0
  x_stop "$work" || status=1
  if dpkg -s vadodozav >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq vadodozav >/dev/null 2>&1 || true
  fi
  return "$status"
}
trap cleanup EXIT

step "install the package with apt"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 --no-install-recommends "$deb" >"$work/apt.log" 2>&1 \
  || fail "apt-get install failed: $(cat "$work/apt.log")"
[ -x "$program" ] || fail "no $program"
[ -x "$demo/arvoline.exe" ] || fail "no installed demo emulator"
"$program" --version | grep -q "^vadodozav $(dpkg-query -W -f='${Version}' vadodozav)\$" || fail "--version does not tell the package's version"
dpkg -L vadodozav >"$work/package.files"
# A C library too old for the program's relocations would refuse to start it:
# the dependencies say which one it needs.
if readelf -V "$program" | grep -q 'Name: GLIBC_ABI_DT_RELR'; then
  case "$(dpkg-deb -f "$deb" Depends)" in *"libc6 (>= 2.36)"*) ;;
    *) fail "the program needs glibc 2.36 but the package depends on: $(dpkg-deb -f "$deb" Depends)";; esac
fi

step "the desktop entry opens game files, whose type the system now knows"
entry=/usr/share/applications/vadodozav.desktop
grep -qx 'Exec="/usr/games/vadodozav" %f' "$entry" || fail "the entry's Exec: $(grep Exec "$entry")"
grep -qx 'MimeType=application/x-arvoline-game;' "$entry" || fail "the entry handles no game files"
grep -q '^50:application/x-arvoline-game:\*\.gcs$' /usr/share/mime/globs2 || fail "*.gcs is not registered"
case ", $(dpkg-deb -f "$deb" Recommends)," in *", wine,"*) ;; *) fail "wine is not recommended: $(dpkg-deb -f "$deb" Recommends)";; esac

# An ordinary user, as users run it: root could write /usr/games.
as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
home="$work/home"
mkdir -p "$home" "$work/elsewhere"
chown nobody:nogroup "$home"

# --- the X server, a window manager and the user's session bus
unset XDG_CONFIG_HOME XDG_RUNTIME_DIR
x_user=nobody
x_start 1280x1024 "" "$work/x.log"

step "root starts it once and leaves with Cancel and Ctrl+Q: nothing new in /usr"
root_home="$work/root-home"
# The session's runtime folder and bus are the user's: root has a runtime
# folder of its own and no bus.
root_runtime="$work/root-runtime"
mkdir -p "$root_home"
mkdir -m 700 "$root_runtime"
marker="$work/before-root"
touch "$marker"
sleep 1   # the marker's second is over before anything is written
(cd "$work/elsewhere" && HOME="$root_home" XDG_RUNTIME_DIR="$root_runtime" exec env -u DBUS_SESSION_BUS_ADDRESS "$program") \
  >"$work/root.log" 2>&1 &
app=$!
x_track "$app"
x_log "$work/root.log"
wait_until "root's first-start message" has_window "Arvoline Catalog"
root_options="$root_home/.config/vadodozav/options.arv"
[ -e "$root_options" ] || fail "root's options file is not at $root_options"
focus "Arvoline Catalog"
xdotool key Return
wait_until "the Options dialog" has_window "Options"
focus "Options"
xdotool key Escape
wait_until "the catalog window" has_window "Arvoline. The ultimate game collection"
focus "Arvoline. The ultimate game collection"
xdotool key ctrl+q
wait_ended "$app" "$work/root.log"
[ "$(stat -c %U "$root_options")" = root ] || fail "root's options file is not root's"
[ ! -e /usr/games/options.arv ] || fail "root's start made /usr/games/options.arv"
changed="$(find /usr -newer "$marker" -print 2>/dev/null | head -n 20)"
[ -z "$changed" ] || fail "root's start changed /usr: $changed"
echo "root's options: $root_options ($(stat -c '%U %a %s bytes' "$root_options")); nothing new in /usr"

step "first start: the options file appears under HOME's .config"
options="$home/.config/vadodozav/options.arv"
(cd "$work/elsewhere" && HOME="$home" exec "${as_user[@]}" "$program") >"$work/program.log" 2>&1 &
app=$!
x_track "$app"
x_log "$work/program.log"
wait_until "the first-start message" has_window "Arvoline Catalog"
[ -e "$options" ] || fail "no options file at $options"
[ ! -s "$options" ] || fail "the new options file is not empty"
[ "$(stat -c %U "$options")" = nobody ] || fail "the options file does not belong to the user"
[ ! -e /usr/games/options.arv ] || fail "an options file was made beside the system's executable"
[ "$(stat -c %s "$root_options")" -eq 0 ] || fail "root's options file changed"
focus "Arvoline Catalog"
xdotool key Return
wait_until "the Options dialog" has_window "Options"

step "the installed demo emulator as the Game Path"
focus "Options"
xdotool key Tab Tab Tab   # chkNordtsc -> chkVsync -> chkJoy -> txtPath
xdotool type --delay 2 "$demo/arvoline.exe"
xdotool key Return
wait_until "the Options dialog to close" no_window "Options"
wait_until "the catalog window" has_window "Arvoline. The ultimate game collection"
[ -s "$options" ] || fail "OK did not save the options"

step "Play the first game: the demo emulator starts with it"
focus "Arvoline. The ultimate game collection"
xdotool key Down Return
wait_until "the demo emulator" has_window "Arvoline demo emulator"
emulator="$(xdotool getwindowpid "$(window_named "Arvoline demo emulator")")"
x_track "$emulator"
mapfile -d '' argv < "/proc/$emulator/cmdline"
[ "$(realpath "/proc/$emulator/exe")" = "$demo/arvoline.exe" ] || fail "not the installed demo emulator: $(realpath "/proc/$emulator/exe")"
[ -f "$demo/${argv[1]}" ] || fail "the game '${argv[1]}' is not one of the demo's"
switches="${argv[*]:2}"
[ "$switches" = "-NOJOY -RX 320 -RY 240 -REGSPEED 15000 -r 22050 -soundcard 2 -frame 1 -int 60" ] \
  || fail "the emulator got the switches '$switches'"
[ "$(realpath "/proc/$emulator/cwd")" = "$demo" ] || fail "the emulator did not start in the game folder: $(realpath "/proc/$emulator/cwd")"
[ "$(stat -c %U "/proc/$emulator")" = nobody ] || fail "the emulator does not run as the user"
kill "$emulator"
wait_until "the demo emulator to close" no_window "Arvoline demo emulator"
# An emulator killed soon after its start is told as a failure.
wait_until "the message that the game was killed" has_window "Arvoline Catalog"
focus "Arvoline Catalog"
xdotool key Return
wait_until "the message to close" no_window "Arvoline Catalog"

step "Escape ends the program"
focus "Arvoline. The ultimate game collection"
xdotool key Escape
wait_ended "$app" "$work/program.log"
changed="$(find /usr -newer "$marker" -print 2>/dev/null | head -n 20)"
[ -z "$changed" ] || fail "the user's run changed /usr: $changed"
echo "the user's options: $options ($(stat -c '%U %a %s bytes' "$options")); root's still $(stat -c %s "$root_options") bytes"

step "remove the package: nothing of it is left under /usr"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 vadodozav >"$work/apt.log" 2>&1 \
  || fail "apt-get purge failed: $(cat "$work/apt.log")"
! dpkg -s vadodozav >/dev/null 2>&1 || fail "the package is still known to dpkg"
left=()
while read -r path; do
  case "$path" in /usr/*) ;; *) continue ;; esac
  # Shared folders (/usr/bin, /usr/share/...) stay; the package's own go.
  if [ -e "$path" ] && { [ ! -d "$path" ] || [ -z "$(dpkg -S "$path" 2>/dev/null)" ]; }; then
    left+=("$path")
  fi
done <"$work/package.files"
mapfile -t named < <(find /usr -iname '*vadodozav*' -o -iname 'options.arv' -o -name 'arvoline.*')
left+=("${named[@]}")
[ ${#left[@]} -eq 0 ] || fail "left under /usr: ${left[*]}"
! grep -q 'application/x-arvoline-game' /usr/share/mime/globs2 || fail "the game files' type is still registered"
echo "package end-to-end ok"
