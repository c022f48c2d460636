#!/usr/bin/env bash
# The real program in a folder whose name is no valid UTF-8, started under
# umask 000 from another working directory: it makes its options file in its
# own folder, not writable by others, and none in the working directory.
set -euo pipefail
exe="$1"
root="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT

folder="$root/$(printf 'prog\xff\xfe')"
mkdir -p "$folder" "$root/cwd"
cp "$exe" "$folder/vadodozav"
(cd "$root/cwd" && umask 000 && exec env QT_QPA_PLATFORM=offscreen "$folder/vadodozav" >/dev/null 2>&1) &
pid=$!
for _ in $(seq 1 100); do
  [ -e "$folder/options.arv" ] && break
  sleep 0.05
done
[ -e "$folder/options.arv" ] || { echo "no options file in the program's folder"; exit 1; }
mode="$(stat -c %a "$folder/options.arv")"
[ "$mode" = 644 ] || { echo "options file mode $mode, want 644"; exit 1; }
[ ! -e "$root/cwd/options.arv" ] || { echo "an options file in the working directory"; exit 1; }
echo "options file in the program's own folder, mode $mode"
