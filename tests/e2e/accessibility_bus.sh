# The accessibility bus without a screen reader, for the scenarios of both display
# servers: a private D-Bus session with the AT-SPI bus, and a listener that records
# what assistive technologies are told (screen_reader/atspi.py listen).

e2e_a11y_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/screen_reader
e2e_dbus_pid=""
e2e_a11y_pids=()
e2e_heard=""

e2e_a11y_stop() {
    local pid
    for pid in "${e2e_a11y_pids[@]}"; do e2e_stop_process "$pid"; done
    [[ -n $e2e_dbus_pid ]] && kill "$e2e_dbus_pid" 2>/dev/null
    return 0
}

e2e_listening() { grep -qx listening "$e2e_heard"; }

# Starts a session bus of the test's own, the accessibility bus on it and the listener;
# the program started afterwards joins them, its bridge switched on as a screen reader
# would have it.
start_accessibility_bus() {
    step "start the accessibility bus"
    e2e_require dbus-daemon /usr/libexec/at-spi-bus-launcher /usr/bin/python3
    local address
    address=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 --address="unix:path=$e2e_tmp/session-bus" \
        3>"$e2e_tmp/dbus.pid") || fail "no session bus"
    e2e_dbus_pid=$(cat "$e2e_tmp/dbus.pid")
    export DBUS_SESSION_BUS_ADDRESS=$address
    # The launcher puts the bus's socket at a fixed place in the user's runtime folder
    # (at-spi/bus_<display>, or with no X display, as on Wayland, at-spi/bus): two tests
    # at once would share it, and the first to end would take the other's bus away (seen
    # on Debian 13), as a test could the user's own. So each test's launcher has a
    # runtime folder of its own.
    mkdir -m 700 "$e2e_tmp/a11y-runtime"
    XDG_RUNTIME_DIR=$e2e_tmp/a11y-runtime /usr/libexec/at-spi-bus-launcher --launch-immediately \
        >"$e2e_tmp/at-spi.log" 2>&1 &
    e2e_a11y_pids+=($!)
    e2e_heard=$e2e_tmp/heard.log
    /usr/bin/python3 "$e2e_a11y_dir/atspi.py" listen >"$e2e_heard" 2>&1 &
    e2e_a11y_pids+=($!)
    e2e_poll "$E2E_START_TIMEOUT" e2e_listening || fail "the listener did not start: $(cat "$e2e_heard")"
    e2e_extra_app_env+=(DBUS_SESSION_BUS_ADDRESS="$address" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
}

e2e_heard_line() { grep -qxF -- "$1" "$e2e_heard"; }

# Warnings of Qt's accessibility bridge about itself, under its own logging category,
# which the program never writes to: Qt 6.11's bridge says it does not answer a
# question the AT-SPI bus asks every application ("AtSpiAdaptor::applicationInterface
# does not implement "GetApplicationBusAddress""). They are set aside from the
# program's output, which must stay empty otherwise; nothing when the bus was not
# started.
e2e_set_aside_bridge_warnings() {
    [[ -n $e2e_heard && -s $e2e_app_log ]] || return 0
    sed -i '/^qt\.accessibility\.atspi: /d' "$e2e_app_log"
}

# Waits until assistive technologies were told this line ("said|14", "focus|text|Результат").
expect_heard() {
    e2e_poll "$E2E_TIMEOUT" e2e_heard_line "$1" || fail "not heard: '$1'; heard: $(paste -sd '~' "$e2e_heard")"
}

# The display's text as assistive technologies read it, waited for until it is TEXT:
# unlike Ctrl+C (read_display), no keyboard of the test's own comes between the keys
# typed and the reading.
e2e_accessible_display() { /usr/bin/python3 "$e2e_a11y_dir/atspi.py" text Результат 2>&1; }
e2e_accessible_display_is() { [[ $(e2e_accessible_display) == "$1" ]]; }
expect_accessible_display() {
    e2e_poll "$E2E_TIMEOUT" e2e_accessible_display_is "$1" ||
        fail "the display reads '$(e2e_accessible_display)', expected '$1'; the program's command log: $(e2e_command_log_line)"
}
