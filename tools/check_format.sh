#!/usr/bin/env bash
# Checks that C++ files are laid out as .clang-format says (Debian's clang-format).
#   check_format.sh [file...]   default: every tracked .cpp and .h file
# To lay the files out: git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if [ $# -eq 0 ]; then
  mapfile -d '' files < <(git ls-files -z '*.cpp' '*.h')
else
  files=("$@")
fi
[ ${#files[@]} -gt 0 ] || exit 0
clang-format --version
clang-format --dry-run --Werror "${files[@]}"
echo "format ok (${#files[@]} files)"
