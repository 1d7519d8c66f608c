#!/usr/bin/env bash
# Runs one end-to-end scenario against the program on one display server:
#   run.sh <path to numeon> x11 <scenario> <path to close_window>
#   run.sh <path to numeon> wayland <scenario> <path to virtual_keyboard>
# Needs no display of its own: it starts a private X server or compositor and stops
# everything it started on exit. ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS, when set,
# are passed on to the program and the helpers (for a build with the sanitizers).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/harness.sh"
source "$here/accessibility_bus.sh"
source "$here/scenarios.sh"

(($# >= 3)) || { echo "usage: $0 <numeon binary> x11|wayland <scenario> <close_window|virtual_keyboard>" >&2; exit 2; }
e2e_binary=$1
e2e_backend=$2
e2e_scenario=$3
case $e2e_backend in
x11)
    source "$here/backend_x11.sh"
    e2e_close_window_program=${4:-}
    [[ -x $e2e_close_window_program ]] || fail "no close_window program at '$e2e_close_window_program'"
    ;;
wayland)
    source "$here/backend_wayland.sh"
    e2e_virtual_keyboard=${4:-}
    [[ -x $e2e_virtual_keyboard ]] || fail "no virtual keyboard program at '$e2e_virtual_keyboard'"
    ;;
*) echo "no back end '$e2e_backend'" >&2; exit 2 ;;
esac
declare -F "scenario_$e2e_scenario" >/dev/null || { echo "no scenario '$e2e_scenario'" >&2; exit 2; }
[[ -x $e2e_binary ]] || fail "no program at $e2e_binary"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
e2e_start
"scenario_$e2e_scenario"
step "program output"
e2e_set_aside_bridge_warnings
e2e_set_aside_compositor_warnings
e2e_set_aside_command_log
expect_quiet_log
e2e_backend_finish
e2e_report
