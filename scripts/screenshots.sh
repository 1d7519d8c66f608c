#!/usr/bin/env bash
# Takes the pictures of the windows shown in the README, light and dark:
#   scripts/screenshots.sh <numeon binary> <out dir>
# writes main-window.png, about.png, main-window-dark.png and about-dark.png. Each is the
# real program on a private 96-dpi Xvfb with no window manager (so no frame), the pointer
# outside the window. Dark is the GNOME desktop's Adwaita:dark, which Qt follows through
# its GTK platform theme. Not part of the tests; needs ImageMagick's import, and for the
# dark pictures gnome-themes-extra and qt6-gtk-platformtheme.
set -euo pipefail

(($# == 2)) || { echo "usage: $0 <numeon binary> <out dir>" >&2; exit 2; }
binary=$(realpath "$1")
out=$2
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is needed" >&2; exit 1; }
done
mkdir -p "$out"
# The main window's title names the version of the newest entry of debian/changelog.
version=$(sed -n '1s/^numeon (\([^)]*\)).*/\1/p' "$(dirname "$0")/../debian/changelog")
main_title="^Numeon $(sed 's/[.+]/\\&/g' <<<"$version")\$"

tmp=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$tmp/display" \
  </dev/null >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do grep -q '^[0-9]' "$tmp/display" 2>/dev/null && break; sleep 0.05; done
export DISPLAY=":$(head -n 1 "$tmp/display")"
mkdir -m 700 "$tmp/runtime"

# The id of the visible window whose title matches, once there is one.
wait_window() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [[ -n $id ]] &&
      { echo "$id"; return; }
    sleep 0.05
  done
  echo "$0: no window titled $1" >&2
  return 1
}

# PNGs without time stamps, so that an unchanged window gives an unchanged file.
grab() { import -window "$1" -define png:exclude-chunks=date,time "png:$2"; }

# shot <file suffix> [environment of the desktop...]
shot() {
  local suffix=$1 main about
  shift
  env -i HOME="$tmp" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" LANG=ru_RU.UTF-8 \
    XDG_RUNTIME_DIR="$tmp/runtime" "$@" "$binary" </dev/null >"$tmp/log" 2>&1 &
  app_pid=$!
  main=$(wait_window "$main_title")
  xdotool mousemove 0 0
  xdotool windowfocus --sync "$main"
  sleep 0.5  # the first paint, and the About window built after it
  grab "$main" "$out/main-window$suffix.png"
  xdotool key ctrl+F1
  about=$(wait_window '^О программе Numeon$')
  sleep 0.3
  grab "$about" "$out/about$suffix.png"
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

shot ""
shot "-dark" XDG_CURRENT_DESKTOP=GNOME GTK_THEME=Adwaita:dark
echo "screenshots in $out"
