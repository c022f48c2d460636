#!/usr/bin/env bash
# Builds the Release program and the demo collection, and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/install_dependencies.sh" build
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release --target vadodozav demo
echo "Demo collection: point the Options dialog's Game Path at $root/build-release/demo/Arvoline/arvoline.exe"
exec "$root/build-release/app/vadodozav" "$@"
