#!/usr/bin/env bash
# Fails when a file includes a header of a folder above its own, or when a file
# of a plain C++ folder includes Qt, or when a file outside platform/os includes
# a system header (a C, POSIX or Linux one: <unistd.h>, <sys/stat.h>...), or
# when a source file lies in a folder that is no layer's, or when a catalog
# window includes more of the catalog than its controller, its view interface,
# the list models and what they hand over. The folders stand bottom up; those
# on one line are side by side and do not include each other.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# The layers, bottom up: each line one level, its folders side by side (they
# do not include each other), each folder with the CMake target that builds it.
# This table is the one list: each folder's CMakeLists adds its files to the
# target named here, and the README's table of folders names the same.
levels=(
  "platform/os:vdz_os"
  "platform/qt:vdz_qt_platform"
  "options:vdz_domain"
  "catalog/collection:vdz_domain"
  "catalog/control:vdz_control about:vdz_dialogs options_dialog:vdz_dialogs"
  "catalog/window:vdz_windows"
  "app:vdz_app"
)
plain=(platform/os options catalog/collection)
# The one folder whose files call the system. Qt's platform side needs none of
# its headers either: what it takes from the system comes through platform/os.
system_folder=platform/os

# The catalog's windows reach the catalog below them only through these
# headers (and each other's).
window_folder=catalog/window
window_reaches=(
  catalog/control/catalog_controller.h catalog/control/catalog_view.h
  catalog/control/game_list_model.h catalog/control/game_filter_model.h catalog/control/game_order_model.h
  catalog/control/game_sort.h
  # what those hand over
  catalog/collection/game_info.h catalog/collection/game_info_file.h catalog/collection/game_names.h
  catalog/collection/game_records.h catalog/collection/play_session.h catalog/control/preview_loader.h
  # and the words that show it
  catalog/control/play_summary.h catalog/control/game_info_summary.h
)
declare -A reachable
for header in "${window_reaches[@]}"; do reachable[$header]=1; done

declare -A level target
for i in "${!levels[@]}"; do
  for entry in ${levels[$i]}; do
    folder=${entry%%:*}
    level[$folder]=$i
    target[$folder]=${entry#*:}
  done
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
    # C++'s own headers have no ".h"; Qt's begin with Q.
    if [[ $own != "$system_folder" && $line =~ include[[:space:]]*\< && $header =~ ^[^Q].*\.h$ ]]; then
      fault "$file includes the system header <$header>; only $system_folder/ calls the system"
    fi
    if is_plain "$own" && [[ $header =~ ^Q ]]; then
      fault "$file is plain C++ but includes <$header>"
    fi
    [[ $header == */* ]] || continue
    theirs=$(dirname "$header")
    [[ -n ${level[$theirs]:-} ]] || continue
    if [[ $own == "$window_folder" && $theirs == catalog/* && $theirs != "$own" && -z ${reachable[$header]:-} ]]; then
      fault "$file is a catalog window but includes $header: it reaches the catalog through its controller"
    fi
    if [[ $theirs == "$own" ]]; then
      continue
    elif ((level[$theirs] >= level[$own])); then
      fault "$file ($own/) includes $header of $theirs/, which is not below it"
    elif is_plain "$own" && ! is_plain "$theirs"; then
      fault "$file ($own/) is plain C++ but includes $header of the Qt folder $theirs/"
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find platform options catalog about options_dialog app assets \( -name '*.h' -o -name '*.cpp' \) | sort)

# CMake and the README name the same layers.
for folder in "${!level[@]}"; do
  if ! grep -Eq "^(target_sources|qt_add_library|add_library)\(${target[$folder]}[ )]" "$folder/CMakeLists.txt" 2>/dev/null; then
    fault "$folder/CMakeLists.txt does not add its files to ${target[$folder]}"
  fi
  if ! grep -Fq "| \`$folder/\` | \`${target[$folder]}\`" README.md; then
    fault "README.md's table of folders has no row for $folder/ in ${target[$folder]}"
  fi
done

if ((faults > 0)); then
  echo "layers: $faults fault(s)" >&2
  exit 1
fi
echo "layers: $checked files in ${#levels[@]} levels of folders, none includes a folder above it;" \
  "the catalog's windows reach the catalog through its controller, view and models;" \
  "system headers only in $system_folder/"
