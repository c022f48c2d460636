#!/usr/bin/env bash
# The real program's command line: what it prints where, and its exit status,
# for help, version, usage errors and no usable display. None of these opens a
# window or aborts.
#   command_line_test.sh <vadodozav-binary>
set -euo pipefail
exe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export LANG=C.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES

# status, stdout and stderr of one run, at most 20 s
run() {
  local status=0
  timeout 20 "$@" >"$work/out" 2>"$work/err" || status=$?
  echo "$status"
}

# what | expected status | where the words go (out, err) | words | command...
check() {
  local what="$1" want="$2" where="$3" words="$4"
  shift 4
  local got
  got="$(run "$@")"
  [ "$got" = "$want" ] || fail "$what: status $got, want $want (stderr: $(cat "$work/err"))"
  grep -qF -- "$words" "$work/$where" || fail "$what: '$words' not on std$where: $(cat "$work/$where")"
  if grep -q "Reinstalling\|Aborted\|core dumped" "$work/out" "$work/err"; then fail "$what: Qt's abort text"; fi
  case "$where" in
    out) [ ! -s "$work/err" ] || fail "$what: stderr not empty: $(cat "$work/err")" ;;
    err) [ ! -s "$work/out" ] || fail "$what: stdout not empty: $(cat "$work/out")" ;;
  esac
}

one_line() { [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$1: not one line on stderr: $(cat "$work/err")"; }

check "--help" 0 out "XDG_CONFIG_HOME" env -u DISPLAY "$exe" --help
for word in options.arv WINE WINEPREFIX XDG_DATA_HOME "vadodozav(6)"; do
  grep -qF "$word" "$work/out" || fail "--help does not name $word"
done
# The Wine prefix really used when WINEPREFIX is unset, in the help and the manual page.
man_page="$(dirname "${BASH_SOURCE[0]}")/../../app/vadodozav.6"
grep -qF "~/.local/share/vadodozav/wine" "$work/out" || fail "--help does not name the catalog's own Wine prefix"
grep -qF "~/.local/share/vadodozav/wine" "$man_page" || fail "the manual page does not name the catalog's own Wine prefix"
if grep -qF "~/.wine" "$work/out" "$man_page"; then fail "the help or the manual page still names ~/.wine"; fi
check "--help-all is --help" 0 out "XDG_CONFIG_HOME" env -u DISPLAY "$exe" --help-all
check "-h" 0 out "Usage: vadodozav" env -u DISPLAY "$exe" -h
check "--version" 0 out "vadodozav " env -u DISPLAY "$exe" --version
check "an unknown option" 2 err "Usage: vadodozav" "$exe" --bogus
grep -qF "Unknown option '--bogus'." "$work/err" || fail "the unknown option is not named as typed: $(cat "$work/err")"
check "an unknown short option" 2 err "Usage: vadodozav" "$exe" -q
grep -qF "Unknown option '-q'." "$work/err" || fail "the unknown short option is not named as typed: $(cat "$work/err")"
check "two games" 2 err "Usage: vadodozav" "$exe" a.gcs b.gcs
check "no display" 1 err "no usable display: DISPLAY is not set." env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe"
one_line "no display"
check "QT_QPA_PLATFORM=foo" 1 err 'the window system "foo" cannot be used.' env QT_QPA_PLATFORM=foo "$exe"
one_line "QT_QPA_PLATFORM=foo"
check "-platform foo" 1 err 'the window system "foo" cannot be used.' env -u QT_QPA_PLATFORM "$exe" -platform foo
one_line "-platform foo"
check "a display nobody serves" 1 err 'the display ":7391" cannot be reached.' env -u QT_QPA_PLATFORM DISPLAY=:7391 "$exe"
one_line "a display nobody serves"
check "no display, with a game" 1 err "no usable display" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" x.gcs

# In the user's language where there is a translation, English otherwise.
check "--help in German" 0 out "Aufruf: vadodozav" env LANGUAGE=de "$exe" --help
check "--help in English under C" 0 out "Usage: vadodozav" env LANG=C LC_ALL=C "$exe" --help
echo "command line ok"
