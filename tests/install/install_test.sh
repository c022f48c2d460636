#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks the layout a desktop expects.
#   install_test.sh <build-dir>
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

libdir="$(find "$prefix" -maxdepth 2 -type d -name vadodozav -path '*/lib*/vadodozav' | head -n1)"
[ -n "$libdir" ] || fail "no program folder under $prefix/lib*"
[ -x "$libdir/vadodozav" ] || fail "no executable in the program folder"
[ -x "$libdir/demo/Arvoline/arvoline.exe" ] || fail "no demo emulator"
ls "$libdir"/demo/Arvoline/*.gcs "$libdir"/demo/Arvoline/*.GCS >/dev/null 2>&1 || fail "no demo games"

entry="$prefix/share/applications/vadodozav.desktop"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
grep -qx "Exec=\"$libdir/vadodozav\"" "$entry" || fail "Exec does not name the installed program: $(grep Exec "$entry")"
grep -qx 'Icon=vadodozav' "$entry" || fail "Icon is not the theme name"

for size in 16 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/vadodozav.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  file "$icon" | grep -q "${size} x ${size}" || fail "icon $icon is not ${size}x${size}: $(file "$icon")"
done

# Nothing but the program folder, the entry and the icons.
unexpected="$(cd "$prefix" && find . -type f | grep -v -E '^\./lib[^/]*/vadodozav/|^\./share/applications/vadodozav\.desktop$|^\./share/icons/hicolor/[0-9]+x[0-9]+/apps/vadodozav\.png$' || true)"
[ -z "$unexpected" ] || fail "unexpected files installed: $unexpected"
echo "install layout ok"
