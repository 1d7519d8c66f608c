# End-to-end harness: a private X server, the real program, real key events.
# Sourced by run.sh; every function works on the globals set up by e2e_start_x.
#
# Keys are sent as physical keys (X keycodes), never as keysyms: xdotool would otherwise
# toggle Num Lock, press Shift or borrow a spare keycode to produce the symbol it was
# asked for, and the program would see a different key from the one a user presses.
# Key names are those of the US layout and are resolved once, at start.

e2e_binary=""
e2e_tmp=""
e2e_xvfb_pid=""
e2e_app_pid=""
e2e_step="start"
e2e_scenario=""
e2e_app_log=""
e2e_open_log=""
main_window=""  # the X window id of the calculator, once started
declare -A e2e_keycode=()
declare -a e2e_step_times=()
e2e_step_started=0

# Short but generous enough for two loaded cores.
readonly E2E_START_TIMEOUT=20   # the server or the program coming up
readonly E2E_TIMEOUT=5          # one reaction of the program to a key

e2e_now_ms() { date +%s%3N; }

e2e_log() { printf '[%s] %s\n' "$e2e_scenario" "$*"; }

# Names the step that follows; its duration is reported at the end.
step() {
    e2e_end_step
    e2e_step=$1
    e2e_step_started=$(e2e_now_ms)
}

e2e_end_step() {
    if ((e2e_step_started)); then
        e2e_step_times+=("$e2e_step: $(($(e2e_now_ms) - e2e_step_started)) ms")
        e2e_step_started=0
    fi
}

# Reports the failed step with what the screen showed, then ends the test.
fail() {
    printf 'FAIL [%s] step "%s": %s\n' "$e2e_scenario" "$e2e_step" "$*" >&2
    if [[ -n ${DISPLAY:-} ]]; then
        printf 'visible windows:\n' >&2
        local w
        for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            printf '  %s "%s"\n' "$w" "$(xdotool getwindowname "$w" 2>/dev/null)" >&2
        done
    fi
    if [[ -s $e2e_app_log ]]; then
        printf 'program output (last lines):\n' >&2
        tail -n 20 "$e2e_app_log" | sed 's/^/  /' >&2
    fi
    exit 1
}

e2e_cleanup() {
    local pid
    for pid in "$e2e_app_pid" "$e2e_xvfb_pid"; do
        [[ -n $pid ]] || continue
        kill "$pid" 2>/dev/null
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    [[ -n $e2e_tmp ]] && rm -rf "$e2e_tmp"
}

# Polls a command until it succeeds or the timeout (seconds) passes.
e2e_poll() {
    local timeout=$1
    shift
    local deadline=$(($(e2e_now_ms) + timeout * 1000))
    until "$@"; do
        (($(e2e_now_ms) < deadline)) || return 1
        sleep 0.05
    done
}

e2e_require_tools() {
    local tool missing=()
    for tool in Xvfb xdotool xclip xset xmodmap setxkbmap; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    ((${#missing[@]} == 0)) || fail "missing tools: ${missing[*]} (run scripts/bootstrap.sh)"
}

e2e_display_ready() { [[ -s $e2e_tmp/display ]] && grep -q '^[0-9]' "$e2e_tmp/display"; }

# Starts Xvfb on a display number of its own choosing and waits until it accepts clients.
e2e_start_x() {
    e2e_tmp=$(mktemp -d "${TMPDIR:-/tmp}/numeon-e2e.XXXXXX") || fail "no temporary directory"
    trap e2e_cleanup EXIT
    trap 'exit 143' TERM INT HUP
    step "start X server"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
        3>"$e2e_tmp/display" </dev/null >"$e2e_tmp/xvfb.log" 2>&1 &
    e2e_xvfb_pid=$!
    e2e_poll "$E2E_START_TIMEOUT" e2e_display_ready || fail "Xvfb did not start: $(cat "$e2e_tmp/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$e2e_tmp/display")"
    e2e_poll "$E2E_START_TIMEOUT" xset q >/dev/null 2>&1 || fail "Xvfb on $DISPLAY accepts no clients"
    e2e_read_keymap
    set_numlock on
}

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

# Sets REPLY to the keycodes of a key or chord for xdotool: "ctrl+v" -> "37+55". Always
# two digits or more, since xdotool reads a single digit as the symbol of that digit:
# Escape (keycode 9) goes as "09".
e2e_keycodes_of() {
    local part IFS=+
    REPLY=""
    for part in $1; do
        [[ -n ${e2e_keycode[$part]:-} ]] || fail "unknown key name '$part'"
        REPLY+=${REPLY:++}$(printf '%02d' "${e2e_keycode[$part]}")
    done
}

# Presses and releases each key (or chord such as ctrl+v) in turn.
keys() {
    local name codes=()
    for name in "$@"; do
        e2e_keycodes_of "$name"
        codes+=("$REPLY")
    done
    xdotool key --delay 20 "${codes[@]}" || fail "xdotool could not send: $*"
}

# Key down, and key up, of each named key in turn: for keystrokes that must span a
# reaction of the program.
press() {
    local name
    for name in "$@"; do
        e2e_keycodes_of "$name"
        xdotool keydown "$REPLY" || fail "xdotool could not press $name"
    done
}
release() {
    local name
    for name in "$@"; do
        e2e_keycodes_of "$name"
        xdotool keyup "$REPLY" || fail "xdotool could not release $name"
    done
}

# A chord as fingers play it: keys down in order, up in the reverse order, so the last
# key comes up while the modifiers are still held. (xdotool's own "shift+8" lets Shift
# go first, and the 8 comes up as a plain 8.)
chord() {
    press "$@"
    local i
    for ((i = $#; i >= 1; i--)); do release "${!i}"; done
}

# Holds a key down for a number of seconds: the server repeats it as a keyboard does.
hold() {
    press "$1"
    sleep "$2"
    release "$1"
}

numlock_state() { xset q | sed -n 's/.*Num Lock: *\([a-z]*\).*/\1/p'; }

set_numlock() {
    [[ $(numlock_state) == "$1" ]] && return
    xdotool key "${e2e_keycode[Num_Lock]}"
    e2e_poll "$E2E_TIMEOUT" e2e_numlock_is "$1" || fail "Num Lock did not turn $1"
}
e2e_numlock_is() { [[ $(numlock_state) == "$1" ]]; }

# Starts the program as a user would, from a directory of the test's choice (a copy of
# the binary next to a help file, or not), with a fixed Russian locale and a recording
# xdg-open first on PATH. The harness then gives the window the input focus, which a
# window manager would do for a newly mapped window.
start_app() {
    local with_help=${1:-no}
    step "start program"
    local dir=$e2e_tmp/app bin=$e2e_tmp/bin
    mkdir -p "$dir" "$bin" "$e2e_tmp/home" "$e2e_tmp/runtime"
    chmod 700 "$e2e_tmp/runtime"
    cp "$e2e_binary" "$dir/numeon" || fail "cannot copy $e2e_binary"
    [[ $with_help == with-help ]] && printf 'help\n' >"$dir/NUMEON.CHM"
    e2e_open_log=$e2e_tmp/xdg-open.log
    : >"$e2e_open_log"
    cat >"$bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$e2e_open_log"
EOF
    chmod +x "$bin/xdg-open"
    e2e_app_log=$e2e_tmp/numeon.log
    env -i HOME="$e2e_tmp/home" PATH="$bin:/usr/bin:/bin" DISPLAY="$DISPLAY" \
        LANG=ru_RU.UTF-8 XDG_RUNTIME_DIR="$e2e_tmp/runtime" \
        "$dir/numeon" </dev/null >"$e2e_app_log" 2>&1 &
    e2e_app_pid=$!
    local wid
    wid=$(wait_window '^Numeon 1\.1$' "$E2E_START_TIMEOUT") || fail "the main window did not appear"
    main_window=$wid
    # The pointer away from the window, so that no hint or hover depends on where it is.
    xdotool mousemove 0 0
    timeout "$E2E_TIMEOUT" xdotool windowfocus --sync "$wid" || fail "cannot focus the main window"
    step "first display"
    expect_display "0"
}

# The id of the visible window whose title matches the pattern, once there is one.
e2e_find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 | grep .; }
wait_window() {
    local pattern=$1 timeout=${2:-$E2E_TIMEOUT} deadline
    deadline=$(($(e2e_now_ms) + timeout * 1000))
    until e2e_find_window "$pattern"; do
        (($(e2e_now_ms) < deadline)) || return 1
        sleep 0.05
    done
}
e2e_no_window() { ! e2e_find_window "$1" >/dev/null; }
wait_no_window() { e2e_poll "${2:-$E2E_TIMEOUT}" e2e_no_window "$1"; }
e2e_has_focus() { [[ $(xdotool getwindowfocus -f 2>/dev/null) == "$1" ]]; }

# Waits for a box or dialog to appear and to take the keyboard, as the user waits to
# see it before pressing a key in it.
wait_dialog() {
    local id
    id=$(wait_window "$1") || fail "no window titled $1"
    e2e_poll "$E2E_TIMEOUT" e2e_has_focus "$id" || fail "the window titled $1 did not take the keyboard"
}

# Closes a box or dialog with a key, the way a user's keystroke goes: the key goes down,
# the box disappears, the calculator has the keyboard again, the key comes up. (A
# release sent a few milliseconds after the press would race the program and reach the
# vanished box.)
close_with() {
    local key=$1 pattern=$2
    press "$key"
    wait_no_window "$pattern" || fail "$key did not close the window titled $pattern"
    e2e_poll "$E2E_TIMEOUT" e2e_has_focus "$main_window" || fail "the main window did not get the keyboard back"
    release "$key"
}

e2e_clipboard() { xclip -o -selection clipboard 2>/dev/null; }

e2e_clipboard_is() { [[ $(e2e_clipboard) == "$1" ]]; }

# Puts a text on the clipboard and waits until the clipboard gives it back.
put_clipboard() {
    printf '%s' "$1" | xclip -i -selection clipboard >/dev/null 2>&1 || fail "xclip cannot set the clipboard"
    e2e_poll "$E2E_TIMEOUT" e2e_clipboard_is "$1" || fail "the clipboard does not hold '$1'"
}

# The display text, read the way a user would copy it: Ctrl+C, then the clipboard.
# A fresh marker is put on the clipboard first, so the text read is the program's answer
# to this Ctrl+C and not an older copy.
read_display() {
    local marker="e2e-marker-$RANDOM$RANDOM" text
    put_clipboard "$marker"
    keys ctrl+c
    local deadline=$(($(e2e_now_ms) + E2E_TIMEOUT * 1000))
    while :; do
        text=$(e2e_clipboard) && [[ $text != "$marker" ]] && break
        (($(e2e_now_ms) < deadline)) || fail "Ctrl+C copied nothing (is a box open, or the window inactive?)"
        sleep 0.05
    done
    printf '%s' "$text"
}

expect_display() {
    local actual
    actual=$(read_display) || exit 1
    [[ $actual == "$1" ]] || fail "display shows '$actual', expected '$1'"
}

# Every call the program made to open a document, one line each.
opened_documents() { cat "$e2e_open_log"; }

e2e_report() {
    e2e_end_step
    e2e_log "passed; steps:"
    printf '  %s\n' "${e2e_step_times[@]}"
}
