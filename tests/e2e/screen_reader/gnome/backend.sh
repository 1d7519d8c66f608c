# GNOME back end of the end-to-end harness: a headless GNOME Shell on Wayland (as
# Debian starts its default desktop, with Xwayland, which Orca needs), keys through
# Mutter's remote-desktop interface (gnome_session.py), windows and focus as the shell
# reports them, and the display read over the accessibility bus, as Mutter has no
# clipboard protocol for programs without a window.
#
# Runs inside run.sh's private namespaces and D-Bus session: HOME, XDG_RUNTIME_DIR and
# DBUS_SYSTEM_BUS_ADDRESS are set there.

gnome_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
gnome_shell_pid=""
gnome_helper_pid=""
gnome_in=""
gnome_out=""
e2e_virtual_keyboard=""  # set by run.sh; only its list of keys is used
# GNOME Shell took 20 s to start on two loaded cores.
readonly GNOME_START_TIMEOUT=90
# The shell extension that closes windows for the tests (extension/).
readonly gnome_extension=numeon-e2e@numeon.example.org

e2e_backend_require_tools() { e2e_require gnome-shell gsettings jq /usr/bin/python3; }

gnome_on_bus() { dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner string:"$1" 2>/dev/null | grep -q 'boolean true'; }
gnome_shell_ready() { gnome_on_bus org.gnome.Shell && gnome_on_bus org.gnome.Mutter.RemoteDesktop; }
gnome_x_ready() { compgen -G '/tmp/.X11-unix/X*' >/dev/null; }

e2e_backend_start() {
    step "start GNOME Shell"
    trap '' PIPE  # a helper that died is reported by its missing answer
    # What a user's session has: a screen reader switched on, Num Lock on (as the shell
    # leaves it between sessions), no animations (quicker), and no welcome tour, which
    # would take the focus and be read out; and the tests' extension.
    local setting
    for setting in "org.gnome.desktop.a11y.applications screen-reader-enabled true" \
                   "org.gnome.desktop.peripherals.keyboard remember-numlock-state true" \
                   "org.gnome.desktop.peripherals.keyboard numlock-state true" \
                   "org.gnome.desktop.interface enable-animations false" \
                   "org.gnome.shell welcome-dialog-last-shown-version '999'" \
                   "org.gnome.shell enabled-extensions ['$gnome_extension']"; do
        # shellcheck disable=SC2086  # schema, key and value
        gsettings set $setting || fail "cannot set $setting"
    done
    local extensions=$HOME/.local/share/gnome-shell/extensions
    mkdir -p "$extensions" && cp -r "$gnome_dir/extension" "$extensions/$gnome_extension" ||
        fail "cannot install the test's shell extension"
    XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME \
        gnome-shell --headless --wayland --virtual-monitor 1024x768 </dev/null >"$e2e_tmp/gnome-shell.log" 2>&1 &
    gnome_shell_pid=$!
    e2e_poll "$GNOME_START_TIMEOUT" gnome_shell_ready || fail "GNOME Shell did not start: $(tail -n 20 "$e2e_tmp/gnome-shell.log")"
    e2e_poll "$GNOME_START_TIMEOUT" gnome_x_ready || fail "Xwayland did not start: $(tail -n 20 "$e2e_tmp/gnome-shell.log")"
    local x
    x=$(compgen -G '/tmp/.X11-unix/X*' | head -n 1)
    export DISPLAY=":${x##*/X}" WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/wayland-0

    mkfifo "$e2e_tmp/gnome.in" "$e2e_tmp/gnome.out" || fail "mkfifo failed"
    /usr/bin/python3 "$gnome_dir/gnome_session.py" <"$e2e_tmp/gnome.in" >"$e2e_tmp/gnome.out" 2>"$e2e_tmp/gnome-session.log" &
    gnome_helper_pid=$!
    exec {gnome_in}>"$e2e_tmp/gnome.in" {gnome_out}<"$e2e_tmp/gnome.out"
    local reply
    read -r -t "$GNOME_START_TIMEOUT" reply <&"$gnome_out" && [[ $reply == ready ]] ||
        fail "the remote-desktop session did not start: $(cat "$e2e_tmp/gnome-session.log")"
    # The shell shows its overview once it has started, and a window opened there gets
    # no keys: the session is ready when the overview has come and gone.
    e2e_poll "$GNOME_START_TIMEOUT" gnome_overview_is on || fail "the shell did not finish starting"
    gnome overview off
    e2e_poll "$E2E_START_TIMEOUT" gnome_overview_is off || fail "the shell stays in its overview"
}

gnome_overview_is() { gnome 'overview?' && [[ $REPLY == "$1" ]]; }

e2e_backend_stop() {
    [[ -n $gnome_in ]] && exec {gnome_in}>&-
    gnome_in=""
    e2e_stop_process "$gnome_helper_pid"
    e2e_stop_process "$gnome_shell_pid"
}

# The helper must end with status 0 and say nothing.
e2e_backend_finish() {
    step "remote-desktop session ends"
    printf 'quit\n' >&"$gnome_in" 2>/dev/null
    e2e_poll "$E2E_TIMEOUT" e2e_process_ended "$gnome_helper_pid" || fail "the remote-desktop helper did not end"
    local status=0
    wait "$gnome_helper_pid" || status=$?
    gnome_helper_pid=""
    ((status == 0)) && [[ ! -s $e2e_tmp/gnome-session.log ]] ||
        fail "the remote-desktop helper ended with status $status: $(head -c 2000 "$e2e_tmp/gnome-session.log")"
}

# One command to the helper; REPLY is what follows its "ok", or its whole answer when
# it did not take the command. A paced sequence gets as long as it takes.
gnome_try() {
    local reply
    printf '%s\n' "$*" >&"$gnome_in" 2>/dev/null
    read -r -t 60 reply <&"$gnome_out" || { REPLY="no answer $(cat "$e2e_tmp/gnome-session.log")"; return 1; }
    REPLY=$reply
    [[ $reply == ok* ]] || return 1
    REPLY=${reply#ok}
    REPLY=${REPLY# }
}
gnome() { gnome_try "$@" || fail "the shell did not take '$*': $REPLY"; }

# Key names of the shell's keymap (us, pc105): the virtual keyboard's list, which
# xkbcommon compiles from the same rules.
e2e_read_keymap() {
    local name code
    [[ -x $e2e_virtual_keyboard ]] || fail "no virtual keyboard program at '$e2e_virtual_keyboard'"
    "$e2e_virtual_keyboard" --list-keys >"$e2e_tmp/keys" 2>"$e2e_tmp/keys.log" &&
        [[ ! -s $e2e_tmp/keys.log ]] || fail "cannot list the keys: $(head -c 2000 "$e2e_tmp/keys.log")"
    while read -r name code; do e2e_keycode[$name]=$code; done <"$e2e_tmp/keys"
    e2e_keycode[ctrl]=${e2e_keycode[Control_L]}
    e2e_keycode[shift]=${e2e_keycode[Shift_L]}
    e2e_keycode[alt]=${e2e_keycode[Alt_L]}
}

e2e_key_down() { gnome down "$1"; }
e2e_key_up() { gnome up "$1"; }
type_paced() { gnome "$@"; }

# The shell keeps Num Lock's state in its settings (remember-numlock-state), written
# as the key changes it.
numlock_state() {
    case $(gsettings get org.gnome.desktop.peripherals.keyboard numlock-state) in
    true) echo on ;;
    *) echo off ;;
    esac
}
gnome_numlock_is() { [[ $(numlock_state) == "$1" ]]; }
set_numlock() {
    gnome_numlock_is "$1" && return
    keys Num_Lock
    e2e_poll "$E2E_TIMEOUT" gnome_numlock_is "$1" || fail "Num Lock did not turn $1"
}
set_layout() { fail "set_layout: not in the GNOME back end"; }

# As GNOME starts programs on Wayland; Qt picks its Wayland plugin by itself.
e2e_app_environment() {
    e2e_app_env=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
                 DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS")
}

# The shell gives a new window the keyboard.
e2e_after_start() {
    e2e_poll "$E2E_START_TIMEOUT" e2e_has_focus "$main_window" || fail "the main window did not get the keyboard"
}

# "id<TAB>focused<TAB>title" of every window the shell shows.
e2e_windows() {
    gnome windows && jq -r '.[] | "\(.[0])\t\(.[1])\t\(.[2])"' <<<"$REPLY"
}

e2e_find_window() { e2e_listed_window_titled "$1"; }
e2e_focused_window() { e2e_listed_window_focused; }

e2e_focus_window() { fail "e2e_focus_window: not in the GNOME back end"; }

# The shell asks the window to close, as its Alt+F4 and the overview's close button
# do. (Alt+F4 sent through the remote desktop reached the program instead: the shell
# did not take it as its shortcut.)
e2e_close_window() { gnome close "$1"; }

e2e_clipboard() { fail "no clipboard in the GNOME back end"; }
e2e_set_clipboard() { fail "no clipboard in the GNOME back end"; }
type_text() { fail "type_text: not in the GNOME back end"; }

# The display's text as the accessibility bus gives it, once it has stayed the same
# for a moment: the reading is not ordered after the keys sent, as Ctrl+C is.
gnome_display_text() {
    local status=0
    gnome_try text "Результат" || status=$?
    printf '%s' "$REPLY"
    return $status
}
read_display() {
    local text last="" deadline=$(($(e2e_now_ms) + E2E_TIMEOUT * 1000))
    while text=$(gnome_display_text) || fail "cannot read the display: $text"; do
        [[ $text == "$last" ]] && break
        (($(e2e_now_ms) < deadline)) || break
        last=$text
        sleep 0.1
    done
    printf '%s' "$text"
}

gnome_display_shows() { [[ $(gnome_display_text) == "$1" ]]; }
# Polled until the expected text comes: one reading is enough.
display_is() { gnome_display_shows "$1"; }
expect_display() {
    e2e_poll "$E2E_TIMEOUT" gnome_display_shows "$1" || fail "display shows '$(read_display)', expected '$1'"
}

# For failure reports: never fails itself, which would report again.
e2e_describe_windows() {
    printf 'windows (id, focused, title):\n'
    [[ -n $gnome_in ]] && gnome_try windows && jq -r '.[] | "  \(.[0])\t\(.[1])\t\(.[2])"' <<<"$REPLY"
}
