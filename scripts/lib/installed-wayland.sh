#!/usr/bin/env bash
# Inside a release-test system: the installed program runs as a native Wayland client under
# a headless sway, as a user's Wayland session starts it. The platform is left for Qt to
# choose (QT_QPA_PLATFORM unset) and there is no X display to fall back to, so the window
# can only come from Qt's Wayland plugin, which the package's Recommends bring in.
#
#   installed-wayland.sh VERSION      (root; installs sway; headless_sway.sh beside it)
set -uo pipefail
version=${1:?usage: installed-wayland.sh VERSION}
here=$(dirname "$0")
# shellcheck source=tests/e2e/wayland/headless_sway.sh  # copied beside it in the system
source "$here/headless_sway.sh"

DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends sway >/dev/null || exit 1
dir=$(mktemp -d) tmp=$(mktemp -d)
app_pid=''
cleanup() {
  for pid in "$app_pid" "$headless_sway_pid"; do
    [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$dir" "$tmp"
}
trap cleanup EXIT
die() {
  echo "FAIL: $*"
  [[ -s $tmp/app.log ]] && sed 's/^/  numeon: /' "$tmp/app.log"
  exit 1
}
poll() {  # TENTHS COMMAND...: waits up to TENTHS tenths of a second for COMMAND to succeed
  local tries=$1
  shift
  until "$@"; do (( --tries > 0 )) || return 1; sleep 0.1; done
}

dpkg-query -W -f='${Version}\n' qt6-wayland >/dev/null 2>&1 || die "qt6-wayland is not installed: numeon's Recommends did not bring it"
headless_sway_start "$dir" "$tmp/sway.log" || die "cannot start sway"
ipc() { swaymsg -s "$(compgen -G "$dir/sway-ipc.*.sock" | head -n 1)" "$@"; }
sway_ready() { headless_sway_socket "$dir" >/dev/null && ipc -t get_version >/dev/null 2>&1; }
poll 300 sway_ready || die "sway did not start: $(tail -n 20 "$tmp/sway.log")"

mkdir -m 700 "$tmp/runtime"
env -i PATH=/usr/bin:/bin HOME=/root XDG_RUNTIME_DIR="$tmp/runtime" WAYLAND_DISPLAY="$(headless_sway_socket "$dir")" \
  numeon </dev/null >"$tmp/app.log" 2>&1 &
app_pid=$!
# sway's tree gives each window its title ("name") and then how it is shown ("shell"):
# "xdg_shell" for a Wayland client, "xwayland" for an X11 one.
shell_of_window() {
  ipc -t get_tree | tr ',' '\n' |
    awk -v title="\"Numeon $version\"" '$0 ~ "\"name\": *" && index($0, title) { found = 1 }
      found && /"shell":/ { gsub(/.*"shell": *"|".*/, ""); print; exit }'
}
window_shown() { [[ -n $(shell_of_window) ]]; }
poll 300 window_shown || { kill -0 "$app_pid" 2>/dev/null || die "numeon ended by itself"; die "no window titled 'Numeon $version' in sway's tree"; }
shell=$(shell_of_window)
[[ $shell == xdg_shell ]] || die "the window is shown through '$shell', not as a Wayland client (xdg_shell)"
kill -0 "$app_pid" 2>/dev/null || die "numeon ended by itself"
echo "wayland: $(command -v numeon) runs as a Wayland client (xdg_shell) under sway $(dpkg-query -W -f='${Version}' sway), qt6-wayland $(dpkg-query -W -f='${Version}' qt6-wayland)"
