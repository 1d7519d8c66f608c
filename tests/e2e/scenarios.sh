# The end-to-end scenarios, one table for both display servers. Each function
# scenario_<name> is registered with CTest as e2e.x11.<name> and e2e.wayland.<name>.
# Each runs on a server of its own (Num Lock on, US layout); start_app starts the
# program with "," as the decimal separator. Keys are US key names (see harness.sh).

# The first keys typed once the window shows reach the calculator, with nobody but the
# program (X11, no window manager) or the compositor (Wayland) handing it the keyboard.
scenario_first_keys() {
    start_app own-focus
    step "4 2 at once"
    keys KP_4 KP_2
    expect_display "42"
}

# The About window and the boxes are modal: with the calculator given the keyboard
# behind their back, its keys still do nothing; closing them gives the keyboard back.
scenario_modal_windows() {
    start_app
    step "2 + 3, Ctrl+F1"
    keys KP_2 KP_Add KP_3
    press ctrl F1
    wait_dialog '^О программе Numeon$'
    release F1 ctrl
    local about
    about=$(wait_window '^О программе Numeon$') || fail "the About window went away"
    step "keys to the calculator while About is open do nothing"
    e2e_focus_window "$main_window"
    keys KP_9 KP_Enter Escape
    e2e_find_window '^О программе Numeon$' >/dev/null || fail "the About window closed"
    step "Enter closes About, its release gives 5"
    e2e_focus_window "$about"
    close_with Return '^О программе Numeon$'
    expect_display "5"
    step "a box: 4 + 3, Ctrl+V of a non-number"
    put_clipboard "abc"
    keys KP_4 KP_Add KP_3 ctrl+v
    wait_dialog '^Внимание!$'
    local box
    box=$(wait_window '^Внимание!$') || fail "the box went away"
    step "keys to the calculator while the box is open do nothing"
    e2e_focus_window "$main_window"
    keys KP_9
    e2e_find_window '^Внимание!$' >/dev/null || fail "the box closed"
    step "Enter closes the box, its release gives 7"
    e2e_focus_window "$box"
    close_with Return '^Внимание!$'
    expect_display "7"
}

# The keypad alone, as a user types a sum: Esc x 7 8 9 - 4 5 6 + 1 2 3 0 , Enter
# is 0 x 789 - 456 + 1230 = 774.
scenario_keypad_only() {
    start_app
    step "Esc x 789 - 456 + 1230, Enter"
    keys Escape KP_Multiply KP_7 KP_8 KP_9 KP_Subtract KP_4 KP_5 KP_6 KP_Add KP_1 KP_2 KP_3 KP_0 KP_Decimal KP_Enter
    expect_display "774"
    step "1 , 5 / 4 ="
    keys KP_1 KP_Decimal KP_5 KP_Divide KP_4 KP_Enter
    expect_display "0,375"
}

# Operators of the keypad with precedence; both Enter keys evaluate.
scenario_keypad_chain() {
    start_app
    step "2 + 3 x 4 ^ 2 ="
    keys KP_2 KP_Add KP_3 KP_Multiply KP_4 F8 KP_2 Return
    expect_display "50"
    step "1 - 8 / 4 on keypad Enter"
    keys KP_1 KP_Subtract KP_8 KP_Divide KP_4 KP_Enter
    expect_display "-1"
}

# The server repeats a held key; only the final release may enter the digit.
scenario_held_digit() {
    start_app
    step "hold keypad 5 for 2 s"
    hold KP_5 2
    expect_display "5"
    step "hold main-row 7 for 1 s"
    hold 7 1
    expect_display "57"
}

# Esc clears on every repeated press and once more on its release.
scenario_held_escape() {
    start_app
    step "7 + 8, then hold Esc for 2 s"
    keys KP_7 KP_Add KP_8
    expect_display "8"
    hold Escape 2
    expect_display "0"
    step "the pending sum is gone"
    keys KP_3 Return
    expect_display "3"
}

# With Num Lock off the keypad digits are navigation keys and do nothing; the decimal
# key arrives as Delete and still enters the separator; the operators are unchanged.
scenario_numlock_off() {
    start_app
    step "7 with Num Lock on"
    keys KP_7
    expect_display "7"
    step "Num Lock off: 1 , 5"
    set_numlock off
    keys KP_1 KP_Decimal KP_5
    expect_display "7,"
    step "Num Lock off: +"
    keys KP_Add
    expect_display "7"
    step "Num Lock on again: 2 ="
    set_numlock on
    keys KP_2 Return
    expect_display "9"
}

# The Enter that closes a box closes it on its press; its release then reaches the
# calculator and evaluates. "0," on the display makes that evaluation visible.
scenario_error_box_enter() {
    start_app
    step "2 + 8 / 0, ="
    keys KP_2 KP_Add KP_8 KP_Divide KP_0 KP_Decimal Return
    wait_dialog '^Ошибка!$'
    step "Enter closes the box, its release evaluates 0,"
    close_with Return '^Ошибка!$'
    expect_display "0"
}

# A command that fails beyond what the calculator foresees (a display text that does
# not convert, a floating-point fault) ends in the default error box, titled "Numeon",
# and leaves the display as it was. Space closes the box on its release, which the box
# takes, so nothing reaches the calculator.
scenario_fault_box() {
    start_app
    step "2 + 1, Ctrl+V of 1E20, keypad , +"
    put_clipboard "1E20"
    keys KP_2 KP_Add KP_1 ctrl+v KP_Decimal KP_Add
    wait_dialog '^Numeon$'
    step "Space closes the box; the display is kept"
    close_on_release space '^Numeon$'
    expect_display "1E20,"
    step "radians, Ctrl+V of 9,3E18, F2"
    put_clipboard "9,3E18"
    keys Escape d ctrl+v F2
    wait_dialog '^Numeon$'
    close_on_release space '^Numeon$'
    expect_display "9,3E18"
    step "the keyboard works on"
    keys Escape KP_7
    expect_display "7"
}

# Closing the window ends the program, with status 0 and nothing printed but its command
# log, after the paths that once lost memory: commands failing inside a key's click, the
# About window twice, the help warning. In a sanitized build this is where leaks are
# looked for. The boxes are told by their titles and the display is never read: on
# Wayland, Qt 6.4's plugin keeps every text copied to the clipboard until after the leak
# check. The command log tells a slow default error box from a lost one.
scenario_clean_exit() {
    start_app own-focus leak-check command-log
    step "2 + 1, Ctrl+V of 1E20, keypad , +: the default error box"
    put_clipboard "1E20"
    keys KP_2 KP_Add KP_1 ctrl+v KP_Decimal KP_Add
    wait_default_error_box
    close_on_release space '^Numeon$'
    step "radians, Ctrl+V of 9,3E18, F2: the default error box"
    put_clipboard "9,3E18"
    keys Escape d ctrl+v F2
    wait_default_error_box
    close_on_release space '^Numeon$'
    local round
    for round in 1 2; do
        step "About, time $round"
        press ctrl F1
        wait_dialog '^О программе Numeon$'
        release F1 ctrl
        close_with Escape '^О программе Numeon$'
    done
    step "F1 without a help file: the warning"
    keys F1
    wait_dialog '^Предупреждение!$'
    close_with Return '^Предупреждение!$'
    close_app
}

# A box that leaves the calculation alone: Enter's release evaluates the pending sum,
# Esc's release clears it.
scenario_paste_box_keys() {
    start_app
    put_clipboard "abc"
    step "2 + 3, Ctrl+V of a non-number"
    keys KP_2 KP_Add KP_3 ctrl+v
    wait_dialog '^Внимание!$'
    step "Enter closes the box, its release gives 5"
    close_with Return '^Внимание!$'
    expect_display "5"
    step "2 x 4, Ctrl+V, Esc"
    put_clipboard "abc"
    keys KP_2 KP_Multiply KP_4 ctrl+v
    wait_dialog '^Внимание!$'
    close_with Escape '^Внимание!$'
    expect_display "0"
    step "the pending product is gone"
    keys KP_3 Return
    expect_display "3"
}

# Pasted numbers are shown in the display format and take part in the calculation, also
# as a spreadsheet cell gives them: digit groups (NBSP) and a line break.
scenario_paste_number() {
    start_app command-log
    step "paste 2,50"
    put_clipboard "2,50"
    paste_clipboard
    expect_display "2,5"
    step "+ 1 ="
    keys KP_Add KP_1 Return
    expect_display "3,5"
    step "paste 1e3"
    put_clipboard "1e3"
    paste_clipboard
    expect_display "1000"
    step "paste 1 234 567,89 with NBSP groups and a line break"
    put_clipboard $'1\xc2\xa0234\xc2\xa0567,89\n'
    paste_clipboard
    expect_display "1234567,89"
    step "+ 1 ="
    keys KP_Add KP_1 Return
    expect_display "1234568,89"
}

# No help file next to the program: a warning, and no document opened.
scenario_help_missing() {
    start_app
    step "F1"
    keys F1
    wait_dialog '^Предупреждение!$'
    step "Enter closes the warning"
    close_with Return '^Предупреждение!$'
    expect_display "0"
    [[ -z $(opened_documents) ]] || fail "a document was opened: $(opened_documents)"
}

# With the help file present, one F1 opens it exactly once.
scenario_help_present() {
    start_app with-help
    step "F1 opens the help file"
    keys F1
    e2e_poll "$E2E_TIMEOUT" test -s "$e2e_open_log" || fail "xdg-open was not called"
    step "opened once, and no box"
    expect_display "0"
    sleep 0.5  # a second, wrong call would be logged by now
    local calls
    mapfile -t calls < <(opened_documents)
    ((${#calls[@]} == 1)) || fail "xdg-open called ${#calls[@]} times: ${calls[*]}"
    [[ ${calls[0]} == file://*/NUMEON.CHM ]] || fail "xdg-open called with '${calls[0]}'"
}

# Ctrl+F1 opens the About window on its press; the F1 release goes to it and opens no
# help, even when it comes at once. Closing it leaves the calculation as it was; the
# closing key's release acts. The X server keeps the press of Ctrl+Alt+F1 and hands on
# the F1 release alone, which opens nothing.
scenario_about_window() {
    start_app with-help
    step "2 x 7, Ctrl+F1"
    keys KP_2 KP_Multiply KP_7
    press ctrl F1
    wait_dialog '^О программе Numeon$'
    release F1 ctrl
    step "Enter closes it, its release gives 14"
    close_with Return '^О программе Numeon$'
    expect_display "14"
    [[ -z $(opened_documents) ]] || fail "a document was opened: $(opened_documents)"
    step "+ 1, Ctrl+F1, Esc"
    keys KP_Add KP_1
    press ctrl F1
    wait_dialog '^О программе Numeon$'
    release F1 ctrl
    close_with Escape '^О программе Numeon$'
    expect_display "0"
    step "the pending sum is gone"
    keys KP_3 Return
    expect_display "3"
    step "Ctrl+F1 as one quick chord: About, and no help"
    keys ctrl+F1
    wait_dialog '^О программе Numeon$'
    close_with Escape '^О программе Numeon$'
    step "Ctrl+Alt+F1, the console switch: nothing opens"
    keys ctrl+alt+F1 KP_4
    expect_display "4"
    e2e_find_window '^О программе Numeon$' >/dev/null && fail "the About window opened"
    [[ -z $(opened_documents) ]] || fail "a document was opened: $(opened_documents)"
}

# A main-row key acts as the character it types in the active layout, with the
# modifiers held at its press; a digit key without Shift stays its digit on every
# layout; D, E, I, P go by the physical key. Sin 90 tells the angle unit: 1 in
# degrees, 0,893996663600558 in radians.
scenario_main_row_and_layout() {
    start_app
    step "2+3*4= on the main row"
    keys 2 shift+equal 3 shift+8 4 equal
    expect_display "14"
    step "2*(3+4): the bracket gives 7, = gives 14"
    keys Escape 2 shift+8 shift+9 3 shift+equal 4 shift+0
    expect_display "7"
    keys equal
    expect_display "14"
    step "6, Shift+8 with Shift let go first, 7 - 2 ="
    keys Escape 6
    press shift 8
    release shift 8
    keys 7 minus 2 equal
    expect_display "40"
    step "Shift+3 (#) is 3, 5.2 and 5,2"
    keys Escape shift+3
    expect_display "3"
    keys Escape 5 period 2
    expect_display "5,2"
    keys Escape 5 comma 2
    expect_display "5,2"
    step "Russian layout: . and , on the / key, / on Shift+\\"
    set_layout ru
    keys Escape 5 slash 2
    expect_display "5,2"
    keys Escape 5 shift+slash 2
    expect_display "5,2"
    keys Escape 9 shift+backslash 4 equal
    expect_display "2,25"
    step "Russian layout: Sin 90 in degrees"
    set_layout ru
    keys Escape KP_9 KP_0 F2
    expect_display "1"
    step "Russian layout: D toggles to radians"
    keys Escape d KP_9 KP_0 F2
    expect_display "0,893996663600558"
    step "Russian layout: Ctrl+D toggles back"
    keys Escape
    chord ctrl d
    keys KP_9 KP_0 F2
    expect_display "1"
    step "Russian layout: keypad decimal key, E"
    keys Escape KP_1 KP_Decimal KP_5
    expect_display "1,5"
    keys e
    expect_display "2,71828182845905"
    step "AZERTY: the unshifted top row enters digits, Shift+= adds"
    set_layout fr
    keys Escape 1 2 3 4 5 6 7 8 9 0
    expect_display "1234567890"
    keys shift+equal 1 equal
    expect_display "1234567891"
    step "AZERTY: AltGr+9 types ^, the power"
    keys Escape 2
    chord Alt_R 9
    keys 3 equal
    expect_display "8"
}

# A keyboard that brings its own keymap (on-screen keyboards, wtype): what it types
# counts, wherever its keycodes lie. Letters other than D, E, I, P do nothing.
scenario_own_keymap() {
    start_app
    step "type 5"
    type_text 5
    expect_display "5"
    step "type 12x0"
    type_text 12x0
    expect_display "5120"
    step "type E"
    type_text E
    expect_display "2,71828182845905"
}

# The same with the accessibility bridge on and no screen reader, and keys that follow
# one another across keymaps: each call brings a keymap of its own, so the first key of
# a call has the same keycode as the first of the call before, Escape in one and 1 in
# the next. On Wayland no other keyboard stays, so each call's keyboard comes anew with
# its first key down, mostly before the program has bound it, and the program then sees
# that key only come up. Each key reaches the calculator once, in order, every round;
# the display is read over the accessibility bus.
scenario_own_keymap_accessible() {
    start_accessibility_bus
    start_app own-focus command-log
    unplug_keyboard
    local round rounds=6 expected=() digit
    for ((round = 1; round <= rounds; round++)); do
        step "round $round: Esc 1"
        type_keys Escape 1
        expect_accessible_display "1"
        step "round $round: Esc 1 2 3 4 5 6 7 8 9 0"
        type_keys Escape 1 2 3 4 5 6 7 8 9 0
        expect_accessible_display "1234567890"
        step "round $round: Esc"
        type_keys Escape
        expect_accessible_display "0"
        step "round $round: 1 2"
        type_keys 1 2
        expect_accessible_display "12"
        expected+=(btClear "digit 1" btClear)
        for digit in 1 2 3 4 5 6 7 8 9 0; do expected+=("digit $digit"); done
        expected+=(btClear "digit 1" "digit 2")
    done
    step "each key reached the calculator once"
    local mapped
    mapped=$(e2e_command_log | sed 's/^key [0-9]*: //' | paste -sd ';')
    [[ $mapped == "$(printf '%s\n' "${expected[@]}" | paste -sd ';')" ]] ||
        fail "the calculator got the keys: $mapped"
}

# What assistive technologies are told, over the accessibility bus: the focus rests on
# "Результат", the display's stand-in, and each command announces what it changed,
# the count of open brackets among it.
scenario_accessibility_bus() {
    start_accessibility_bus
    start_app
    expect_heard "focus|text|Результат"
    step "2 + 3 x 4 ="
    keys KP_2 KP_Add KP_3 KP_Multiply KP_4 KP_Enter
    expect_heard "said|14"
    step "I, D"
    keys i
    expect_heard "said|Обратные функции включены"
    keys d
    expect_heard "said|Единица углов: радианы"
    step "2*(3+5)= on the main row: the brackets are counted"
    keys Escape 2 shift+8 shift+9
    expect_heard "said|0. Открытых скобок: 1"
    keys 3 shift+equal 5 shift+0
    expect_heard "said|8. Открытых скобок: 0"
    keys equal
    expect_heard "said|16"
}

# Started and closed through the desktop (the close of the window manager or the
# compositor, what Alt+F4 asks for) forty times: each time the process is gone 5 s
# after the close, with status 0 and no output. A hang at exit inside the toolkit came
# now and then, not every time, hence the rounds; the count of hung ones is reported.
scenario_close_forty_times() {
    local round rounds=40 hung=0 status
    for ((round = 1; round <= rounds; round++)); do
        start_app own-focus
        step "close, round $round"
        e2e_close_window "$main_window"
        if ! e2e_poll 5 e2e_process_ended "$e2e_app_pid"; then
            hung=$((hung + 1))
            e2e_log "round $round: still running 5 s after the close"
            e2e_stop_process "$e2e_app_pid"
            e2e_app_pid=""
            continue
        fi
        status=0
        wait "$e2e_app_pid" || status=$?
        e2e_app_pid=""
        ((status == 0)) || fail "round $round: the program ended with status $status"
        expect_quiet_log
    done
    ((hung == 0)) || fail "$hung of $rounds closes left the program running 5 s later"
}
