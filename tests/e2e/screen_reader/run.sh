#!/usr/bin/env bash
# Runs one screen-reader scenario: the program under Orca on a private X server.
#   run.sh <path to numeon> <scenario>
# Everything runs inside a D-Bus session of its own, which carries the accessibility
# bus; nothing started stays behind.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [[ -z ${NUMEON_E2E_OWN_SESSION:-} ]]; then
    command -v dbus-run-session >/dev/null || { echo "dbus-run-session missing (run scripts/bootstrap.sh)" >&2; exit 1; }
    NUMEON_E2E_OWN_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi
e2e=$here/..
source "$e2e/harness.sh"
source "$e2e/backend_x11.sh"
source "$here/orca.sh"
source "$here/scenarios.sh"

(($# == 2)) || { echo "usage: $0 <numeon binary> <scenario>" >&2; exit 2; }
e2e_binary=$1
e2e_backend=orca
e2e_scenario=$2
declare -F "scenario_$e2e_scenario" >/dev/null || { echo "no scenario '$e2e_scenario'" >&2; exit 2; }
[[ -x $e2e_binary ]] || fail "no program at $e2e_binary"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# The program finds the screen reader through the session bus.
e2e_app_environment() { e2e_app_env=(DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"); }
# Orca stops before the display server.
eval "$(declare -f e2e_backend_stop | sed '1s/e2e_backend_stop/e2e_x11_stop/')"
e2e_backend_stop() { orca_stop; e2e_x11_stop; }

e2e_start
orca_require_tools
orca_start
"scenario_$e2e_scenario"
step "program output"
# Warnings of Qt's accessibility bridge about itself, not of the program: Qt waits
# 100 ms for the screen reader's verdict on each key, then delivers the key anyway with
# "QSpiApplication::keyEventError" (a busy Orca writing its full debug log can take
# longer); Qt 6.8 writes under the category qt.accessibility.atspi each kind of event a
# newer Orca asks for that Qt never sends, text events Qt raises for a message box's
# label, and Orca's questions about a box already closed.
sed -i -e '/^QSpiApplication::keyEventError/d' -e '/^qt\.accessibility\.atspi: /d' "$e2e_app_log"
expect_quiet_log
e2e_report
