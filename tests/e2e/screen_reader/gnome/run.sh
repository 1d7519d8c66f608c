#!/usr/bin/env bash
# Runs one screen-reader scenario under GNOME on Wayland: the program native on
# Wayland in a headless GNOME Shell, Orca with its speech on, keys through the shell.
#   run.sh <path to numeon> <scenario> <path to virtual_keyboard>
# The scenarios are those of ../scenarios.sh and of scenarios.sh here.
#
# Everything runs in namespaces of its own, so nothing started stays behind and
# nothing meets the machine's own desktop: PIDs (Orca refuses to start beside
# another Orca of the same user), mounts, and the network, whose abstract sockets
# would let Xwayland meet another X server. There: an empty /tmp; an empty
# /run/systemd, because the shell takes /run/systemd/seats for a running logind and
# then wants it on the system bus; an empty system bus; and a D-Bus session of its own.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
case ${NUMEON_E2E_GNOME_STAGE:-} in
"")
    command -v unshare >/dev/null || { echo "unshare missing" >&2; exit 1; }
    user=()
    (($(id -u) == 0)) || user=(--user --map-root-user)
    NUMEON_E2E_GNOME_STAGE=namespaces exec unshare "${user[@]}" --mount --propagation unchanged --net --pid --fork \
        --mount-proc bash "$0" "$@"
    ;;
namespaces)
    # Nothing mounted here may reach the machine's namespace. In a chroot, whose root
    # is no mount point, this fails; the chroot's runner has made its mounts private.
    mount --make-rprivate / 2>/dev/null
    mount -t tmpfs -o mode=1777 tmp /tmp || exit 1
    if [[ -d /run/systemd ]]; then mount -t tmpfs -o mode=755 systemd /run/systemd || exit 1; fi
    mkdir -p -m 1777 /tmp/.X11-unix
    mkdir -p -m 700 /tmp/home /tmp/runtime
    cat >/tmp/system-bus.conf <<'EOF'
<busconfig>
  <type>system</type>
  <listen>unix:path=/tmp/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/>
  </policy>
</busconfig>
EOF
    dbus-daemon --config-file=/tmp/system-bus.conf --fork || { echo "no system bus" >&2; exit 1; }
    export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/tmp/system-bus HOME=/tmp/home XDG_RUNTIME_DIR=/tmp/runtime
    # Not exec: orphans of the session come to the first process, which must reap them
    # quietly.
    NUMEON_E2E_GNOME_STAGE=session dbus-run-session -- bash "$0" "$@"
    exit
    ;;
esac

e2e=$here/../..
source "$e2e/harness.sh"
source "$here/../orca.sh"
source "$here/../scenarios.sh"
# After the scenarios: the shell's keys and display reading stand in for the X11 tools.
source "$here/backend.sh"
source "$here/scenarios.sh"

(($# == 3)) || { echo "usage: $0 <numeon binary> <scenario> <virtual_keyboard>" >&2; exit 2; }
e2e_binary=$1
e2e_backend=gnome
e2e_scenario=$2
e2e_virtual_keyboard=$3
declare -F "scenario_$e2e_scenario" >/dev/null || { echo "no scenario '$e2e_scenario'" >&2; exit 2; }
[[ -x $e2e_binary ]] || fail "no program at $e2e_binary"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# GNOME Shell is the window manager that Orca follows; Orca's accessibility bus is
# the one the shell started.
openbox() { :; }
orca_require_tools() { e2e_require orca dbus-run-session /usr/bin/python3; }
# Orca stops before the shell.
eval "$(declare -f e2e_backend_stop | sed '1s/e2e_backend_stop/e2e_gnome_stop/')"
e2e_backend_stop() { orca_stop; e2e_gnome_stop; }

e2e_start
orca_require_tools
orca_start
"scenario_$e2e_scenario"
step "program output"
# Qt's accessibility bridge about itself (see ../run.sh), and Qt's Wayland plugin about
# the shell's text-input protocol: at a close the shell tells it that the keyboard left
# a surface already gone ("Got leave event for surface 0x0").
sed -i -e '/^QSpiApplication::keyEventError/d' -e '/^qt\.accessibility\.atspi: /d' \
    -e '/^qt\.qpa\.wayland\.textinput: /d' "$e2e_app_log"
expect_quiet_log
e2e_backend_finish
e2e_report
