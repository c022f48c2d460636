#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks the layout a desktop expects,
# then builds the Debian package and checks its files, its metainfo and lintian.
#   install_test.sh <build-dir>
set -euo pipefail
build="$1"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../../tools/x_session.sh
. "$root/tools/x_session.sh"
# A work folder alone: nothing here needs a desktop session.
x_work

# --- an install into a prefix of the user's own
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

[ -x "$prefix/games/vadodozav" ] || fail "no executable in games"
demo="$prefix/lib/vadodozav/demo/Arvoline"
[ -x "$demo/arvoline.exe" ] || fail "no demo emulator"
ls "$demo"/*.gcs "$demo"/*.GCS >/dev/null 2>&1 || fail "no demo games"
# No two demo games take the same picture (its first six letters) but the pair
# that shows the rule, which the readme names.
shared="$(cd "$demo" && ls | grep -i '\.gcs$' | cut -c1-6 | tr 'a-z' 'A-Z' | sort | uniq -d | tr '\n' ' ')"
[ "$shared" = "ROCKET " ] || fail "demo games that share a picture: $shared"
grep -q "ROCKET00.BMP on purpose" "$demo/readme.txt" || fail "the demo's readme does not say why two games share a picture"
for exe in "$prefix/games/vadodozav" "$demo/arvoline.exe"; do
  if readelf -d "$exe" | grep -q -E "RPATH|RUNPATH"; then fail "$exe keeps a library search path"; fi
done

entry="$prefix/share/applications/vadodozav.desktop"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
grep -qx "Exec=\"$prefix/games/vadodozav\" %f" "$entry" || fail "Exec does not name the installed program and a file: $(grep Exec "$entry")"
grep -qx 'MimeType=application/x-arvoline-game;' "$entry" || fail "the entry does not handle the game files"
grep -qx 'Icon=vadodozav' "$entry" || fail "Icon is not the theme name"

for size in 16 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/vadodozav.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  file "$icon" | grep -q "${size} x ${size}" || fail "icon $icon is not ${size}x${size}: $(file "$icon")"
done

svg="$prefix/share/icons/hicolor/scalable/apps/vadodozav.svg"
xmllint --noout "$svg" || fail "the scalable icon is not well-formed"
rsvg-convert -w 64 -h 64 "$svg" -o "$work/icon.png" || fail "the scalable icon does not render"
file "$work/icon.png" | grep -q "64 x 64" || fail "the scalable icon does not render at 64 x 64"

# The game files' type: valid for shared-mime-info, *.gcs in any case, handled by the entry.
mime="$prefix/share/mime"
[ -f "$mime/packages/vadodozav.xml" ] || fail "no shared-mime-info type"
update_log="$(update-mime-database -V "$mime" 2>&1)" || fail "update-mime-database rejects the type: $update_log"
if grep -qi "warn\|error\|invalid" <<<"$update_log"; then fail "update-mime-database: $update_log"; fi
grep -qx '50:application/x-arvoline-game:\*.gcs' "$mime/globs2" || fail "no *.gcs glob: $(cat "$mime/globs2")"
rm -rf "$mime"/{globs,globs2,magic,aliases,subclasses,icons,generic-icons,types,treemagic,XMLnamespaces,mime.cache,version,application}

metainfo="$prefix/share/metainfo/org.vadodozav.vadodozav.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
# What a software centre shows: the screenshots, who makes it, where it lives.
[ "$(grep -c '<image>https://.*/docs/.*\.png</image>' "$metainfo")" -ge 3 ] || fail "the metainfo has no screenshots"
for file in $(sed -n 's|.*<image>https://[^<]*/\(docs/[^<]*\.png\)</image>.*|\1|p' "$metainfo"); do
  [ -f "$(dirname "${BASH_SOURCE[0]}")/../../$file" ] || fail "the metainfo shows $file, which the project does not have"
done
grep -q '<developer_name>[^<]' "$metainfo" || fail "the metainfo names no developer"
grep -q '<url type="homepage">https://' "$metainfo" || fail "the metainfo gives no web address"
gzip -t "$prefix/share/man/man6/vadodozav.6.gz" || fail "no compressed manual page"
warnings="$(gzip -dc "$prefix/share/man/man6/vadodozav.6.gz" | LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 - 2>&1 >/dev/null)"
[ -z "$warnings" ] || fail "the manual page has faults: $warnings"
[ -f "$prefix/share/doc/vadodozav/copyright" ] || fail "no copyright file"

# Nothing but the files named above and the demo collection.
expected_files() {
  cat <<'LIST'
./games/vadodozav
./share/applications/vadodozav.desktop
./share/doc/vadodozav/changelog.gz
./share/doc/vadodozav/copyright
./share/icons/hicolor/128x128/apps/vadodozav.png
./share/icons/hicolor/16x16/apps/vadodozav.png
./share/icons/hicolor/256x256/apps/vadodozav.png
./share/icons/hicolor/32x32/apps/vadodozav.png
./share/icons/hicolor/48x48/apps/vadodozav.png
./share/icons/hicolor/64x64/apps/vadodozav.png
./share/icons/hicolor/scalable/apps/vadodozav.svg
./share/man/man6/vadodozav.6.gz
./share/mime/packages/vadodozav.xml
./share/metainfo/org.vadodozav.vadodozav.metainfo.xml
LIST
}
installed="$(cd "$prefix" && find . -type f | grep -v '^\./lib/vadodozav/demo/Arvoline/[^/]*$' | LC_ALL=C sort)"
[ "$installed" = "$(expected_files | LC_ALL=C sort)" ] || fail "installed files differ:
$(diff <(expected_files | LC_ALL=C sort) <(echo "$installed") || true)"

# --- the Debian package
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 \
  || fail "cpack failed: $(cat "$work/cpack.log")"
deb="$(ls "$work"/package/vadodozav_*.deb)"
packaged="$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | LC_ALL=C sort)"
[ "$packaged" = "$(cd "$prefix" && find . -type f | sed 's|^\./|./usr/|' | LC_ALL=C sort)" ] \
  || fail "the package's files differ from an install into /usr:
$packaged"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package's section is $(dpkg-deb -f "$deb" Section)"
[ -n "$(dpkg-deb -f "$deb" Homepage)" ] || fail "the package gives no web address"
depends="$(dpkg-deb -f "$deb" Depends)"
case "$depends" in *libqt6widgets6*libstdc++6*) ;; *) fail "dependencies not taken from the libraries: $depends";; esac
[ "$(dpkg-deb -f "$deb" Recommends)" = "wine, libsdl2-2.0-0" ] \
  || fail "wine and SDL are not recommended: $(dpkg-deb -f "$deb" Recommends)"
# SDL is loaded at run time for game controllers: recommended, never linked.
case "$depends" in *libsdl2*) fail "SDL among the dependencies: $depends";; esac
if readelf -d "$prefix/games/vadodozav" | grep -qi 'NEEDED.*libSDL'; then fail "the program links SDL"; fi
# SQLite is loaded at the first library file: a dependency, never linked.
case "$depends" in *libsqlite3-0*) ;; *) fail "SQLite not among the dependencies: $depends";; esac
if readelf -d "$prefix/games/vadodozav" | grep -qi 'NEEDED.*libsqlite'; then fail "the program links SQLite"; fi
status=0
lintian --fail-on error --display-info "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian reports an error"
# An optimised build is hardened: no notes on binding, fortified functions,
# stack guards or PIE, and every source of the program built with _FORTIFY_SOURCE.
build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")"
sanitized="$(sed -n 's/^VADODOZAV_SANITIZE:[A-Z]*=//p' "$build/CMakeCache.txt")"
case "$build_type:$sanitized" in
  Release:OFF | RelWithDebInfo:OFF)
    grep -q -- '-D_FORTIFY_SOURCE=2' "$build/compile_commands.json" || fail "the build is not fortified"
    if grep '"command"' "$build/compile_commands.json" | grep -v -- '-D_FORTIFY_SOURCE=2' \
      | grep -q '/app/main.cpp\|/platform/\|/options/\|/catalog/'; then
      fail "a source of the program is built without _FORTIFY_SOURCE"
    fi
    if grep -E 'hardening-no-(bindnow|fortify-functions|relro|pie|stackprotector)' "$work/lintian.log"; then
      fail "lintian: the programs are not hardened"
    fi
    ;;
esac
echo "install layout and package ok"
