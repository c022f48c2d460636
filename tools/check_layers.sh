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
# The one folder whose files call the system. Qt's platform side needs none of
# its headers either: what it takes from the system comes through platform/os.
system_folder=platform/os

# The catalog's windows, by file name: each reaches the catalog only through
# the headers below (and the other windows').
windows=(big_screen big_screen_hints big_screen_list big_screen_menu favourite_mark find_field frm_main
  frm_play_history game_info_dialog game_info_problems_dialog game_list_view launch_banner)
window_reaches=(
  catalog/control/catalog_controller.h catalog/control/catalog_view.h
  catalog/control/game_list_model.h catalog/control/game_filter_model.h catalog/control/game_order_model.h catalog/control/game_sort.h
  # what those hand over, and the words that show it
  catalog/collection/game_info.h catalog/collection/game_info_file.h catalog/collection/game_names.h
  catalog/collection/game_records.h catalog/collection/play_session.h catalog/control/preview_loader.h
  catalog/window/play_summary.h catalog/window/game_info_summary.h
  # the windows' own look and Big Screen's pictures
  catalog/window/window_look.h catalog/window/big_picture_cache.h
)
declare -A reachable
for header in "${window_reaches[@]}"; do reachable[$header]=1; done
for name in "${windows[@]}"; do reachable[catalog/$name.h]=1; done
is_window() {
  local name w
  name=$(basename "$1")
  name=${name%.*}
  [[ $(dirname "$1") == catalog ]] || return 1
  for w in "${windows[@]}"; do [[ $w == "$name" ]] && return 0; done
  return 1
}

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
  window=0
  is_window "$file" && window=1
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
    if ((window)) && [[ $theirs == catalog || $theirs == catalog/collection ]] && [[ -z ${reachable[$header]:-} ]]; then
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

if ((faults > 0)); then
  echo "layers: $faults fault(s)" >&2
  exit 1
fi
echo "layers: $checked files in ${#levels[@]} levels of folders, none includes a folder above it;" \
  "${#windows[@]} catalog windows reach the catalog through its controller, view and models;" \
  "system headers only in $system_folder/"
