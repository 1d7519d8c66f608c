# End-to-end harness: a private display server, the real program, real key events.
# Sourced by run.sh together with one back end, backend_x11.sh (Xvfb, xdotool, xclip)
# or backend_wayland.sh (headless sway, a virtual keyboard, wl-clipboard); the
# scenarios use only the functions below, so one table runs on both.
#
# Keys are sent as physical keys (keycodes of a standard pc105 keymap; X keycodes and
# Wayland's xkb keycodes are the same numbers), never as symbols, so the program sees the
# key a user presses. Key names are those of the US layout, resolved once at start.
#
# A back end provides:
#   e2e_backend_require_tools, e2e_backend_start, e2e_backend_stop
#   e2e_backend_finish       once the scenario passed: its helpers ended cleanly
#   e2e_read_keymap          fills e2e_keycode[name] = keycode
#   e2e_key_down K, e2e_key_up K
#   set_numlock on|off, set_layout us|ru|fr
#   e2e_app_environment      fills e2e_app_env with the display variables of the program
#   e2e_after_start          what the desktop does once the main window is shown
#   e2e_find_window PATTERN  the id of a visible window whose title matches
#   e2e_focused_window       the id of the window with the keyboard
#   e2e_focus_window ID      gives a window the keyboard, as a click on it would
#   e2e_close_window ID      asks a window to close, as its close button would
#   e2e_clipboard, e2e_set_clipboard TEXT
#   type_text TEXT           types text through a keyboard with a keymap of its own
#   type_keys KEY...         the same for keys named by their X key symbols, in one go
#   unplug_keyboard          no keyboard but type_keys's from now on, where that can be
#   e2e_describe_windows     for failure reports

e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The version the program names, that of the newest entry of debian/changelog, and the
# main window's title as a pattern.
e2e_version=$(sed -n '1s/^numeon (\([^)]*\)).*/\1/p' "$e2e_dir/../../debian/changelog")
e2e_title_pattern="^Numeon $(sed 's/[.+]/\\&/g' <<<"$e2e_version")\$"
e2e_binary=""
e2e_backend=""
e2e_tmp=""
e2e_app_pid=""
e2e_step="start"
e2e_scenario=""
e2e_app_log=""
e2e_open_log=""
main_window=""  # the id of the calculator's window, once started
e2e_app_leak_check=no
declare -A e2e_keycode=()
declare -a e2e_app_env=()
declare -a e2e_sanitizer_env=()
declare -a e2e_extra_app_env=()  # what a scenario adds to the program's environment
declare -a e2e_step_times=()
e2e_step_started=0

# Short but generous enough for two loaded cores; start_app leak-check lengthens both.
E2E_START_TIMEOUT=20   # the server or the program coming up
E2E_TIMEOUT=5          # one reaction of the program to a key

e2e_now_ms() { date +%s%3N; }

e2e_log() { printf '[%s %s] %s\n' "$e2e_backend" "$e2e_scenario" "$*"; }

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

# Ends the test as skipped (CTest's SKIP_RETURN_CODE), saying why.
readonly E2E_SKIPPED=77
skip() {
    printf 'SKIP [%s %s] step "%s": %s\n' "$e2e_backend" "$e2e_scenario" "$e2e_step" "$*" >&2
    exit "$E2E_SKIPPED"
}

# Reports the failed step with what the screen showed, then ends the test.
fail() {
    printf 'FAIL [%s %s] step "%s": %s\n' "$e2e_backend" "$e2e_scenario" "$e2e_step" "$*" >&2
    e2e_describe_windows >&2 2>/dev/null
    if [[ -s $e2e_app_log ]]; then
        printf 'program output (last lines):\n' >&2
        tail -n 20 "$e2e_app_log" | sed 's/^/  /' >&2
    fi
    exit 1
}

e2e_stop_process() {
    local pid=$1
    [[ -n $pid ]] || return 0
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

e2e_cleanup() {
    e2e_stop_process "$e2e_app_pid"
    declare -F e2e_a11y_stop >/dev/null && e2e_a11y_stop
    e2e_backend_stop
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

e2e_require() {
    local tool missing=()
    for tool in "$@"; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    ((${#missing[@]} == 0)) || fail "missing tools: ${missing[*]} (run scripts/bootstrap.sh)"
}

# The sanitizers' settings of a sanitized build, passed on to the program, which starts
# with an environment of its own (the helpers inherit them). The program's leak check
# also skips what system libraries keep until exit (lsan.supp), and keeps the tally of
# what it skipped off stderr, which must stay empty. A build without the sanitizers
# ignores all of it.
e2e_read_sanitizer_env() {
    local name
    for name in ASAN_OPTIONS UBSAN_OPTIONS; do
        [[ -n ${!name:-} ]] && e2e_sanitizer_env+=("$name=${!name}")
    done
    e2e_sanitizer_env+=("LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$e2e_dir/lsan.supp:print_suppressions=0")
}

# For a program whose leaks are checked at exit: lsan.supp names functions deep inside
# system libraries, which have no frame pointers, so every allocation's stack is
# unwound in full. That made the end-to-end runs half as long again, and upset the
# scenarios that race a keyboard's own keymap, so only these programs get it.
e2e_leak_check_env() {
    local asan=${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0 i
    for i in "${!e2e_sanitizer_env[@]}"; do
        [[ ${e2e_sanitizer_env[i]} == ASAN_OPTIONS=* ]] && unset 'e2e_sanitizer_env[i]'
    done
    e2e_sanitizer_env+=("ASAN_OPTIONS=$asan")
}

# A private temporary directory, removed with everything started when the test ends;
# then the display server.
e2e_start() {
    e2e_read_sanitizer_env
    e2e_tmp=$(mktemp -d "${TMPDIR:-/tmp}/numeon-e2e.XXXXXX") || fail "no temporary directory"
    trap e2e_cleanup EXIT
    trap 'exit 143' TERM INT HUP
    e2e_backend_require_tools
    e2e_backend_start
    e2e_read_keymap
    set_numlock on
}

# Sets REPLY to the keycodes of a key or chord: "ctrl+v" -> "37 55".
e2e_keycodes_of() {
    local part IFS=+
    REPLY=""
    for part in $1; do
        [[ -n ${e2e_keycode[$part]:-} ]] || fail "unknown key name '$part'"
        REPLY+=${REPLY:+ }${e2e_keycode[$part]}
    done
}

# Key down, and key up, of each named key in turn.
press() {
    local name code
    for name in "$@"; do
        e2e_keycodes_of "$name"
        for code in $REPLY; do e2e_key_down "$code"; done
    done
}
release() {
    local name code
    for name in "$@"; do
        e2e_keycodes_of "$name"
        for code in $REPLY; do e2e_key_up "$code"; done
    done
}

# Presses and releases each key (or chord such as ctrl+v) in turn; a chord's keys go up
# in the reverse order.
keys() {
    local name codes i
    for name in "$@"; do
        e2e_keycodes_of "$name"
        read -ra codes <<<"$REPLY"
        for ((i = 0; i < ${#codes[@]}; i++)); do e2e_key_down "${codes[i]}"; done
        for ((i = ${#codes[@]} - 1; i >= 0; i--)); do e2e_key_up "${codes[i]}"; done
    done
}

# A chord as fingers play it: keys down in order, up in the reverse order, so the last
# key comes up while the modifiers are still held.
chord() {
    press "$@"
    local i
    for ((i = $#; i >= 1; i--)); do release "${!i}"; done
}

# Holds a key down for a number of seconds: the system repeats it as a keyboard does.
hold() {
    press "$1"
    sleep "$2"
    release "$1"
}

# Starts the program as a user would, from a directory of the test's choice (a copy of
# the binary next to a help file, or not), with a fixed Russian locale and a recording
# xdg-open first on PATH. Options:
#   with-help   a help file next to the program
#   own-focus   the harness does nothing for the window's keyboard focus and reads
#               nothing: the program (X11) or the compositor (Wayland) must see to it
#   leak-check  the scenario ends with close_app, where leaks are looked for
#   command-log the program logs the keys it maps, its pastes, the commands that raised
#               and the default error boxes it opens (wait_default_error_box reads it)
start_app() {
    local with_help=no own_focus=no option
    for option in "$@"; do
        case $option in
        with-help) with_help=with-help ;;
        own-focus) own_focus=yes ;;
        leak-check)
            e2e_leak_check_env
            e2e_app_leak_check=yes
            # Full unwinding at every allocation slows the sanitized program several
            # times over: at a load average of 20 on two cores its start, its first
            # default error box and its first About window each took longer than the
            # usual wait (20 s, 20 s and 5 s). Every wait from here on is three times as
            # long; a box that never comes still fails.
            E2E_START_TIMEOUT=$((3 * E2E_START_TIMEOUT)) E2E_TIMEOUT=$((3 * E2E_TIMEOUT))
            ;;
        command-log) e2e_extra_app_env+=(QT_LOGGING_RULES=numeon.commands.debug=true) ;;
        *) fail "start_app: unknown option $option" ;;
        esac
    done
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
    e2e_app_environment
    env -i HOME="$e2e_tmp/home" PATH="$bin:/usr/bin:/bin" LANG=ru_RU.UTF-8 \
        XDG_RUNTIME_DIR="$e2e_tmp/runtime" "${e2e_app_env[@]}" "${e2e_sanitizer_env[@]}" "${e2e_extra_app_env[@]}" \
        "$dir/numeon" </dev/null >"$e2e_app_log" 2>&1 &
    e2e_app_pid=$!
    local wid
    wid=$(wait_window "$e2e_title_pattern" "$E2E_START_TIMEOUT") ||
        fail "the main window did not appear in $E2E_START_TIMEOUT s; $(e2e_app_processor_time)"
    main_window=$wid
    if [[ $own_focus == yes ]]; then
        e2e_poll "$E2E_TIMEOUT" e2e_has_focus "$main_window" || fail "the main window did not get the keyboard"
        return
    fi
    e2e_after_start
    step "first display"
    expect_display "0"
}

# How far the program got, for a failure: a start that is slow has used the processor
# all along, one that is stuck has not.
e2e_app_processor_time() {
    local stat fields ticks
    stat=$(cat "/proc/$e2e_app_pid/stat" 2>/dev/null) || { echo "the program has ended"; return; }
    read -ra fields <<<"${stat##*) }"
    # After the name: state, then user and system time (fields 14 and 15 of the line).
    ticks=$((fields[11] + fields[12]))
    echo "the program, in state ${fields[0]}, has used $((ticks * 1000 / $(getconf CLK_TCK))) ms of processor time"
}

# Whether a started process has ended: gone, or a zombie waiting to be reaped.
e2e_process_ended() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    [[ ${stat##*) } == Z* ]]
}

# Closes the main window as the user does with its close button. The program must then
# end by itself with status 0; in a sanitized build that is when leaks are looked for,
# and a report ends up in the program's output, which must stay empty.
close_app() {
    step "close the window"
    [[ $e2e_app_leak_check == yes ]] || fail "close_app needs start_app leak-check"
    e2e_close_window "$main_window"
    e2e_poll "$E2E_START_TIMEOUT" e2e_process_ended "$e2e_app_pid" ||
        fail "the program did not end when its window was closed"
    local status=0
    wait "$e2e_app_pid" || status=$?
    e2e_app_pid=""
    ((status == 0)) || fail "the program ended with status $status"
}

# The id of the visible window whose title matches, once there is one.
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
e2e_has_focus() { [[ $(e2e_focused_window) == "$1" ]]; }

# Waits for a box or dialog to appear and to take the keyboard, as the user waits to
# see it before pressing a key in it.
wait_dialog() {
    local id
    id=$(wait_window "$1") || fail "no window titled $1"
    e2e_poll "$E2E_TIMEOUT" e2e_has_focus "$id" || fail "the window titled $1 did not take the keyboard"
}

# The program's command log (start_app command-log): its entries, how many begin with a
# text, and all of them on one line for a failure report.
e2e_command_log() { sed -n 's/^numeon\.commands: //p' "$e2e_app_log"; }
e2e_command_log_count() { e2e_command_log | grep -c "^$1"; }
e2e_command_log_line() { e2e_command_log | paste -sd ';' | sed 's/;/; /g'; }

# The default error box that the keys just typed must bring up, in a program started
# with its command log. Making the first box of a process includes Qt's search of the
# icon themes for the error icon, which in the leak-checked sanitized build on loaded
# cores took longer than E2E_TIMEOUT (up to 6.6 s). So once the command log says that a
# command raised whose box has not been seen yet, that box is on its way and gets the
# time the program's start gets. When no box comes, the failure quotes the command log:
# which keys reached the calculator, what was pasted, whether the command raised, and
# whether the box was opened (then it was made and never shown).
e2e_default_boxes_seen=0
e2e_box_on_its_way() { (($(e2e_command_log_count "command raised") > e2e_default_boxes_seen)); }
wait_default_error_box() {
    local id waited started
    started=$(e2e_now_ms)
    until id=$(e2e_find_window '^Numeon$'); do
        waited=$(($(e2e_now_ms) - started))
        if ((waited >= E2E_START_TIMEOUT * 1000)) || { ((waited >= E2E_TIMEOUT * 1000)) && ! e2e_box_on_its_way; }; then
            fail "no default error box after $((waited / 1000)) s; the program's command log: $(e2e_command_log_line)"
        fi
        sleep 0.05
    done
    e2e_default_boxes_seen=$((e2e_default_boxes_seen + 1))
    e2e_poll "$E2E_TIMEOUT" e2e_has_focus "$id" || fail "the default error box did not take the keyboard"
}

# Ctrl+V, and the wait until the program has read the clipboard (start_app command-log),
# before anything else goes there: read_display puts its marker there at once, and a
# sanitized build on loaded cores, still busy with earlier keys, pasted the marker.
e2e_pasted_since() { (($(e2e_command_log_count "paste of") > $1)); }
paste_clipboard() {
    local before
    before=$(e2e_command_log_count "paste of")
    keys ctrl+v
    e2e_poll "$E2E_TIMEOUT" e2e_pasted_since "$before" ||
        fail "the program did not read the clipboard; its command log: $(e2e_command_log_line)"
}

# The command log's lines are set aside from the program's output, which must stay empty
# otherwise.
e2e_set_aside_command_log() {
    [[ -s $e2e_app_log ]] && sed -i '/^numeon\.commands: /d' "$e2e_app_log"
    return 0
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

# Closes a box with a key that acts on its release (Space on the box's button): the key
# goes down and up, and the box is gone before the calculator has the keyboard again.
close_on_release() {
    local key=$1 pattern=$2
    keys "$key"
    wait_no_window "$pattern" || fail "$key did not close the window titled $pattern"
    e2e_poll "$E2E_TIMEOUT" e2e_has_focus "$main_window" || fail "the main window did not get the keyboard back"
}

# The x after the text keeps the line breaks it ends with, which $(...) would drop.
e2e_clipboard_is() {
    local text
    text=$(e2e_clipboard; printf x)
    [[ ${text%x} == "$1" ]]
}

# Puts a text on the clipboard and waits until the clipboard gives it back.
put_clipboard() {
    e2e_set_clipboard "$1" || fail "cannot set the clipboard"
    e2e_poll "$E2E_TIMEOUT" e2e_clipboard_is "$1" || fail "the clipboard does not hold '$1'"
}

# The display text, read the way a user would copy it: Ctrl+C, then the clipboard.
# A fresh marker is put on the clipboard first, so the text read is the program's answer
# to this Ctrl+C and not an older copy. Ctrl+C also orders the reading after every key
# sent before it.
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

# What the program printed (Qt's warnings among it); the clean runs print nothing.
expect_quiet_log() {
    [[ ! -s $e2e_app_log ]] || fail "the program printed: $(head -c 2000 "$e2e_app_log")"
}

e2e_report() {
    e2e_end_step
    e2e_log "passed; steps:"
    printf '  %s\n' "${e2e_step_times[@]}"
}

# For backends whose e2e_windows lists the windows as "id<TAB>focused<TAB>title" lines
# (the compositors): the id of the first window whose title matches a pattern, and of the
# focused one.
e2e_listed_window_titled() {
    local id focused title
    while IFS=$'\t' read -r id focused title; do
        [[ $title =~ $1 ]] && { printf '%s\n' "$id"; return 0; }
    done < <(e2e_windows)
    return 1
}

e2e_listed_window_focused() {
    local id focused title
    while IFS=$'\t' read -r id focused title; do
        [[ $focused == true ]] && { printf '%s\n' "$id"; return 0; }
    done < <(e2e_windows)
    return 1
}
