#!/usr/bin/env bash
# Takes the README's screenshots in a private desktop session (tools/x_session.sh):
# the catalog window with and without a preview, the About box, the Options
# dialog with the defaults and with a loaded greyed file, and Game Options.
#   tools/take_screenshots.sh [build-dir] [output-dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$root/docs}"
mkdir -p "$out"
cmake --build "$build" --target screenshot_catalog screenshot_options demo >/dev/null

# shellcheck source=x_session.sh
. "$root/tools/x_session.sh"

x_begin

cp -r "$build/demo/Arvoline" "$work/Arvoline"
"$build/tools/screenshot_catalog/screenshot_catalog" "$work/Arvoline" "$out" ROCKET01.GCS Orbiter.Gcs
mkdir -p "$work/defaults" "$work/greyed"
"$build/tools/screenshot_options/screenshot_options" "$work/defaults" "$out/options_defaults.png" defaults
"$build/tools/screenshot_options/screenshot_options" "$work/greyed" "$out/options_greyed.png" greyed
mkdir -p "$work/game"
"$build/tools/screenshot_options/screenshot_options" "$work/game" "$out/game_options.png" game
ls "$out"
