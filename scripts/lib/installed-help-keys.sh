#!/usr/bin/env bash
# Inside a release-test system: what F1 and Ctrl+F1 do in the installed program, on a
# private Xvfb with real key presses.
#
#   installed-help-keys.sh no-launcher VERSION   (installed without Recommends: no xdg-open)
#   installed-help-keys.sh launcher VERSION      (with them: xdg-open and xchm)
#
# Either way Ctrl+F1 opens the About window and no help; Esc closes it. Then F1: without a
# launcher it must show the warning that no program can open the help (the help file is
# there, so it is not the missing-file warning); with one it must show no box, and the
# script says whether a help viewer's window came up.
set -uo pipefail
mode=${1:-} version=${2:-}
[[ ($mode == no-launcher || $mode == launcher) && -n $version ]] ||
  { echo "usage: $0 no-launcher|launcher VERSION" >&2; exit 2; }
# The window's title names the installed version.
escaped=${version//./\\.}
title="^Numeon ${escaped//+/\\+}\$"

tmp=$(mktemp -d)
xvfb_pid='' app_pid=''
cleanup() {
  # The viewer that F1 started, found by its window (xdg-open detached it).
  local viewer
  viewer=$(xdotool search --class xchm getwindowpid 2>/dev/null | head -n 1)
  for pid in "$viewer" "$app_pid" "$xvfb_pid"; do
    [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$tmp"
}
trap cleanup EXIT
die() { echo "FAIL: $*"; [[ -s $tmp/app.log ]] && sed 's/^/  numeon: /' "$tmp/app.log"; exit 1; }
poll() {  # TENTHS COMMAND...: waits up to TENTHS tenths of a second for COMMAND to succeed
  local tries=$1
  shift
  until "$@"; do (( --tries > 0 )) || return 1; sleep 0.1; done
}
shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
hidden() { ! shown "$1"; }
viewer_shown() { xdotool search --onlyvisible --class xchm >/dev/null 2>&1; }
warning='^Предупреждение!$' about='^О программе Numeon$'
# Keys go as keycodes (Xvfb's evdev map), in two digits or more, which xdotool never reads
# as a symbol: by name, newer keymaps make xdotool reach F1 through Alt, and Ctrl+F1 then
# arrives as Ctrl+Alt+F1, whose press the X server keeps.
key_ctrl_f1=37+67 key_f1=67 key_escape=09 key_return=36

help_file=$(dirname "$(readlink -f "$(command -v numeon)")")/NUMEON.CHM
[[ -f $help_file ]] || die "the package installed no $help_file"
if [[ $mode == no-launcher ]]; then
  command -v xdg-open >/dev/null && die "xdg-open is installed: this is not a system without Recommends"
fi

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$tmp/display" </dev/null >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
poll 300 grep -q '^[0-9]' "$tmp/display" || die "Xvfb did not start: $(cat "$tmp/xvfb.log")"
DISPLAY=:$(head -n 1 "$tmp/display")
export DISPLAY QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
numeon </dev/null >"$tmp/app.log" 2>&1 &
app_pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name "$title" 2>/dev/null | head -n 1)
[[ -n $wid ]] || die "no window titled 'Numeon $version' appeared"
timeout 10 xdotool windowfocus --sync "$wid" || die "cannot focus the window"

xdotool key "$key_ctrl_f1"
poll 100 shown "$about" || die "Ctrl+F1 opened no About window"
sleep 1
shown "$warning" && die "Ctrl+F1 showed a warning box besides the About window"
viewer_shown && die "Ctrl+F1 opened the help as well"
xdotool key "$key_escape"
poll 50 hidden "$about" || die "Esc did not close the About window"
echo "Ctrl+F1: the About window, and no help"

timeout 10 xdotool windowfocus --sync "$wid" || die "cannot focus the window again"
xdotool key "$key_f1"
if [[ $mode == no-launcher ]]; then
  poll 100 shown "$warning" || die "F1 showed no box, though nothing can open the help"
  grep -q 'Unable to detect a launcher' "$tmp/app.log" || die "a warning box, but Qt did not report a missing launcher"
  xdotool key "$key_return"
  poll 50 hidden "$warning" || die "Enter did not close the warning box"
  echo "F1: the warning that no program can open the help file (Qt: $(grep -m 1 'Unable to detect' "$tmp/app.log"))"
else
  poll 30 shown "$warning" && die "F1 showed a warning box, though xdg-open is there"
  if poll 150 viewer_shown; then
    echo "F1: the help opened in xchm"
  else
    echo "F1: no box; xdg-open ran, but no xchm window came up within 15 s"
  fi
fi
kill -0 "$app_pid" 2>/dev/null || die "numeon ended by itself"
