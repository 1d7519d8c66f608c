# X11 back end of the end-to-end harness: a private Xvfb without a window manager,
# keys through XTEST (xdotool), the clipboard through xclip, windows closed by
# x11/close_window.cpp as a window manager would.
#
# xdotool is given keycodes, never keysyms: it would otherwise toggle Num Lock, press
# Shift or borrow a spare keycode to produce the symbol it was asked for.

e2e_xvfb_pid=""
e2e_close_window_program=""  # set by run.sh

e2e_backend_require_tools() { e2e_require Xvfb xdotool xclip xset xmodmap setxkbmap; }

e2e_display_ready() { [[ -s $e2e_tmp/display ]] && grep -q '^[0-9]' "$e2e_tmp/display"; }

# Xvfb picks a free display number itself, so parallel runs never collide.
e2e_backend_start() {
    step "start X server"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
        3>"$e2e_tmp/display" </dev/null >"$e2e_tmp/xvfb.log" 2>&1 &
    e2e_xvfb_pid=$!
    e2e_poll "$E2E_START_TIMEOUT" e2e_display_ready || fail "Xvfb did not start: $(cat "$e2e_tmp/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$e2e_tmp/display")"
    e2e_poll "$E2E_START_TIMEOUT" xset q >/dev/null 2>&1 || fail "Xvfb on $DISPLAY accepts no clients"
}

e2e_backend_stop() { e2e_stop_process "$e2e_xvfb_pid"; }
e2e_backend_finish() { :; }

# Key name -> keycode from the server's own map: both symbols of each key's first
# two levels, the first key carrying a symbol winning.
e2e_read_keymap() {
    local line code syms sym
    while read -r line; do
        [[ $line =~ ^keycode\ +([0-9]+)\ =\ (.*)$ ]] || continue
        code=${BASH_REMATCH[1]}
        read -ra syms <<<"${BASH_REMATCH[2]}"
        for sym in "${syms[@]:0:2}"; do
            [[ $sym == NoSymbol || -n ${e2e_keycode[$sym]:-} ]] || e2e_keycode[$sym]=$code
        done
    done < <(xmodmap -pke)
    e2e_keycode[ctrl]=${e2e_keycode[Control_L]}
    e2e_keycode[shift]=${e2e_keycode[Shift_L]}
    e2e_keycode[alt]=${e2e_keycode[Alt_L]}
}

# Always two digits or more: xdotool reads a single digit as the symbol of that digit,
# so Escape (keycode 9) goes as "09".
e2e_xdotool_code() { printf '%02d' "$1"; }
e2e_key_down() { xdotool keydown "$(e2e_xdotool_code "$1")" || fail "xdotool could not press keycode $1"; }
e2e_key_up() { xdotool keyup "$(e2e_xdotool_code "$1")" || fail "xdotool could not release keycode $1"; }

# Taps through one xdotool call, which is much quicker than one call per key event.
keys() {
    local name code chord codes=()
    for name in "$@"; do
        e2e_keycodes_of "$name"
        chord=""
        for code in $REPLY; do chord+=${chord:++}$(e2e_xdotool_code "$code"); done
        codes+=("$chord")
    done
    xdotool key --delay 20 "${codes[@]}" || fail "xdotool could not send: $*"
}

numlock_state() { xset q | sed -n 's/.*Num Lock: *\([a-z]*\).*/\1/p'; }
e2e_numlock_is() { [[ $(numlock_state) == "$1" ]]; }

set_numlock() {
    [[ $(numlock_state) == "$1" ]] && return
    xdotool key "${e2e_keycode[Num_Lock]}"
    e2e_poll "$E2E_TIMEOUT" e2e_numlock_is "$1" || fail "Num Lock did not turn $1"
}

# A new keymap with the layout first (and US second, as desktops keep a Latin one);
# the server turns Num Lock off with it, a desktop would keep it on.
set_layout() {
    local layouts=$1
    [[ $1 == us ]] || layouts+=",us"
    setxkbmap -layout "$layouts" || fail "setxkbmap failed"
    set_numlock on
}

e2e_app_environment() { e2e_app_env=(DISPLAY="$DISPLAY"); }

# With no window manager the harness gives the window the input focus, as a window
# manager would for a newly mapped window; the pointer goes away from the window, so
# that no hint or hover depends on where it is.
e2e_after_start() {
    xdotool mousemove 0 0
    timeout "$E2E_TIMEOUT" xdotool windowfocus --sync "$main_window" || fail "cannot focus the main window"
}

e2e_find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 | grep .; }
e2e_focused_window() { xdotool getwindowfocus -f 2>/dev/null; }
e2e_focus_window() { timeout "$E2E_TIMEOUT" xdotool windowfocus --sync "$1" || fail "cannot focus window $1"; }
e2e_close_window() {
    "$e2e_close_window_program" "$1" || fail "cannot close window $1"
}

e2e_clipboard() { xclip -o -selection clipboard 2>/dev/null; }
e2e_set_clipboard() { printf '%s' "$1" | xclip -i -selection clipboard >/dev/null 2>&1; }

# A keyboard that brings its own keymap: each key (an X key symbol: Escape, 1, KP_Add)
# is bound to a spare keycode (from 200 up, where a pc105 keyboard has nothing) and sent
# there, as on-screen keyboards and xdotool do for symbols the keymap lacks. The n-th key
# of each call goes to the same keycode, whatever it was before.
type_keys() {
    local i code
    for ((i = 1; i <= $#; i++)); do
        code=$((199 + i))
        xmodmap -e "keycode $code = ${!i}" || fail "xmodmap cannot bind ${!i}"
        xdotool key "$code" || fail "xdotool could not send keycode $code"
    done
}
# The X server keeps its keyboard whatever else types.
unplug_keyboard() { :; }
e2e_set_aside_compositor_warnings() { :; }
type_text() {
    local i chars=()
    for ((i = 0; i < ${#1}; i++)); do chars+=("${1:i:1}"); done
    type_keys "${chars[@]}"
}

e2e_describe_windows() {
    [[ -n ${DISPLAY:-} ]] || return 0
    printf 'visible windows:\n'
    local w
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        printf '  %s "%s"\n' "$w" "$(xdotool getwindowname "$w" 2>/dev/null)"
    done
}
