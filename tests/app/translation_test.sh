#!/usr/bin/env bash
# The translations against the sources: the build's template holds every text
# the sources give tr(), and the German translation has each of them, finished.
#   translation_test.sh <source-dir> <template.ts> <lupdate> <lrelease>
set -euo pipefail
src="$1"
template="$2"
lupdate="$3"
lrelease="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -f "$template" ] || fail "no translation template at $template"
texts="$(grep -c '<source>' "$template")"
[ "$texts" -gt 70 ] || fail "the template holds only $texts texts"
grep -q 'language=' "$template" && fail "the template is for a language: $(grep -o 'language="[^"]*"' "$template")"

mapfile -t sources < <(find "$src"/{about,app,catalog,options_dialog,platform} -name '*.cpp' -o -name '*.h' | sort)
cp "$src/app/translations/vadodozav_de.ts" "$work/de.ts"
"$lupdate" -no-obsolete -locations none -I "$src" "${sources[@]}" -ts "$work/de.ts" >"$work/lupdate.log" 2>&1
grep -q "Found $texts source text(s) (0 new and $texts already existing)" "$work/lupdate.log" \
  || fail "the German translation is not in line with the sources: $(cat "$work/lupdate.log")"
grep -q "Removed" "$work/lupdate.log" && fail "the German translation has texts the sources no longer give"
"$lrelease" "$work/de.ts" -qm "$work/de.qm" >"$work/lrelease.log" 2>&1
grep -q "Generated $texts translation(s) ($texts finished and 0 unfinished)" "$work/lrelease.log" \
  || fail "the German translation is unfinished: $(cat "$work/lrelease.log")"
echo "translations ok: $texts texts"
