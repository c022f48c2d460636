#!/usr/bin/env bash
# Builds Vadodozav and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/install_dependencies.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target vadodozav demo
echo "Demo collection: point the Options dialog's Game Path at $root/build/demo/Arvoline/arvoline.exe"
exec "$root/build/vadodozav" "$@"
