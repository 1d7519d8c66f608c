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
orca_pid=""     # Orca itself, as seen from here: what the stall scenarios send signals to
orca_ns_pid=""  # what runs it in a PID namespace of its own (unshare), or Orca itself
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

# Orca refuses to start beside any other process named orca of the same user (it looks
# with `pgrep -u UID -x orca`), so the screen reader of a blind developer running these
# tests would fail every one of them; and asking Orca to replace it (--replace) would
# kill that screen reader. So the test's Orca runs in a PID namespace of its own, with a
# /proc of its own, where it sees no other process. As root the /proc mount alone is made
# private before the new one goes over it: unshare's default makes "/" private, which
# fails in a chroot such as the Debian 13 lane's. Otherwise a user namespace maps the
# user to itself, so that D-Bus and the X server see the same user as without one. Sets
# orca_launcher to the command that runs a program so, or to nothing where no namespace
# can be made (Orca then runs as any program does).
orca_launcher=()
orca_choose_launcher() {
    local launcher=(unshare --pid --fork --kill-child --mount-proc)
    if (($(id -u) == 0)); then
        launcher+=(--propagation unchanged)
    else
        launcher+=(--user --map-user="$(id -u)" --map-group="$(id -g)")
    fi
    if "${launcher[@]}" true >"$e2e_tmp/unshare.log" 2>&1; then
        orca_launcher=("${launcher[@]}")
        return
    fi
    orca_launcher=()
    if command -v pgrep >/dev/null && pgrep -u "$(id -u)" -x orca >/dev/null; then
        skip "another Orca of this user runs, and no PID namespace can be made here to run the test's own: $(head -c 300 "$e2e_tmp/unshare.log")"
    fi
}

# Once the namespace's first process has become Orca, sets orca_pid to it.
orca_found_in_namespace() {
    local child
    for child in $(cat "/proc/$orca_ns_pid/task/$orca_ns_pid/children" 2>/dev/null); do
        [[ $(cat "/proc/$child/comm" 2>/dev/null) == orca ]] || continue
        orca_pid=$child
        return 0
    done
    ! kill -0 "$orca_ns_pid" 2>/dev/null
}

# Starts the accessibility bus, the window manager and Orca, and waits until Orca says
# it is ready. Needs DISPLAY and the test's D-Bus session.
orca_start() {
    step "start Orca"
    [[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]] || fail "no D-Bus session (run through run.sh)"
    orca_choose_launcher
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
    "${orca_launcher[@]}" env HOME="$home" LANG=ru_RU.UTF-8 PYTHONPATH="$orca_dir" GSETTINGS_BACKEND=keyfile \
        orca --debug-file="$orca_log" >"$e2e_tmp/orca.out" 2>&1 &
    orca_ns_pid=$!
    orca_pid=$orca_ns_pid
    if ((${#orca_launcher[@]})); then
        orca_pid=""
        e2e_poll "$ORCA_START_TIMEOUT" orca_found_in_namespace && [[ -n $orca_pid ]] ||
            fail "Orca did not start in a PID namespace of its own: $(tail -n 5 "$e2e_tmp/orca.out")"
    fi
    e2e_poll "$ORCA_START_TIMEOUT" orca_started_or_gone && orca_started ||
        fail "Orca did not start: $(tail -n 5 "$e2e_tmp/orca.out")"
}

# Sends Orca a signal (STOP, CONT, KILL), as a stall or a crash would leave it, and
# waits until it is stopped or gone: a signal that missed would leave the scenario
# testing nothing.
orca_is_stopped() { [[ $(sed 's/^.*) \([A-Za-z]\).*/\1/' "/proc/$orca_pid/stat" 2>/dev/null) == [Tt] ]]; }
orca_signal() {
    kill -"$1" "$orca_pid" || fail "cannot send SIG$1 to Orca ($orca_pid)"
    case $1 in
    STOP) e2e_poll "$E2E_TIMEOUT" orca_is_stopped || fail "Orca ($orca_pid) did not stop" ;;
    KILL) e2e_poll "$E2E_TIMEOUT" e2e_process_ended "$orca_pid" || fail "Orca ($orca_pid) did not end" ;;
    esac
}

# NUMEON_E2E_ORCA_LOG=FILE keeps Orca's log of a run there.
orca_stop() {
    # A failed stall scenario may leave it stopped; SIGTERM lets it write the end of its log.
    [[ -n $orca_pid ]] && kill -CONT "$orca_pid" 2>/dev/null
    e2e_stop_process "$orca_pid"
    [[ $orca_ns_pid == "$orca_pid" ]] || e2e_stop_process "$orca_ns_pid"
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
