#!/usr/bin/env bash
# Fails when a file includes a header of a folder above its own, or when a file
# of a plain C++ folder includes Qt, or when a source file lies in a folder that
# is no layer's. The folders stand bottom up; those on one line are side by
# side and do not include each other.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

levels=(
  "platform/os"
  "platform/qt"
  "options"
  "catalog/collection"
  "about options_dialog"
  "catalog"
  "app"
)
plain=(platform/os options catalog/collection)

declare -A level
for i in "${!levels[@]}"; do
  for folder in ${levels[$i]}; do level[$folder]=$i; done
done
is_plain() { local f; for f in "${plain[@]}"; do [[ $f == "$1" ]] && return 0; done; return 1; }

faults=0
checked=0
fault() { echo "layers: $*" >&2; faults=$((faults + 1)); }

while IFS= read -r file; do
  checked=$((checked + 1))
  own=$(dirname "$file")
  if [[ -z ${level[$own]:-} ]]; then
    fault "$file lies in $own/, which is no layer's folder"
    continue
  fi
  while IFS= read -r line; do
    header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]+)[">].*/\1/' <<<"$line")
    if is_plain "$own" && [[ $header =~ ^Q ]]; then
      fault "$file is plain C++ but includes <$header>"
    fi
    [[ $header == */* ]] || continue
    theirs=$(dirname "$header")
    [[ -n ${level[$theirs]:-} ]] || continue
    if [[ $theirs == "$own" ]]; then
      continue
    elif ((level[$theirs] >= level[$own])); then
      fault "$file ($own/) includes $header of $theirs/, which is not below it"
    elif is_plain "$own" && ! is_plain "$theirs"; then
      fault "$file ($own/) is plain C++ but includes $header of the Qt folder $theirs/"
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find platform options catalog about options_dialog app assets \( -name '*.h' -o -name '*.cpp' \) | sort)

if ((faults > 0)); then
  echo "layers: $faults fault(s)" >&2
  exit 1
fi
echo "layers: $checked files in ${#levels[@]} levels of folders, none includes a folder above it"
