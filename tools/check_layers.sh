#!/usr/bin/env bash
# Fails when a file includes a header of a layer above its own, when a file of
# a plain C++ layer includes Qt or a header of a Qt layer, or when a source file
# of a layer's folder belongs to no layer. The layers are the targets the
# folders' CMakeLists add their files to (a header goes with its .cpp).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

declare -A rank=([vdz_os]=1 [vdz_qt_platform]=2 [vdz_domain]=3 [vdz_windows]=4 [vdz_app]=5)
declare -A plain=([vdz_os]=1 [vdz_domain]=1)
folders=(platform options catalog options_dialog about assets app)

declare -A layer
for folder in "${folders[@]}"; do
  while read -r target file; do
    layer[$folder/$file]=$target
    [[ $file == *.cpp ]] && layer[$folder/${file%.cpp}.h]=$target
  done < <(awk '
    /target_sources\(/ { t = $0; sub(/.*target_sources\(/, "", t); sub(/[ )].*/, "", t); inside = 1; next }
    inside && /\)/ { inside = 0; next }
    inside && $1 != "PRIVATE" && $1 != "PUBLIC" { print t, $1 }' "$folder/CMakeLists.txt")
done

faults=0
checked=0
fault() { echo "layers: $*" >&2; faults=$((faults + 1)); }

for file in $(for f in "${folders[@]}"; do find "$f" -name '*.h' -o -name '*.cpp'; done | sort); do
  checked=$((checked + 1))
  own=${layer[$file]:-}
  if [[ -z $own && $file == app/* ]]; then own=vdz_app; fi
  if [[ -z $own ]]; then
    fault "$file is in no layer: add it to its folder's CMakeLists"
    continue
  fi
  while IFS= read -r line; do
    header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]+)[">].*/\1/' <<<"$line")
    if [[ -n ${plain[$own]:-} && $header =~ ^Q ]]; then
      fault "$file ($own) is plain C++ but includes <$header>"
    fi
    theirs=${layer[$header]:-}
    [[ -z $theirs ]] && continue
    if ((rank[$theirs] > rank[$own])); then
      fault "$file ($own) includes $header of the higher layer $theirs"
    elif [[ -n ${plain[$own]:-} && -z ${plain[$theirs]:-} ]]; then
      fault "$file ($own) is plain C++ but includes $header of the Qt layer $theirs"
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done

if ((faults > 0)); then
  echo "layers: $faults fault(s)" >&2
  exit 1
fi
echo "layers: $checked files in ${#rank[@]} layers, no include runs upwards"
