# Wayland back end of the end-to-end harness: a headless sway, keys through a virtual
# keyboard that uploads the standard pc105 keymap (us,ru,fr) and sends keycodes
# (wayland/virtual_keyboard.cpp), windows and focus from sway's tree, the clipboard
# through wl-clipboard.
#
# sway refuses to run as root; as root the harness starts it as nobody, in a runtime
# directory of its own (mode 700), and the program and the tools connect to its socket
# by absolute path.

source "$(dirname "${BASH_SOURCE[0]}")/wayland/headless_sway.sh"

e2e_virtual_keyboard=""  # set by run.sh
e2e_sway_pid=""
e2e_sway_dir=""
e2e_sway_socket=""
e2e_vk_pid=""
e2e_vk_in=""
e2e_vk_out=""
e2e_seat_keyboard_comes_and_goes=""  # set by unplug_keyboard

e2e_backend_require_tools() { e2e_require sway swaymsg wl-copy wl-paste wtype jq setpriv; }

e2e_sway_ready() {
    WAYLAND_DISPLAY=$(headless_sway_socket "$e2e_sway_dir")
    e2e_sway_socket=$(compgen -G "$e2e_sway_dir/sway-ipc.*.sock" | head -n 1)
    [[ -n ${WAYLAND_DISPLAY:-} && -S $e2e_sway_socket ]] && swaymsg -s "$e2e_sway_socket" -t get_version >/dev/null 2>&1
}

e2e_backend_start() {
    step "start compositor"
    trap '' PIPE  # a keyboard that died is reported by its missing answer
    e2e_sway_dir=$(mktemp -d /tmp/numeon-e2e-sway.XXXXXX) || fail "no directory for sway"
    unset WAYLAND_DISPLAY
    headless_sway_start "$e2e_sway_dir" "$e2e_tmp/sway.log" || fail "cannot start sway in $e2e_sway_dir"
    e2e_sway_pid=$headless_sway_pid
    e2e_poll "$E2E_START_TIMEOUT" e2e_sway_ready || fail "sway did not start: $(tail -n 20 "$e2e_tmp/sway.log")"
    export WAYLAND_DISPLAY

    mkfifo "$e2e_tmp/vk.in" "$e2e_tmp/vk.out" || fail "mkfifo failed"
    "$e2e_virtual_keyboard" us,ru,fr <"$e2e_tmp/vk.in" >"$e2e_tmp/vk.out" 2>"$e2e_tmp/vk.log" &
    e2e_vk_pid=$!
    exec {e2e_vk_in}>"$e2e_tmp/vk.in" {e2e_vk_out}<"$e2e_tmp/vk.out"
    local reply
    read -r -t "$E2E_START_TIMEOUT" reply <&"$e2e_vk_out" && [[ $reply == ready ]] ||
        fail "the virtual keyboard did not start: $(cat "$e2e_tmp/vk.log")"
}

e2e_backend_stop() {
    [[ -n $e2e_vk_in ]] && exec {e2e_vk_in}>&-
    e2e_vk_in=""
    e2e_stop_process "$e2e_vk_pid"
    e2e_stop_process "$e2e_sway_pid"
    [[ -n $e2e_sway_dir ]] && rm -rf "$e2e_sway_dir"
}

# The virtual keyboard must end with status 0 and say nothing (in a sanitized build, no
# leak report). It is told to quit: the end of its input would not come while the
# program, started with a copy of the pipe, runs.
e2e_backend_finish() {
    [[ -n $e2e_vk_pid ]] || return 0  # unplugged and checked already
    step "virtual keyboard ends"
    e2e_vk_quit
}

# Takes the test's own keyboard away: the seat then has a keyboard only while a keyboard
# with a keymap of its own types (type_keys), as where the only keyboard comes and goes
# with each use. Such a keyboard often appears to the program after its first key went
# down, so that key arrives as a release alone.
unplug_keyboard() {
    step "unplug the test's keyboard"
    e2e_vk_quit
    e2e_seat_keyboard_comes_and_goes=1
}

# When the seat's only keyboard goes away, sway 1.12 (Debian unstable) sends the focused
# window wl_keyboard.leave twice before it takes the keyboard away
# (WAYLAND_DEBUG=client: "leave(16, wl_surface#28)", "leave(17, wl_surface#28)",
# "capabilities(0)"); Qt 6.11 ignores the second and warns about it. The compositor's
# doing, and harmless: the keys still arrive as typed, which the scenario checks.
e2e_set_aside_compositor_warnings() {
    [[ -n $e2e_seat_keyboard_comes_and_goes && -s $e2e_app_log ]] || return 0
    sed -i '/^qt\.qpa\.wayland: Ignoring unexpected wl_keyboard\.leave event\. wl_surface argument does not match the current focus This is most likely a compositor bug$/d' "$e2e_app_log"
}

e2e_vk_quit() {
    printf 'quit\n' >&"$e2e_vk_in" 2>/dev/null
    e2e_poll "$E2E_TIMEOUT" e2e_process_ended "$e2e_vk_pid" || fail "the virtual keyboard did not end"
    local status=0
    wait "$e2e_vk_pid" || status=$?
    e2e_vk_pid=""
    ((status == 0)) && [[ ! -s $e2e_tmp/vk.log ]] ||
        fail "the virtual keyboard ended with status $status: $(head -c 2000 "$e2e_tmp/vk.log")"
}

# One command to the virtual keyboard; it answers once the compositor has taken it.
e2e_vk() {
    local reply
    printf '%s\n' "$*" >&"$e2e_vk_in" 2>/dev/null
    read -r -t "$E2E_TIMEOUT" reply <&"$e2e_vk_out" && [[ $reply == ok ]] ||
        fail "the virtual keyboard did not take '$*': $(cat "$e2e_tmp/vk.log")"
}

e2e_read_keymap() {
    local name code
    "$e2e_virtual_keyboard" --list-keys >"$e2e_tmp/keys" 2>"$e2e_tmp/keys.log" &&
        [[ ! -s $e2e_tmp/keys.log ]] || fail "the virtual keyboard cannot list its keys: $(head -c 2000 "$e2e_tmp/keys.log")"
    while read -r name code; do e2e_keycode[$name]=$code; done <"$e2e_tmp/keys"
    e2e_keycode[ctrl]=${e2e_keycode[Control_L]}
    e2e_keycode[shift]=${e2e_keycode[Shift_L]}
    e2e_keycode[alt]=${e2e_keycode[Alt_L]}
}

e2e_key_down() { e2e_vk down "$1"; }
e2e_key_up() { e2e_vk up "$1"; }

set_numlock() { e2e_vk numlock "$1"; }

# The keymap holds us, ru and fr; switching layouts keeps Num Lock, as desktops do.
set_layout() {
    case $1 in
    us) e2e_vk group 0 ;;
    ru) e2e_vk group 1 ;;
    fr) e2e_vk group 2 ;;
    *) fail "no layout $1 in the virtual keyboard's keymap" ;;
    esac
}

# As a Wayland session starts programs; Qt picks its Wayland plugin by itself.
e2e_app_environment() { e2e_app_env=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY" XDG_SESSION_TYPE=wayland); }

# The compositor gives a new window the keyboard; nothing to do.
e2e_after_start() { :; }

# "id<TAB>focused<TAB>title" of every window that is shown.
e2e_windows() {
    swaymsg -s "$e2e_sway_socket" -t get_tree 2>/dev/null |
        jq -r '.. | objects | select(.pid? != null and .visible == true) | "\(.id)\t\(.focused)\t\(.name)"'
}

e2e_find_window() { e2e_listed_window_titled "$1"; }
e2e_focused_window() { e2e_listed_window_focused; }

e2e_focus_window() {
    swaymsg -s "$e2e_sway_socket" "[con_id=$1] focus" >/dev/null || fail "sway cannot focus window $1"
    e2e_poll "$E2E_TIMEOUT" e2e_has_focus "$1" || fail "window $1 did not get the keyboard"
}
# sway's "kill" asks the window to close (xdg_toplevel.close), as its close button does.
e2e_close_window() { swaymsg -s "$e2e_sway_socket" "[con_id=$1] kill" >/dev/null || fail "sway cannot close window $1"; }

e2e_clipboard() { wl-paste --no-newline 2>/dev/null; }
# wl-copy stays in the background serving the text; it must not hold the test's output.
e2e_set_clipboard() { printf '%s' "$1" | wl-copy >/dev/null 2>&1; }

# wtype uploads a keymap of its own holding just the characters typed, at keycodes it
# picks (9, 10, ...), as on-screen keyboards do.
type_text() { wtype "$1" || fail "wtype could not type $1"; }
# The same for keys named by their X key symbols (Escape, 1, KP_Add), all in one call;
# the first is held for 0.2 s, as on a keyboard that wakes up with its first key.
type_keys() {
    local name args=(-P "$1" -s 200 -p "$1")
    for name in "${@:2}"; do args+=(-k "$name"); done
    wtype "${args[@]}" || fail "wtype could not type $*"
}

e2e_describe_windows() {
    printf 'windows (id, focused, title):\n'
    e2e_windows | sed 's/^/  /'
}
