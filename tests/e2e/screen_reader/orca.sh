# The screen reader for the end-to-end tests: Orca, as Debian ships it, on the private
# X server of backend_x11.sh, with a window manager and the accessibility bus of the
# test's own D-Bus session (run.sh starts the test inside dbus-run-session).
#
# Orca runs with its default (desktop) keyboard layout, or its laptop layout for the
# scenarios whose name ends in _laptop, and its speech on, through a
# speech server that makes no sound (silent_speech.py). Every utterance lands in its
# debug log as a line "SPEECH OUTPUT: '<text>'...": that log is what the tests listen to.

orca_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
orca_log=""
orca_pid=""
orca_wm_pid=""
orca_bus_pid=""
orca_mark=0
# Orca takes a few seconds to start on an idle machine, many more on a loaded one.
readonly ORCA_START_TIMEOUT=60

# Orca's major version: 43 on Debian 12, 48 on Debian 13.
orca_major() { orca --version 2>/dev/null | grep -o '[0-9]\+' | head -n 1; }

orca_require_tools() { e2e_require orca openbox dbus-run-session /usr/bin/python3 /usr/libexec/at-spi-bus-launcher; }

# Ready once it has said its first words (that the screen reader is on); or gone, as
# when another Orca of the same user runs.
orca_started() { grep -q 'SPEECH OUTPUT' "$orca_log" 2>/dev/null; }
orca_started_or_gone() { orca_started || ! kill -0 "$orca_pid" 2>/dev/null; }

# Starts the accessibility bus, the window manager and Orca, and waits until Orca says
# it is ready. Needs DISPLAY and the test's D-Bus session.
orca_start() {
    step "start Orca"
    [[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]] || fail "no D-Bus session (run through run.sh)"
    local home=$e2e_tmp/orca-home
    mkdir -p "$home/.local/share"
    cp -r "$orca_dir/orca_home" "$home/.local/share/orca"
    # Orca 43 and 48 read their settings file; Orca 51 reads GSettings only, here from
    # a key file of the test's own (no dconf to share with anyone).
    local gsettings=$home/.config/glib-2.0/settings
    mkdir -p "$gsettings"
    : >"$gsettings/keyfile"
    if [[ $e2e_scenario == *_laptop ]]; then
        sed -i 's/"keyboardLayout": 1/"keyboardLayout": 2, "orcaModifierKeys": ["Caps_Lock", "Shift_Lock"]/' \
            "$home/.local/share/orca/user-settings.conf"
        printf '[org/gnome/orca/default/keybindings]\nkeyboard-layout=%s\n' "'laptop'" >"$gsettings/keyfile"
    fi
    orca_log=$e2e_tmp/orca.log
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$e2e_tmp/at-spi.log" 2>&1 &
    orca_bus_pid=$!
    openbox >"$e2e_tmp/openbox.log" 2>&1 &
    orca_wm_pid=$!
    # Orca runs once per user: it refuses to start beside another Orca of the same
    # user (CTest runs these tests one at a time), and is not asked to replace one,
    # which would kill the screen reader of a developer running the tests.
    HOME=$home LANG=ru_RU.UTF-8 PYTHONPATH=$orca_dir GSETTINGS_BACKEND=keyfile \
        orca --debug-file="$orca_log" >"$e2e_tmp/orca.out" 2>&1 &
    orca_pid=$!
    e2e_poll "$ORCA_START_TIMEOUT" orca_started_or_gone && orca_started ||
        fail "Orca did not start: $(tail -n 5 "$e2e_tmp/orca.out")"
}

# NUMEON_E2E_ORCA_LOG=FILE keeps Orca's log of a run there.
orca_stop() {
    e2e_stop_process "$orca_pid"
    [[ -n ${NUMEON_E2E_ORCA_LOG:-} && -s $orca_log ]] && cp "$orca_log" "$NUMEON_E2E_ORCA_LOG"
    e2e_stop_process "$orca_wm_pid"
    e2e_stop_process "$orca_bus_pid"
}

# What Orca said since the last mark, one utterance a line (what it reads of the screen
# has its voice settings in a list: "...'[{...}]").
spoken_since_mark() {
    tail -n +"$((orca_mark + 1))" "$orca_log" | sed -n "s/^.* - SPEECH OUTPUT: '\(.*\)' *\[\?{.*$/\1/p"
}

# Starts listening afresh: what was said so far no longer counts.
mark_speech() { orca_mark=$(wc -l <"$orca_log"); }

orca_said() { spoken_since_mark | grep -qxF -- "$1"; }
orca_said_part() { spoken_since_mark | grep -qF -- "$1"; }

# Waits until Orca says exactly this utterance (since the last mark).
expect_spoken() {
    e2e_poll "$E2E_TIMEOUT" orca_said "$1" ||
        fail "Orca did not say '$1'; it said: $(spoken_since_mark | paste -sd '|')"
}

# Waits until an utterance of Orca contains this text (since the last mark).
expect_spoken_part() {
    e2e_poll "$E2E_TIMEOUT" orca_said_part "$1" ||
        fail "Orca said nothing with '$1'; it said: $(spoken_since_mark | paste -sd '|')"
}

# The lines of "role|name|actions" of the calculator's objects named NAME.
accessible() { /usr/bin/python3 "$orca_dir/atspi.py" describe "$1" 2>&1; }

# Runs the first accessibility action of the object named NAME, as a screen reader's
# "activate" command does.
accessible_action() { /usr/bin/python3 "$orca_dir/atspi.py" do "$1" || fail "no action for '$1'"; }

# "role|name|checked" (or "-" for unchecked) of every check box and radio button.
switch_states() { /usr/bin/python3 "$orca_dir/atspi.py" switches 2>&1; }

# The lines of "role|name|actions" of the calculator's objects of a role ("link").
accessible_of_role() { /usr/bin/python3 "$orca_dir/atspi.py" role "$1" 2>&1; }
